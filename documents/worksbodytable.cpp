#include "documents/worksbodytable.h"

#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "documents/standardreal.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

std::array<WorksBodyEntry, CategoryCount + 1> WorksBodyTable;
double WorksBodiesTotal = 0;

namespace {

QString BodyDiskPath(const QString& path)
{
    return ResolveCaseInsensitive(NativePath(path));
}

} // namespace

void ClearWorksBodyTable()
{
    WorksBodyTable.fill(WorksBodyEntry());
    WorksBodiesTotal = 0;
}

QString WorksBodyTablePath(const QString& documentPath)
{
    // The document path has no extension: the table is that base name + ".TbC", so that
    // "Ponte.2024" and "Ponte" keep tables of their own.
    return documentPath + QStringLiteral(".TbC");
}

bool LoadWorksBodyTable(const QString& documentPath)
{
    ClearWorksBodyTable();
    if (IsBlank(documentPath))
        return false;
    TextFileReader reader;
    if (!reader.Open(BodyDiskPath(WorksBodyTablePath(documentPath))) &&
        !reader.Open(BodyDiskPath(ChangeExtension(documentPath, QStringLiteral("TbC")))))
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
    TextFileWriter writer;
    for (int i = 1; i <= CategoryCount; ++i) {
        writer.WriteLine(StandardRealText(WorksBodyTable[i].Amount));
        writer.WriteInt(WorksBodyTable[i].Key);
    }
    return writer.Save(BodyDiskPath(WorksBodyTablePath(documentPath)));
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
