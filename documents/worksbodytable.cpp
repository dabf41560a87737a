#include "documents/worksbodytable.h"

#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "documents/jobfiles.h"
#include "documents/standardreal.h"
#include "platform/textfile.h"
#include "pricelist/pricelistfiles.h"

std::array<WorksBodyEntry, CategoryCount + 1> WorksBodyTable;
double WorksBodiesTotal = 0;

void ClearWorksBodyTable()
{
    WorksBodyTable.fill(WorksBodyEntry());
    WorksBodiesTotal = 0;
}

QString WorksBodyTablePath(const QString& documentPath)
{
    // The document path has no extension: the table is that name + ".TbC", so that "Ponte.2024"
    // and "Ponte" keep tables of their own; found as every file of the job is, never another
    // document's whose name differs only by case.
    return ResolveJobFile(documentPath + QStringLiteral(".TbC"));
}

bool LoadWorksBodyTable(const QString& documentPath)
{
    ClearWorksBodyTable();
    if (IsBlank(documentPath))
        return false;
    // A save under a new name that brought the table is finished first.
    CompleteDocumentSavedWithList(documentPath);
    TextFileReader reader;
    if (!reader.Open(WorksBodyTablePath(documentPath)))
        return false;
    for (int i = 1; i <= CategoryCount; ++i) {
        bool failed = false;
        WorksBodyTable[i].Amount = ParseRealOrScientific(reader.ReadLine(), failed);
        WorksBodyTable[i].Key = ParseInteger(reader.ReadLine(), failed);
    }
    return true;
}

bool SaveWorksBodyTable(const QString& documentPath)
{
    if (IsBlank(documentPath))
        return false;
    // Finished later, a pending save under this name would put its older table over this one.
    CompleteDocumentSavedWithList(documentPath);
    TextFileWriter writer;
    for (int i = 1; i <= CategoryCount; ++i) {
        writer.WriteLine(StandardRealText(WorksBodyTable[i].Amount));
        writer.WriteInt(WorksBodyTable[i].Key);
    }
    return writer.Save(WorksBodyTablePath(documentPath));
}

double WorksBodyAmount(int32_t key)
{
    for (int i = 1; i <= CategoryCount; ++i)
        if (WorksBodyTable[i].Key == key)
            return WorksBodyTable[i].Amount;
    return 0;
}

void ComputeWorksBodiesTotal()
{
    WorksBodiesTotal = 0;
    for (int i = 1; i <= CategoryCount; ++i) {
        if (!IsNonZero(WorksBodyTable[i].Amount) && WorksBodyTable[i].Key == 0)
            break;
        WorksBodiesTotal += WorksBodyTable[i].Amount;
    }
}
