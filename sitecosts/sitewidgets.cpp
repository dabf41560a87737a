/*
 * Gathers widget helpers for the site-cost windows. A grid's column widths are re-spread by an
 * event filter that the grid owns, upper-casing is done by a validator the line edit owns, and a
 * date edit is built with a calendar popup. Browsing for a site writes the choice both into a box
 * and into the site document. A window's remembered date range is filled only once per run, and
 * its configurations are stored or loaded as text lines through a named-file chooser.
 */
#include "sitecosts/sitewidgets.h"

#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/texthelpers.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "sitecosts/sitechoosers.h"

#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

// Parented to the grid, so it is deleted with it. It watches both the grid and its viewport and
// reapplies the shares on each resize of either.
class ColumnShares : public QObject
{
public:
    ColumnShares(StringGrid* grid, const QList<double>& shares) : QObject(grid), grid_(grid), shares_(shares) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Apply();
        // Returning false lets every event, resize included, go on to the watched widget as usual.
        return false;
    }
    void Apply()
    {
        const int width = grid_->ClientWidth();
        int used = 0;
        // Only the last column with a share of 0 or less receives the remainder; any earlier one
        // is skipped and keeps the width it had.
        int rest = -1;
        // Shares beyond the grid's column count are ignored.
        for (int col = 0; col < shares_.size() && col < grid_->ColCount(); ++col) {
            if (shares_[col] <= 0) {
                rest = col;
                continue;
            }
            // Example: width 600 and shares {0.25, 0, 0.5} give col 0 150 and col 2 300, so used
            // is 450; col 1 then gets max(40, 600 - 450 - 3) = 147.
            const int w = int(width * shares_[col]);
            grid_->SetColWidths(col, w);
            used += w;
        }
        if (rest >= 0)
            grid_->SetColWidths(rest, qMax(40, width - used - int(shares_.size())));
    }

private:
    StringGrid* grid_;
    QList<double> shares_;
};

// The line edit keeps its cursor across a validator's change of the text, never across setText.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is upper-cased in place and always accepted, so nothing typed is ever refused.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

void KeepColumnShares(StringGrid* grid, const QList<double>& shares)
{
    auto* keeper = new ColumnShares(grid, shares);
    grid->installEventFilter(keeper);
    // A shown grid's client area is its viewport, resized after the grid itself: the widths
    // follow the viewport, or they would keep the size before the last resize.
    grid->viewport()->installEventFilter(keeper);
    keeper->Apply();
}

void KeepUpperCase(QLineEdit* box)
{
    box->setValidator(new UpperCaseValidator(box));
}

QDateEdit* MakeDateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

bool BrowseSiteInto(QLineEdit* box, SiteDocument& siteData)
{
    QString site = box->text();
    // The picker starts from the box's current text and writes the choice back into it; on cancel
    // neither the box nor the document changes.
    if (!PickSiteFile(site))
        return false;
    box->setText(site);
    SetSite(siteData, site, true);
    return true;
}

RememberedRange& PresetRange(RememberedRange& range, const QDate& from, const QDate& to)
{
    // Only the first call sets the dates; later calls return the range as the window left it.
    if (!range.Set) {
        range.From = from;
        range.To = to;
        range.Set = true;
    }
    return range;
}

bool StoreWindowConfiguration(const QString& extension, const QStringList& lines)
{
    QString path;
    // An empty path after the chooser means nothing was chosen, and nothing is written.
    ChooseNamedFile(QString(), QString(), ProgramFolder(), extension, QString(), QString(), true, false, path);
    if (path.isEmpty())
        return false;
    // The user would otherwise look for a configuration that was never stored.
    QString error;
    if (WriteTextFileLines(path, lines, &error))
        return true;
    ReportError(error);
    return false;
}

bool LoadWindowConfiguration(const QString& extension, QStringList& lines, QString& path)
{
    ChooseNamedFile(QString(), QString(), ProgramFolder(), extension, QString(), QString(), false, false, path);
    // Short-circuit: no read is tried when no path was chosen. The chosen path stays in `path`
    // even when the read fails.
    return !path.isEmpty() && ReadTextFileLines(path, lines);
}
