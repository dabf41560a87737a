/*
 * Edits the comparison part of a bill summary: a grid of descriptions with project and variant
 * amounts per row, and a project and a variant percentage, each with a rise/reduction choice.
 * ShowComparisonSumsForm reads the summary stored at projectBillPath, refuses to open when it is
 * malformed, fills the controls and runs the dialog modally. "OK" takes the controls back into
 * summary_ through Take and writes it, while "Copia da ..." replaces summary_ with another bill's
 * summary. The percentage edits are reformatted on Enter, Tab or loss of focus through an event
 * filter.
 */
#include "documents/comparisonsumswindow.h"

#include "core/calculator.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "documents/billsummarywindow.h"
#include "documents/comparisonsums.h"
#include "documents/documentstate.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Passed to PrintGridReport as the id of this report.
constexpr int ComparisonReportId = 4;
// Grid columns: 0 holds the fixed row numbers, 1 the description, 2 the project amount, 3 the
// variant amount.
constexpr int ComparisonDescCol = 1;
constexpr int ProjectCol = 2;
constexpr int VariantCol = 3;

// Returns the same pointer so creating, naming and storing a widget fit in one expression.
template <typename T> T* NamedComparisonControl(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The reference parameters receive the created label, edit and buttons, so the caller's members
// are set. Both radio buttons share the group box as parent, so Qt lets only one of them be
// checked.
QGroupBox* PercentGroup(QWidget* parent, const char* name, const QString& caption, QLabel*& label,
                        const char* labelName, const QString& labelText, QLineEdit*& edit, const char* editName,
                        QRadioButton*& rise, const char* riseName, QRadioButton*& cut, const char* cutName)
{
    auto* group = NamedComparisonControl(new QGroupBox(caption, parent), name);
    auto* row = new QHBoxLayout(group);
    label = NamedComparisonControl(new QLabel(labelText, group), labelName);
    edit = NamedComparisonControl(new QLineEdit(group), editName);
    rise = NamedComparisonControl(new QRadioButton(QStringLiteral("Aumento"), group), riseName);
    cut = NamedComparisonControl(new QRadioButton(QStringLiteral("Riduzione"), group), cutName);
    row->addWidget(label);
    row->addWidget(edit);
    row->addWidget(rise);
    row->addWidget(cut);
    return group;
}

// Fixed cells, the focused cell and column 0 keep the default drawing; description, project and
// variant columns each get their own colour.
void DrawComparisonCell(CellDraw& cell)
{
    if (cell.fixed || cell.focused || cell.col < ComparisonDescCol)
        return;
    DrawAmountTableCell(cell, ComparisonDescCol,
                        cell.col == ComparisonDescCol      ? QColor(0, 0, 128)
                        : cell.col == ProjectCol ? QColor(128, 0, 0)
                                                 : QColor(255, 0, 0));
}

// Gives the second caption whenever the first is not checked, even when neither is.
QString CheckedCaption(const QRadioButton* first, const QRadioButton* second)
{
    return first->isChecked() ? first->text() : second->text();
}

} // namespace

TForm21::TForm21(LineDocument& openBill, const QString& projectBillPath, QWidget* parent)
    : QDialog(parent), openBill_(openBill), projectBillPath_(projectBillPath)
{
    // summary_ holds DefaultBillSummary's values until a read or a copy replaces them.
    DefaultBillSummary(summary_);
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("Somme a disposizione (quadro comparativo)"));
    auto* layout = new QVBoxLayout(this);

    Label3 = NamedComparisonControl(new QLabel(this), "Label3");
    layout->addWidget(Label3);
    auto* groups = new QHBoxLayout;
    GroupBox1 = PercentGroup(this, "GroupBox1", QStringLiteral(" Progetto "), Label1, "Label1", QStringLiteral(" % "),
                             Edit1, "Edit1", RadioButton1, "RadioButton1", RadioButton2, "RadioButton2");
    GroupBox2 = PercentGroup(this, "GroupBox2", QStringLiteral(" Perizia "), Label2, "Label2", QStringLiteral("% "),
                             Edit2, "Edit2", RadioButton3, "RadioButton3", RadioButton4, "RadioButton4");
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    layout->addLayout(groups);

    StringGrid1 = NamedComparisonControl(new StringGrid(this), "StringGrid1");
    StringGrid1->SetColCount(4);
    // One title row plus ComparisonRowCount data rows, so grid row r is ComparisonRows[r] in Fill
    // and Take.
    StringGrid1->SetRowCount(ComparisonRowCount + 1);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(true);
    StringGrid1->SetTabMovesBetweenCells(true);
    StringGrid1->Data().SetRows(0, {QStringLiteral("N."), QStringLiteral("Descrizione"), QStringLiteral("Progetto"),
                                    QStringLiteral("Perizia")});
    for (int row = 1; row <= ComparisonRowCount; ++row)
        StringGrid1->SetCells(0, row, QString::number(row));
    StringGrid1->SetDrawHook(DrawComparisonCell);
    layout->addWidget(StringGrid1, 1);

    auto* bottom = NamedComparisonControl(new GradientPanel(this), "Panel2n");
    auto* buttons = new QHBoxLayout(bottom);
    // Enter in the percentages only re-formats them: no button becomes the default one.
    BitBtn3n = MakeNamedButton(bottom, "BitBtn3n", QStringLiteral("Copia da ..."));
    SpeedButton1n =
        MakeNamedButton(bottom, "SpeedButton1n", QStringLiteral("Calcolatrice"), QStringLiteral("Calcolatrice"));
    Button1_st = MakeNamedButton(bottom, "Button1_st", QStringLiteral("Stampa"), QStringLiteral("Stampa Tabella"));
    BitBtn1n = MakeNamedButton(bottom, "BitBtn1n", QStringLiteral("OK"));
    BitBtn2n = MakeNamedButton(bottom, "BitBtn2n", QStringLiteral("&Chiudi"));
    BitBtn4n = MakeNamedButton(bottom, "BitBtn4n", QStringLiteral("&Help"));
    for (QPushButton* button : {BitBtn3n, SpeedButton1n, Button1_st})
        buttons->addWidget(button);
    buttons->addStretch();
    for (QPushButton* button : {BitBtn1n, BitBtn2n, BitBtn4n})
        buttons->addWidget(button);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    // The filter sees the edits' key and focus events before the edits handle them.
    for (QLineEdit* edit : {Edit1, Edit2})
        edit->installEventFilter(this);
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3n, &QPushButton::clicked, this, [this] { CopyFrom(); });
    connect(BitBtn4n, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("computo/somme_quadro.html")); });
    connect(SpeedButton1n, &QPushButton::clicked, this, [] {
        QString result;
        ShowCalculator(QString(), 0, result);
    });
    connect(Button1_st, &QPushButton::clicked, this, [this] { Print(); });
    InstallInterfaceColours(this);
    resize(720, 560);
}

void TForm21::Fill(TBillSummary& summary, const QString& billPath)
{
    // The figures are shown rounded; those left alone go back whole (Take).
    for (int row = 1; row <= ComparisonRowCount; ++row) {
        // Rows run 1 to ComparisonRowCount, matching the grid's data rows.
        const TComparisonRow& r = summary.ComparisonRows[row];
        StringGrid1->SetCells(ComparisonDescCol, row, r.Desc);
        ShowFigure(StringGrid1->Data(), ProjectCol, row, r.ProjectAmount, openBill_.amountCode, true);
        ShowFigure(StringGrid1->Data(), VariantCol, row, r.VariantAmount, openBill_.amountCode, true);
    }
    (summary.ProjectPercent >= 0 ? RadioButton1 : RadioButton2)->setChecked(true);
    (summary.VariantPercent >= 0 ? RadioButton3 : RadioButton4)->setChecked(true);
    // The sign goes to the radio buttons above and the edit shows the absolute value: -5 checks
    // "Riduzione" and shows 5 in PercentCode format; 0 counts as a rise.
    const auto showPercent = [](QLineEdit* edit, double percent) {
        ShowFigureAs(*edit, FormatNumber(PercentCode, true, std::fabs(percent)), std::fabs(percent));
    };
    showPercent(Edit1, summary.ProjectPercent);
    showPercent(Edit2, summary.VariantPercent);
    Label3->setText(QStringLiteral("Dati relativi al computo: ") + DisplayPath(billPath));
}

void TForm21::Take(TBillSummary& summary) const
{
    // A cell that is no number counts as 0, without a message.
    bool failed = false;
    const GridData& grid = StringGrid1->Data();
    for (int row = 1; row <= ComparisonRowCount; ++row) {
        TComparisonRow& r = summary.ComparisonRows[row];
        r.Desc = grid.Cells(ComparisonDescCol, row);
        r.ProjectAmount = TakeFigure(grid, ProjectCol, row, openBill_.amountCode, failed);
        r.VariantAmount = TakeFigure(grid, VariantCol, row, openBill_.amountCode, failed);
    }
    // The absolute value of the typed percentage, negated for a reduction.
    const auto percent = [&failed](const QLineEdit* edit, bool reduction) {
        // The sign typed is dropped, so only the radio button decides it: "-5" with "Aumento"
        // stores 5, with "Riduzione" -5.
        const double value = std::fabs(TakeFigure(*edit, PercentCode, failed));
        return reduction ? -value : value;
    };
    summary.ProjectPercent = percent(Edit1, RadioButton2->isChecked());
    summary.VariantPercent = percent(Edit2, RadioButton4->isChecked());
}

void TForm21::ReformatPercent(QLineEdit* edit)
{
    QString text;
    // The edit's text is replaced with the one ReformatNumberText gives for PercentCode.
    ReformatNumberText(edit->text(), PercentCode, true, text);
    edit->setText(text);
}

bool TForm21::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The event is not consumed: the key still reaches the edit after its text is
            // reformatted.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
                ReformatPercent(edit);
        } else if (event->type() == QEvent::FocusOut && isVisible()) {
            // Loss of focus reformats only while the dialog is visible.
            ReformatPercent(edit);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm21::Confirm()
{
    // Closing the cell editor first lets Take read the grid as it stands.
    StringGrid1->SetEditorMode(false);
    Take(summary_);
    // Without a bill there is no file to write: the window closes, nothing saved.
    if (IsBlank(projectBillPath_)) {
        accept();
        return;
    }
    // A summary that could not be written leaves the window open (the user has been told).
    if (!WriteBillSummary(projectBillPath_, summary_))
        return;
    // saved_ is set only after a successful write; a blank path accepts with Saved() still false.
    saved_ = true;
    accept();
}

void TForm21::CopyFrom()
{
    const QString otherPath = ChooseBillToCopyFrom();
    // An empty path leaves the window and summary_ as they were.
    if (otherPath.isEmpty())
        return;
    TBillSummary other;
    bool malformed = false;
    // The read goes into a separate summary so that summary_ is untouched until the file proved
    // readable.
    ReadBillSummary(otherPath, other, &malformed);
    // An unreadable summary abandons the copy: the window and its summary stay as they were.
    if (malformed)
        return;
    summary_ = other;
    // Label3 now names the copied bill, while "OK" still writes to projectBillPath_.
    Fill(summary_, otherPath);
}

QString TForm21::PrintFooter() const
{
    // With "5" typed and "Aumento" checked the project line reads " Progetto Aumento del 5%".
    const QString project =
        IsBlank(Edit1->text())
            ? QString()
            : ComparisonPrintLine(GroupBox1->title(), CheckedCaption(RadioButton1, RadioButton2), Edit1->text());
    const QString variant =
        IsBlank(Edit2->text())
            ? QString()
            : ComparisonPrintLine(GroupBox2->title(), CheckedCaption(RadioButton3, RadioButton4), Edit2->text());
    return ComparisonPrintFooter(Label3->text(), project, variant);
}

void TForm21::Print()
{
    // The cell editor is closed so the text being typed is printed.
    StringGrid1->SetEditorMode(false);
    GridTextColumns textColumns;
    textColumns.set(0);
    textColumns.set(1);
    // Row numbers and descriptions print as text; the two amount columns are left numeric.
    PrintGridReport(StringGrid1->Data(), ComparisonReportId, 0, 0, 0, FindLastFilledRow(StringGrid1->Data(), 1, 2), 0,
                    textColumns, columnMask_, windowTitle(), QString(), PrintFooter());
}

void TForm21::SizeColumns()
{
    // Column 0 keeps its width; of the rest, each amount gets 21% and the description what
    // remains: client 700 with column 0 at 50 gives 650, amounts int(136.5) = 136 each,
    // description 650 - 272 = 378.
    const int width = StringGrid1->ClientWidth() - StringGrid1->ColWidths(0);
    const int amount = int(width * 0.21);
    StringGrid1->SetColWidths(ProjectCol, amount);
    StringGrid1->SetColWidths(VariantCol, amount);
    StringGrid1->SetColWidths(ComparisonDescCol, width - 2 * amount);
    // The outer width is recorded so resizeEvent can skip recomputing when the grid width is
    // unchanged.
    lastGridWidth_ = StringGrid1->width();
}

void TForm21::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (StringGrid1->width() != lastGridWidth_)
        SizeColumns();
}

void TForm21::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    StringGrid1->SetFixedColour(GridFixedCellColour(true));
    SizeColumns();
}

bool ShowComparisonSumsForm(LineDocument& openBill, const QString& projectBillPath)
{
    // The window lives only for this call; its summary is read before Fill so the controls show
    // the stored data.
    TForm21 window(openBill, projectBillPath);
    bool malformed = false;
    ReadBillSummary(projectBillPath, window.Summary(), &malformed);
    // A summary that cannot be read is not shown: OK would overwrite what could not be read.
    if (malformed)
        return false;
    window.Fill(window.Summary(), projectBillPath);
    // AllowExpressions is switched on only for the modal run and off again whatever way the dialog
    // closes.
    AllowExpressions = true;
    DialogHook::ExecModal(&window);
    AllowExpressions = false;
    if (window.Saved() && projectBillPath == openBill.path)
        openBill.summary = window.Summary();
    return window.Saved();
}
