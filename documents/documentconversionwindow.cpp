/*
 * Runs two document dialogs: TForm38 turns the current bill into a measurement book or the current
 * book into a bill, and TForm39 refreshes a bill's or book's lines, or its own price list, from a
 * price-list slot. TForm38 keeps the source and target paths as strings. It takes the source from
 * from_ after its browse dialog has made the chosen document current, and on Crea resolves the
 * typed target and hands both to ConvertDocument. TForm39 turns its check boxes into
 * UpdateFromPriceListOptions and calls UpdateDocumentFromPriceList, feeding its progress bar. Both
 * windows run modally through the two Show functions at the end.
 */
#include "documents/documentconversionwindow.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "documents/billeditorwindow.h"
#include "documents/bookeditorwindow.h"
#include "documents/documentstate.h"
#include "platform/dialoghook.h"
#include "platform/rtfreader.h"
#include "platform/winfs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

// The book's open dialog: the chosen book becomes the current one.
bool OpenBookFile(const QString& title)
{
    return OpenBookDialog(title, false);
}

// A book's name that need not exist yet; empty when cancelled.
QString AskBookName(const QString& title)
{
    QString path;
    AskBookFileName(title, path);
    return path;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Caption form of a document's name for TForm39's check boxes: the file name of the path in
// sentence case, cut to 30 characters by TruncateWithEllipsis.
QString DocumentName(const QString& path)
{
    return TruncateWithEllipsis(SentenceCase(FileNameOfPath(path)), 30);
}

} // namespace

// toBill_, fixed from the target's kind, picks every caption, the browse dialogs, the file filter
// and the help page, so one class serves both directions of the conversion.
TForm38::TForm38(LineDocument& from, LineDocument& to, QWidget* parent)
    : QDialog(parent), from_(from), to_(to), toBill_(to.isBill)
{
    const bool toBill = toBill_;
    setObjectName(QStringLiteral("TForm38"));
    setWindowTitle(toBill ? QStringLiteral("Crea Computo Metrico") : QStringLiteral("Crea Libretto delle Misure"));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(
        toBill ? QStringLiteral(" Libretto delle Misure Origine ") : QStringLiteral(" Computo Metrico Origine "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* sourceRow = new QHBoxLayout(GroupBox1);
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Button1 = MakeNamedButton(GroupBox1, "Button1", QStringLiteral("Sfoglia"));
    sourceRow->addWidget(Label1, 1);
    sourceRow->addWidget(Button1);
    layout->addWidget(GroupBox1);
    GroupBox2 = new QGroupBox(toBill ? QStringLiteral(" Computo Metrico da creare ")
                                     : QStringLiteral(" Libretto delle Misure da creare "),
                              this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* targetRow = new QHBoxLayout(GroupBox2);
    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button2 = MakeNamedButton(GroupBox2, "Button2", QStringLiteral("Sfoglia"));
    targetRow->addWidget(Edit1, 1);
    targetRow->addWidget(Button2);
    layout->addWidget(GroupBox2);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1n"));
    auto* buttons = new QHBoxLayout(bottom);
    BitBtn1 = MakeNamedButton(bottom, "BitBtn1", QStringLiteral("&Crea"));
    BitBtn2 = MakeNamedButton(bottom, "BitBtn2", QStringLiteral("&Annulla"));
    BitBtn3 = MakeNamedButton(bottom, "BitBtn3", QStringLiteral("&Help"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    // Source and target both start as the source's path, so pressing Crea at once proposes the
    // source's own name for the new document, which Create resolves with the other kind's file
    // filter.
    source_ = from_.path;
    target_ = source_;
    ShowPaths();
    // textEdited fires only on the user's typing, not on ShowPaths' setText, so the two never feed
    // each other; Crea stays enabled only while both names are non-blank.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        target_ = text;
        BitBtn1->setEnabled(IsNotBlank(source_) && IsNotBlank(target_));
    });
    connect(Button1, &QPushButton::clicked, this, [this] { BrowseSource(); });
    connect(Button2, &QPushButton::clicked, this, [this] { BrowseTarget(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Create(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        ShowHelpTopic(toBill_ ? QStringLiteral("contabilita/crea_computo.html")
                              : QStringLiteral("computo/crea_libretto.html"));
    });
    InstallInterfaceColours(this);
    resize(560, 220);
}

// Pushes source_ and target_ into the widgets and recomputes Crea's state; needed after every
// change made in code, since a programmatic setText emits no textEdited.
void TForm38::ShowPaths()
{
    Label1->setText(source_);
    Edit1->setText(target_);
    BitBtn1->setEnabled(IsNotBlank(source_) && IsNotBlank(target_));
}

// The open dialog returns only whether a document was chosen; the path is read back from from_,
// which it has made current. Example: source and target both "lavori", chosen "strada", and both
// become "strada"; had the user typed "nuovo" as target, it would stay.
void TForm38::BrowseSource()
{
    const bool chosen = toBill_ ? OpenBookFile(QStringLiteral("Libretto delle Misure Origine"))
                                : OpenBillDialog(QStringLiteral("Computo Metrico Origine"), false);
    if (!chosen)
        return;
    const QString previous = source_;
    source_ = from_.path; // the chosen document is now the current one, from
    // A target still named after the source follows it.
    if (target_ == previous)
        target_ = source_;
    ShowPaths();
}

// A cancelled name dialog leaves path blank, so the typed or earlier target is kept.
void TForm38::BrowseTarget()
{
    QString path;
    if (toBill_)
        AskBillFileName(QStringLiteral("Computo Metrico da creare"), path);
    else
        path = AskBookName(QStringLiteral("Libretto delle Misure da creare"));
    if (IsBlank(path))
        return;
    target_ = path;
    ShowPaths();
}

void TForm38::Create()
{
    // The typed target is taken as the target's dialog takes a name: the document of that name when there
    // is one, whatever the case of its letters; otherwise a new one by the dialogs' rules, and a name without
    // a folder beside the source, never in the folder the program happens to run in. A name refused, or a
    // conversion that wrote nothing, was told to the user: the window stays for another try.
    const QLatin1String extension(toBill_ ? BillExtension : BookExtension);
    QString refusal;
    const QString file = TypedDocumentFile(target_, ExtractFolder(source_),
                                           toBill_ ? QStringLiteral("Computo Metrico|*.c6d")
                                                   : QStringLiteral("Libretto delle Misure|*.L6d"),
                                           true, refusal);
    // An empty result means the name was refused; refusal then holds the text to show.
    if (file.isEmpty()) {
        ReportError(refusal);
        return;
    }
    // ConvertDocument wants a path without extension, hence RemoveOwnExtension. When the user
    // declines to overwrite, nothing is converted and the window still closes; only a conversion
    // returning false keeps it open.
    if (ConfirmOverwrite(file) && !ConvertDocument(from_, to_, source_, RemoveOwnExtension(file, extension)))
        return;
    accept();
}

// isBill_ and slot_ are fixed for the window's life; browsing changes only which path ShowDocument
// reads from doc_.
TForm39::TForm39(LineDocument& doc, int slot, QWidget* parent)
    : QDialog(parent), doc_(doc), isBill_(doc.isBill), slot_(slot)
{
    const bool isBill = isBill_;
    setObjectName(QStringLiteral("TForm39"));
    setWindowTitle(isBill ? QStringLiteral("Aggiorna dati Computo Metrico")
                          : QStringLiteral("Aggiorna dati Libretto delle Misure"));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 =
        new QGroupBox(isBill ? QStringLiteral(" Computo Metrico ") : QStringLiteral(" Libretto delle Misure "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* documentRow = new QHBoxLayout(GroupBox1);
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Button1 = MakeNamedButton(GroupBox1, "Button1", QStringLiteral("Sfoglia"));
    documentRow->addWidget(Label1, 1);
    documentRow->addWidget(Button1);
    layout->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral(" Dati dettaglio da aggiornare "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* data = new QGridLayout(GroupBox2);
    CheckBox1 = MakeCheckBox(GroupBox2, "CheckBox1", QStringLiteral("Prezzo 1"));
    CheckBox2 = MakeCheckBox(GroupBox2, "CheckBox2", QStringLiteral("Prezzo 2"));
    CheckBox3 = MakeCheckBox(GroupBox2, "CheckBox3", QStringLiteral("Prezzo 3"));
    CheckBox4 = MakeCheckBox(GroupBox2, "CheckBox4", QStringLiteral("Corpo d'opera"));
    CheckBox5 = MakeCheckBox(GroupBox2, "CheckBox5", QStringLiteral("Categoria"));
    CheckBox6 = MakeCheckBox(GroupBox2, "CheckBox6", QStringLiteral("Sub-Categoria"));
    CheckBox7 = MakeCheckBox(GroupBox2, "CheckBox7", QStringLiteral("Codice Numerico"));
    CheckBox8 = MakeCheckBox(GroupBox2, "CheckBox8", QStringLiteral("Codice Alfanumerico"));
    CheckBox9 = MakeCheckBox(GroupBox2, "CheckBox9", QStringLiteral("% Manodopera"));
    CheckBox10 = MakeCheckBox(GroupBox2, "CheckBox10", QStringLiteral("% Sicurezza"));
    // Placed with i % 5 as row and i / 5 as column: two columns of five, the three prices, works
    // body and category on the left, the rest on the right; CheckBox7, i = 6, lands at row 1,
    // column 1.
    const QCheckBox* order[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5,
                                CheckBox6, CheckBox7, CheckBox8, CheckBox9, CheckBox10};
    for (int i = 0; i < 10; ++i)
        data->addWidget(const_cast<QCheckBox*>(order[i]), i % 5, i / 5);
    layout->addWidget(GroupBox2);

    GroupBox3 = new QGroupBox(QStringLiteral(" Aggiornare gli Articoli "), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* targets = new QVBoxLayout(GroupBox3);
    CheckBox11 = MakeCheckBox(GroupBox3, "CheckBox11", QStringLiteral("Il dettaglio"));
    // The detail is checked from the start, matching the default of
    // UpdateFromPriceListOptions::Lines.
    CheckBox11->setChecked(true);
    CheckBox12 = MakeCheckBox(GroupBox3, "CheckBox12", QStringLiteral("L'elenco "));
    targets->addWidget(CheckBox11);
    targets->addWidget(CheckBox12);
    layout->addWidget(GroupBox3);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    const QString help = HelpFilePath(isBill ? QStringLiteral("AggDati_cmet.rtf") : QStringLiteral("AggDati_lmis.rtf"));
    // The help text is shown only when its RTF file exists and reads; otherwise the text area is
    // hidden.
    RichEdit1->setVisible(QFileInfo::exists(help) && ReadRtfFile(help, *RichEdit1->document()));
    layout->addWidget(RichEdit1, 1);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1n"));
    auto* buttons = new QHBoxLayout(bottom);
    ProgressBar1 = new GradientProgressBar(bottom);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    // Hidden until Update runs, and hidden again when it returns.
    ProgressBar1->setVisible(false);
    BitBtn1 = MakeNamedButton(bottom, "BitBtn1", QStringLiteral("Aggi&orna"));
    BitBtn2 = MakeNamedButton(bottom, "BitBtn2", QStringLiteral("&Annulla"));
    buttons->addWidget(ProgressBar1, 1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    // At most one price and one of the two codes.
    const auto exclusive = [this](const std::vector<QCheckBox*>& group) {
        // Like radio buttons but allowing none: checking one box clears the others in its group,
        // while unchecking leaves the group empty. Checking Prezzo 2 with Prezzo 1 on clears
        // Prezzo 1; clearing Prezzo 2 then gives PriceColumn -1. group is captured by value, so
        // each connection keeps its own copy after this call returns.
        for (QCheckBox* box : group) {
            connect(box, &QCheckBox::toggled, this, [box, group](bool on) {
                if (!on)
                    return;
                for (QCheckBox* other : group)
                    if (other != box)
                        other->setChecked(false);
            });
        }
    };
    exclusive({CheckBox1, CheckBox2, CheckBox3});
    exclusive({CheckBox7, CheckBox8});
    // Only the two targets drive Aggiorna: with neither the detail nor the list checked there is
    // nothing to update.
    for (QCheckBox* box : {CheckBox11, CheckBox12})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        // The open dialog makes the chosen document current; ShowDocument then rereads the path
        // from doc_.
        const bool chosen = isBill_ ? OpenBillDialog(QStringLiteral("Computo Metrico da Aggiornare"), false)
                                    : OpenBookFile(QStringLiteral("Libretto delle Misure da Aggiornare"));
        if (chosen)
            ShowDocument();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Update(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ShowDocument();
    InstallInterfaceColours(this);
    resize(560, 520);
}

// Rebuilds the path label and both target captions from doc_.path, then hides the list target when
// the document's own list is the slot's list.
void TForm39::ShowDocument()
{
    const QString path = doc_.path;
    Label1->setText(path);
    const QString name = DocumentName(path);
    CheckBox11->setText((isBill_ ? QStringLiteral("del dettaglio del Computo Metrico (")
                                 : QStringLiteral("del dettaglio del Libretto delle Misure (")) +
                        name + QLatin1Char(')'));
    CheckBox12->setText(QStringLiteral("dell'elenco prezzi (") + name +
                        (isBill_ ? QStringLiteral(") locale al Computo Metrico")
                                 : QStringLiteral(") locale al Libretto delle Misure")));
    // The document's own list cannot be refreshed from itself.
    const bool ownList = UpperCaseAscii(PriceListBaseName[std::size_t(slot_)]) == UpperCaseAscii(path);
    // The comparison ignores ASCII letter case. A hidden box is also unchecked, since
    // UpdateButtons reads isChecked and a hidden checked box would keep Aggiorna enabled.
    CheckBox12->setVisible(!ownList);
    if (ownList)
        CheckBox12->setChecked(false);
    UpdateButtons();
}

void TForm39::UpdateButtons()
{
    BitBtn1->setEnabled(CheckBox11->isChecked() || CheckBox12->isChecked());
}

// Snapshot of the boxes for UpdateDocumentFromPriceList. The price chain takes the first checked
// box: Prezzo 3 alone gives PriceColumn 2, none gives -1; the exclusive groups keep at most one
// checked anyway.
UpdateFromPriceListOptions TForm39::Options() const
{
    UpdateFromPriceListOptions options;
    options.PriceColumn = CheckBox1->isChecked() ? 0 : CheckBox2->isChecked() ? 1 : CheckBox3->isChecked() ? 2 : -1;
    options.WorksBody = CheckBox4->isChecked();
    options.Category = CheckBox5->isChecked();
    options.SubCategory = CheckBox6->isChecked();
    options.NumericCode = CheckBox7->isChecked();
    options.AlphaCode = CheckBox8->isChecked();
    options.LabourPercent = CheckBox9->isChecked();
    options.SafetyPercent = CheckBox10->isChecked();
    options.Lines = CheckBox11->isChecked();
    // A hidden list box counts as unchecked whatever its state.
    options.DocumentList = CheckBox12->isChecked() && !CheckBox12->isHidden();
    return options;
}

void TForm39::Update()
{
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // The update runs on this thread without returning to the event loop, so repaint, which draws
    // at once, is what makes the bar move.
    const UpdateFromPriceListResult result = UpdateDocumentFromPriceList(doc_, slot_, Options(), [this](int percent) {
        ProgressBar1->setValue(percent);
        ProgressBar1->repaint();
    });
    ProgressBar1->setVisible(false);
    // The failed save was reported; the window stays for another try.
    if (result.Found > 0 && !result.Saved)
        return;
    // Reached also when no line was found, in which case Saved is not consulted and the window
    // closes with the same message.
    ShowMessageDialog(QString(), QStringLiteral("Aggiornamento terminato"));
    accept();
}

// Runs modally; the conversion itself happens inside TForm38::Create.
void ShowConvertDocumentDialog(LineDocument& from, LineDocument& to)
{
    TForm38 window(from, to);
    DialogHook::ExecModal(&window);
}

void ShowUpdateFromPriceListDialog(LineDocument& doc, int slot)
{
    // The current document of the kind must be open first; when EnsureBillOpen or EnsureBookOpen
    // fails no window is shown.
    if (!(doc.isBill ? EnsureBillOpen() : EnsureBookOpen()))
        return;
    TForm39 window(doc, slot);
    DialogHook::ExecModal(&window);
}
