/*
 * Builds and runs the payment certificate dialog. ShowPaymentCertificateForm checks the chosen
 * statement and reads the works data, then fills the window through SetHeadings and
 * ComposePaymentCertificate, and runs it modally. The window holds the composed texts in four
 * memos, a few line edits, a grid of 30 rows under a title row and a radio group. Fill puts a
 * TPaymentCertificate into these controls and Take reads one back. Grid cells and the total and
 * date edits are reformatted as their edits end. OK writes the certificate using the book settings
 * kept when it was composed, and the window closes only if the write succeeds.
 */
#include "documents/paymentcertificatewindow.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/widgethelpers.h"
#include "documents/documentstate.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Grid column indices, in the same order as each row of TPaymentCertificate::Table: description,
// partial, total.
constexpr int CertificateDescCol = 0;
constexpr int PartialCol = 1;
constexpr int TotalCol = 2;

// Returns the same pointer it was given, so a control can be created, named and stored in one
// assignment.
template <typename T> T* NamedCertificateControl(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// An empty memo yields an empty list rather than one empty line, so that Take followed by Fill
// gives back an empty memo.
QStringList MemoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void SetMemoLines(QPlainTextEdit* memo, const QStringList& lines)
{
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

// Title cells and the focused cell keep the grid's own drawing. Other cells are drawn as amount
// cells: descriptions black, partials dark red, totals red.
void DrawCertificateCell(CellDraw& cell)
{
    if (cell.fixed || cell.focused)
        return;
    DrawAmountTableCell(cell, CertificateDescCol,
                        cell.col == CertificateDescCol      ? QColor(Qt::black)
                        : cell.col == PartialCol ? QColor(128, 0, 0)
                                                 : QColor(255, 0, 0));
}

} // namespace

// Stacks, top to bottom: the heading memo, the number and date panel, the recitals memo, the
// amounts grid, the certifying memo, the insurance memo beside the signature choice, and the
// button bar. The stretch factors 2, 2, 4, 2 and 1 give the grid the most height.
TForm28::TForm28(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm28"));
    setWindowTitle(QStringLiteral("Stampa Certificato"));
    auto* layout = new QVBoxLayout(this);

    Memo1 = NamedCertificateControl(new QPlainTextEdit(this), "Memo1");
    layout->addWidget(Memo1, 2);

    Panel3 = NamedCertificateControl(new QWidget(this), "Panel3");
    auto* panel = new QGridLayout(Panel3);
    panel->setContentsMargins(0, 0, 0, 0);
    Label1 = NamedCertificateControl(new QLabel(QStringLiteral("Certif. N. "), Panel3), "Label1");
    Edit1 = NamedCertificateControl(new QLineEdit(Panel3), "Edit1");
    Label2 = NamedCertificateControl(new QLabel(QStringLiteral("del"), Panel3), "Label2");
    Edit2 = NamedCertificateControl(new QLineEdit(Panel3), "Edit2");
    JvXPButton1 =
        MakeNamedButton(Panel3, "JvXPButton1", QStringLiteral("Oggi"), QStringLiteral("Inserisce la data odierna"));
    Label3 = NamedCertificateControl(new QLabel(QStringLiteral("per il pagamento del"), Panel3), "Label3");
    Edit3 = NamedCertificateControl(new QLineEdit(Panel3), "Edit3");
    Label4 = NamedCertificateControl(new QLabel(QStringLiteral("rata relativa"), Panel3), "Label4");
    Label5 = NamedCertificateControl(new QLabel(Panel3), "Label5");
    Label6 = NamedCertificateControl(new QLabel(QStringLiteral("Totale certificato"), Panel3), "Label6");
    Edit6 = NamedCertificateControl(new QLineEdit(Panel3), "Edit6");
    panel->addWidget(Label1, 0, 0);
    panel->addWidget(Edit1, 0, 1);
    panel->addWidget(Label2, 0, 2);
    panel->addWidget(Edit2, 0, 3);
    panel->addWidget(JvXPButton1, 0, 4);
    panel->addWidget(Label3, 0, 5);
    panel->addWidget(Edit3, 0, 6);
    panel->addWidget(Label4, 1, 0);
    panel->addWidget(Label5, 1, 1, 1, 4);
    panel->addWidget(Label6, 1, 5);
    panel->addWidget(Edit6, 1, 6);
    layout->addWidget(Panel3);

    Memo2 = NamedCertificateControl(new QPlainTextEdit(this), "Memo2");
    layout->addWidget(Memo2, 2);

    StringGrid1 = NamedCertificateControl(new StringGrid(this), "StringGrid1");
    StringGrid1->SetColCount(3);
    // One title row plus CertificateTableRows editable rows. Fill and Take use rows 1..30 of Table
    // and never row 0.
    StringGrid1->SetRowCount(CertificateTableRows + 1);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(true);
    StringGrid1->SetTabMovesBetweenCells(true);
    StringGrid1->SetDrawHook(DrawCertificateCell);
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return GridKey(key); });
    // Every cell whose editor closes is reformatted through TakeCell, whichever way the edit
    // ended.
    StringGrid1->SetEditEndHook([this](int col, int row) { TakeCell(col, row); });
    layout->addWidget(StringGrid1, 4);

    Memo3 = NamedCertificateControl(new QPlainTextEdit(this), "Memo3");
    layout->addWidget(Memo3, 2);
    auto* insurance = new QHBoxLayout;
    Memo4 = NamedCertificateControl(new QPlainTextEdit(this), "Memo4");
    RadioGroup1 = NamedCertificateControl(new RadioGroup(QStringLiteral(" Certifica "), this), "RadioGroup1");
    RadioGroup1->SetItems({QStringLiteral("Ing. Capo"), QStringLiteral("Dir. Lav."), QStringLiteral("Resp. Pr.")});
    insurance->addWidget(Memo4, 1);
    insurance->addWidget(RadioGroup1);
    layout->addLayout(insurance, 1);

    auto* bottom = NamedCertificateControl(new GradientPanel(this), "Panel2n");
    auto* buttons = new QHBoxLayout(bottom);
    BitBtn1n = MakeNamedButton(bottom, "BitBtn1n", QStringLiteral("&OK"));
    BitBtn2n = MakeNamedButton(bottom, "BitBtn2n", QStringLiteral("&Annulla"));
    BitBtn3n = MakeNamedButton(bottom, "BitBtn3n", QStringLiteral("&Help"));
    buttons->addStretch();
    for (QPushButton* button : {BitBtn1n, BitBtn2n, BitBtn3n})
        buttons->addWidget(button);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    // Double-clicks on a QPlainTextEdit arrive at its viewport, so the filter goes there. Edit2
    // and Edit6 are filtered for reformatting on Enter, Tab or loss of focus.
    for (QPlainTextEdit* memo : {Memo1, Memo2, Memo3, Memo4})
        memo->viewport()->installEventFilter(this);
    for (QLineEdit* edit : {Edit2, Edit6})
        edit->installEventFilter(this);
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { Ok(); });
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3n, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("contabilita\\stampa_libretto.html")); });
    // Today's date goes in as text and is normalized only when the edit later gets Enter, Tab or
    // loses focus.
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { Edit2->setText(CurrentDateText()); });
    InstallInterfaceColours(this);
    resize(800, 720);
}

// Label5 gets the statement text here. Fill replaces it only when the composed certificate brings
// a non-empty StatementText.
void TForm28::SetHeadings(int n, const TRecSAL& statement, const QString& bookPath)
{
    StringGrid1->Data().SetRows(0,
                                {QStringLiteral("Descrizione"), QStringLiteral("Parziali"), QStringLiteral("Totali")});
    StringGrid1->SetRow(1);
    Label5->setText(QStringLiteral("al SAL n. ") + QString::number(n) + QStringLiteral(" per i lavori fino al ") +
                    FormatDate(statement.SGG, statement.SMM, statement.SAA));
    setWindowTitle(QStringLiteral("Certificato di Pagamento - ") + DisplayPath(bookPath));
}

// Keeps the final flag, the currency and the amount code for the later save and for cell
// reformatting, and stores the composed figures in amounts_. Composing may round values of
// book.Data in place.
void TForm28::ComposePaymentCertificate(int n, TCertificateBook& book)
{
    finalSal_ = book.FinalSal;
    currency_ = book.Currency;
    amountCode_ = book.AmountCode;
    Fill(::ComposePaymentCertificate(n, book, &amounts_));
}

// Row 0 of Table is never used. An empty StatementText leaves the label set by SetHeadings.
void TForm28::Fill(const TPaymentCertificate& c)
{
    SetMemoLines(Memo1, c.Heading);
    Edit1->setText(c.Number);
    Edit2->setText(c.Date);
    Edit3->setText(c.Ordinal);
    if (!c.StatementText.isEmpty())
        Label5->setText(c.StatementText);
    Edit6->setText(c.Total);
    SetMemoLines(Memo2, c.Recitals);
    for (int row = 1; row <= CertificateTableRows; ++row)
        for (int col = 0; col < 3; ++col)
            StringGrid1->SetCells(col, row, c.Table[size_t(row)][size_t(col)]);
    SetMemoLines(Memo3, c.Certifying);
    SetMemoLines(Memo4, c.Insurance);
    RadioGroup1->SetItemIndex(c.SignatureRole);
}

// The inverse of Fill, except that Label5 is always taken. The saved certificate therefore carries
// the heading text even when composition left StatementText empty.
TPaymentCertificate TForm28::Take() const
{
    TPaymentCertificate c;
    c.Heading = MemoLines(Memo1);
    c.Number = Edit1->text();
    c.Date = Edit2->text();
    c.Ordinal = Edit3->text();
    c.StatementText = Label5->text();
    c.Total = Edit6->text();
    c.Recitals = MemoLines(Memo2);
    for (int row = 1; row <= CertificateTableRows; ++row)
        for (int col = 0; col < 3; ++col)
            c.Table[size_t(row)][size_t(col)] = StringGrid1->Cells(col, row);
    c.Certifying = MemoLines(Memo3);
    c.Insurance = MemoLines(Memo4);
    c.SignatureRole = RadioGroup1->ItemIndex();
    return c;
}

// Ends any open cell edit first so that text still in the editor reaches the grid before Take
// reads it.
bool TForm28::SavePaymentCertificate()
{
    StringGrid1->EndEdit();
    return ::SavePaymentCertificate(Take(), CertificateTextFile(), finalSal_, currency_, amountCode_);
}

// On a failed save the window stays open for correction. saved_ is set only on success and is what
// Saved, and so ShowPaymentCertificateForm, reports.
void TForm28::Ok()
{
    if (!SavePaymentCertificate())
        return;
    saved_ = true;
    accept();
}

bool TForm28::GridKey(int key)
{
    // A typed cell is taken by the edit-end hook as the key closes its editor; one not typed, here.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && !StringGrid1->EditorMode())
        TakeCell(StringGrid1->Col(), StringGrid1->Row());
    return false;
}

// Descriptions pass only through the plus rule. Partials and totals are then rewritten in the
// book's amount format, so taking a cell twice leaves it unchanged.
void TForm28::TakeCell(int col, int row)
{
    StringGrid1->ApplyPlusRule(col, row, 2);
    if (col == PartialCol || col == TotalCol) {
        QString text;
        ReformatNumberText(StringGrid1->Cells(col, row), amountCode_, true, text);
        StringGrid1->SetCells(col, row, text);
    }
}

// Trims each line, writes the lines to Appunti.txt in the program folder and has the user edit
// that file. If the write or the edit fails, the memo is left as it was. If the file is gone after
// editing, the memo is emptied.
void TForm28::EditMemoInNotepad(QPlainTextEdit* memo)
{
    QStringList lines;
    for (const QString& line : MemoLines(memo))
        lines << TrimPrintable(line);
    const QString path = ProgramFilePath(QStringLiteral("Appunti.txt"));
    if (!WriteTextFileLines(path, lines))
        return;
    if (!EditMemoFile())
        return;
    QStringList edited;
    if (QFile::exists(path))
        ReadTextFileLines(path, edited);
    SetMemoLines(memo, edited);
}

// A double-click on a memo is consumed, so the memo does not select a word, and it opens the notes
// editor instead. For the total and date edits, Enter, Return, Tab or a loss of focus while the
// window is visible rewrites the text. The total is rewritten in the amount format and the date is
// normalized, with a warning when it is not valid. These events still go on to the base filter.
bool TForm28::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QPlainTextEdit* memo : {Memo1, Memo2, Memo3, Memo4}) {
            if (watched == memo->viewport()) {
                EditMemoInNotepad(memo);
                return true;
            }
        }
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == Edit2 || edit == Edit6)) {
        bool reformat = false;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            reformat = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
        } else if (event->type() == QEvent::FocusOut && isVisible()) {
            reformat = true;
        }
        if (reformat) {
            QString text;
            if (edit == Edit6)
                ReformatNumberText(edit->text(), amountCode_, true, text);
            else
                NormalizeDateTextOrWarn(edit->text(), text);
            edit->setText(text);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each amount column gets 18% of the client width and the description column gets the rest. For
// example, a width of 700 gives amount columns of 126 and a description column of 448. The outer
// width is stored so that resizeEvent can skip sizing when the grid width has not changed.
void TForm28::SizeColumns()
{
    const int width = StringGrid1->ClientWidth();
    const int amount = int(width * 0.18);
    StringGrid1->SetColWidths(PartialCol, amount);
    StringGrid1->SetColWidths(TotalCol, amount);
    StringGrid1->SetColWidths(CertificateDescCol, width - 2 * amount);
    lastGridWidth_ = StringGrid1->width();
}

void TForm28::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (StringGrid1->width() != lastGridWidth_)
        SizeColumns();
}

// Sizes the columns once the layout has given the grid its real width.
void TForm28::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    SizeColumns();
}

bool ShowPaymentCertificateForm()
{
    return ShowPaymentCertificateForm(CurrentBookDocument(), CurrentWorksData());
}

// A statement number outside 1..SalCount returns false without a message. The works data is read
// again from the book's file on each call.
bool ShowPaymentCertificateForm(LineDocument& book, WorksDataState& data)
{
    const int n = CurrentSalNumber;
    if (n < 1 || n > SalCount)
        return false;
    ReadWorksDataFile(book.path, data);
    // The certificate takes its amounts from the statement's definitive print: without it every
    // figure would read zero, and a certificate of zero must not look like a composed one.
    const TRecSAL& statement = data.SalRecords[size_t(n)];
    // Either the definitive-print flag or a non-zero TotSAL2 is enough to go on.
    if (!statement.StampatoDsal && !IsNonZero(statement.TotSAL2)) {
        ShowNotice(QStringLiteral("Il SAL n. %1 non è ancora stato stampato in forma definitiva: il certificato non ha "
                                  "importi da riportare.\nStampare prima lo Stato d'avanzamento lavori n. %1 con "
                                  "\"Stampa definitiva\", poi il Certificato di pagamento.")
                       .arg(n));
        return false;
    }
    // The window lives on the stack. AllowExpressions is on only while the modal dialog runs and
    // is switched off again before the result is returned.
    TForm28 window;
    window.SetHeadings(n, data.SalRecords[size_t(n)], book.path);
    TCertificateBook certificateBook = CertificateBookOf(book, data);
    window.ComposePaymentCertificate(n, certificateBook);
    AllowExpressions = true;
    DialogHook::ExecModal(&window);
    AllowExpressions = false;
    return window.Saved();
}
