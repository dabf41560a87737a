#include "sitecosts/sitewidgets.h"

#include "core/namedconfigchooser.h"
#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "sitecosts/sitechoosers.h"

#include <QDateEdit>
#include <QLineEdit>

QDateEdit* MakeDateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

bool BrowseSiteInto(QLineEdit* box)
{
    QString site = box->text();
    if (!PickSiteFile(site))
        return false;
    box->setText(site);
    SetCurrentSite(site, true);
    return true;
}

RememberedRange& PresetRange(RememberedRange& range, const QDate& from, const QDate& to)
{
    if (!range.Set) {
        range.From = from;
        range.To = to;
        range.Set = true;
    }
    return range;
}

void StoreWindowConfiguration(const QString& extension, const QStringList& lines)
{
    QString path;
    ChooseNamedFile(QString(), QString(), ProgramFolder(), extension, QString(), QString(), true, false, path);
    // A file that cannot be written is skipped silently, as the window has nothing to lose.
    if (!path.isEmpty())
        WriteTextFileLines(path, lines);
}

bool LoadWindowConfiguration(const QString& extension, QStringList& lines, QString& path)
{
    ChooseNamedFile(QString(), QString(), ProgramFolder(), extension, QString(), QString(), false, false, path);
    return !path.isEmpty() && ReadTextFileLines(path, lines);
}
