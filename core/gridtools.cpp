/*
 * Holds the quick column edit and other helpers for grids and memos. The quick edit runs in order:
 * AskColumnQuickEdit builds a TFormModCol, Setup fills it from a run-wide memory, Remember saves
 * the choices however the window closes, Collect checks them and turns them into a
 * ColumnQuickEditRequest kept in ColumnQuickEdit, and ApplyQuickEditToColumn rewrites the chosen
 * rows of one column between BeginUpdate and EndUpdate. The other helpers store check list ticks
 * as S/N masks, search grids and size their columns, rewrap memo text into paragraphs through
 * ReflowLines and Flush, and set the look of amount table cells.
 */
#include "core/gridtools.h"

#include "core/formatcodeeditor.h"
#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

// ApplyColumnQuickEdit reads this right after AskColumnQuickEdit has stored a confirmed and
// checked request in it; an unconfirmed or refused window leaves it as it was.
ColumnQuickEditRequest ColumnQuickEdit;

namespace {

// Choices remembered between calls for the whole run.
struct QuickEditMemory
{
    // Remember writes anyValue, operation, newValue and number each time the window closes,
    // whether confirmed or not. ChooseRoundCode writes roundCode as soon as a code is picked.
    bool anyValue = false;
    // An index into Operations(), not an operator character; Setup clamps it before use.
    int operation = 2; // "*  moltiplicando per il numero"
    QString newValue;
    QString number;
    FormatCode roundCode = 10;
};
// A function-local static, built on the first call and kept for the whole run; every window of the
// quick edit reads and writes this one object.
QuickEditMemory& Memory()
{
    static QuickEditMemory memory;
    return memory;
}

} // namespace

void ResetColumnQuickEditMemory()
{
    // Assigning a default-built memory puts operation back to index 2 and roundCode back to 10,
    // and it empties the typed texts.
    Memory() = QuickEditMemory{};
}

namespace {

// Collect takes only the first character of the chosen item as the operator, so each item must
// begin with its sign. The list order is the order of QuickEditMemory::operation indexes.
const QStringList& Operations()
{
    static const QStringList operations{
        QStringLiteral("% applicando la percentuale del"), QStringLiteral("/  dividendo per il numero"),
        QStringLiteral("*  moltiplicando per il numero"), QStringLiteral("+ addizionando il numero"),
        QStringLiteral("-  sottraendo il numero")};
    return operations;
}

// Returns the text that RoundAndFormatNumber writes for x under the given format code, so that it
// can be written into a cell.
QString RoundedText(double x, FormatCode code)
{
    QString text;
    RoundAndFormatNumber(x, code, true, text);
    return text;
}

// The paragraph buffer of ReflowLines.
void Flush(QString& buffer, bool complete, int maxChars, QStringList& out)
{
    // Each pass trims the buffer. A buffer ending in one of !.:;? counts as a complete paragraph.
    // An incomplete buffer shorter than maxChars is kept so it can gather more lines. A longer
    // buffer gives one line through TakeLineOfWidth, and the rest is tested again. Anything else
    // is output whole and cleared. For example, with maxChars 10, "ab cd" is kept and "Fine." is
    // output. A 10-character buffer with no end mark is also output, because it is neither shorter
    // nor longer than maxChars.
    for (;;) {
        buffer = TrimBlanks(buffer);
        if (buffer.isEmpty())
            return;
        if (!complete && !buffer.isEmpty() && QStringLiteral("!.:;?").contains(buffer.back()))
            complete = true;
        if (!complete && buffer.size() < maxChars)
            return;
        if (buffer.size() > maxChars) {
            QString line;
            TakeLineOfWidth(buffer, maxChars, line);
            out << line;
            continue;
        }
        out << buffer;
        buffer.clear();
        return;
    }
}

} // namespace

bool ApplyQuickEditToColumn(GridData& grid, int col, FormatCode code, int lastRow, bool textColumn,
                            const ColumnQuickEditRequest& request)
{
    // Row 0 holds the column title, so rows count from 1. For example, lastRow 50 with 41 grid
    // rows gives rows 1..40. With a range, fromRow 0 becomes 1 and toRow 100 still stops at 40.
    int first = 1;
    int last = std::min(lastRow, grid.RowCount() - 1);
    if (!request.allRows) {
        first = request.fromRow <= 0 ? 1 : request.fromRow;
        last = std::min(request.toRow, last);
    }
    // An empty range returns before BeginUpdate, so the grid is not touched.
    if (first > last)
        return true;

    // Gathers the cells that fail to parse in modes 1, 2 and 7 over all rows. ShowNumericDataError
    // receives it once, after EndUpdate.
    bool failed = false;
    // BeginUpdate must be matched by EndUpdate. The early return on bad typed values calls
    // EndUpdate itself for that reason.
    grid.BeginUpdate();
    switch (request.mode) {
    case 1:
        // In a number column, both typed values are parsed with the column's format code. With
        // anyValue set, the old value is not parsed at all. A row matches when its parsed number
        // equals the parsed old value, so "5" and "5,00" can both match.
        if (!textColumn) {
            bool badValues = false;
            const double newValue = ParseReal(request.newValue, code, badValues);
            const double oldValue = request.anyValue ? 0 : ParseReal(request.oldValue, code, badValues);
            // badValues covers only the two typed values, never the cells. The method returns
            // false before any cell is written.
            if (badValues) {
                grid.EndUpdate();
                ReportError(QStringLiteral("Valori da..a errati"));
                return false;
            }
            // The new value is formatted once and the same text is written to every matching row.
            const QString written = RoundedText(newValue, code);
            for (int r = first; r <= last; ++r) {
                if (request.anyValue || ParseReal(grid.Cells(col, r), code, failed) == oldValue)
                    grid.SetCells(col, r, written);
            }
        } else {
            // In a text column, a cell matches when its trimmed text equals the trimmed old value.
            // The new value is written as typed, without trimming.
            const QString old = TrimBlanks(request.oldValue);
            for (int r = first; r <= last; ++r) {
                if (request.anyValue || TrimBlanks(grid.Cells(col, r)) == old)
                    grid.SetCells(col, r, request.newValue);
            }
        }
        break;
    case 2:
        // Blank cells are skipped so they do not turn into numbers. Collect has already turned "%"
        // into a multiplier, so "%" and "*" share one branch. For example, 10% on 200 uses factor
        // 1.1 and writes 220, rounded by the column's code.
        for (int r = first; r <= last; ++r) {
            const QString cell = grid.Cells(col, r);
            if (TrimBlanks(cell).isEmpty())
                continue;
            double x = ParseReal(cell, code, failed);
            switch (request.operation.unicode()) {
            case '%':
            case '*':
                x = x * request.factor;
                break;
            case '/':
                x = x / request.factor;
                break;
            case '+':
                x = x + request.factor;
                break;
            case '-':
                x = x - request.factor;
                break;
            // Any other character leaves the parsed number unchanged, but the cell is still
            // rewritten in the column's format.
            default:
                break;
            }
            grid.SetCells(col, r, RoundedText(x, code));
        }
        break;
    case 3:
        // ReplaceAll runs on every row in range, blank cells included.
        for (int r = first; r <= last; ++r)
            grid.SetCells(col, r, ReplaceAll(grid.Cells(col, r), request.replaceOld, request.replaceNew));
        break;
    case 4:
        // Prefix and suffix modes change every row in range, blank ones included.
        for (int r = first; r <= last; ++r)
            grid.SetCells(col, r, request.prefix + grid.Cells(col, r));
        break;
    case 5:
        for (int r = first; r <= last; ++r)
            grid.SetCells(col, r, grid.Cells(col, r) + request.suffix);
        break;
    case 6:
        for (int r = first; r <= last; ++r) {
            // The value is start + (r - first) * increment, counted from the first row of the
            // range. For example, start 5 and increment 10 with first 3 give 5, 15 and 25 on rows
            // 3, 4 and 5. The product is taken in 64 bits because both spin values can reach
            // 999999999, which would overflow an int.
            const qint64 n = qint64(r - first) * request.increment + request.start;
            QString number = QString::number(n);
            // PadWithZeros is called only when the number text is shorter than minLength; longer
            // numbers are left whole.
            if (number.size() < request.minLength)
                number = PadWithZeros(number, request.minLength);
            const QString cell = grid.Cells(col, r);
            // replaceCell overrides the other two choices. Otherwise the number joins the cell's
            // text: cell "A", separator "-" and number "7" give "7-A" with numberFirst set and
            // "A-7" without it.
            if (request.replaceCell)
                grid.SetCells(col, r, number);
            else if (request.numberFirst)
                grid.SetCells(col, r, number + request.separator + cell);
            else
                grid.SetCells(col, r, cell + request.separator + number);
        }
        break;
    case 7:
        for (int r = first; r <= last; ++r) {
            const QString cell = grid.Cells(col, r);
            if (TrimBlanks(cell).isEmpty())
                continue;
            // Mode 7 parses and formats with request.roundCode, not with the column's own code.
            // Blank cells stay blank.
            grid.SetCells(col, r, FormatNumber(request.roundCode, true, ParseReal(cell, request.roundCode, failed)));
        }
        break;
    default:
        break;
    }
    grid.EndUpdate();
    ShowNumericDataError(failed, QStringLiteral("Modifica rapida dei Dati"));
    // The result is true even when some cells failed to parse. Those failures are only reported.
    return true;
}

bool ApplyColumnQuickEdit(StringGrid& grid, FormatCode code, int lastRow, const GridTextColumns& textColumns)
{
    const int col = grid.Col();
    // The bounds test comes first because std::bitset::test throws std::out_of_range for an index
    // of 256 or more. Columns outside 0..255 are treated as number columns.
    const bool textColumn = col >= 0 && col < 256 && textColumns.test(size_t(col));
    // Row 0 of the column gives the window's title, and the current row's cell gives the value the
    // window starts with.
    if (!AskColumnQuickEdit(grid.Cells(col, 0), grid.Cells(col, grid.Row()), textColumn ? 1 : 2, lastRow))
        return false;
    // Reads the request that AskColumnQuickEdit has just stored. The result of
    // ApplyQuickEditToColumn is not passed on.
    ApplyQuickEditToColumn(grid.Data(), col, code, lastRow, textColumn, ColumnQuickEdit);
    return true;
}

// Each mode has a radio button in column 0 of the group's grid with its operands to its right. The
// row range sits below the group, and OK and Annulla sit in a button panel. Toggling any radio
// button or any of three check boxes reruns UpdateVisibility, so only the operands of the chosen
// mode show.
TFormModCol::TFormModCol(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormModCol"));
    setWindowTitle(QStringLiteral("Modifica rapida dei dati"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Modifica da .. a"), GroupBox1);
    RadioButton2 = new QRadioButton(QStringLiteral("Modifica"), GroupBox1);
    RadioButton3 = new QRadioButton(QStringLiteral("Sostituisci ..."), GroupBox1);
    RadioButton4 = new QRadioButton(QStringLiteral("Aggiungi un prefisso ..."), GroupBox1);
    RadioButton5 = new QRadioButton(QStringLiteral("Aggiungi un suffisso ..."), GroupBox1);
    RadioButton6 = new QRadioButton(QStringLiteral("Progressivo"), GroupBox1);
    RadioButton7 = new QRadioButton(QStringLiteral("Arrotondare a ..."), GroupBox1);
    const char* radioNames[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                "RadioButton5", "RadioButton6", "RadioButton7"};
    QRadioButton* radios[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
                              RadioButton5, RadioButton6, RadioButton7};
    for (int i = 0; i < 7; ++i)
        named(radios[i], radioNames[i]);

    Label_da = new QLabel(QStringLiteral("da"), GroupBox1);
    Edit_da = new QLineEdit(GroupBox1);
    Edit_da->setToolTip(QStringLiteral("Valore precedente"));
    Label_a = new QLabel(QStringLiteral("a   (nuovo valore)"), GroupBox1);
    Edit_a = new QLineEdit(GroupBox1);
    Edit_a->setToolTip(QStringLiteral("Inserire qui il nuovo valore"));
    CheckBox_qualsiasi = new QCheckBox(QStringLiteral("qualsiasi"), GroupBox1);
    ComboBox_op = new QComboBox(GroupBox1);
    ComboBox_op->addItems(Operations());
    Edit_num = new QLineEdit(GroupBox1);
    Label_sost = new QLabel(QStringLiteral("Valore da sostituire"), GroupBox1);
    Edit_sost = new QLineEdit(GroupBox1);
    Label_con = new QLabel(QStringLiteral("con "), GroupBox1);
    Edit_con = new QLineEdit(GroupBox1);
    Edit_prefisso = new QLineEdit(GroupBox1);
    Edit_suffisso = new QLineEdit(GroupBox1);
    Label_iniz = new QLabel(QStringLiteral("N. iniziale"), GroupBox1);
    SpinEdit_iniz = new QSpinBox(GroupBox1);
    Label_incr = new QLabel(QStringLiteral("Incremento"), GroupBox1);
    SpinEdit_incr = new QSpinBox(GroupBox1);
    Label_lung = new QLabel(QStringLiteral("Lunghezza min."), GroupBox1);
    SpinEdit_lung = new QSpinBox(GroupBox1);
    // Both spin boxes allow negative values, so running numbers can count down.
    for (QSpinBox* spin : {SpinEdit_iniz, SpinEdit_incr}) {
        spin->setRange(-999999999, 999999999);
        spin->setValue(1);
    }
    SpinEdit_lung->setRange(0, 30);
    SpinEdit_lung->setValue(1);
    CheckBox_sostituisci = new QCheckBox(QStringLiteral("Sostituisci"), GroupBox1);
    CheckBox_prefisso = new QCheckBox(QStringLiteral("Prefisso"), GroupBox1);
    Label_sep = new QLabel(QStringLiteral("Separatore"), GroupBox1);
    Edit_sep = new QLineEdit(GroupBox1);
    Edit_arrot = new QLineEdit(GroupBox1);
    // The edit box only shows the chosen code. Clicking it opens the same editor as Button_arrot,
    // through eventFilter.
    Edit_arrot->setReadOnly(true);
    Button_arrot = new QPushButton(QStringLiteral("..."), GroupBox1);
    CheckBox_tutte = new QCheckBox(QStringLiteral("Tutte le righe"), this);
    // It starts checked, so the row range controls stay hidden until the box is unticked.
    CheckBox_tutte->setChecked(true);
    Label_darg = new QLabel(QStringLiteral("da riga"), this);
    SpinEdit_darg = new QSpinBox(this);
    Label_arg = new QLabel(QStringLiteral("a riga"), this);
    SpinEdit_arg = new QSpinBox(this);
    for (QSpinBox* spin : {SpinEdit_darg, SpinEdit_arg})
        spin->setRange(0, 999999999);

    named(Label_da, "Label_da");
    named(Edit_da, "Edit_da");
    named(Label_a, "Label_a");
    named(Edit_a, "Edit_a");
    named(CheckBox_qualsiasi, "CheckBox_qualsiasi");
    named(ComboBox_op, "ComboBox_op");
    named(Edit_num, "Edit_num");
    named(Label_sost, "Label_sost");
    named(Edit_sost, "Edit_sost");
    named(Label_con, "Label_con");
    named(Edit_con, "Edit_con");
    named(Edit_prefisso, "Edit_prefisso");
    named(Edit_suffisso, "Edit_suffisso");
    named(Label_iniz, "Label_iniz");
    named(SpinEdit_iniz, "SpinEdit_iniz");
    named(Label_incr, "Label_incr");
    named(SpinEdit_incr, "SpinEdit_incr");
    named(Label_lung, "Label_lung");
    named(SpinEdit_lung, "SpinEdit_lung");
    named(CheckBox_sostituisci, "CheckBox_sostituisci");
    named(CheckBox_prefisso, "CheckBox_prefisso");
    named(Label_sep, "Label_sep");
    named(Edit_sep, "Edit_sep");
    named(Edit_arrot, "Edit_arrot");
    named(Button_arrot, "Button_arrot");
    named(CheckBox_tutte, "CheckBox_tutte");
    named(Label_darg, "Label_darg");
    named(SpinEdit_darg, "SpinEdit_darg");
    named(Label_arg, "Label_arg");
    named(SpinEdit_arg, "SpinEdit_arg");

    auto* g = new QGridLayout(GroupBox1);
    int row = 0;
    g->addWidget(RadioButton1, row, 0);
    g->addWidget(Label_da, row, 1);
    g->addWidget(Edit_da, row, 2);
    g->addWidget(CheckBox_qualsiasi, row, 3);
    g->addWidget(Label_a, ++row, 1);
    g->addWidget(Edit_a, row, 2);
    g->addWidget(RadioButton2, ++row, 0);
    g->addWidget(ComboBox_op, row, 1, 1, 2);
    g->addWidget(Edit_num, row, 3);
    g->addWidget(RadioButton3, ++row, 0);
    g->addWidget(Label_sost, row, 1);
    g->addWidget(Edit_sost, row, 2);
    g->addWidget(Label_con, ++row, 1);
    g->addWidget(Edit_con, row, 2);
    g->addWidget(RadioButton4, ++row, 0);
    g->addWidget(Edit_prefisso, row, 1, 1, 2);
    g->addWidget(RadioButton5, ++row, 0);
    g->addWidget(Edit_suffisso, row, 1, 1, 2);
    g->addWidget(RadioButton6, ++row, 0);
    g->addWidget(Label_iniz, row, 1);
    g->addWidget(SpinEdit_iniz, row, 2);
    g->addWidget(CheckBox_sostituisci, row, 3);
    g->addWidget(Label_incr, ++row, 1);
    g->addWidget(SpinEdit_incr, row, 2);
    g->addWidget(CheckBox_prefisso, row, 3);
    g->addWidget(Label_lung, ++row, 1);
    g->addWidget(SpinEdit_lung, row, 2);
    g->addWidget(Label_sep, ++row, 1);
    g->addWidget(Edit_sep, row, 2);
    g->addWidget(RadioButton7, ++row, 0);
    g->addWidget(Edit_arrot, row, 1, 1, 2);
    g->addWidget(Button_arrot, row, 3);

    auto* range = new QHBoxLayout;
    range->addWidget(CheckBox_tutte);
    range->addWidget(Label_darg);
    range->addWidget(SpinEdit_darg);
    range->addWidget(Label_arg);
    range->addWidget(SpinEdit_arg);
    range->addStretch();

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    MarkButtonPanel(panel);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addLayout(range);
    main->addWidget(panel);

    for (QRadioButton* radio : radios)
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateVisibility(); });
    for (QCheckBox* box : {CheckBox_qualsiasi, CheckBox_sostituisci, CheckBox_tutte})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(Button_arrot, &QPushButton::clicked, this, &TFormModCol::ChooseRoundCode);
    // Needed for eventFilter to see clicks on the read-only Edit_arrot.
    Edit_arrot->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
}

// Call this before showing the window.
void TFormModCol::Setup(const QString& title, const QString& currentValue, int columnKind, int lastRow)
{
    title_ = title;
    GroupBox1->setTitle(QStringLiteral("Modifica della colonna -> ") + title + QStringLiteral(" "));
    Edit_da->setText(currentValue);
    Edit_sost->setText(currentValue);
    // A text column starts in mode 1 and hides the arithmetic mode. A number column starts in mode
    // 2.
    if (columnKind == 1) {
        RadioButton1->setChecked(true);
        RadioButton2->setVisible(false);
    } else {
        RadioButton2->setChecked(true);
    }
    const QuickEditMemory& m = Memory();
    CheckBox_qualsiasi->setChecked(m.anyValue);
    // The remembered index is clamped into the list, so it can never point past the operations.
    ComboBox_op->setCurrentIndex(std::clamp(m.operation, 0, int(Operations().size()) - 1));
    Edit_a->setText(m.newValue);
    Edit_num->setText(m.number);
    roundCode_ = m.roundCode;
    Edit_arrot->setText(DescribeFormatCode(roundCode_));
    SpinEdit_darg->setValue(1);
    // The range defaults to rows 1..lastRow, with a negative lastRow shown as 0.
    SpinEdit_arg->setValue(std::max(0, lastRow));
    // Setting a radio button that is already checked, or a check box to its current state, emits
    // no toggled signal. This explicit call makes the visible controls match the state either way.
    UpdateVisibility();
}

// Returns 1..7 for the first checked radio button, which matches ColumnQuickEditRequest::mode, or
// 0 when none is checked.
int TFormModCol::Mode() const
{
    const QRadioButton* radios[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
                                    RadioButton5, RadioButton6, RadioButton7};
    for (int i = 0; i < 7; ++i)
        if (radios[i]->isChecked())
            return i + 1;
    return 0;
}

void TFormModCol::UpdateVisibility()
{
    const int mode = Mode();
    // The old value is hidden under "qualsiasi" because then every row matches.
    Label_da->setVisible(mode == 1 && !CheckBox_qualsiasi->isChecked());
    Edit_da->setVisible(mode == 1 && !CheckBox_qualsiasi->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Label_a, Edit_a, CheckBox_qualsiasi})
        w->setVisible(mode == 1);
    ComboBox_op->setVisible(mode == 2);
    Edit_num->setVisible(mode == 2);
    for (QWidget* w : std::initializer_list<QWidget*>{Label_sost, Edit_sost, Label_con, Edit_con})
        w->setVisible(mode == 3);
    Edit_prefisso->setVisible(mode == 4);
    Edit_suffisso->setVisible(mode == 5);
    for (QWidget* w : std::initializer_list<QWidget*>{Label_iniz, SpinEdit_iniz, Label_incr, SpinEdit_incr, Label_lung,
                                                      SpinEdit_lung, CheckBox_sostituisci})
        w->setVisible(mode == 6);
    // The separator and the "Prefisso" choice matter only when the number is joined to the cell's
    // text, not when it replaces it.
    const bool joined = mode == 6 && !CheckBox_sostituisci->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label_sep, Edit_sep, CheckBox_prefisso})
        w->setVisible(joined);
    Edit_arrot->setVisible(mode == 7);
    Button_arrot->setVisible(mode == 7);
    const bool range = !CheckBox_tutte->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label_darg, SpinEdit_darg, Label_arg, SpinEdit_arg})
        w->setVisible(range);
}

void TFormModCol::ChooseRoundCode()
{
    // The edited code is stored in the memory at once, so a cancelled window still keeps it for
    // the next call.
    roundCode_ = EditFormatCode(QStringLiteral("Arrotondamento dati colonna -> ") + title_, roundCode_);
    Memory().roundCode = roundCode_;
    Edit_arrot->setText(DescribeFormatCode(roundCode_));
}

bool TFormModCol::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_arrot && event->type() == QEvent::MouseButtonPress) {
        ChooseRoundCode();
        // Returning true consumes the press, so the read-only box neither takes focus nor starts a
        // selection.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// AskColumnQuickEdit calls this after every closing, so choices made in a cancelled window are
// kept. The old value is not stored here; Setup fills it from the current cell.
void TFormModCol::Remember()
{
    QuickEditMemory& m = Memory();
    m.anyValue = CheckBox_qualsiasi->isChecked();
    m.operation = ComboBox_op->currentIndex();
    m.newValue = Edit_a->text();
    m.number = Edit_num->text();
}

bool TFormModCol::Collect(ColumnQuickEditRequest& request)
{
    // Resets the request first, so the fields of the modes not chosen keep their defaults.
    request = ColumnQuickEditRequest();
    request.mode = Mode();
    switch (request.mode) {
    case 1:
        request.oldValue = Edit_da->text();
        request.newValue = Edit_a->text();
        request.anyValue = CheckBox_qualsiasi->isChecked();
        break;
    case 2: {
        bool failed = false;
        // The typed number is parsed with FormatFourDecimalsAsNeeded, not with the column's code.
        const double n = ParseReal(Edit_num->text(), FormatFourDecimalsAsNeeded, failed);
        if (failed) {
            ReportError(QStringLiteral("Valore % errato"));
            return false;
        }
        const QString op = ComboBox_op->currentText();
        // The operator is the first character of the chosen item; an empty item gives a null
        // QChar, which the default branch refuses.
        request.operation = op.isEmpty() ? QChar() : op.at(0);
        request.factor = n;
        switch (request.operation.unicode()) {
        case '%':
            // A percentage becomes a multiplier: 10 gives 1.1 and -20 gives 0.8.
            request.factor = 1 + n / 100;
            break;
        case '*':
            // A zero multiplier goes ahead only when the user confirms it; a zero divisor is
            // always refused.
            if (IsZero(n) &&
                !AskYesNo(QStringLiteral("Attenzione: moltiplicatore uguale a zero. Confermi variazione prezzi")))
                return false;
            break;
        case '/':
            if (IsZero(n)) {
                ReportError(QStringLiteral("Divisione per zero"));
                return false;
            }
            break;
        case '+':
        case '-':
            break;
        default:
            ReportError(QStringLiteral("Operazione non valida"));
            return false;
        }
        break;
    }
    case 3:
        request.replaceOld = Edit_sost->text();
        request.replaceNew = Edit_con->text();
        // Replacing again from the start would never end when the new text holds the old one.
        if (!request.replaceOld.isEmpty() && request.replaceNew != request.replaceOld &&
            request.replaceNew.contains(request.replaceOld)) {
            ReportError(QStringLiteral("Il nuovo testo contiene il valore da sostituire"));
            return false;
        }
        break;
    case 4:
        request.prefix = Edit_prefisso->text();
        break;
    case 5:
        request.suffix = Edit_suffisso->text();
        break;
    case 6:
        request.start = SpinEdit_iniz->value();
        request.increment = SpinEdit_incr->value();
        request.minLength = SpinEdit_lung->value();
        request.replaceCell = CheckBox_sostituisci->isChecked();
        request.numberFirst = CheckBox_prefisso->isChecked();
        request.separator = Edit_sep->text();
        break;
    case 7:
        request.roundCode = roundCode_;
        break;
    default:
        // With no mode chosen, the request is refused without any message.
        return false;
    }
    // The row range is read for every mode.
    request.allRows = CheckBox_tutte->isChecked();
    request.fromRow = SpinEdit_darg->value();
    request.toRow = SpinEdit_arg->value();
    return true;
}

bool AskColumnQuickEdit(const QString& title, const QString& currentValue, int columnKind, int lastRow)
{
    // The window lives on the stack and is parented to the active window.
    TFormModCol form(QApplication::activeWindow());
    form.Setup(title, currentValue, columnKind, lastRow);
    const bool confirmed = DialogHook::ExecModal(&form) == QDialog::Accepted;
    // Remember runs before the result is checked, so it also runs on cancel.
    form.Remember();
    if (!confirmed)
        return false;
    ColumnQuickEditRequest request;
    // A confirmed window can still fail Collect. ColumnQuickEdit is then left unchanged.
    if (!form.Collect(request))
        return false;
    ColumnQuickEdit = request;
    return true;
}

// Gives one letter per item, in list order, so the mask is as long as the list.
QString GetCheckListMask(const QListWidget* list)
{
    QString mask;
    for (int i = 0; i < list->count(); ++i)
        mask += list->item(i)->checkState() == Qt::Checked ? QLatin1Char('S') : QLatin1Char('N');
    return mask;
}

void SetCheckListMask(const QString& mask, QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i) {
        // Items beyond the end of a non-empty mask are unticked. For example, "SN" over three
        // items ticks only the first.
        const bool ticked = mask.isEmpty() || (i < mask.size() && mask.at(i) == QLatin1Char('S'));
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

bool FindTextInGrid(int firstRow, int firstCol, int startRow, int startCol, int& foundCol, StringGrid& grid,
                    QComboBox* combo)
{
    // The box is reset to white before each search, so the colour of a failed earlier search goes
    // away. Empty text returns at once and leaves the box white.
    QPalette palette = combo->palette();
    palette.setColor(QPalette::Base, Qt::white);
    combo->setPalette(palette);
    if (combo->currentText().isEmpty())
        return false;
    const QString search = UpperCaseAscii(combo->currentText());
    const int firstSearched = std::max(startCol, firstCol);
    // The search runs down the columns. The start column begins at the later of startRow and
    // firstRow, and each later column begins at firstRow. Cells before the start are never
    // searched. For example, startCol 2, startRow 5 and firstRow 1 search rows 5 onward in column
    // 2, then rows 1 onward in column 3.
    for (int c = firstSearched; c < grid.ColCount(); ++c) {
        for (int r = c == firstSearched ? std::max(startRow, firstRow) : firstRow; r < grid.RowCount(); ++r) {
            if (!UpperCaseAscii(grid.Cells(c, r)).contains(search))
                continue;
            foundCol = c;
            // The new current cell is clamped into the non-fixed part of the grid.
            grid.SetCurrentCell(std::clamp(c, grid.FixedCols(), grid.ColCount() - 1),
                                std::clamp(r, grid.FixedRows(), grid.RowCount() - 1));
            return true;
        }
    }
    palette.setColor(QPalette::Base, ColourToQColor(8421631));
    combo->setPalette(palette);
    return false;
}

void AutoFitGridColumns(StringGrid& grid, int firstCol, int lastCol, int firstRow, int lastRow, int maxChars)
{
    const int cols = grid.ColCount();
    const int rows = grid.RowCount();
    // Bounds out of range fall back: a bad lastCol or lastRow becomes the last one, and a bad
    // firstCol or firstRow becomes 0.
    if (cols <= 0 || rows <= 0)
        return;
    if (lastCol < 0 || lastCol >= cols)
        lastCol = cols - 1;
    if (firstCol < 0 || firstCol > lastCol)
        firstCol = 0;
    if (lastRow < 0 || lastRow >= rows)
        lastRow = rows - 1;
    if (firstRow < 0 || firstRow > lastRow)
        firstRow = 0;
    // Caps the rows measured at 301, from firstRow to firstRow + 300.
    if (lastRow - firstRow > 300)
        lastRow = firstRow + 300;
    const QFontMetrics metrics(grid.font());
    // Measuring a text costs far more than finding it again, and a column repeats its texts.
    QHash<QString, int> measured;
    std::vector<int> widths;
    int sum = 0;
    for (int c = firstCol; c <= lastCol; ++c) {
        // Starting at 1 keeps an all-empty column at a width of at least 10 after the margin of 9
        // is added.
        int widest = 1;
        for (int r = firstRow; r <= lastRow; ++r) {
            const QString cell = grid.Cells(c, r);
            // With maxChars above 1, only the first maxChars characters are measured.
            const QString text = maxChars > 1 ? cell.left(maxChars) : cell;
            auto it = measured.constFind(text);
            if (it == measured.constEnd())
                it = measured.insert(text, metrics.horizontalAdvance(text));
            widest = std::max(widest, *it);
        }
        widths.push_back(widest + 9);
        sum += widest + 9;
    }
    const int count = int(widths.size());
    const int client = grid.ClientWidth();
    // Adds one per column to the total. When that still falls short of the client width, every
    // width is scaled up by the same factor. For example, widths 100 and 50 give 152, and a client
    // width of 304 gives factor 2, so the widths become 200 and 100.
    if (sum + count < client) {
        const double factor = double(client) / double(sum + count);
        for (int& w : widths)
            w = int(std::lround(w * factor));
    }
    for (int i = 0; i < count; ++i)
        grid.SetColWidths(firstCol + i, widths[size_t(i)]);
}

// This only ever widens a column. Columns of width 0 or less are skipped, and so are those flagged
// in keep. Columns beyond the end of keep are not kept.
void WidenColumnsToCells(StringGrid& grid, int firstRow, int lastRow, const std::vector<bool>& keep)
{
    const QFontMetrics metrics(grid.font());
    // lastRow is capped at the grid's last row, and a negative firstRow starts at 0.
    lastRow = std::min(lastRow, grid.RowCount() - 1);
    for (int c = 0; c < grid.ColCount(); ++c) {
        if (grid.ColWidths(c) <= 0 || (size_t(c) < keep.size() && keep[size_t(c)]))
            continue;
        int widest = 0;
        for (int r = std::max(firstRow, 0); r <= lastRow; ++r)
            widest = std::max(widest, metrics.horizontalAdvance(grid.Cells(c, r)));
        // A column whose cells are all empty keeps its width.
        if (widest > 0)
            grid.SetColWidths(c, std::max(grid.ColWidths(c), widest + 9));
    }
}

void AddComboTextToItems(QComboBox* combo)
{
    const QString text = combo->currentText();
    // The match is exact and case-sensitive, so "abc" and "ABC" can both be items.
    if (IsBlank(text) || combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    combo->addItem(text);
}

QStringList ReflowLines(const QStringList& lines, int maxChars)
{
    // A maxChars of 3 or less returns the lines unchanged.
    if (maxChars <= 3)
        return lines;
    QStringList out;
    QString buffer;
    for (const QString& line : lines) {
        // A blank line, or a line that would push the buffer over maxChars, first outputs the
        // buffer as a complete paragraph. A blank line adds only a space, which Flush trims away,
        // so it ends a paragraph but leaves no empty line behind. For example, with maxChars 20,
        // "Uno due" then "tre." gives one line, "Uno due tre.".
        if (IsBlank(line) || buffer.size() + line.size() > maxChars)
            Flush(buffer, true, maxChars, out);
        buffer += QLatin1Char(' ') + line;
        Flush(buffer, false, maxChars, out);
    }
    // Whatever is left in the buffer at the end is output as complete.
    Flush(buffer, true, maxChars, out);
    return out;
}

void ReflowMemo(QPlainTextEdit* memo, int maxChars)
{
    if (maxChars <= 3)
        return;
    // Wrapping is off while the text is replaced, then set to WidgetWidth, whatever mode the memo
    // had before.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    ReplaceMemoText(memo, ReflowLines(lines, maxChars).join(QLatin1Char('\n')));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void ReplaceMemoText(QPlainTextEdit* memo, const QString& text)
{
    // The flag is worked out before setPlainText and set again afterwards, so setPlainText's own
    // effect on it does not decide the result. An unmodified memo given the same text stays
    // unmodified.
    const bool modified = memo->document()->isModified() || memo->toPlainText() != text;
    memo->setPlainText(text);
    memo->document()->setModified(modified);
}

void JoinMemoLines(QPlainTextEdit* memo)
{
    // With so large a limit no line overflows, so lines join until one ends in !.:;? or a blank
    // line comes.
    ReflowMemo(memo, 999999999);
}

void DrawAmountTableCell(CellDraw& cell, int descCol, const QColor& textColour)
{
    // Only fields of cell are set here; the alignment and margins depend only on whether the
    // column is descCol.
    cell.background = cell.row % 2 == 1 ? QColor(Qt::white) : ColourToQColor(InterfaceColours.HighlightRowColour1);
    cell.textColour = textColour;
    if (cell.col == descCol) {
        cell.alignment = Qt::AlignLeft;
        cell.leftMargin = 2;
    } else {
        cell.alignment = Qt::AlignRight;
        cell.rightMargin = 3;
    }
    cell.leftShift = GridCellTextShift;
    cell.topMargin = 3;
}
