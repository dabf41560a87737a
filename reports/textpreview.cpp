/*
 * Provides the text-report preview window and its "Parametri di Stampa" window. TextPreviewForm
 * keeps one preview window, created on demand, whose editor shows the shared TextReport document.
 * RunPreview runs it modally and reports whether the user asked for parameters. Every way of
 * closing passes through ConfirmClose and then AfterClose, which empties the report. The window
 * opens, saves (RTF or .txt) and prints with whole lines per page. TFormAnStParametri edits the
 * session TTextReportSettings and the column mask. ShowTextReportPreview chains the two windows
 * and tells the caller whether new parameters were confirmed.
 */
#include "reports/textpreview.h"

#include "core/filedialogs.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/outputfiles.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "platform/figuretext.h"
#include "platform/griddata.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "platform/textfile.h"
#include "reports/gridreport.h"
#include "reports/reportdialogs.h"
#include "reports/richtextpreview.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const QString FileFilter =
    QStringLiteral("Rich text files (*.rtf)|*.rtf|Files di testo (*.txt)|*.txt|Tutti i files|*.*");
// Followed in the caption by the report's title or the saved file's name.
const QString CaptionPrefix = QStringLiteral("Anteprima di stampa - ");

QPushButton* MakePreviewButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Not auto-default, so a focused button does not become the dialog's default button for Enter.
    b->setAutoDefault(false);
    return b;
}

QAction* MakeAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys = {})
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!keys.isEmpty())
        a->setShortcut(keys);
    return a;
}

// A report names itself in its first line that is not blank: the title every text report starts with.
QString ReportTitle(const QTextDocument& document)
{
    // The first non-blank block, trimmed, with double blanks collapsed.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString line = CollapseDoubleSpaces(TrimBlanks(block.text()));
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

bool IsTextFileName(const QString& path)
{
    // Only a .txt suffix, in any case, means plain text; every other name is written as RTF.
    return QFileInfo(path).suffix().compare("txt", Qt::CaseInsensitive) == 0;
}

} // namespace

bool PrintWholeLines(const QTextDocument& document, QPrinter& printer)
{
    // The clone is laid out on the printer, so the editor's own document and layout stay
    // untouched.
    std::unique_ptr<QTextDocument> doc(document.clone());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    doc->documentLayout()->setPaintDevice(painter.device());
    KeepFiguresWhole(*doc, painter.device());
    // LayOutWholeLines returns the scale from document units to the printer and sets the page size
    // used below.
    const double scale = LayOutWholeLines(*doc, QSizeF(printer.width(), printer.height()));
    const QSizeF page = doc->pageSize();
    QAbstractTextDocumentLayout::PaintContext context;
    // Text is drawn black whatever the window's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    // Page i draws the slice of the document starting at i times the page height: with pages 1000
    // high, page 2 shows 2000 to 3000, shifted up to the top.
    for (int i = 0; i < doc->pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        context.clip = QRectF(QPointF(0, i * page.height()), page);
        painter.translate(0, -context.clip.top());
        painter.setClipRect(context.clip);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

TFormAnteprimaSt::TFormAnteprimaSt(QWidget* parent) : PositionedDialog(QStringLiteral("FormAnteprimaSt"), parent)
{
    SetKeepDesignGeometryWithoutFile(true);
    setWindowTitle(CaptionPrefix);
    resize(800, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    MenuApri = MakeAction(file, "Apri1", QStringLiteral("Apri"));
    MenuSalva = MakeAction(file, "Salva1", QStringLiteral("Salva"));
    MenuSalvaConNome = MakeAction(file, "Salvaconnome1", QStringLiteral("Salva con nome"));
    MenuAnteprima = MakeAction(file, "Anteprimadistampa1", QStringLiteral("Anteprima di stampa"));
    MenuStampa = MakeAction(file, "Stampa1", QStringLiteral("Stampa"));
    MenuImpostaStampante = MakeAction(file, "Impostastampante1", QStringLiteral("Imposta stampante"));
    MenuEsci = MakeAction(file, "Esci1", QStringLiteral("Esci"));
    editMenu_ = menuBar->addMenu(QStringLiteral("Modifica"));
    MenuTaglia = MakeAction(editMenu_, "Taglia1", QStringLiteral("Taglia"), QKeySequence(QStringLiteral("Ctrl+X")));
    MenuCopia = MakeAction(editMenu_, "Copia1", QStringLiteral("Copia"), QKeySequence(QStringLiteral("Ctrl+C")));
    MenuIncolla = MakeAction(editMenu_, "Incolla1", QStringLiteral("Incolla"), QKeySequence(QStringLiteral("Ctrl+V")));
    MenuCancella =
        MakeAction(editMenu_, "Cancella1", QStringLiteral("Cancella"), QKeySequence(QStringLiteral("Ctrl+D")));
    MenuSelezionaTutto = MakeAction(editMenu_, "Selezionatutto1", QStringLiteral("Seleziona tutto"),
                                    QKeySequence(QStringLiteral("Ctrl+A")));
    QMenu* fonts = menuBar->addMenu(QStringLiteral("&Caratteri"));
    MenuFont = MakeAction(fonts, "Font1", QStringLiteral("Font..."));
    QMenu* tools = menuBar->addMenu(QStringLiteral("Utilità"));
    MenuParametri = MakeAction(tools, "Parametri1", QStringLiteral("Parametri"));
    layout->setMenuBar(menuBar);

    Editor = new QTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setLineWrapMode(QTextEdit::NoWrap);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setAcceptRichText(true);
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The editor shows the report's document; what the user types goes into it too.
    Editor->setDocument(TextReport().Document());
    connect(&TextReport(), &TextReportDocument::reportBegun, this,
            [this] { Editor->setCurrentFont(TextReport().Document()->defaultFont()); });
    layout->addWidget(Editor, 1);

    FontStampa = new QLabel(this);
    FontStampa->setObjectName(QStringLiteral("FontStampa"));
    // A hidden label that only holds the report font.
    FontStampa->setFont(TextReport().ReportFont);
    FontStampa->hide();
    // Owned by this window and deleted in the destructor; CopyGridToTextPreview assigns into it.
    StringGrid_st = new GridData(5, 5);

    BottomPanel = new GradientPanel(this);
    BottomPanel->setObjectName(QStringLiteral("Panel1"));
    auto* bottom = new QHBoxLayout(BottomPanel);
    Label1 = new QLabel(BottomPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The status line of the report's last table, also of one written before the window existed.
    auto showStatus = [this] {
        Label1->setText(TextReport().StatusText());
        if (TextReport().StatusText().isEmpty())
            return;
        QPalette palette = Label1->palette();
        palette.setColor(QPalette::WindowText, TextReport().StatusWarns() ? Qt::red : Qt::blue);
        Label1->setPalette(palette);
    };
    connect(&TextReport(), &TextReportDocument::statusChanged, this, showStatus);
    showStatus();
    bottom->addWidget(Label1, 1);
    ButtonStampa = MakePreviewButton(BottomPanel, "ButtonStampa", QStringLiteral("Stampa"));
    ButtonSalva = MakePreviewButton(BottomPanel, "ButtonSalva", QStringLiteral("Salva"));
    ButtonParametri = MakePreviewButton(BottomPanel, "ButtonParametri", QStringLiteral("Parametri"));
    ButtonAnteprima = MakePreviewButton(BottomPanel, "ButtonAnteprima", QStringLiteral("Anteprima"));
    ButtonEsci = MakePreviewButton(BottomPanel, "ButtonEsci", QStringLiteral("Esci"));
    for (QPushButton* b : {ButtonStampa, ButtonSalva, ButtonParametri, ButtonAnteprima, ButtonEsci})
        bottom->addWidget(b);
    layout->addWidget(BottomPanel);
    InstallInterfaceColours(this);

    connect(ButtonStampa, &QPushButton::clicked, this, &TFormAnteprimaSt::Print);
    connect(MenuStampa, &QAction::triggered, this, &TFormAnteprimaSt::Print);
    connect(ButtonSalva, &QPushButton::clicked, this, [this] { Save(); });
    connect(MenuSalva, &QAction::triggered, this, [this] { Save(); });
    connect(MenuSalvaConNome, &QAction::triggered, this, [this] { SaveAs(); });
    connect(MenuApri, &QAction::triggered, this, &TFormAnteprimaSt::OpenFile);
    connect(ButtonParametri, &QPushButton::clicked, this, &TFormAnteprimaSt::RequestParameters);
    connect(MenuParametri, &QAction::triggered, this, &TFormAnteprimaSt::RequestParameters);
    connect(ButtonAnteprima, &QPushButton::clicked, this, &TFormAnteprimaSt::PreviewAsRtf);
    connect(MenuAnteprima, &QAction::triggered, this, &TFormAnteprimaSt::PreviewAsRtf);
    connect(MenuImpostaStampante, &QAction::triggered, this, &TFormAnteprimaSt::PrinterSetup);
    // Esci rejects, which goes through done() and so through ConfirmClose.
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);
    connect(MenuEsci, &QAction::triggered, this, &QDialog::reject);
    connect(MenuFont, &QAction::triggered, this, &TFormAnteprimaSt::ChooseFont);
    connect(MenuTaglia, &QAction::triggered, Editor, &QTextEdit::cut);
    connect(MenuCopia, &QAction::triggered, Editor, &QTextEdit::copy);
    connect(MenuIncolla, &QAction::triggered, Editor, &QTextEdit::paste);
    // The cursor is a copy, but removing its selection changes the document.
    connect(MenuCancella, &QAction::triggered, Editor, [this] { Editor->textCursor().removeSelectedText(); });
    connect(MenuSelezionaTutto, &QAction::triggered, Editor, &QTextEdit::selectAll);
    // Enabled states are refreshed each time the Modifica menu or the context menu opens; the
    // context menu reuses the same actions.
    connect(editMenu_, &QMenu::aboutToShow, this, &TFormAnteprimaSt::UpdateEditMenu);
    connect(Editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu popup(Editor);
        popup.setObjectName(QStringLiteral("PopupMenu1"));
        UpdateEditMenu();
        popup.addAction(MenuTaglia);
        popup.addAction(MenuCopia);
        popup.addAction(MenuIncolla);
        popup.exec(Editor->mapToGlobal(pos));
    });
}

TFormAnteprimaSt::~TFormAnteprimaSt()
{
    delete StringGrid_st;
}

namespace {
// QPointer turns null when the window is deleted, so TextPreviewForm makes a new one afterwards.
QPointer<TFormAnteprimaSt> textPreviewForm;
} // namespace

TFormAnteprimaSt& TextPreviewForm()
{
    // Created without a parent, on first use.
    if (!textPreviewForm)
        textPreviewForm = new TFormAnteprimaSt;
    return *textPreviewForm;
}

void FreeTextPreviewForm()
{
    delete textPreviewForm.data();
}

void TFormAnteprimaSt::UpdateEditMenu()
{
    // Paste needs text on the clipboard; cut, copy and delete need a selection.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    MenuIncolla->setEnabled(mime && mime->hasText());
    const bool selection = Editor->textCursor().hasSelection();
    MenuTaglia->setEnabled(selection);
    MenuCopia->setEnabled(selection);
    MenuCancella->setEnabled(selection);
}

bool TFormAnteprimaSt::RunPreview(bool withParameters)
{
    // Each showing holds a new text, with no file of its own yet: "Salva" asks for a name rather
    // than write over the file an earlier report was saved to. The caption names the report.
    PathName = QStringLiteral("SenzaNome");
    // The title comes from the report already written into the shared document.
    const QString title = ReportTitle(*Editor->document());
    setWindowTitle(CaptionPrefix + (title.isEmpty() ? PathName : title));
    ButtonParametri->setVisible(withParameters);
    MenuParametri->setVisible(withParameters);
    // The Salva button is hidden at each showing; the menu's Salva stays.
    ButtonSalva->setVisible(false);
    Editor->setReadOnly(false);
    Editor->document()->setModified(false);
    parametersRequested_ = false;
    closing_ = false;
    // Closing through done() or closeEvent runs AfterClose, which sets closing_.
    DialogHook::ExecModal(this);
    // A scripted run that never showed the window still leaves it as a closed one does.
    if (!closing_)
        AfterClose();
    // True only when Parametri closed the window and ConfirmClose let it close.
    return parametersRequested_;
}

void TFormAnteprimaSt::RequestParameters()
{
    parametersRequested_ = true;
    // reject() leads to done(), where a refused close clears the request again.
    reject();
}

bool TFormAnteprimaSt::ConfirmClose()
{
    if (!Editor->document()->isModified())
        return true;
    // Yes closes only if the save succeeds; No discards; any other answer keeps the window open.
    switch (AskQuestion(QString(), QStringLiteral("Salvare le modifiche %1?").arg(PathName), false, true)) {
    case AnswerYes:
        return Save();
    case AnswerNo:
        return true;
    default:
        return false;
    }
}

void TFormAnteprimaSt::AfterClose()
{
    closing_ = true;
    // The shared report text and its status are gone after every showing.
    ClearEditor();
    Label1->clear();
}

void TFormAnteprimaSt::done(int result)
{
    // A refused close keeps the window open and withdraws any pending parameter request.
    if (!ConfirmClose()) {
        parametersRequested_ = false;
        return;
    }
    AfterClose();
    PositionedDialog::done(result);
}

void TFormAnteprimaSt::closeEvent(QCloseEvent* event)
{
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    AfterClose();
    PositionedDialog::closeEvent(event);
}

void TFormAnteprimaSt::Print()
{
    // Uses the printer shared by the reports; a cancelled print dialog prints nothing.
    QPrinter& printer = reportdialogs::ReportPrinter();
    if (!reportdialogs::RunPrintDialog(this, printer))
        return;
    printer.setDocName(PathName);
    if (!PrintWholeLines(*Editor->document(), printer))
        ReportError(QStringLiteral("Impossibile avviare la stampa"));
}

void TFormAnteprimaSt::PrinterSetup()
{
    reportdialogs::RunPrinterSetup(this, reportdialogs::ReportPrinter());
}

void TFormAnteprimaSt::PreviewAsRtf()
{
    // A temporary file in the program folder, deleted once PreviewRtfFile returns.
    const QString path = ProgramFilePath(QStringLiteral("Anteprima.rtf"));
    QString error;
    if (!SaveFileAtomically(path, WriteRtf(*Editor->document()), &error)) {
        ReportError(error);
        return;
    }
    PreviewRtfFile(path);
    DeleteFileIfExists(path);
}

bool TFormAnteprimaSt::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError(QStringLiteral("Impossibile aprire il file ") + path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    QTextDocument loaded;
    QString error;
    // RTF is detected from the content, not from the file name.
    if (LooksLikeRtf(bytes)) {
        if (!ReadRtf(bytes, loaded, &error)) {
            ReportError(error);
            return false;
        }
        // A copy keeps the text and formats; the groups kept verbatim go with it.
        QTextDocument* copy = loaded.clone(Editor);
        copy->setProperty(RtfKeptGroupsProperty, RtfKeptGroups(loaded));
        TrackRtfKeptGroups(*copy);
        Editor->setDocument(copy);
    } else {
        // Any other file is split into lines and shown as plain text.
        Editor->setPlainText(SplitTextLines(bytes).join(QLatin1Char('\n')));
    }
    return true;
}

bool TFormAnteprimaSt::WriteFile(const QString& path)
{
    QByteArray bytes;
    // A .txt name gets the plain text line by line; anything else gets RTF; either is saved
    // atomically.
    if (IsTextFileName(path)) {
        TextFileWriter writer;
        for (const QString& line : Editor->toPlainText().split(QLatin1Char('\n')))
            writer.WriteLine(line);
        bytes = writer.Bytes();
    } else {
        bytes = WriteRtf(*Editor->document());
    }
    QString error;
    if (!SaveFileAtomically(path, bytes, &error)) {
        ReportError(error);
        return false;
    }
    return true;
}

void TFormAnteprimaSt::SetPathName(const QString& path)
{
    PathName = path;
    setWindowTitle(CaptionPrefix + FileNameOfPath(path));
}

void TFormAnteprimaSt::OpenFile()
{
    QString path = reportdialogs::AskOpenFileName(this, QStringLiteral("Apri"), ProgramFolder(), FileFilter);
    if (path.isEmpty())
        return;
    // TypedFileName settles the extension, with rtf as the default.
    path = TypedFileName(path, QStringLiteral("rtf"), FileFilter);
    if (!LoadFile(path))
        return;
    SetPathName(path);
    Editor->moveCursor(QTextCursor::Start);
    // A freshly loaded file counts as unmodified, so closing asks nothing.
    Editor->document()->setModified(false);
}

bool TFormAnteprimaSt::Save()
{
    // "SenzaNome" marks a text not yet saved, so Save asks for a name.
    if (PathName == QLatin1String("SenzaNome"))
        return SaveAs();
    // A name without extension is saved as .rtf.
    const QString path = AddDefaultExtension(PathName, QStringLiteral("rtf"));
    if (!WriteFile(path))
        return false;
    Editor->document()->setModified(false);
    return true;
}

bool TFormAnteprimaSt::SaveAs()
{
    // An unnamed text starts in the program folder. A cancelled dialog or a refused overwrite
    // returns false and leaves PathName as it was.
    const QString start = PathName == QLatin1String("SenzaNome") ? ProgramFilePath(PathName) : PathName;
    const QString path = reportdialogs::AskSaveFileName(this, QStringLiteral("Salva con nome"), start, FileFilter,
                                                        QStringLiteral("rtf"));
    if (path.isEmpty() || !ConfirmOutputFile(path))
        return false;
    SetPathName(path);
    return Save();
}

void TFormAnteprimaSt::ChooseFont()
{
    QFontDialog dialog(Editor->currentFont(), this);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return;
    QTextCharFormat format;
    format.setFont(dialog.selectedFont());
    // The font goes to the selected text and to what is typed next.
    Editor->textCursor().mergeCharFormat(format);
    Editor->mergeCurrentCharFormat(format);
}

// ---- "Parametri di Stampa" ----

TFormAnStParametri::TFormAnStParametri(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAnStParametri"));
    setWindowTitle(QStringLiteral("Parametri di Stampa"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Label in column 0, spin in column 1, one grid row each.
    auto addSpin = [&](const QString& name, const QString& caption, int low, int high) {
        auto* label = new QLabel(caption, this);
        auto* spin = new QSpinBox(this);
        spin->setObjectName(name);
        spin->setRange(low, high);
        grid->addWidget(label, row, 0);
        grid->addWidget(spin, row++, 1);
        return std::make_pair(label, spin);
    };
    auto addCheck = [&](const QString& name, const QString& caption) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(name);
        grid->addWidget(check, row++, 0, 1, 2);
        return check;
    };
    // The range lets widths through that CheckTextReportSettings later resets, such as 10 mm or
    // less.
    WidthEdit = addSpin("WidthEdit", QStringLiteral("Larghezza foglio mm"), -1000, 10000).second;
    SheetButton = new QPushButton(this);
    SheetButton->setObjectName(QStringLiteral("SheetButton"));
    SheetButton->setAutoDefault(false);
    PrinterSetupButton = new QPushButton(QStringLiteral("Imposta stampante"), this);
    PrinterSetupButton->setObjectName(QStringLiteral("PrinterSetupButton"));
    PrinterSetupButton->setAutoDefault(false);
    grid->addWidget(SheetButton, row, 0);
    grid->addWidget(PrinterSetupButton, row++, 1);
    FontSizeEdit = addSpin("FontSizeEdit", QStringLiteral("Dimensione carattere"), -100, 1000).second;
    InterlineEdit = addSpin("InterlineEdit", QStringLiteral("Interlinea"), -1000, 1000).second;
    SplitCheck = addCheck("SplitCheck", QStringLiteral("Dividere i dati lunghi su più righe"));
    // Up to 99 extra lines may be entered, though WriteGrid holds them at 10.
    std::tie(ExtraLinesLabel, ExtraLinesEdit) = addSpin("ExtraLinesEdit", QStringLiteral("Righe aggiuntive"), 0, 99);
    CutWordsCheck = addCheck("CutWordsCheck", QStringLiteral("Troncare le parole"));
    HorizontalRulesCheck = addCheck("HorizontalRulesCheck", QStringLiteral("Riga separatrice orizzontale"));
    VerticalRulesCheck = addCheck("VerticalRulesCheck", QStringLiteral("Riga separatrice verticale"));
    MinimiseWidthCheck = addCheck("MinimiseWidthCheck", QStringLiteral("Minimizza Larghezza"));

    ColumnListLabel = new QLabel(QStringLiteral("Scegliere i dati da stampare : "), this);
    ColumnListLabel->setObjectName(QStringLiteral("ColumnListLabel"));
    ColumnListLabel->installEventFilter(this);
    ColumnList = new QListWidget(this);
    ColumnList->setObjectName(QStringLiteral("ColumnList"));
    grid->addWidget(ColumnListLabel, 0, 2);
    // The column list spans column 2 from row 1 over every row added so far.
    grid->addWidget(ColumnList, 1, 2, row, 1);

    NextPrintGroup = new QWidget(this);
    NextPrintGroup->setObjectName(QStringLiteral("NextPrintGroup"));
    NextPrintGroup->setToolTip(QStringLiteral("Indica il tipo di stampa che si vuole ottenere"));
    auto* groupLayout = new QVBoxLayout(NextPrintGroup);
    groupLayout->addWidget(new QLabel(QStringLiteral(" Prossima stampa "), NextPrintGroup));
    TextModeRadio = new QRadioButton(QStringLiteral("Testo -> Word"), NextPrintGroup);
    TextModeRadio->setObjectName(QStringLiteral("TextModeRadio"));
    GraphicModeRadio = new QRadioButton(QStringLiteral("Tabellare"), NextPrintGroup);
    GraphicModeRadio->setObjectName(QStringLiteral("GraphicModeRadio"));
    groupLayout->addWidget(TextModeRadio);
    groupLayout->addWidget(GraphicModeRadio);
    auto* modes = new QButtonGroup(this);
    modes->addButton(TextModeRadio, 0);
    modes->addButton(GraphicModeRadio, 1);
    grid->addWidget(NextPrintGroup, row++, 0, 1, 2);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(QStringLiteral("Annulla"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    grid->addWidget(OkButton, row, 1);
    grid->addWidget(CancelButton, row, 2);
    InstallInterfaceColours(this);

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing the other mode ends the window at once, as "Annulla" does; a click on the mode
    // already chosen changes nothing.
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) {
        // Id 1 is "Tabellare"; the choice itself is kept by ShowTextReportParameters.
        if ((id == 1) != GridReportGraphicMode)
            reject();
    });
    connect(SplitCheck, &QCheckBox::toggled, this, &TFormAnStParametri::UpdateView);
    connect(SheetButton, &QPushButton::clicked, this, &TFormAnStParametri::SheetOrPrinterSetup);
    connect(PrinterSetupButton, &QPushButton::clicked, this, &TFormAnStParametri::SheetOrPrinterSetup);
    connect(WidthEdit, &QSpinBox::valueChanged, this,
            [this](int v) { (landscape_ ? landscapeWidth_ : portraitWidth_) = v; });
}

void TFormAnStParametri::LoadSettings(const TTextReportSettings& s)
{
    portraitWidth_ = s.PortraitWidth;
    landscapeWidth_ = s.LandscapeWidth;
    landscape_ = s.Landscape;
    FontSizeEdit->setValue(s.FontSize);
    InterlineEdit->setValue(s.Interline);
    // The split box is ticked exactly when extra lines are set; StoreSettings writes 0 when it is
    // unticked.
    SplitCheck->setChecked(s.ExtraLines > 0);
    ExtraLinesEdit->setValue(s.ExtraLines);
    CutWordsCheck->setChecked(s.CutWords);
    HorizontalRulesCheck->setChecked(s.HorizontalRules);
    VerticalRulesCheck->setChecked(s.VerticalRules);
    MinimiseWidthCheck->setChecked(s.MinimiseWidth);
    UpdateView();
}

void TFormAnStParametri::StoreSettings(TTextReportSettings& s) const
{
    s.PortraitWidth = portraitWidth_;
    s.LandscapeWidth = landscapeWidth_;
    s.Landscape = landscape_;
    s.FontSize = FontSizeEdit->value();
    s.Interline = InterlineEdit->value();
    s.ExtraLines = SplitCheck->isChecked() ? ExtraLinesEdit->value() : 0;
    s.CutWords = CutWordsCheck->isChecked();
    s.HorizontalRules = HorizontalRulesCheck->isChecked();
    s.VerticalRules = VerticalRulesCheck->isChecked();
    s.MinimiseWidth = MinimiseWidthCheck->isChecked();
}

void TFormAnStParametri::SetLandscape(bool landscape)
{
    landscape_ = landscape;
    UpdateView();
}

void TFormAnStParametri::UpdateView()
{
    // Blocked so that showing the stored width, possibly clamped by the spin's range, is not
    // written back.
    const QSignalBlocker block(WidthEdit);
    WidthEdit->setValue(landscape_ ? landscapeWidth_ : portraitWidth_);
    const bool split = SplitCheck->isChecked();
    // A ticked box always means at least one extra line.
    if (split && ExtraLinesEdit->value() <= 0)
        ExtraLinesEdit->setValue(1);
    ExtraLinesEdit->setVisible(split);
    ExtraLinesLabel->setVisible(split);
    CutWordsCheck->setVisible(split);
    SheetButton->setText(landscape_ ? QStringLiteral("Foglio Orizzontale") : QStringLiteral("Foglio Verticale"));
}

void TFormAnStParametri::SheetOrPrinterSetup()
{
    QPrinter& printer = reportdialogs::ReportPrinter();
    reportdialogs::RunPrinterSetup(this, printer);
    // The orientation follows the printer at once, even when the window is then cancelled.
    TextReportSettings.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    SetLandscape(TextReportSettings.Landscape);
}

void TFormAnStParametri::InvertColumnList()
{
    if (ColumnList->count() == 0)
        return;
    // If the first item is ticked all become unticked, otherwise all become ticked.
    const Qt::CheckState state = ColumnList->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < ColumnList->count(); ++i)
        ColumnList->item(i)->setCheckState(state);
}

bool TFormAnStParametri::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the label inverts the list; the event still goes on to QDialog.
    if (watched == ColumnListLabel && event->type() == QEvent::MouseButtonPress)
        InvertColumnList();
    return QDialog::eventFilter(watched, event);
}

bool ShowTextReportParameters(const GridData& grid, int firstColumn, int lastColumn, QString& columnMask,
                              bool showModeChoice)
{
    TFormAnStParametri window;
    TTextReportSettings& settings = TextReportSettings;
    // The settings are repaired before they are shown and again after they are stored.
    CheckTextReportSettings(settings);
    window.LoadSettings(settings);
    window.NextPrintGroup->setVisible(showModeChoice);
    (GridReportGraphicMode ? window.GraphicModeRadio : window.TextModeRadio)->setChecked(true);
    for (int c = 0; c < grid.ColCount(); ++c) {
        auto* item = new QListWidgetItem(TrimBlanks(grid.Cells(c, 0)), window.ColumnList);
        // A mask character decides where the mask reaches; past it, the firstColumn..lastColumn
        // range does. Mask "SN" with range 1-3 over five columns ticks 0, 2 and 3.
        const bool ticked =
            c < columnMask.size() ? columnMask.at(c) == QLatin1Char('S') : c >= firstColumn && c <= lastColumn;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    window.UpdateView();
    const bool confirmed = DialogHook::ExecModal(&window) == QDialog::Accepted;
    // Kept even on cancel, since choosing the other mode closes the window by rejecting.
    GridReportGraphicMode = window.GraphicModeRadio->isChecked();
    if (confirmed) {
        window.StoreSettings(settings);
        CheckTextReportSettings(settings);
        QString mask;
        for (int i = 0; i < window.ColumnList->count(); ++i)
            mask += window.ColumnList->item(i)->checkState() == Qt::Checked ? QLatin1Char('S') : QLatin1Char('N');
        columnMask = mask;
    }
    return confirmed;
}

bool ShowTextReportPreview(const GridData& grid, int firstColumn, int lastColumn, QString& columnMask,
                           bool showModeChoice)
{
    // True when the preview closed without Parametri or the parameters window was cancelled; false
    // when new parameters were confirmed.
    if (!TextPreviewForm().RunPreview(true))
        return true;
    return !ShowTextReportParameters(grid, firstColumn, lastColumn, columnMask, showModeChoice);
}

void ShowTextPreview()
{
    TextPreviewForm().RunPreview(false);
}

void PreviewLinesInFont(const QStringList& lines, const QFont& font)
{
    TFormAnteprimaSt& preview = TextPreviewForm();
    // The report is emptied, shown in the given font, emptied again, and the previous default font
    // put back.
    preview.ClearEditor();
    QTextDocument* document = preview.Editor->document();
    const QFont previous = document->defaultFont();
    document->setDefaultFont(font);
    preview.AppendLines(lines);
    ShowTextPreview();
    preview.ClearEditor();
    document->setDefaultFont(previous);
}

// Creates the preview window if needed and copies the grid into its own grid.
void CopyGridToTextPreview(const GridData& grid)
{
    *TextPreviewForm().StringGrid_st = grid;
}

void TFormAnteprimaSt::AppendLines(const QStringList& lines)
{
    // Lines go to the shared report document, not to whatever document the editor holds.
    TextReport().AppendLines(lines);
}

void TFormAnteprimaSt::ClearEditor()
{
    TextReport().Clear();
}
