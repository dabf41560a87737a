#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <map>

// Cuts a save short after every byte count it would write, in turn (past 3000 bytes: every count
// in its first and last 1000 bytes and an even spread in between) (the platform's write hook
// makes the write that crosses the count write what fits and fail). Before each cut `prepare`
// puts the old state on disk; after it the hook is off and `check(cut)` looks at what a reader
// finds. A last run with no cut must succeed. Returns the bytes of a whole save.
qint64 CutSaveAtEveryByte(const std::function<void()>& prepare, const std::function<bool()>& save,
                          const std::function<void(qint64 cut)>& check);

// Where one kill of a saving child landed. The child saves in a loop and is stopped at `Step`
// of the steps its saves reach one after the other (see SetSaveStepHook; 0: before the first
// save starts), where `Steps` is the number of steps of one whole save. It is killed there,
// or, when `RanOn`, let go on a moment first, so that the kill falls anywhere after that step,
// mid-write included.
struct SaveKill
{
    int Number = 0;
    int Step = 0;
    int Steps = 0;
    bool RanOn = false;
    // Killed where the first save had not begun, or had just ended whole.
    bool BeforeFirstSave() const { return Step == 0; }
    bool JustAfterFirstSave() const { return Step == Steps; }
};

// Runs `save(0)` once in a child, unkilled, to count the steps of a whole save; then `kills`
// times forks a child that saves in a loop (`save(i)` for i = 0, 1, 2 ...) and kills it with
// SIGKILL at steps spread evenly over its first two saves (step 0, and the step that ends the
// first save, among them, never let go on), calling `prepare` before every fork and `check`
// after every kill. Where the kills land depends only on the steps, never on the
// machine's speed: the child reports each step it is stopped at through a pipe.
void KillSavingChildAtSpreadSteps(int kills, const std::function<void()>& prepare,
                                  const std::function<void(int i)>& save,
                                  const std::function<void(const SaveKill& kill)>& check);

// The same with one kill stopped exactly at every step of the first two saves, 0 and the end of
// the second included, and one more let go on from every third step: the fewest kills that still
// reach every state a save passes through, whatever the number of its steps.
void KillSavingChildAtEveryStep(const std::function<void()>& prepare, const std::function<void(int i)>& save,
                                const std::function<void(const SaveKill& kill)>& check);

// Runs `work` in a child process, for a step that must never wait for ever (a pipe in a file's
// place): true when the child ended by itself within a generous ceiling, its result (0..255) in
// `result`; false, the child killed, when it hung or died. The test fails rather than blocks.
bool EndsInChild(const std::function<int()>& work, int* result = nullptr);

class QString;
class QByteArray;
// The same for a save that rewrites one whole file: before each cut the file holds `old` (and
// its backup `older`, when the save keeps one); after it the file holds `old` or what the
// whole save wrote, and the backup `older`, or `old` beside the new content. Returns what the
// whole save wrote.
QByteArray CutFileSaveAtEveryByte(const QString& path, const QString& backupPath, const QByteArray& old,
                                  const QByteArray& older, const std::function<bool()>& save);

// Runs `save` and returns every file of `folder` (hidden ones included), by name, as it stood the
// moment the manifest at `manifest` first had its name: the change made, none of it yet in place.
// Empty when the manifest never had it.
std::map<QString, QByteArray> FolderAtCommit(const QString& folder, const QString& manifest,
                                             const std::function<void()>& save);
