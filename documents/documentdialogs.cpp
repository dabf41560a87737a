/*
 * Builds three small modal dialogs and the functions that run them: document parameters (price
 * column, three format codes, whether the discount skips safety items), a row range to copy or
 * delete, and a sort key. Each function creates its form, fills it through Setup from the caller's
 * values, runs it with DialogHook::ExecModal, then writes the choices back into the reference
 * arguments. The parameter and range functions do so only when the form was confirmed.
 * Anonymous-namespace helpers name widgets and build the shared button panel.
 */
#include "documents/documentdialogs.h"

#include "core/formatcodeeditor.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// Builds a string from a UTF-8 literal; used where captions carry non-ASCII letters such as
// "Quantità".
QString L(const char* text)
{
    return QString::fromUtf8(text);
}

template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Buttons made without a parent are reparented into the panel and right-aligned by the leading
// stretch; the panel is appended to layout.
GradientPanel* ButtonPanel(QWidget* parent, QVBoxLayout* layout, std::initializer_list<QPushButton*> buttons)
{
    auto* panel = Named(new GradientPanel(parent), "Panel1n");
    auto* row = new QHBoxLayout(panel);
    row->addStretch();
    for (QPushButton* button : buttons) {
        button->setParent(panel);
        row->addWidget(button);
    }
    layout->addWidget(panel);
    MarkButtonPanel(panel);
    return panel;
}

QSpinBox* MakeSpinEdit(QWidget* parent, const char* name)
{
    auto* spin = Named(new QSpinBox(parent), name);
    // Accepts any non-negative row number, from 0 up to INT_MAX.
    spin->setRange(0, INT_MAX);
    return spin;
}

} // namespace

// ---- "Parametri elaborato" ----

TForm44::TForm44(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form44"));
    setWindowTitle(QStringLiteral("Parametri elaborato"));
    auto* layout = new QVBoxLayout(this);

    RadioGroup1 = Named(new RadioGroup(L(" Nell'elaborato utilizzare il "), this), "RadioGroup1");
    RadioGroup1->SetItems({QStringLiteral("prezzo 1"), QStringLiteral("prezzo 2"), QStringLiteral("prezzo 3")});
    layout->addWidget(RadioGroup1);

    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    auto* grid = new QGridLayout(GroupBox1);
    QLabel** labels[] = {&Label1, &Label2, &Label3};
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3};
    const char* labelNames[] = {"Label1", "Label2", "Label3"};
    const char* editNames[] = {"Edit1", "Edit2", "Edit3"};
    // The three edits are read-only and watched by eventFilter, so a click opens the format-code
    // editor instead of typing.
    for (int i = 0; i < 3; ++i) {
        *labels[i] = Named(new QLabel(GroupBox1), labelNames[i]);
        *edits[i] = Named(new QLineEdit(GroupBox1), editNames[i]);
        (*edits[i])->setReadOnly(true);
        (*edits[i])->installEventFilter(this);
        grid->addWidget(*labels[i], i, 0);
        grid->addWidget(*edits[i], i, 1);
    }
    layout->addWidget(GroupBox1);

    CheckBox2 =
        Named(new QCheckBox(QStringLiteral("Non applicare il ribasso alle voci sulla sicurezza"), this), "CheckBox2");
    layout->addWidget(CheckBox2);

    BitBtn1 = Named(new QPushButton(QStringLiteral("OK")), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("Annulla")), "BitBtn2");
    ButtonPanel(this, layout, {BitBtn1, BitBtn2});
    // confirmed_ is set only here; Annulla or closing the window leaves it false, and
    // ShowDocumentParameters then writes nothing back.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        confirmed_ = true;
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
}

// Fills the form from the caller's values. The column is folded into 0..2 even when negative: 4
// gives 1, and -1 gives (-1 + 3) % 3 = 2.
void TForm44::Setup(int priceColumn, int code1, int code2, bool isRebar, bool safetyApart, int code3)
{
    // A stored column outside 0..2 still opens on one of the three prices.
    RadioGroup1->SetItemIndex(((priceColumn % 3) + 3) % 3);
    // codes_ follows the edits' order: Edit1 gets code1, Edit2 code3, Edit3 code2;
    // ShowDocumentParameters reads Code(1) into code3 and Code(2) into code2, undoing the swap.
    codes_ = {code1, code3, code2};
    for (int edit = 0; edit < 3; ++edit)
        ShowCode(edit);
    CheckBox2->setChecked(safetyApart);
    if (isRebar) {
        Label1->setText(QStringLiteral("Lunghezze"));
        Label2->setText(QStringLiteral("Pesi"));
        Label3->setText(QStringLiteral("Numeri"));
    } else {
        Label1->setText(QStringLiteral("Prezzi Un."));
        Label2->setText(L("Quantità"));
        Label3->setText(QStringLiteral("Importi"));
    }
    // For rebar the price choice and safety box are hidden, though their values are still returned
    // on OK.
    RadioGroup1->setVisible(!isRebar);
    CheckBox2->setVisible(!isRebar);
    QPalette palette = GroupBox1->palette();
    // UseLocalRounding picks the titles and the frame's palette: a fresh default palette for local
    // codes, a coloured title for global ones.
    if (UseLocalRounding) {
        setWindowTitle(L("Parametri locali all'elaborato"));
        GroupBox1->setTitle(QStringLiteral(" Arrotondamenti locali "));
        palette = QPalette();
    } else {
        // The codes edited here are then the program's own, hence the warning colour.
        setWindowTitle(QStringLiteral("Parametri"));
        GroupBox1->setTitle(QStringLiteral(" ATTENZIONE! Arrotondamenti globali "));
        palette.setColor(QPalette::WindowText, ColourToQColor(128));
    }
    GroupBox1->setPalette(palette);
}

// Shows codes_[edit] in its edit through DescribeFormatCode; edit must be 0..2.
void TForm44::ShowCode(int edit)
{
    QLineEdit* edits[] = {Edit1, Edit2, Edit3};
    edits[edit]->setText(DescribeFormatCode(codes_[edit]));
}

// A press on one of the three edits opens EditFormatCode with the row's label as caption and the
// current code, stores its result in codes_, refreshes the edit and consumes the press; other
// events go to QDialog.
bool TForm44::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        QLineEdit* edits[] = {Edit1, Edit2, Edit3};
        QLabel* labels[] = {Label1, Label2, Label3};
        for (int edit = 0; edit < 3; ++edit) {
            if (watched == edits[edit]) {
                codes_[edit] = EditFormatCode(labels[edit]->text(), codes_[edit]);
                ShowCode(edit);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowDocumentParameters(int& priceColumn, int& code1, int& code2, bool isRebar, bool& safetyApart, int& code3)
{
    TForm44 form;
    form.Setup(priceColumn, code1, code2, isRebar, safetyApart, code3);
    // ExecModal's result is not used; confirmation comes from Confirmed().
    DialogHook::ExecModal(&form);
    if (!form.Confirmed())
        return false;
    code1 = form.Code(0);
    code3 = form.Code(1);
    code2 = form.Code(2);
    // priceColumn takes the radio group's index only here, after OK.
    priceColumn = form.RadioGroup1->ItemIndex();
    safetyApart = form.CheckBox2->isChecked();
    return true;
}

// ---- "Copia righe" / "Cancella righe" ----

TForm3::TForm3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    auto* layout = new QVBoxLayout(this);

    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    auto* range = new QGridLayout(GroupBox1);
    SpinEdit1 = MakeSpinEdit(GroupBox1, "SpinEdit1");
    SpinEdit2 = MakeSpinEdit(GroupBox1, "SpinEdit2");
    CheckBox1 = Named(new QCheckBox(QStringLiteral("Tutte"), GroupBox1), "CheckBox1");
    range->addWidget(new QLabel(QStringLiteral("dalla"), GroupBox1), 0, 0);
    range->addWidget(SpinEdit1, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("alla"), GroupBox1), 0, 2);
    range->addWidget(SpinEdit2, 0, 3);
    range->addWidget(CheckBox1, 1, 0, 1, 4);
    layout->addWidget(GroupBox1);

    GroupBox2 = Named(new QGroupBox(QStringLiteral(" nelle righe "), this), "GroupBox2");
    auto* where = new QGridLayout(GroupBox2);
    RadioButton1 = Named(new QRadioButton(QStringLiteral("finali"), GroupBox2), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("a partire dalla posizione"), GroupBox2), "RadioButton2");
    SpinEdit3 = MakeSpinEdit(GroupBox2, "SpinEdit3");
    // Final rows is the default destination; SpinEdit3 only matters once RadioButton2 is chosen.
    RadioButton1->setChecked(true);
    where->addWidget(RadioButton1, 0, 0);
    where->addWidget(RadioButton2, 1, 0);
    where->addWidget(SpinEdit3, 1, 1);
    layout->addWidget(GroupBox2);
    // A press on the destination row, or the focus reaching it from the keyboard, chooses it,
    // whichever part of the spin box takes the event.
    SpinEdit3->installEventFilter(this);
    for (QObject* child : SpinEdit3->children())
        child->installEventFilter(this);

    BitBtn1 = Named(new QPushButton(QStringLiteral("&OK")), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("&Annulla")), "BitBtn2");
    BitBtn3 = Named(new QPushButton(QStringLiteral("&Help")), "BitBtn3");
    ButtonPanel(this, layout, {BitBtn1, BitBtn2, BitBtn3});
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm3::AllToggled);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ShowHelpTopic(helpPage_); });
    InstallInterfaceColours(this);
}

// Both range spins start on fromRow, a range of one row. The destination group is shown only for
// RowRangeCopyInside, and every mode other than RowRangeDelete takes the copy captions and help
// page.
void TForm3::Setup(RowRangeMode mode, const QString& title, int fromRow, int position)
{
    position_ = position;
    SpinEdit1->setValue(fromRow);
    SpinEdit2->setValue(fromRow);
    SpinEdit3->setValue(position);
    if (mode == RowRangeDelete) {
        setWindowTitle(QStringLiteral("Cancella righe ") + title);
        GroupBox1->setTitle(QStringLiteral(" Cancellare le righe "));
        helpPage_ = QStringLiteral("computo/cancella_gruppo.html");
    } else {
        setWindowTitle(QStringLiteral("Copia righe ") + title);
        GroupBox1->setTitle(QStringLiteral(" Copiare le righe "));
        helpPage_ = QStringLiteral("computo/copia_gruppo.html");
    }
    GroupBox2->setVisible(mode == RowRangeCopyInside);
}

// Turning "Tutte" on locks the spins on 1 .. position_ - 1: with position 11 that is rows 1 to 10.
// Turning it off unlocks them without restoring earlier values.
void TForm3::AllToggled(bool on)
{
    SpinEdit1->setEnabled(!on);
    SpinEdit2->setEnabled(!on);
    if (on) {
        SpinEdit1->setValue(1);
        SpinEdit2->setValue(position_ - 1);
    }
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only while the destination group is shown, and passes every event on, so the spin box
    // still takes the click or focus.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) && GroupBox2->isVisible())
        RadioButton2->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

// On OK fromRow and toRow take the spins' values as they stand; position changes only for copy
// inside with RadioButton2 chosen, else the caller's value stays.
bool AskRowRange(RowRangeMode mode, const QString& title, int& fromRow, int& toRow, int& position)
{
    TForm3 form;
    form.Setup(mode, title, fromRow, position);
    if (DialogHook::ExecModal(&form) != QDialog::Accepted)
        return false;
    fromRow = form.SpinEdit1->value();
    toRow = form.SpinEdit2->value();
    if (mode == RowRangeCopyInside && form.RadioButton2->isChecked())
        position = form.SpinEdit3->value();
    return true;
}

// ---- "Ordina ..." ----

QStringList SortKeyItems(SortKeyDialogKind kind)
{
    // The items' order is the key index the dialog returns, so for a bill 0 is the numeric code
    // and 7 the order number; any other kind gives no items.
    switch (kind) {
    case SortKeyBill:
        return {QStringLiteral("Codice Numerico"),
                QStringLiteral("Codice Alfanumerico"),
                L("Corpo d'opera"),
                QStringLiteral("Categoria"),
                QStringLiteral("Sub-Categoria"),
                QStringLiteral("Voce a Corpo"),
                QStringLiteral("Voce Sicurezza"),
                L("Numero d'ordine")};
    case SortKeyBook:
        return {QStringLiteral("Codice Numerico"),
                QStringLiteral("Codice Alfanumerico"),
                QStringLiteral("data Misura"),
                QStringLiteral("data Registro"),
                L("Corpo d'opera"),
                QStringLiteral("Categoria"),
                QStringLiteral("Sub-Categoria"),
                QStringLiteral("Voce a Corpo"),
                QStringLiteral("Voce Sicurezza"),
                L("Numero d'ordine")};
    case SortKeyRebarBook:
        return {L("Numero d'ordine"),           QStringLiteral("Descrizione"),   QStringLiteral("Diametro Ferri"),
                QStringLiteral("Parti Simili"), QStringLiteral("Lunghezza"),     QStringLiteral("N. Feri Uguali"),
                QStringLiteral("Prodotto"),     QStringLiteral("Peso Unitario"), QStringLiteral("Peso Totale")};
    default:
        return {};
    }
}

QString SortKeyCaption(SortKeyDialogKind kind)
{
    // Indexed by the kind's value; a value outside the list falls back to the first caption.
    static const QStringList captions = {QStringLiteral("Ordina computo"), QStringLiteral("Ordina Computo Metrico"),
                                         QStringLiteral("Ordina Libretto delle Misure"),
                                         QStringLiteral("Ordina Libretto dei Ferri")};
    return captions.value(kind, captions[0]);
}

QString SortKeyHelpPage(SortKeyDialogKind kind)
{
    // Out of range, value gives an empty page name, as does the first entry.
    static const QStringList pages = {QString(), QStringLiteral("computo/ordina_computo.html"),
                                      QStringLiteral("contabilita/ordina_libretto.html"),
                                      QStringLiteral("allegati/ordina_libretto.html")};
    return pages.value(kind);
}

TForm14::TForm14(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Ordina computo"));
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = Named(new RadioGroup(QStringLiteral(" Ordinare per ... "), this), "RadioGroup1");
    layout->addWidget(RadioGroup1);
    CheckBox1 = Named(new QCheckBox(QStringLiteral("ordinamento crescente"), this), "CheckBox1");
    CheckBox1->setChecked(true);
    layout->addWidget(CheckBox1);
    BitBtn1 = Named(new QPushButton(QStringLiteral("&Ordina")), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("&Annulla")), "BitBtn2");
    BitBtn3 = Named(new QPushButton(QStringLiteral("&Help")), "BitBtn3");
    ButtonPanel(this, layout, {BitBtn1, BitBtn2, BitBtn3});
    // The chosen index is stored only when Ordina is pressed.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        key_ = RadioGroup1->ItemIndex();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ShowHelpTopic(helpPage_); });
    InstallInterfaceColours(this);
}

void TForm14::Setup(SortKeyDialogKind kind)
{
    RadioGroup1->SetItems(SortKeyItems(kind));
    // Starts with no key selected.
    RadioGroup1->SetItemIndex(-1);
    setWindowTitle(SortKeyCaption(kind));
    helpPage_ = SortKeyHelpPage(kind);
}

// Unlike the other wrappers, writes both outputs however the dialog closed: key is ChosenKey's
// value and ascending the box's state, even after Annulla.
void AskSortKey(int& key, bool& ascending, SortKeyDialogKind kind)
{
    TForm14 form;
    form.Setup(kind);
    DialogHook::ExecModal(&form);
    key = form.ChosenKey();
    ascending = form.CheckBox1->isChecked();
}
