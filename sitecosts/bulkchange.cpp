/*
 * Changes or empties the postings of a site over a range of dates, and provides the window that
 * drives this. RunBulkPostingChange first checks the range, the codes and the site. It then works
 * one month span at a time: it reads the monthly sheet, changes the rows inside the span's days,
 * recomputes the month's income and expense, and saves the sheet and balances together.
 * TFormpModDaa builds a request from its widgets and runs it on its own copy of the site. It also
 * tracks the code its caller was showing. ShowBulkPostingEdit runs the window modally, then writes
 * back the remembered dates and the resulting code.
 */
#include "sitecosts/bulkchange.h"

#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitewidgets.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

int RunBulkPostingChange(const BulkChangeRequest& request)
{
    // The local site only receives the path and the balances; it is discarded when the call
    // returns.
    SiteDocument site;
    return RunBulkPostingChange(request, site);
}

int RunBulkPostingChange(const BulkChangeRequest& request, SiteDocument& site)
{
    if (!CheckPostingRange(request.From, request.To))
        return -1;
    // Both codes are normalized and cut to CostCodeWidth, so they compare against p.CMOV in the
    // same form. In delete mode the codes are not needed and may be blank.
    const QString a = NormalizeCostCode(request.CodeA, true).left(CostCodeWidth);
    const QString b = NormalizeCostCode(request.CodeB, true).left(CostCodeWidth);
    if (!request.Delete && (IsBlank(a) || IsBlank(b))) {
        ReportError(QStringLiteral("Codice errato"));
        return -1;
    }
    SetSite(site, request.Site, false);
    if (!CheckSiteName(site.Path))
        return -1;
    WaitCursor wait;
    int count = 0;
    // Each span carries its month, year and a first/last day, so months cut by the range's ends
    // are only partly touched.
    for (const SheetMonthSpan& span : MonthsInRange(request.From, request.To)) {
        const QString path = MonthlySheetFileName(site.Path, span.Month, span.Year);
        SheetChange sheet;
        sheet.Month = span.Month;
        const SiteFileRead read = ReadMonthlySheet(path, sheet.Rows);
        // An unreadable sheet is reported and skipped; the other months of the range still run.
        if (read.Unreadable()) {
            ReportError(SiteFileReadError(path, read.BadLine));
            continue;
        }
        int touched = 0;
        for (RecPNCO& p : sheet.Rows) {
            // Rows whose day falls outside the span are left as they are.
            if (p.gg00 < span.FirstDay || p.gg00 > span.LastDay)
                continue;
            if (request.Delete) {
                // Deleting keeps the row and its day and resets every other field, so the sheet
                // keeps its number of rows.
                const int day = p.gg00;
                p = RecPNCO{};
                p.gg00 = day;
                ++touched;
            } else if (p.CMOV == a) {
                p.CMOV = b;
                ++touched;
            }
        }
        // Months where nothing matched are neither rewritten nor rebalanced.
        if (touched == 0)
            continue;
        // A changed code can move an amount between income and expense: the month's stored
        // balances follow what was written in both modes, saved with the sheet as one change.
        LoadSiteBalances(site, span.Year, false);
        SiteBalances balances = BalancesOf(site);
        double income = 0;
        double expense = 0;
        // The totals run over every row of the sheet, not only the touched ones, so the stored
        // month reflects the whole sheet as written.
        for (const RecPNCO& p : sheet.Rows)
            (IsIncomeCode(p.CMOV) ? income : expense) += p.Qta * p.Prz;
        balances.SetMonth(span.Month, income, expense);
        QString error;
        // When the save fails, nothing of this month is counted and the site's balances are left
        // from the previous month.
        if (!SaveSiteChange(site.Path, span.Year, balances, &sheet, &error)) {
            ReportError(QStringLiteral("Nel salvataggio scheda") + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
            continue;
        }
        // The site takes the balances of each saved month, so after the loop it holds those of the
        // last year saved.
        site.MonthlyIncome = balances.Income;
        site.MonthlyExpense = balances.Expense;
        site.BalancesUnread = balances.Unread;
        count += touched;
    }
    return count;
}

TFormpModDaa::TFormpModDaa(const SiteDocument& site, const QString& code, bool siteEditable, QWidget* parent)
    : QDialog(parent), site_(site.Path), presetCode_(code), resultCode_(code), siteEditable_(siteEditable)
{
    document_.CopyFrom(site);
    setObjectName(QStringLiteral("TFormpModDaa"));
    setWindowTitle(QStringLiteral("Modifica / Cancel. rapida delle registrazioni"));
    auto* layout = new QVBoxLayout(this);
    auto* siteRow = new QHBoxLayout;
    LabelCantiere = new QLabel(this);
    LabelCantiere->setObjectName(QStringLiteral("LabelCantiere"));
    EditCantiere = new QLineEdit(this);
    EditCantiere->setObjectName(QStringLiteral("EditCantiere"));
    BtnSfoglia = MakeNamedButton(this, "BtnSfoglia", QStringLiteral("Sfoglia..."));
    siteRow->addWidget(LabelCantiere);
    siteRow->addWidget(EditCantiere, 1);
    siteRow->addWidget(BtnSfoglia);
    layout->addLayout(siteRow);
    auto* dates = new QHBoxLayout;
    DateDal = MakeDateEdit(this, "DateDal");
    DateAl = MakeDateEdit(this, "DateAl");
    dates->addWidget(new QLabel(QStringLiteral("dal"), this));
    dates->addWidget(DateDal);
    dates->addWidget(new QLabel(QStringLiteral("al"), this));
    dates->addWidget(DateAl);
    layout->addLayout(dates);
    auto* change = new QHBoxLayout;
    RadioModifica = new QRadioButton(QStringLiteral("modifica le registrazioni dal codice"), this);
    RadioModifica->setObjectName(QStringLiteral("RadioModifica"));
    EditCodiceA = new QLineEdit(this);
    EditCodiceA->setObjectName(QStringLiteral("EditCodiceA"));
    LabelAlCodice = new QLabel(QStringLiteral("al codice"), this);
    EditCodiceB = new QLineEdit(this);
    EditCodiceB->setObjectName(QStringLiteral("EditCodiceB"));
    change->addWidget(RadioModifica);
    change->addWidget(EditCodiceA);
    change->addWidget(LabelAlCodice);
    change->addWidget(EditCodiceB);
    layout->addLayout(change);
    RadioCancella = new QRadioButton(QStringLiteral("Cancella le registrazioni"), this);
    RadioCancella->setObjectName(QStringLiteral("RadioCancella"));
    layout->addWidget(RadioCancella);
    LabelRisultato = new QLabel(QStringLiteral(" "), this);
    LabelRisultato->setObjectName(QStringLiteral("LabelRisultato"));
    layout->addWidget(LabelRisultato);
    auto* panel = new QWidget(this);
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    BtnEsegui = MakeNamedButton(panel, "BtnEsegui", QStringLiteral("Modifica"));
    BtnChiudi = MakeNamedButton(panel, "BtnChiudi", QStringLiteral("Chiudi"));
    BtnHelp = MakeNamedButton(panel, "BtnHelp", QStringLiteral("Help"));
    buttons->addWidget(BtnEsegui);
    buttons->addWidget(BtnChiudi);
    buttons->addWidget(BtnHelp);
    layout->addWidget(panel);

    // Both code boxes are kept in upper case and are normalized when editing ends, in the same
    // form Run later compares.
    for (QLineEdit* edit : {EditCodiceA, EditCodiceB}) {
        KeepUpperCase(edit);
        connect(edit, &QLineEdit::editingFinished, this,
                [edit] { edit->setText(NormalizeCostCode(edit->text(), true)); });
    }
    // A site typed in the box is set on document_ as soon as editing ends.
    connect(EditCantiere, &QLineEdit::editingFinished, this, [this] { SetSite(document_, EditCantiere->text(), true); });
    connect(BtnSfoglia, &QPushButton::clicked, this, [this] { BrowseSiteInto(EditCantiere, document_); });
    connect(RadioModifica, &QRadioButton::toggled, this, [this] { UpdateMode(); });
    connect(BtnEsegui, &QPushButton::clicked, this, [this] { Run(); });
    connect(BtnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("costi/modifica_cancella.html")); });

    // With a fixed site, the site is shown in the label only and the opening code is preset as the
    // code to change.
    if (siteEditable) {
        LabelCantiere->setText(QStringLiteral("Sul Cantiere"));
        EditCantiere->setText(site_);
    } else {
        LabelCantiere->setText(QStringLiteral("Sul Cantiere ") + site_);
        EditCantiere->setVisible(false);
        BtnSfoglia->setVisible(false);
        EditCodiceA->setText(code);
    }
    // The dates come from the remembered BulkChangeDates. The first of January of SheetYear and
    // the program's today are passed alongside them.
    const RememberedRange& range = PresetRange(SiteCosts.BulkChangeDates, QDate(SheetYear, 1, 1), ProgramToday());
    DateDal->setDate(range.From);
    DateAl->setDate(range.To);
    RadioModifica->setChecked(true);
    // This sets the starting visibility of the code boxes and the text of the action button.
    UpdateMode();
    InstallInterfaceColours(this);
}

void TFormpModDaa::UpdateMode()
{
    const bool change = RadioModifica->isChecked();
    // In delete mode the two code boxes and their label are hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{EditCodiceA, LabelAlCodice, EditCodiceB})
        w->setVisible(change);
    BtnEsegui->setText(change ? QStringLiteral("Modifica") : QStringLiteral("Cancella"));
}

void TFormpModDaa::Run()
{
    LabelRisultato->clear();
    BulkChangeRequest request;
    request.From = DateDal->date();
    request.To = DateAl->date();
    request.Delete = RadioCancella->isChecked();
    request.CodeA = EditCodiceA->text();
    request.CodeB = EditCodiceB->text();
    request.Site = site_;
    // A site typed is taken as the choosers take it (a name alone in the program's documents folder);
    // none at all is told by the change itself.
    if (siteEditable_) {
        const QString typed = EditCantiere->text();
        // A blank box sends an empty site, which the change then refuses itself. A typed name that
        // TypedSitePath cannot turn into a path stops the run here.
        request.Site = IsBlank(typed) ? QString() : TypedSitePath(typed);
        if (IsNotBlank(typed) && request.Site.isEmpty())
            return;
    }
    const int count = RunBulkPostingChange(request, document_);
    // The document's posting and code lists are emptied after every run, refused or not, since the
    // sheets may have been rewritten.
    document_.PostingList.clear();
    document_.CostCodeList.clear();
    if (count < 0)
        return;
    const QString a = NormalizeCostCode(request.CodeA, true).left(CostCodeWidth);
    // When the code being tracked was the one changed, the result follows it: with A tracked and A
    // changed into B, ResultCode gives B. Delete mode leaves it as it was.
    if (!request.Delete && resultCode_ == a)
        resultCode_ = NormalizeCostCode(request.CodeB, true).left(CostCodeWidth);
    // The label is built from the button text: "Modifica" gives "Modificate 3 reg." and "Cancella"
    // gives "Cancellate 3 reg.".
    LabelRisultato->setText(count == 0 ? QStringLiteral("Nessuna reg. trovata")
                                       : BtnEsegui->text() + QStringLiteral("te ") + FormatIntegerBlankIfZero(count) +
                                             QStringLiteral(" reg."));
}

void ShowBulkPostingEdit(const SiteDocument& site, const QString& code, bool siteEditable, QString& resultCode)
{
    TFormpModDaa form(site, code, siteEditable);
    DialogHook::ExecModal(&form);
    // After the window closes, its dates are remembered for the next opening, and the tracked code
    // goes back to the caller.
    SiteCosts.BulkChangeDates.From = form.DateDal->date();
    SiteCosts.BulkChangeDates.To = form.DateAl->date();
    resultCode = form.ResultCode();
}
