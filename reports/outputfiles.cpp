/*
 * Keeps outputs named by the user off the program's own files. OwnFileRefusal resolves the path
 * without regard to case and refuses it when its extension is in the table or the file belongs to
 * a site. RefuseOwnFile reports that refusal, and ConfirmOutputFile asks about overwriting only
 * after it passes.
 */
#include "reports/outputfiles.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/winfs.h"

#include <QFileInfo>

namespace {

// The extensions of the documents, their companions and the price lists' files.
constexpr const char* OwnExtensions[] = {
    "c6d", "c6t", "cop", "L6d", "L6t", "L6e", "TbC", "TbP", "LdF", "CrP", "csc",
    "cdc", "pcp", "e7p", "d7s", "k7y", "d7t", "cat", "tvw", "c7m", "j7p",
};

// A site's month sheets (".312" March 2012, ".A12" October), balances (".S12") and standard postings
// (".tab") are its files only beside its header.
bool IsFileOfSite(const QFileInfo& file)
{
    const QString extension = file.suffix();
    // Example: "cantiere.A12" is a sheet and "x.tab" matches in any case. Each counts only when a
    // ".csc" file of the same base name exists in the same folder, found without regard to case.
    const bool sheet = extension.size() == 3 && QStringLiteral("123456789ABCabcSs").contains(extension.at(0)) &&
                       extension.at(1).isDigit() && extension.at(2).isDigit();
    if (!sheet && extension.compare(QLatin1String("tab"), Qt::CaseInsensitive) != 0)
        return false;
    const QString header = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".csc");
    return QFileInfo(ResolveCaseInsensitive(header)).isFile();
}

} // namespace

QString OwnFileRefusal(const QString& path)
{
    if (IsBlank(path))
        return {};
    const QString found = ResolveCaseInsensitive(path);
    bool own = false;
    for (const char* extension : OwnExtensions)
        own = own || HasOwnExtension(found, QLatin1String(extension));
    if (!own && !IsFileOfSite(QFileInfo(found)))
        return {};
    return QStringLiteral("Il file ") + found +
           QStringLiteral(" è un documento del programma e non viene sostituito: scegliere un altro nome");
}

bool RefuseOwnFile(const QString& path)
{
    const QString refusal = OwnFileRefusal(path);
    if (refusal.isEmpty())
        return true;
    ReportError(refusal);
    return false;
}

bool ConfirmOutputFile(const QString& path)
{
    return RefuseOwnFile(path) && ConfirmOverwrite(path);
}
