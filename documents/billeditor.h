#pragma once
// The bill of quantities in the line editor: the bill's files apart from its own price list.
#include <QString>

// The question asked before a bill is deleted, for its path without extension.
QString BillDeletionQuestion(const QString& path);
// Deletes the bill's line file, summary and cover file and the backups of the first two; its
// own price-list files and its works data file stay, and so does the cover while a book of the
// name, which reads it too, stands beside it.
void DeleteBillFiles(const QString& path);
