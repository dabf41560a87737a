#pragma once
#include <QtGlobal>
#include <functional>

// Cuts a save short after every byte count it would write, in turn (past 3000 bytes: every count
// in its first and last 1000 bytes and an even spread in between) (the platform's write hook
// makes the write that crosses the count write what fits and fail). Before each cut `prepare`
// puts the old state on disk; after it the hook is off and `check(cut)` looks at what a reader
// finds. A last run with no cut must succeed. Returns the bytes of a whole save.
qint64 CutSaveAtEveryByte(const std::function<void()>& prepare, const std::function<bool()>& save,
                          const std::function<void(qint64 cut)>& check);

// Forks a child that saves in a loop (`save(i)` for i = 0, 1, 2 ...) and kills it with SIGKILL
// after each of `kills` varied delays, calling `check(kill)` after every kill, and `prepare`
// before every fork.
void KillSavingChildAtVariedMoments(int kills, const std::function<void()>& prepare,
                                    const std::function<void(int i)>& save, const std::function<void(int kill)>& check);

class QString;
class QByteArray;
// The same for a save that rewrites one whole file: before each cut the file holds `old` (and
// its backup `older`, when the save keeps one); after it the file holds `old` or what the
// whole save wrote, and the backup `older`, or `old` beside the new content. Returns what the
// whole save wrote.
QByteArray CutFileSaveAtEveryByte(const QString& path, const QString& backupPath, const QByteArray& old,
                                  const QByteArray& older, const std::function<bool()>& save);
