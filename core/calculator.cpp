/*
 * Calculator dialog. An expression typed in an editable combo box is evaluated by
 * EvaluateExpression, and the value is shown in Edit2 with the chosen number of decimals. Keys
 * append text to the expression, a memory adds or subtracts the last value, and a roll (Memo1)
 * logs each calculation. The roll is read from a file in Open and written back in Close when it
 * changed. ShowCalculator requires the order Open, modal run, Close, and then picks the returned
 * text by mode. With a mode other than 0, the given expression is evaluated at once and "Riporta"
 * can send back the result (mode 1) or the expression text (other modes).
 */
#include "core/calculator.h"

#include "core/datecalculator.h"
#include "core/formula.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each entry is the function name, then a description. Button_funz takes the first word and
// appends "(". The list widget shows the entries sorted.
const QStringList& FunctionEntries()
{
    static const QStringList entries{QStringLiteral("ARR    valore arrotondato all'intero più vicino"),
                                     QStringLiteral("ARS    valore arrotondato all'intero successivo"),
                                     QStringLiteral("DCM    restituisce solo i decimali"),
                                     QStringLiteral("POS    restituisce il valore positivo o zero"),
                                     QStringLiteral("TRN    restituisce solo il valore intero eliminando i decimali"),
                                     QStringLiteral("UZ     restituisce 1 se il valore è positivo, 0 altrimenti"),
                                     QStringLiteral("SIN    seno in radianti"),
                                     QStringLiteral("COS    coseno in radianti"),
                                     QStringLiteral("SSIN   seno in gradi sessagesimali"),
                                     QStringLiteral("SCOS   coseno in gradi sessagesimali"),
                                     QStringLiteral("ARCTAN arcotangente in radianti"),
                                     QStringLiteral("ABS    valore assoluto"),
                                     QStringLiteral("SQR    elevazione al quadrato"),
                                     QStringLiteral("SQRT   radice quadrata"),
                                     QStringLiteral("LOG    logaritmo in base dieci"),
                                     QStringLiteral("LN     logaritmo neperiano"),
                                     QStringLiteral("EXP    esponenziale"),
                                     QStringLiteral("FATT   fattoriale")};
    return entries;
}

// Positions 0..5 are the indexes CalculatorResultCode maps; position 5 is six digits.
const QStringList& DecimalsEntries()
{
    static const QStringList entries{QStringLiteral(" nessuna"), QStringLiteral(" 1 cifra"),
                                     QStringLiteral(" 2 cifre"), QStringLiteral(" 3 cifre"),
                                     QStringLiteral(" 4 cifre"), QStringLiteral(" 6 cifre")};
    return entries;
}

QString ErrorText(int code)
{
    QString text;
    ExpressionErrorText(code, text);
    return text;
}

// The roll file sits in the program folder and is resolved case-insensitively, like the backup
// paths.
QString RollPath()
{
    return ResolveCaseInsensitive(ProgramFilePath(QString::fromLatin1(CalculatorRollFile)));
}

} // namespace

FormatCode CalculatorResultCode(int decimalsIndex)
{
    switch (decimalsIndex) {
    case 1:
        return 21;
    case 2:
        return 10;
    case 3:
        return 13;
    case 4:
        return 16;
    case 5:
        return 25;
    default:
        return 1;
    }
}

TFormCalc::TFormCalc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormCalc"));
    setWindowTitle(QStringLiteral("Calcolatrice"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Keys take no focus and are never auto-default, so clicking one leaves focus in the
    // expression, and Enter reaches the event filter rather than a default button.
    auto button = [this](const QString& caption, const char* name, const QString& hint = QString()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        if (!hint.isEmpty())
            b->setToolTip(hint);
        return b;
    };

    auto* exprLabel = new QLabel(QStringLiteral("Calcolo da effettuare (inserire espressione)"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // NoInsert stops Enter from adding the text itself; Calculate adds each new expression to the
    // list once.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->installEventFilter(this);
    auto* resultLabel = new QLabel(QStringLiteral("Risultato"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    CheckBox_dec = new QCheckBox(QStringLiteral("decimali "), this);
    CheckBox_dec->setObjectName(QStringLiteral("CheckBox_dec"));
    CheckBox_dec->setToolTip(QStringLiteral("Indica il numero dei decimali del risultato"));
    ComboBox_dec = new QComboBox(this);
    ComboBox_dec->setObjectName(QStringLiteral("ComboBox_dec"));
    ComboBox_dec->addItems(DecimalsEntries());

    Button_Mpiu = button(QStringLiteral("M+"), "Button_Mpiu", QStringLiteral("Somma in memoria"));
    Button_Mmeno = button(QStringLiteral("M-"), "Button_Mmeno", QStringLiteral("Sottrae dalla memoria"));
    Button_Mc = button(QStringLiteral("Mc"), "Button_Mc", QStringLiteral("Cancella la memoria"));
    Button_Rm = button(QStringLiteral("Rm"), "Button_Rm", QStringLiteral("Richiama il valore in memoria"));
    Button_Canc = button(QStringLiteral("C"), "Button_Canc", QStringLiteral("Cancella l'espressione"));
    Button_RipRis =
        button(QStringLiteral("<<"), "Button_RipRis", QStringLiteral("Riporta il risultato nell'espressione"));
    CheckBox_sci = new QCheckBox(QStringLiteral("scientifica"), this);
    CheckBox_sci->setObjectName(QStringLiteral("CheckBox_sci"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QPalette cream = Memo1->palette();
    cream.setColor(QPalette::Base, QColor(255, 251, 240));
    Memo1->setPalette(cream);

    struct KeyDef
    {
        const char* caption;
        const char* name;
        const char* hint;
        bool scientific;
    };
    // Order here is the pad order. The 17 basic keys come first and fill a 4-column pad in five
    // rows; the last row holds only "=".
    static const KeyDef defs[] = {
        {"7", "Button_7", "", false},
        {"8", "Button_8", "", false},
        {"9", "Button_9", "", false},
        {"/", "Button_div", "Divide", false},
        {"4", "Button_4", "", false},
        {"5", "Button_5", "", false},
        {"6", "Button_6", "", false},
        {"*", "Button_mol", "Moltiplica", false},
        {"1", "Button_1", "", false},
        {"2", "Button_2", "", false},
        {"3", "Button_3", "", false},
        {"-", "Button_sot", "Sottrae", false},
        {"0", "Button_0", "", false},
        {",", "Button_vir", "", false},
        {"%", "Button_per", "Percentuale", false},
        {"+", "Button_som", "Somma", false},
        {"=", "Button_uguale", "", false},
        {"(", "Button_pa", "", true},
        {")", "Button_pc", "", true},
        {"[", "Button_qa", "", true},
        {"]", "Button_qc", "", true},
        {"{", "Button_ga", "", true},
        {"}", "Button_gc", "", true},
        {"^", "Button_pot", "", true},
        {"PI", "Button_pi", "", true},
        {"SIN", "Button_sin", "", true},
        {"COS", "Button_cos", "", true},
        {"SSIN", "Button_ssin", "", true},
        {"SCOS", "Button_scos", "", true},
        {"ARCTAN", "Button_arctan", "", true},
        {"ABS", "Button_abs", "", true},
        {"SQR", "Button_sqr", "", true},
        {"SQRT", "Button_sqrt", "", true},
        {"LOG", "Button_log", "", true},
        {"LN", "Button_ln", "", true},
        {"EXP", "Button_exp", "", true},
        {"FATT", "Button_fatt", "", true},
    };
    // These keys insert their name followed by "(". PI is not in the list, so it is inserted bare.
    static const QStringList functions{"SIN", "COS",  "SSIN", "SCOS", "ARCTAN", "ABS",
                                       "SQR", "SQRT", "LOG",  "LN",   "EXP",    "FATT"};
    for (const KeyDef& def : defs) {
        const QString caption = QString::fromLatin1(def.caption);
        QPushButton* key = button(caption, def.name, QString::fromUtf8(def.hint));
        keys_.append(key);
        if (def.scientific)
            scientificKeys_.append(key);
        if (caption == QLatin1String("="))
            connect(key, &QPushButton::clicked, this, &TFormCalc::Calculate);
        else if (functions.contains(caption))
            connect(key, &QPushButton::clicked, this, [this, caption] { AppendToExpression(caption + "("); });
        else
            connect(key, &QPushButton::clicked, this, [this, caption] { AppendToExpression(caption); });
    }
    ListBox_funz = new QListWidget(this);
    ListBox_funz->setObjectName(QStringLiteral("ListBox_funz"));
    ListBox_funz->setSortingEnabled(true);
    Button_funz =
        button(QStringLiteral("Funzioni"), "Button_funz", QStringLiteral("Riporta nell'espressione la funzione"));
    // Button_funz is among the scientific keys for visibility only. It is not in keys_, so
    // LayOutKeys never places it on the pad.
    scientificKeys_ << Button_funz;
    Button_calcola = button(QStringLiteral("C a l c o l a"), "Button_calcola",
                            QStringLiteral("Calcola il valore dell'espressione visualizzandola nel campo Risultato"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    MarkButtonPanel(panel);
    BitBtn_riporta =
        button(QStringLiteral("Riporta"), "BitBtn_riporta",
               QString::fromUtf8("Riporta il risultato nella finestra da dove è stata chiamata la calcolatrice"));
    BitBtn_date = button(QStringLiteral("Date"), "BitBtn_date",
                         QStringLiteral("Visualizza una finestra per il calcolo delle date"));
    BitBtn_copy = button(QStringLiteral("Copy"), "BitBtn_copy",
                         QStringLiteral("Copia il risultato negli \"Appunti di windows\""));
    BitBtn_help = button(QStringLiteral("Help"), "BitBtn_help");
    BitBtn_chiudi = button(QStringLiteral("Chiudi"), "BitBtn_chiudi");
    auto* buttons = new QHBoxLayout(panel);
    for (QPushButton* b : {BitBtn_riporta, BitBtn_date, BitBtn_copy, BitBtn_help})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BitBtn_chiudi);

    auto* top = new QGridLayout;
    top->addWidget(exprLabel, 0, 0, 1, 4);
    top->addWidget(ComboBox1, 1, 0, 1, 4);
    top->addWidget(resultLabel, 2, 0);
    top->addWidget(Edit2, 3, 0, 1, 2);
    top->addWidget(CheckBox_dec, 3, 2);
    top->addWidget(ComboBox_dec, 3, 3);
    auto* memoryRow = new QHBoxLayout;
    for (QPushButton* b : {Button_Mpiu, Button_Mmeno, Button_Mc, Button_Rm, Button_Canc, Button_RipRis})
        memoryRow->addWidget(b);
    memoryRow->addWidget(CheckBox_sci);
    pad_ = new QGridLayout;
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(memoryRow);
    auto* middle = new QHBoxLayout;
    middle->addLayout(pad_, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(ListBox_funz);
    side->addWidget(Button_funz);
    side->addWidget(Memo1);
    middle->addLayout(side, 2);
    main->addLayout(middle);
    main->addWidget(Button_calcola);
    main->addWidget(panel);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button_calcola, &QPushButton::clicked, this, &TFormCalc::Calculate);
    connect(Button_funz, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = ListBox_funz->currentItem())
            AppendToExpression(FirstWord(item->text()) + QLatin1Char('('));
    });
    connect(Button_RipRis, &QPushButton::clicked, this, [this] { InsertValue(Edit2->text()); });
    // M+ and M- use lastValue_, the last evaluated value (0 after an error), not the text shown in
    // Edit2.
    connect(Button_Mpiu, &QPushButton::clicked, this, [this] {
        memory_ += lastValue_;
        UpdateMemoryKeys();
    });
    connect(Button_Mmeno, &QPushButton::clicked, this, [this] {
        memory_ -= lastValue_;
        UpdateMemoryKeys();
    });
    connect(Button_Mc, &QPushButton::clicked, this, [this] {
        memory_ = 0;
        UpdateMemoryKeys();
    });
    // The memory is formatted with the current decimals and inserted like the result, following
    // InsertValue's rules.
    connect(Button_Rm, &QPushButton::clicked, this,
            [this] { InsertValue(FormatNumber(ResultCode(), false, memory_)); });
    connect(Button_Canc, &QPushButton::clicked, this, [this] { ComboBox1->setEditText(QString()); });
    // Changing the decimals reformats lastValue_ without evaluating the expression again.
    connect(CheckBox_dec, &QCheckBox::toggled, this, [this](bool on) {
        ComboBox_dec->setVisible(on);
        ShowResult();
    });
    connect(ComboBox_dec, &QComboBox::currentIndexChanged, this, [this] { ShowResult(); });
    connect(CheckBox_sci, &QCheckBox::toggled, this, [this] { LayOutKeys(); });
    connect(BitBtn_date, &QPushButton::clicked, this, [] {
        QString ignored;
        ShowDateCalculator(QString(), false, ignored);
    });
    connect(BitBtn_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(Edit2->text()); });
    connect(BitBtn_riporta, &QPushButton::clicked, this, &TFormCalc::Return);
    connect(BitBtn_chiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_help, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("utilita/calcolatrice.html")); });
    InstallInterfaceColours(this);
}

QPushButton* TFormCalc::Key(const QString& caption) const
{
    for (QPushButton* key : keys_)
        if (key->text() == caption)
            return key;
    return nullptr;
}

// Every key is removed and laid out again. Index i goes to row i / columns, column i % columns:
// "=", the 17th key (i = 16), sits at row 4, column 0 in the basic pad and at row 2, column 2 in
// the 7-column scientific one.
void TFormCalc::LayOutKeys()
{
    const bool scientific = CheckBox_sci->isChecked();
    for (QPushButton* key : keys_)
        pad_->removeWidget(key);
    for (QPushButton* key : scientificKeys_)
        key->setVisible(scientific);
    ListBox_funz->setVisible(scientific);
    // The basic keys fill the pad alone when the scientific ones are hidden.
    int i = 0;
    const int columns = scientific ? 7 : 4;
    for (QPushButton* key : keys_) {
        if (!scientific && scientificKeys_.contains(key))
            continue;
        pad_->addWidget(key, i / columns, i % columns);
        ++i;
    }
}

// Resets memory, last value, error and flags for each opening. "Riporta" is shown only with a mode
// other than 0.
void TFormCalc::Open(const QString& expression, int mode)
{
    mode_ = mode;
    errorCode_ = 0;
    memory_ = 0;
    lastValue_ = 0;
    returned_ = false;
    calculated_ = false;
    UpdateMemoryKeys();
    Edit2->clear();
    BitBtn_riporta->setVisible(mode != 0);
    CheckBox_sci->setChecked(CalculatorScientific);
    CheckBox_dec->setChecked(CalculatorDecimals > 0);
    // Index clamped to 0..5, the combo's range. The explicit setVisible is needed because toggled
    // does not fire when setChecked leaves the state unchanged.
    ComboBox_dec->setCurrentIndex(Clamp(CalculatorDecimals, 0, ComboBox_dec->count() - 1));
    ComboBox_dec->setVisible(CheckBox_dec->isChecked());
    LayOutKeys();

    QStringList lines;
    if (QFileInfo::exists(RollPath()))
        ReadTextFileLines(RollPath(), lines);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // An empty document still has one block, so the empty case is counted as 0 lines. Close
    // compares its count against this one.
    loadedLines_ = Memo1->toPlainText().isEmpty() ? 0 : Memo1->blockCount();
    Memo1->document()->setModified(false);
    Memo1->setVisible(loadedLines_ > 0);

    ListBox_funz->clear();
    ListBox_funz->addItems(FunctionEntries());
    ListBox_funz->setCurrentRow(0);

    if (mode != 0) {
        ComboBox1->setEditText(expression);
        // An expression passed in by the caller is evaluated without error messages or a roll
        // line, so its result is already shown.
        CalculateQuietly();
    } else {
        ComboBox1->setEditText(QString());
    }
    ComboBox1->setFocus();
}

FormatCode TFormCalc::ResultCode() const
{
    // With decimals unchecked, index 0 is used whatever the combo shows.
    return CalculatorResultCode(CheckBox_dec->isChecked() ? ComboBox_dec->currentIndex() : 0);
}

void TFormCalc::ShowResult()
{
    Edit2->setText(FormatNumber(ResultCode(), false, lastValue_));
}

void TFormCalc::CalculateQuietly()
{
    int position = 0;
    ExpressionError error = 0;
    // On an error the value becomes 0 and errorCode_ keeps the code. Edit2 then shows 0 formatted.
    double value = EvaluateExpression(ComboBox1->currentText(), position, error);
    errorCode_ = error;
    if (error != 0)
        value = 0;
    lastValue_ = value;
    ShowResult();
}

void TFormCalc::AddRollLine(const QString& line)
{
    Memo1->appendPlainText(line);
}

// Errors are reported before the blank check. A non-blank expression is logged even when it
// failed, as "expression=0" followed by an error line.
void TFormCalc::Calculate()
{
    CalculateQuietly();
    if (errorCode_ > 0)
        ReportError(QStringLiteral("Formula.\n") + ErrorText(errorCode_));
    const QString expression = ComboBox1->currentText();
    if (IsBlank(expression))
        return;
    AddRollLine(expression + QLatin1Char('=') + Edit2->text());
    if (errorCode_ > 0)
        AddRollLine(QStringLiteral(">>> Errore >>> ") + ErrorText(errorCode_));
    Memo1->setVisible(true);
    // Exact, case-sensitive match: the history gains each distinct expression once.
    if (ComboBox1->findText(expression, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        ComboBox1->addItem(expression);
        ComboBox1->setEditText(expression);
    }
    // Marks the roll as changed, so Close writes it even if line counting could not show it.
    calculated_ = true;
}

void TFormCalc::AppendToExpression(const QString& text)
{
    ComboBox1->setEditText(ComboBox1->currentText() + text);
}

// The value, with RemoveDots applied, is appended only when the expression ends with one of
// "(*+-/[^{"; otherwise it replaces the whole expression. "12+" becomes "12+5", while "12" becomes
// "5". "%" and "," are not in that set.
void TFormCalc::InsertValue(const QString& text)
{
    const QString value = RemoveDots(text);
    const QString expression = ComboBox1->currentText();
    if (!expression.isEmpty() && QStringLiteral("(*+-/[^{").contains(expression.back()))
        ComboBox1->setEditText(expression + value);
    else
        ComboBox1->setEditText(value);
}

// Mc and Rm are enabled only while the memory is non-zero; M+ and M- are always enabled.
void TFormCalc::UpdateMemoryKeys()
{
    Button_Mc->setEnabled(IsNonZero(memory_));
    Button_Rm->setEnabled(IsNonZero(memory_));
}

// Evaluates again before returning. On an error, answering no keeps the dialog open and returned_
// false.
void TFormCalc::Return()
{
    CalculateQuietly();
    if (errorCode_ >= 1 &&
        !AskYesNo(QStringLiteral("Errore formula: ") + ErrorText(errorCode_) + QStringLiteral(" Confermi uscita")))
        return;
    returned_ = true;
    accept();
}

// Runs after the dialog closes, however it was closed. The roll is rewritten when something was
// calculated, the user edited it, or its line count changed; an emptied roll writes no lines. A
// failed write is only reported.
void TFormCalc::Close()
{
    const int lines = Memo1->toPlainText().isEmpty() ? 0 : Memo1->blockCount();
    if (calculated_ || Memo1->document()->isModified() || lines != loadedLines_) {
        const QStringList roll = lines == 0 ? QStringList() : Memo1->toPlainText().split(QLatin1Char('\n'));
        QString error;
        if (!WriteTextFileLines(RollPath(), roll, &error))
            ReportError(QString::fromLatin1(CalculatorRollFile) + QStringLiteral(": ") + error);
    }
    CalculatorScientific = CheckBox_sci->isChecked();
    // Decimals are stored as 0 when unchecked. Open checks the box only for a stored value above
    // 0, so "nessuna" saved with the box checked reopens unchecked.
    CalculatorDecimals = CheckBox_dec->isChecked() ? ComboBox_dec->currentIndex() : 0;
}

bool TFormCalc::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter in the expression runs Calculate and is consumed, so it does not also reach
    // the dialog and close it.
    if (watched == ComboBox1->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Calculate();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowCalculator(const QString& expression, int mode, QString& result)
{
    TFormCalc form(QApplication::activeWindow());
    form.Open(expression, mode);
    DialogHook::ExecModal(&form);
    form.Close();
    // Without "Riporta", or with mode 0, the caller gets back the expression it passed in,
    // unchanged.
    if (mode != 0 && form.Returned())
        result = mode == 1 ? form.Edit2->text() : form.ComboBox1->currentText();
    else
        result = expression;
}
