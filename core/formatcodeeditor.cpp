/*
 * Turns a format code into Italian words and into the choices of the rounding window TForm43, and
 * back again. FormatCodeToChoices splits a code into a tab, radio indexes and a multiple. Setup
 * writes those into the widgets while settingUp_ holds back the change handlers. After that, each
 * change rebuilds a code through Choices and ChoicesToFormatCode to write the example number in
 * Edit3. Confirm builds the code once more with messages on and stores it in result_, which
 * EditFormatCode returns only when the window was accepted.
 */
#include "core/formatcodeeditor.h"

#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Index 0 to 4 matches the first five entries of RadioGroup1; any other index, including 5, reads
// "Altro".
QString WholeChoiceWord(int index)
{
    static const char* const words[] = {"Senza punti migliaia", "Unità", "Decine", "Centinaia", "Migliaia"};
    return index >= 0 && index < 5 ? QString::fromUtf8(words[index]) : QStringLiteral("Altro");
}

// Index 0 to 3 gives one to four digits; every other index, in use 4 for the last entry of " Cifre
// ", reads as six digits.
QString DigitCountWord(int index)
{
    static const char* const words[] = {"una cifra/", "due cifre/", "tre cifre/", "quattro cifre/"};
    return index >= 0 && index < 4 ? QString::fromUtf8(words[index]) : QStringLiteral("sei cifre/");
}

QString DisplayModeWord(int index)
{
    // Index 3 goes to the default branch, "minimo due", the fourth entry of the longer display
    // lists; 4 is "se serve", the first entry of the one-digit list.
    switch (index) {
    case 0:
        return QStringLiteral("se diverse da zero");
    case 1:
        return QStringLiteral("quante ne servono");
    case 2:
        return QStringLiteral("sempre");
    case 4:
        return QStringLiteral("se serve");
    default:
        return QStringLiteral("minimo due");
    }
}

// Written into Edit2 by each Setup, with the decimal comma, as the number the chosen code is tried
// on.
const QString kExampleNumber = QStringLiteral("1263,4264");

} // namespace

QString DescribeFormatCode(FormatCode code)
{
    const QString decimal = QStringLiteral("Decimale/");
    // Codes 10 to 20 pack three display modes per digit count: code 14 gives (14-10)/3+1 = 2, "tre
    // cifre/", and (14-10)%3 = 1, "quante ne servono"; 19 and 20 give digit index 4, so six
    // digits.
    if (code >= 10 && code <= 20)
        return decimal + DigitCountWord((code - 10) / 3 + 1) + DisplayModeWord((code - 10) % 3);
    // Codes 21 to 28 are the decimals outside the packed range: 23 and 24 read "minimo due"
    // through the default of DisplayModeWord, and 25 to 28 step through the four modes of six
    // digits.
    switch (code) {
    case 21:
        return decimal + DigitCountWord(0) + DisplayModeWord(4);
    case 22:
        return decimal + DigitCountWord(0) + DisplayModeWord(2);
    case 23:
        return decimal + DigitCountWord(2) + DisplayModeWord(3);
    case 24:
        return decimal + DigitCountWord(3) + DisplayModeWord(3);
    case 25:
    case 26:
    case 27:
    case 28:
        return decimal + DigitCountWord(4) + DisplayModeWord(code - 25);
    case 29:
    case 30:
        return QString();
    default:
        break;
    }
    // A negative code is an exact multiple to round to: -50 reads "Intero/di " followed by 50 as
    // FormatIntegerBlankIfZero writes it.
    if (code < 0)
        return QStringLiteral("Intero/di ") + FormatIntegerBlankIfZero(-code);
    // Codes 0 to 4, and any larger code outside 10 to 30, are reduced modulo 5, so 7 reads
    // "Intero/Decine".
    return QStringLiteral("Intero/") + WholeChoiceWord(code % 5);
}

QStringList DecimalDisplayItems(int digitsIndex)
{
    // One digit offers two entries, two digits three, and three or more digits add "minimo due"
    // for four.
    if (digitsIndex == 0)
        return {QStringLiteral("se serve"), QStringLiteral("sempre")};
    QStringList items{QStringLiteral("se diverse da zero"), QStringLiteral("quante ne servono"),
                      QStringLiteral("sempre")};
    if (digitsIndex >= 2)
        items << QStringLiteral("minimo due");
    return items;
}

FormatCodeChoices FormatCodeToChoices(FormatCode code)
{
    FormatCodeChoices c;
    c.useDecimals = code >= 10 && code <= 30;
    if (code < 0) {
        c.wholeIndex = 5;
        c.multiple = QString::number(-qint64(code));
    } else if (!c.useDecimals) {
        // A code from 10 to 30 keeps wholeIndex 0, so the Interi tab opens on "Senza punti
        // migliaia".
        c.wholeIndex = code % 5;
    }
    // Opening on a code without decimals: "uno" with the longest display list.
    c.digitsIndex = 0;
    c.displayIndex = 0;
    // A count of 4 makes FillDisplayList pick the four-entry list although digitsIndex 0 has only
    // two entries of its own.
    c.displayCount = 4;
    auto set = [&c](int digits, int display) {
        c.digitsIndex = digits;
        // The count comes from the list of those digits: code 14 calls set(2, 1), giving count 4
        // and display "quante ne servono", while set(0, …) gives count 2.
        c.displayCount = int(DecimalDisplayItems(digits).size());
        c.displayIndex = display;
    };
    // 19 and 20 have no choice of their own: they land on six digits like the codes beside them.
    if (code >= 10 && code <= 20)
        set((code - 10) / 3 + 1, (code - 10) % 3);
    else if (code == 21)
        set(0, 0);
    else if (code == 22)
        set(0, 1);
    else if (code == 23)
        set(2, 3);
    else if (code == 24)
        set(3, 3);
    else if (code >= 25 && code <= 28)
        set(4, code - 25);
    else if (c.useDecimals)
        set(0, 0);
    return c;
}

FormatCode ChoicesToFormatCode(const FormatCodeChoices& choices, bool showErrors, bool* multipleOk)
{
    if (multipleOk)
        *multipleOk = true;
    if (!choices.useDecimals) {
        // Codes 0 to 4 need no field; only "Altro" (5) reads the multiple.
        if (choices.wholeIndex >= 0 && choices.wholeIndex <= 4)
            return choices.wholeIndex;
        const QString trimmed = choices.multiple.trimmed();
        bool failed = false;
        // The value is dropped; failed alone is used, to tell a text that is no number from a
        // number below 2.
        ParseReal(choices.multiple, 0, failed);
        const int n = ParseIntChecked(choices.multiple, showErrors);
        if (failed || trimmed.isEmpty() || n < 2) {
            if (multipleOk)
                *multipleOk = false;
            if (failed)
                return 0;
        }
        // A number below 2 still comes back negated (text "1" gives -1) with multipleOk false, so
        // the caller decides whether to keep it.
        return -n;
    }
    if (choices.digitsIndex == 0)
        return choices.displayIndex == 0 ? 21 : 22;
    if (choices.digitsIndex == 4)
        return 25 + choices.displayIndex;
    // "minimo due" has codes of its own: 23 for three digits, else 24.
    if (choices.displayIndex == 3)
        return choices.digitsIndex == 2 ? 23 : 24;
    // The inverse of the packing in DescribeFormatCode: two digits with "sempre" give 2 + 3*1 + 7
    // = 12, and 12 reads back as digits (12-10)/3+1 = 1 and display 2.
    return choices.displayIndex + 3 * choices.digitsIndex + 7;
}

TForm43::TForm43(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm43"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Interi"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Decimali"));

    RadioGroup1 = new RadioGroup(QString(), TabSheet1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("Senza punti migliaia"), QString::fromUtf8("Unità"), QStringLiteral("Decine"),
                           QStringLiteral("Centinaia"), QStringLiteral("Migliaia"), QStringLiteral("Altro")});
    Label1 = new QLabel(QStringLiteral("Arrotondare esattamente di"), TabSheet1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(TabSheet1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* interi = new QHBoxLayout(TabSheet1);
    interi->addWidget(RadioGroup1);
    auto* multiple = new QVBoxLayout;
    multiple->addStretch();
    multiple->addWidget(Label1);
    multiple->addWidget(Edit1);
    multiple->addStretch();
    interi->addLayout(multiple);

    RadioGroup2 = new RadioGroup(QStringLiteral(" Cifre "), TabSheet2);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->SetItems({QStringLiteral("uno"), QStringLiteral("due "), QStringLiteral("tre  "),
                           QStringLiteral("quattro"), QStringLiteral("sei")});
    RadioGroup3 = new RadioGroup(QStringLiteral(" Visualizzare le cifre decimali "), TabSheet2);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    auto* decimali = new QHBoxLayout(TabSheet2);
    decimali->addWidget(RadioGroup2);
    decimali->addWidget(RadioGroup3);

    CheckBox1 = new QCheckBox(QStringLiteral("Utilizza i decimali"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label2 = new QLabel(QStringLiteral("Esempio: il numero"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Label3 = new QLabel(QString::fromUtf8("risulterà"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);
    Edit3->setToolTip(QStringLiteral("Ricalcola"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    MarkButtonPanel(panel);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("&Help"), panel);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* example = new QHBoxLayout;
    example->addWidget(Label2);
    example->addWidget(Edit2);
    example->addWidget(Label3);
    example->addWidget(Edit3);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1);
    main->addWidget(CheckBox1);
    main->addLayout(example);
    main->addWidget(panel);

    // Both the multiple field and the example follow the whole-number choice; UpdateExample stays
    // silent on its own while Setup runs.
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] {
        UpdateVisibility();
        UpdateExample();
    });
    connect(RadioGroup2, &RadioGroup::itemIndexChanged, this, [this](int index) {
        // During Setup the list is filled by Setup itself with the right count; refilling it here
        // would throw away the display index read from the code.
        if (settingUp_)
            return;
        FillDisplayList(index);
        // After a change of digits the old display index may lie past the end of the new list, so
        // the first entry is chosen.
        RadioGroup3->SetItemIndex(0);
        UpdateExample();
    });
    connect(RadioGroup3, &RadioGroup::itemIndexChanged, this, [this] { UpdateExample(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { UpdateExample(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { UpdateExample(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // Moving between tabs by hand switches decimals on for Decimali and off for Interi;
        // shownTab_ holds the tab being left, since the signal gives only the new one.
        if (!settingUp_) {
            if (shownTab_ == 0 && index == 1)
                CheckBox1->setChecked(true);
            else if (shownTab_ == 1 && index == 0)
                CheckBox1->setChecked(false);
        }
        shownTab_ = index;
        UpdateExample();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm43::Confirm);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("elencoP\\parametri_ep.html")); });
    Edit1->installEventFilter(this);
    Edit3->installEventFilter(this);
    InstallInterfaceColours(this);
}

void TForm43::Setup(const QString& title, FormatCode code)
{
    given_ = code;
    result_ = code;
    setWindowTitle(QStringLiteral("Arrotondamento: ") + title);
    const FormatCodeChoices c = FormatCodeToChoices(code);
    // While each widget is set, settingUp_ holds back UpdateExample and the digits handler, which
    // would otherwise act on half-set choices and reset the display index.
    settingUp_ = true;
    CheckBox1->setChecked(c.useDecimals);
    PageControl1->setCurrentIndex(c.useDecimals ? 1 : 0);
    // Read back rather than left to the signal, since setCurrentIndex on the tab already shown
    // emits nothing.
    shownTab_ = PageControl1->currentIndex();
    Edit2->setText(kExampleNumber);
    Edit1->setText(c.multiple);
    RadioGroup1->SetItemIndex(c.wholeIndex);
    // Digits first, then the list, then its index, so that the index set last refers to entries
    // that exist.
    RadioGroup2->SetItemIndex(c.digitsIndex);
    FillDisplayList(c.digitsIndex, c.displayCount);
    RadioGroup3->SetItemIndex(c.displayIndex);
    settingUp_ = false;
    // Run once now that every widget holds the code, in place of the calls skipped during setup.
    UpdateVisibility();
    UpdateExample();
}

void TForm43::FillDisplayList(int digitsIndex, int count)
{
    // A count of 4 asks for the four-entry list whatever the digits, as FormatCodeToChoices gives
    // for a code without decimals; the default -1 follows the digits.
    QStringList items = DecimalDisplayItems(count == 4 ? 4 : digitsIndex);
    RadioGroup3->SetItems(items);
}

FormatCodeChoices TForm43::Choices() const
{
    FormatCodeChoices c;
    c.useDecimals = CheckBox1->isChecked();
    c.wholeIndex = RadioGroup1->ItemIndex();
    c.multiple = Edit1->text();
    c.digitsIndex = RadioGroup2->ItemIndex();
    c.displayIndex = RadioGroup3->ItemIndex();
    c.displayCount = RadioGroup3->Count();
    return c;
}

FormatCode TForm43::CurrentCode(bool showErrors, bool* multipleOk) const
{
    return ChoicesToFormatCode(Choices(), showErrors, multipleOk);
}

void TForm43::UpdateVisibility()
{
    const bool other = RadioGroup1->ItemIndex() == 5;
    Label1->setVisible(other);
    Edit1->setVisible(other);
}

void TForm43::UpdateExample()
{
    if (settingUp_)
        return;
    bool failed = false;
    // A text that is no number leaves the result field empty rather than showing an old example.
    const double x = ParseReal(Edit2->text(), FormatFourDecimalsIfNonZero, failed);
    if (failed) {
        Edit3->clear();
        return;
    }
    // Silent here: a message box from a focus change or a click would steal the keystrokes that follow, and "OK"
    // gives the one message.
    Edit3->setText(FormatNumber(CurrentCode(false), false, x));
}

void TForm43::ReformatMultiple()
{
    bool failed = false;
    // Rewrites the multiple as code 1 ("Intero/Unità") writes numbers; a text that is no number
    // stays as typed, for Confirm to report.
    const double x = ParseReal(Edit1->text(), 1, failed);
    if (!failed)
        Edit1->setText(FormatNumber(1, true, x));
}

void TForm43::Confirm()
{
    bool multipleOk = true;
    const FormatCode code = CurrentCode(true, &multipleOk);
    bool failed = false;
    // failed is only worked out for "Altro" without decimals, the one case in which
    // ChoicesToFormatCode reads the field.
    if (!CheckBox1->isChecked() && RadioGroup1->ItemIndex() == 5)
        ParseReal(Edit1->text(), 0, failed);
    // A field that is no number has had its message and gives code 0; a multiple of 1 or less is no rounding at
    // all, so the window stays open for a better one.
    if (!multipleOk && !failed) {
        ReportError(QStringLiteral("Arrotondare esattamente di: inserire un numero intero maggiore di 1"));
        Edit1->setFocus();
        return;
    }
    result_ = code;
    accept();
}

bool TForm43::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1) {
        if (event->type() == QEvent::FocusOut)
            ReformatMultiple();
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
                ReformatMultiple();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true; // Enter rewrites the field; it does not press "OK"
        }
    } else if (watched == Edit3 && event->type() == QEvent::FocusIn) {
        UpdateExample();
    }
    // Every event still reaches QDialog, except the Enter and Return keys consumed above.
    return QDialog::eventFilter(watched, event);
}

FormatCode EditFormatCode(const QString& title, FormatCode code)
{
    // Parented to the active window, so the dialog opens over it; the form lives on the stack and
    // is gone when this returns.
    TForm43 form(QApplication::activeWindow());
    form.Setup(title, code);
    // Closing with "Annulla", or in any way other than "OK", gives back the code unchanged.
    if (DialogHook::ExecModal(&form) != QDialog::Accepted)
        return code;
    return form.Result();
}
