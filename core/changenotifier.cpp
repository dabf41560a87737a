/*
 * Keeps one process-wide registry of follower callbacks under increasing ids and sends each
 * announcement either straight to them or, while a ChangeBatch is open, into a queue that holds
 * each equal note only once. Closing the outermost batch drains that queue in order, and notes
 * announced by followers during the drain join it. ResetChangeNotifier empties the followers and
 * the queue and closes any batch.
 */
#include "core/changenotifier.h"

#include <QList>
#include <map>

namespace {

struct NotifierState
{
    std::map<int, std::function<void(const ChangeNote&)>> followers;
    // Ids start at 1 and are never handed out twice, so stopping a stale id erases nothing.
    int nextId = 1;
    int batchDepth = 0;
    QList<ChangeNote> waiting;
};

NotifierState& State()
{
    static NotifierState state;
    return state;
}

void Deliver(const ChangeNote& note)
{
    // A follower may stop following, or start another, while it hears: it hears a copy.
    const auto followers = State().followers;
    for (const auto& [id, follower] : followers)
        if (follower)
            follower(note);
}

void Announce(const ChangeNote& note)
{
    NotifierState& state = State();
    if (state.batchDepth > 0) {
        // An equal note (same kind, change and path, or same list) waits only once, in its first
        // place.
        if (!state.waiting.contains(note))
            state.waiting.append(note);
        return;
    }
    Deliver(note);
}

} // namespace

void AnnounceDocument(DocumentKind kind, DocumentChange change, const QString& path)
{
    ChangeNote note;
    note.Kind = kind;
    note.Change = change;
    note.Path = path;
    Announce(note);
}

void AnnounceListChanged(SharedList list)
{
    ChangeNote note;
    note.IsList = true;
    note.List = list;
    Announce(note);
}

int FollowChanges(std::function<void(const ChangeNote&)> follower)
{
    const int id = State().nextId++;
    State().followers.emplace(id, std::move(follower));
    return id;
}

void StopFollowingChanges(int id)
{
    State().followers.erase(id);
}

ChangeBatch::ChangeBatch()
{
    ++State().batchDepth;
}

ChangeBatch::~ChangeBatch()
{
    NotifierState& state = State();
    // Only the outermost batch delivers; a nested one just counts down.
    if (--state.batchDepth > 0)
        return;
    // What the followers announce while hearing is heard in its turn.
    while (!state.waiting.isEmpty() && state.batchDepth == 0)
        Deliver(state.waiting.takeFirst());
}

void ResetChangeNotifier()
{
    NotifierState& state = State();
    state.followers.clear();
    state.waiting.clear();
    state.batchDepth = 0;
}
