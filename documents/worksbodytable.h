#pragma once
// The works-body table (.TbC) of a document: the amount of each works body of the lists.
#include "pricelist/categories.h"

#include <QString>
#include <array>
#include <cstdint>

struct WorksBodyEntry
{
    double Amount = 0;
    int32_t Key = 0;
};
// Entries 1..180 (0 unused).
extern std::array<WorksBodyEntry, CategoryCount + 1> WorksBodyTable;
extern double WorksBodiesTotal;

void ClearWorksBodyTable();
QString WorksBodyTablePath(const QString& documentPath);
bool LoadWorksBodyTable(const QString& documentPath);
bool SaveWorksBodyTable(const QString& documentPath);
double WorksBodyAmount(int32_t key);
void ComputeWorksBodiesTotal();
