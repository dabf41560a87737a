#pragma once
// The bill of quantities in the line editor: the bill's files apart from its own price list.
#include <QString>

// Deletes the bill at `path` (no extension) without asking: its lines, its summary and, when no book
// of the name stands, the files of its job (PlanJobDeletion); its own price list stays. False, the
// user told, when it could not be made whole.
bool DeleteBillFiles(const QString& path);
