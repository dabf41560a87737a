#pragma once
#include <QString>
#include <functional>

// Changes announced once, followed by whoever shows them: a routine that opens, closes, saves or
// renames a document, or changes a shared list, says so here, and the main window (or any other
// view) keeps its captions and lists in step without each command refreshing it by hand.

enum class DocumentKind { PriceList, Bill, MeasurementBook, RebarBook };
enum class DocumentChange { Opened, Closed, Saved, Renamed };
enum class SharedList { UnitsOfMeasure };

struct ChangeNote
{
    bool IsList = false;
    DocumentKind Kind = DocumentKind::PriceList;
    DocumentChange Change = DocumentChange::Opened;
    SharedList List = SharedList::UnitsOfMeasure;
    QString Path; // the document's path without extension (the new one when renamed)

    bool operator==(const ChangeNote&) const = default;
};

void AnnounceDocument(DocumentKind kind, DocumentChange change, const QString& path);
void AnnounceListChanged(SharedList list);

// A follower hears every announcement; the number given back stops it.
int FollowChanges(std::function<void(const ChangeNote&)> follower);
void StopFollowingChanges(int id);

// While a batch is open announcements wait and are heard once each when the outermost batch
// closes: a command that opens a bill and its list refreshes the main window once, at its end.
class ChangeBatch
{
public:
    ChangeBatch();
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
};

// No followers, nothing waiting (the program state's reset).
void ResetChangeNotifier();
