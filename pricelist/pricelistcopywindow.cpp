/*
 * Copies selected articles from one price list into another, or within one list. ShowCopyPriceList
 * runs three steps in order (source, destination, selection) and then shows the window, whose Copy
 * passes the check boxes to CopySelectedArticles. Source and destination are both loaded into the
 * active slot, one after the other, so a selection only stands for the list the slot holds when it
 * is made: AskDestination clears it, and SelectArticles reloads the source before picking. The
 * window is kept for the run; Prepare resets paths, progress and selection for each command, while
 * the check boxes keep their state.
 */
#include "pricelist/pricelistcopywindow.h"

#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Called by SelectArticles with single pick off and the active slot; its result decides whether
// the selection label is rebuilt.
UpwardCall<bool(bool, int)> CopyArticlePicker;

namespace {

// Returns the same widget it names, so a control is created, named and stored in one expression.
template <typename T> T* NamedCopyControl(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TForm37* CopyPriceListForm()
{
    return LongLivedWindow<TForm37>::Get();
}

void CreateCopyPriceListForm()
{
    LongLivedWindow<TForm37>::Create();
}

void FreeCopyPriceListForm()
{
    LongLivedWindow<TForm37>::Free();
}

TForm37::TForm37(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm37"));
    setWindowTitle(QStringLiteral("Copia Elenco Prezzi"));
    resize(520, 330);

    auto* sourceBox = NamedCopyControl(new QGroupBox(QStringLiteral(" Origine "), this), "GroupBox1");
    Label2 = NamedCopyControl(new QLabel(sourceBox), "Label2");
    BitBtn3n = MakeNamedButton(sourceBox, "BitBtn3n", QStringLiteral("Sfoglia"));
    auto* sourceLayout = new QHBoxLayout(sourceBox);
    sourceLayout->addWidget(Label2, 1);
    sourceLayout->addWidget(BitBtn3n);

    auto* destinationBox = NamedCopyControl(new QGroupBox(QStringLiteral(" Destinazione "), this), "GroupBox2");
    Label4 = NamedCopyControl(new QLabel(destinationBox), "Label4");
    BitBtn5n = MakeNamedButton(destinationBox, "BitBtn5n", QStringLiteral("Sfoglia"));
    auto* destinationLayout = new QHBoxLayout(destinationBox);
    destinationLayout->addWidget(Label4, 1);
    destinationLayout->addWidget(BitBtn5n);

    auto* articlesBox = NamedCopyControl(new QGroupBox(QStringLiteral(" Articoli da copiare "), this), "GroupBox3");
    Button1n = MakeNamedButton(articlesBox, "Button1n", QStringLiteral("Seleziona"));
    Label1 = NamedCopyControl(new QLabel(articlesBox), "Label1");
    auto* autoLabel = new QLabel(QStringLiteral("Crea in modo automatico il codice:"), articlesBox);
    CheckBox1 = NamedCopyControl(new QCheckBox(QStringLiteral("numerico "), articlesBox), "CheckBox1");
    CheckBox2 = NamedCopyControl(new QCheckBox(QStringLiteral("alfanumerico "), articlesBox), "CheckBox2");
    CheckBox4 = NamedCopyControl(new QCheckBox(QStringLiteral("descrizione ridotta"), articlesBox), "CheckBox4");
    auto* articlesLayout = new QVBoxLayout(articlesBox);
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(Button1n);
    selectRow->addWidget(Label1, 1);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(autoLabel);
    codeRow->addWidget(CheckBox1);
    codeRow->addWidget(CheckBox2);
    codeRow->addStretch();
    articlesLayout->addLayout(selectRow);
    articlesLayout->addLayout(codeRow);
    articlesLayout->addWidget(CheckBox4);

    auto* panel = new GradientPanel(this);
    Panel1n = NamedCopyControl(panel, "Panel1n");
    auto* gradient = NamedCopyControl(new GradientPanel(panel), "JvGradient1");
    // Lowered so the gradient stays behind the progress bar and buttons that share the panel.
    gradient->lower();
    ProgressBar1 = NamedCopyControl(new GradientProgressBar(panel), "ProgressBar1");
    // Matches the percentages the copy's progress callback passes.
    ProgressBar1->setRange(0, 100);
    BitBtn1n = MakeNamedButton(panel, "BitBtn1n", QStringLiteral("&Copia"));
    BitBtn4n = MakeNamedButton(panel, "BitBtn4n", QStringLiteral("&Help"));
    BitBtn2n = MakeNamedButton(panel, "BitBtn2n", QStringLiteral("&Annulla"));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(ProgressBar1, 1);
    panelLayout->addWidget(BitBtn1n);
    panelLayout->addWidget(BitBtn4n);
    panelLayout->addWidget(BitBtn2n);

    // The browse buttons drop the step's result: a cancel there leaves paths and selection as they
    // were.
    connect(BitBtn3n, &QPushButton::clicked, this, [this] { AskSource(); });
    connect(BitBtn5n, &QPushButton::clicked, this, [this] { AskDestination(); });
    connect(Button1n, &QPushButton::clicked, this, [this] { SelectArticles(); });
    connect(BitBtn1n, &QPushButton::clicked, this, &TForm37::Copy);
    connect(BitBtn4n, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("elencoP\\copia_ep.html")); });
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sourceBox);
    layout->addWidget(destinationBox);
    layout->addWidget(articlesBox);
    layout->addStretch();
    layout->addWidget(panel);
    InstallInterfaceColours(this);
}

// Runs after every change of source or destination; with SelectionMade false, Copy refuses until a
// new pick.
void TForm37::ClearSelection()
{
    SelectAllArticles(false, ActivePriceListSlot);
    Label1->clear();
    SelectionMade = false;
}

// Both paths start at the list the active slot holds, so an unchanged destination means a copy
// inside the source list.
void TForm37::Prepare()
{
    ProgressBar1->setVisible(false);
    ProgressBar1->setValue(0);
    SourceBase = PriceListBaseName[ActivePriceListSlot];
    DestinationBase = SourceBase;
    ClearSelection();
    Label2->setText(SourceBase);
    Label4->setText(DestinationBase);
}

void TForm37::BuildSelectionLabel()
{
    // SelectionLabelText sets SelectionMade while it builds the text from the active slot's index.
    Label1->setText(SelectionLabelText(ArticleIndex[ActivePriceListSlot].Head, SelectionMade));
}

bool TForm37::AskSource()
{
    // A cancel returns false before the label or the selection is touched.
    if (!ChoosePriceListFile(QStringLiteral("Elenco prezzi Origine"), SourceBase))
        return false;
    Label2->setText(SourceBase);
    ClearSelection();
    return true;
}

bool TForm37::AskDestination()
{
    if (!ChoosePriceListFile(QStringLiteral("Elenco prezzi Destinazione"), DestinationBase))
        return false;
    Label4->setText(DestinationBase);
    // Loads the destination unless the slot already holds that list, so NextNumber is counted on
    // the destination: highest item number 41 gives 42, an empty list gives 1.
    if (!IsSamePriceListBase(PriceListBaseName[ActivePriceListSlot], DestinationBase))
        OpenPriceList(DestinationBase, ActivePriceListSlot);
    NextNumber = NextArticleNumber(ActivePriceListSlot);
    // The selection was made in the slot that now holds the destination: it no longer stands.
    ClearSelection();
    return true;
}

bool TForm37::SelectArticles()
{
    // AskDestination may have left the destination in the slot; the picker must mark articles of
    // the source's index.
    if (!IsSamePriceListBase(PriceListBaseName[ActivePriceListSlot], SourceBase))
        OpenPriceList(SourceBase, ActivePriceListSlot);
    if (!CopyArticlePicker(false, ActivePriceListSlot))
        return false;
    BuildSelectionLabel();
    return true;
}

void TForm37::Copy()
{
    ProgressBar1->setVisible(true);
    // The bar is shown first; with nothing selected the error is reported and the window closes as
    // cancelled.
    if (!SelectionMade) {
        ReportError(QStringLiteral("Nessun articolo selezionato"));
        reject();
        return;
    }
    CopyArticleOptions options;
    options.Numeric = CheckBox1->isChecked();
    options.Alphanumeric = CheckBox2->isChecked();
    options.ShortDescription = CheckBox4->isChecked();
    const CopyArticleResult result =
        CopySelectedArticles(SourceBase, DestinationBase, options, NextNumber, [this](int percent) {
            // Redraws only on a gain of more than 3 points: at 10, a report of 13 is skipped and
            // 14 is shown. repaint draws at once because the copy runs inside this call.
            if (ProgressBar1->value() + 3 < percent) {
                ProgressBar1->setValue(percent);
                repaint();
            }
        });
    // When the files could not be opened nothing more is told here; a failure part-way adds the
    // count of whole articles to what the copy already reported.
    if (result.Started) {
        if (result.Failed)
            ReportError(QStringLiteral("Copia interrotta: copiati ") + FormatInteger(result.Copied) +
                        QStringLiteral(" articoli su ") + FormatInteger(result.Selected) +
                        QStringLiteral("; l'elenco di destinazione contiene solo gli articoli copiati per intero"));
        else
            ShowNotice(QStringLiteral("Articoli copiati: ") + FormatInteger(result.Copied));
    }
    // Closes as accepted whatever the copy's outcome.
    accept();
}

void ShowCopyPriceList()
{
    // Kept so the active slot gets its list back however many steps were cancelled.
    const QString remembered = PriceListBaseName[ActivePriceListSlot];
    TForm37* form = CopyPriceListForm();
    form->Prepare();
    // Each step stops the chain on cancel; the window is shown only when all three were confirmed.
    if (form->AskSource() && form->AskDestination() && form->SelectArticles())
        DialogHook::ExecModal(form);
    // The document's own list may have received articles on disk that its index in memory lacks.
    if (IsSamePriceListBase(PriceListBaseName[DocumentPriceListSlot], form->DestinationBase))
        LoadPriceListIndex(DocumentPriceListSlot);
    // Runs even when a step was cancelled, since AskDestination and SelectArticles may already
    // have loaded other lists into the active slot.
    OpenPriceList(remembered, ActivePriceListSlot);
}
