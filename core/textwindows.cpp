/*
 * Builds the program's small text dialogs: a one-line input, a find-and-replace prompt, a
 * text-file viewer, a notepad kept in Appunti.txt in the program folder, and an RTF manual viewer
 * with zoom and printing. Here each dialog is created on the stack by a function that fills its
 * widgets, runs it modally through DialogHook::ExecModal and, where there is one, hands back the
 * outcome through a result argument, the Confirmed field or the globals InputStringConfirmed,
 * FindText and ReplaceText. The memo dialogs convert between editor text and line lists with
 * MemoLines and MemoText. The RTF viewer keeps the parsed document untouched and rebuilds a zoomed
 * copy without hidden text for display or printing.
 */
#include "core/textwindows.h"

#include "core/windowpositions.h"

#include "core/filedialogs.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "platform/figuretext.h"
#include "platform/rtfreader.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFragment>
#include <QVBoxLayout>
#include <cmath>

// InputString sets this, true only when the last input was accepted with OK. Callers read it after
// the call.
bool InputStringConfirmed = false;
// AskFindReplace sets both texts. After Cancel they hold the values passed in, not the ones typed.
QString FindText;
QString ReplaceText;

namespace {

QPushButton* MakeTextWindowButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // With autoDefault off, a focused button does not take Enter. Only a button marked with
    // setDefault, such as OK in the one-line input, answers it.
    button->setAutoDefault(false);
    return button;
}

// The bottom panel of the coloured windows: a button panel with a gradient behind the buttons.
QWidget* MakeButtonPanel(QWidget* parent, QHBoxLayout*& row)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel1n"));
    MarkButtonPanel(panel);
    auto* gradient = new GradientPanel(panel);
    gradient->setObjectName(QStringLiteral("JvGradient1"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gradient);
    // The caller receives the row laid out on the gradient and adds its buttons there. The
    // returned panel is what goes into the dialog's layout.
    row = new QHBoxLayout(gradient);
    row->setContentsMargins(8, 6, 8, 6);
    return panel;
}

// The file dialogs of the notepad: started by the working-folder rule with the program folder
// as the document folder; the chosen path, "" for Cancel.
QString AskNoteFileName(bool save)
{
    FileDialogSettings dialog;
    dialog.Filter = QStringLiteral("Note|*.txt");
    dialog.DefaultExt = QStringLiteral("txt");
    if (save) {
        PrepareSaveDialog(dialog, ProgramFolder());
        return ExecuteSaveDialog(dialog) ? dialog.FileName : QString();
    }
    PrepareOpenDialog(dialog, ProgramFolder());
    return ExecuteOpenDialog(dialog) ? dialog.FileName : QString();
}

QString NotepadPath()
{
    // The notepad file sits in the program folder. Its name is matched without regard to case, so
    // an existing file spelt differently is reused.
    return ResolveCaseInsensitive(ProgramFilePath(QStringLiteral("Appunti.txt")));
}

QLineEdit* MakeLabeledEdit(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& caption,
                           QLabel*& label)
{
    label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The buddy makes a mnemonic in the caption move focus to the edit. The label's object name is
    // the edit's name with "Label" appended.
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    return edit;
}

} // namespace

// ---- Logic ----

QStringList MemoLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Splitting gives one empty piece after a final '\n', which is dropped. "a\nb\n" gives ["a",
    // "b"], while "a\n\n" gives ["a", ""]. An empty text gives no lines, not one empty line.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString MemoText(const QStringList& lines)
{
    QString text = lines.join(QLatin1Char('\n'));
    // A final line break makes no line of its own, so a last blank line needs one more to come back.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        text += QLatin1Char('\n');
    return text;
}

bool SaveMemoLines(const QString& path, const QStringList& lines, QString* error)
{
    if (!WriteTextFileLines(path, lines, error))
        return false;
    const bool allBlank = std::all_of(lines.begin(), lines.end(), [](const QString& l) { return IsBlank(l); });
    // The file is written first and deleted only afterwards if every line is blank, an empty list
    // included. True is still returned then, so clearing the notes removes the file.
    if (allBlank)
        DeleteFileIfExists(path);
    return true;
}

void PrintTextLines(QPrinter& printer, const QStringList& lines, const QString& fontFamily)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QFont font(fontFamily);
    font.setPointSizeF(10);
    painter.setFont(font);
    // Metrics are taken for the printer, so the line height is measured in device units of the
    // page.
    const QFontMetrics metrics(font, &printer);
    const int lineHeight = metrics.lineSpacing();
    const QRect page = painter.viewport();
    int y = 0;
    for (const QString& line : lines) {
        // A page break happens only when a line already stands on the page, so a line taller than
        // the page is still drawn rather than looping on empty pages. Lines are drawn without
        // wrapping.
        if (y + lineHeight > page.height() && y > 0) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(0, y + metrics.ascent(), line);
        y += lineHeight;
    }
    painter.end();
}

void PrepareRtfDisplay(const QTextDocument& source, int zoomPercent, QTextDocument& display)
{
    display.clear();
    QTextCursor(&display).insertFragment(QTextDocumentFragment(&source));
    // The fragment carries the text and its formats. The default font is set separately, so that
    // runs without their own size scale from the same base.
    display.setDefaultFont(source.defaultFont());
    // Pictures are resources of the source document.
    for (QTextBlock b = source.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                display.addResource(QTextDocument::ImageResource, QUrl(name),
                                    source.resource(QTextDocument::ImageResource, QUrl(name)));
            }
    const double factor = zoomPercent / 100.0;
    // Runs are collected first: changing formats while walking would split the fragments.
    struct Run
    {
        int start;
        int length;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (QTextBlock b = display.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
    // From the end, so removing hidden text leaves the earlier positions as they were.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        QTextCursor c(&display);
        c.setPosition(run->start);
        c.setPosition(run->start + run->length, QTextCursor::KeepAnchor);
        if (run->format.property(RtfProperty::Hidden).toBool()) {
            // Hidden text is removed at every zoom, 100 included. Only the resizing below is
            // skipped at 100.
            c.removeSelectedText();
            continue;
        }
        if (zoomPercent == 100)
            continue;
        QTextCharFormat format = run->format;
        if (format.isImageFormat()) {
            QTextImageFormat image = format.toImageFormat();
            // Only dimensions the picture states are scaled. A zero width or height stays zero, so
            // the picture's own size is used for it.
            if (image.width() > 0)
                image.setWidth(image.width() * factor);
            if (image.height() > 0)
                image.setHeight(image.height() * factor);
            format = image;
        }
        const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                           : display.defaultFont().pointSizeF();
        // Runs without an explicit size take the default font's size. At zoom 120, a 10-point run
        // becomes 12 points and at 40 it becomes 4. The result never falls below 1 point.
        format.setFontPointSize(std::max(1.0, size * factor));
        c.setCharFormat(format);
    }
}

// ---- One-line input ----

TFormLeggiStr::TFormLeggiStr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLeggiStr"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(12, 12, 12, 4);
    LabeledEdit1 = MakeLabeledEdit(this, fields, "LabeledEdit1", QString(), LabeledEdit1Label);
    CheckBox1 = new QCheckBox(QStringLiteral("Non visualizzare il campo"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    fields->addWidget(CheckBox1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    QHBoxLayout* row = nullptr;
    Panel1n = MakeButtonPanel(this, row);
    BitBtnOK = MakeTextWindowButton(Panel1n, "BitBtnOK", QStringLiteral("OK"));
    BitBtnAnnulla = MakeTextWindowButton(Panel1n, "BitBtnAnnulla", QStringLiteral("Annulla"));
    row->addStretch();
    row->addWidget(BitBtnOK);
    row->addWidget(BitBtnAnnulla);
    layout->addWidget(Panel1n);
    // OK is the only default button, so Enter in the field accepts the dialog.
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Typing into a field marked as not shown unmarks it.
    connect(LabeledEdit1, &QLineEdit::textEdited, this, [this] {
        if (CheckBox1->isChecked())
            CheckBox1->setChecked(false);
    });
    resize(360, sizeHint().height());
    CentreOnMainWindowWhenShown(this);
    InstallInterfaceColours(this);
}

void InputString(const QString& caption, const QString& label, const QString& initialValue, bool hideBox, int fontSize,
                 QString& result)
{
    // Reset first, so a cancelled input reads as not confirmed even after an earlier confirmed
    // one.
    InputStringConfirmed = false;
    const QString initial = initialValue; // result may be the same variable
    TFormLeggiStr window(QApplication::activeWindow());
    window.setWindowTitle(caption);
    // A size of zero or below keeps the edit's normal font.
    if (fontSize > 0) {
        QFont font = window.LabeledEdit1->font();
        font.setPointSize(fontSize);
        window.LabeledEdit1->setFont(font);
    }
    window.LabeledEdit1Label->setText(label);
    window.CheckBox1->setVisible(hideBox);
    // The hidden-field marker checks the box and shows an empty field instead of the marker
    // itself. The box is checked this way even when hideBox keeps it out of sight.
    window.CheckBox1->setChecked(initial == HiddenFieldMarker);
    window.LabeledEdit1->setText(window.CheckBox1->isChecked() ? QString() : initial);
    window.LabeledEdit1->setFocus();
    if (DialogHook::ExecModal(&window) != QDialog::Accepted) {
        // Cancel gives back the initial value unchanged, the marker included.
        result = initial;
        return;
    }
    InputStringConfirmed = true;
    const QString text = TrimBlanks(window.LabeledEdit1->text());
    // A checked box and an empty field both give the marker, so with this dialog an empty answer
    // cannot be told apart from a hidden field.
    result = window.CheckBox1->isChecked() || text.isEmpty() ? HiddenFieldMarker : text;
}

// ---- Find and replace ----

TFormLegSos::TFormLegSos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLegSos"));
    setWindowTitle(QStringLiteral("Sostituisci"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(12, 12, 12, 4);
    LabeledEdit1 = MakeLabeledEdit(this, fields, "LabeledEdit1", QStringLiteral("Trova"), LabeledEdit1Label);
    LabeledEdit2 = MakeLabeledEdit(this, fields, "LabeledEdit2", QStringLiteral("Sostituisci con"), LabeledEdit2Label);
    layout->addLayout(fields);
    QHBoxLayout* row = nullptr;
    Panel1n = MakeButtonPanel(this, row);
    BitBtnSostituisci = MakeTextWindowButton(Panel1n, "BitBtnSostituisci", QStringLiteral("&Sostituisci"));
    BitBtnAnnulla = MakeTextWindowButton(Panel1n, "BitBtnAnnulla", QStringLiteral("Annulla"));
    row->addStretch();
    row->addWidget(BitBtnSostituisci);
    row->addWidget(BitBtnAnnulla);
    layout->addWidget(Panel1n);
    connect(BitBtnSostituisci, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, sizeHint().height());
    CentreOnMainWindowWhenShown(this);
    InstallInterfaceColours(this);
}

bool AskFindReplace(QString find, QString replace)
{
    // The parameters are taken by value, so passing FindText or ReplaceText themselves is fine.
    // The globals are filled before the dialog opens, which is why they keep these values after
    // Cancel.
    FindText = find;
    ReplaceText = replace;
    TFormLegSos window(QApplication::activeWindow());
    window.LabeledEdit1->setText(FindText);
    window.LabeledEdit2->setText(ReplaceText);
    window.LabeledEdit1->setFocus();
    if (DialogHook::ExecModal(&window) != QDialog::Accepted)
        return false;
    FindText = window.LabeledEdit1->text();
    ReplaceText = window.LabeledEdit2->text();
    return true;
}

// ---- Text-file viewer ----

TFormAgg::TFormAgg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAgg"));
    setWindowTitle(QStringLiteral("Aggiornamenti"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPixelSize(13);
    Memo1->setFont(courier);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    BitBtn2 = MakeTextWindowButton(this, "BitBtn2", QStringLiteral("OK"));
    BitBtn4 = MakeTextWindowButton(this, "BitBtn4", QStringLiteral("Stampa"));
    BitBtn1 = MakeTextWindowButton(this, "BitBtn1", QStringLiteral("Chiudi"));
    row->addStretch();
    row->addWidget(BitBtn2);
    row->addWidget(BitBtn4);
    row->addWidget(BitBtn1);
    layout->addLayout(row);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormAgg::Confirm);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormAgg::Print);
    resize(640, 480);
    CentreOnMainWindowWhenShown(this);
}

void TFormAgg::Confirm()
{
    if (!SaveTo.isEmpty()) {
        // Before writing, double spaces are collapsed in each edited line. The window keeps
        // showing the uncollapsed text.
        QStringList edited = MemoLines(Memo1->toPlainText());
        for (QString& line : edited)
            line = CollapseDoubleSpaces(line);
        // A text that could not be written stays in the window, to be saved again or dropped.
        QString error;
        if (!WriteTextFileLines(SaveTo, edited, &error)) {
            ReportError(error);
            return;
        }
    }
    Confirmed = true;
    accept();
}

void TFormAgg::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    if (!ExecPrintDialog(printer, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The lines are printed in the memo's current font family, which is Courier New unless
    // ShowTextFile chose the button font.
    PrintTextLines(printer, MemoLines(Memo1->toPlainText()), Memo1->font().family());
    QApplication::restoreOverrideCursor();
}

void ShowTextFile(const QString& caption, const QString& fileName, bool editable, bool printable, bool fixedPitch)
{
    TFormAgg window(QApplication::activeWindow());
    window.Confirmed = false;
    window.setWindowTitle(caption);
    QStringList lines;
    // An unreadable file shows the caption as the only line. In an editable window, OK then writes
    // that line to the file.
    if (!ReadTextFileLines(fileName, lines))
        lines = QStringList{caption};
    window.Memo1->setPlainText(MemoText(lines));
    if (!fixedPitch)
        window.Memo1->setFont(window.BitBtn1->font());
    window.BitBtn2->setVisible(editable);
    window.BitBtn4->setVisible(printable);
    window.Memo1->setReadOnly(!editable);
    // Only an editable window gets a target for Confirm. A read-only window's OK button is hidden,
    // and its Confirm would write nothing.
    window.SaveTo = editable ? fileName : QString();
    window.Memo1->setFocus();
    DialogHook::ExecModal(&window);
}

// ---- Notepad ----

TForm33::TForm33(QWidget* parent) : PositionedDialog(QStringLiteral("Form33"), parent)
{
    setWindowTitle(QStringLiteral("Modifica Dati"));
    setSizeGripEnabled(true);
    SetKeepDesignGeometryWithoutFile(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    QHBoxLayout* row = nullptr;
    Panel1n = MakeButtonPanel(this, row);
    BitBtn2n = MakeTextWindowButton(Panel1n, "BitBtn2n", QStringLiteral("OK"));
    BitBtn4n = MakeTextWindowButton(Panel1n, "BitBtn4n", QStringLiteral("Salva ..."));
    BitBtn5n = MakeTextWindowButton(Panel1n, "BitBtn5n", QStringLiteral("Copia da"));
    BitBtn3n = MakeTextWindowButton(Panel1n, "BitBtn3n", QStringLiteral("Cancella"));
    BitBtn1n = MakeTextWindowButton(Panel1n, "BitBtn1n", QStringLiteral("Annulla"));
    for (QPushButton* b : {BitBtn2n, BitBtn4n, BitBtn5n, BitBtn3n, BitBtn1n})
        row->addWidget(b);
    layout->addWidget(Panel1n);
    connect(BitBtn2n, &QPushButton::clicked, this, [this] {
        // Notes that could not be written stay in the window, unconfirmed, as the user left them.
        if (!SaveMemo(NotepadPath()))
            return;
        Confirmed = true;
        accept();
    });
    connect(BitBtn4n, &QPushButton::clicked, this, &TForm33::SaveAs);
    connect(BitBtn5n, &QPushButton::clicked, this, &TForm33::CopyFrom);
    connect(BitBtn3n, &QPushButton::clicked, this, [this] {
        // Only the editor is cleared. The file on disk changes when OK saves it, and then
        // SaveMemoLines deletes it because every line is blank.
        if (AskYesNo(QStringLiteral("Confermi cancellazione")))
            Memo1->clear();
    });
    connect(BitBtn1n, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 400);
    CentreOnMainWindowWhenShown(this);
    InstallInterfaceColours(this);
}

void TForm33::SaveAs()
{
    QString name = AskNoteFileName(true);
    if (IsBlank(name))
        return;
    // The name written is the one whose overwriting is confirmed.
    if (!ConfirmOverwrite(name))
        return;
    // SaveMemo reports any write failure itself. The notepad stays open and unconfirmed whatever
    // the outcome.
    SaveMemo(name);
}

bool TForm33::SaveMemo(const QString& path)
{
    QString error;
    if (SaveMemoLines(path, MemoLines(Memo1->toPlainText()), &error))
        return true;
    ReportError(error);
    return false;
}

void TForm33::CopyFrom()
{
    QString name = AskNoteFileName(false);
    if (IsBlank(name))
        return;
    // A chosen name without ".txt" gets it, and the file is then looked up without regard to case.
    // The editor is replaced only when the read succeeds.
    name = ResolveCaseInsensitive(AddOwnExtension(name, QStringLiteral("txt")));
    QStringList lines;
    if (ReadTextFileLines(name, lines))
        Memo1->setPlainText(MemoText(lines));
}

bool EditMemoFile()
{
    TForm33 window(QApplication::activeWindow());
    window.Confirmed = false;
    QStringList lines;
    // The result of the read is not checked. Whatever lines holds afterwards is shown.
    ReadTextFileLines(NotepadPath(), lines);
    window.Memo1->setPlainText(MemoText(lines));
    DialogHook::ExecModal(&window);
    // True only when OK wrote the notes. Cancel, closing the window or a failed write leave it
    // false.
    return window.Confirmed;
}

// ---- RTF viewer ----

TFormVisMan::TFormVisMan(QWidget* parent) : PositionedDialog(QStringLiteral("FormVisMan"), parent)
{
    setWindowTitle(QStringLiteral("Manuale programma"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    document_ = new QTextDocument(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(RichEdit1, 1);
    QHBoxLayout* row = nullptr;
    Panel1n = MakeButtonPanel(this, row);
    BitBtn2 = MakeTextWindowButton(Panel1n, "BitBtn2", QStringLiteral("Stampa"));
    Button_Ridc = MakeTextWindowButton(Panel1n, "Button_Ridc", QStringLiteral("Zoom -"));
    Button_Ingr = MakeTextWindowButton(Panel1n, "Button_Ingr", QStringLiteral("Zoom +"));
    BitBtn1 = MakeTextWindowButton(Panel1n, "BitBtn1", QStringLiteral("Chiudi"));
    row->addWidget(BitBtn2);
    row->addStretch();
    row->addWidget(Button_Ridc);
    row->addWidget(Button_Ingr);
    row->addStretch();
    row->addWidget(BitBtn1);
    layout->addWidget(Panel1n);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormVisMan::Print);
    connect(Button_Ridc, &QPushButton::clicked, this, [this] {
        // Lowers the zoom by 20 only while it is above 40: from 60, one click gives 40, and
        // further clicks do nothing. Zoom + has no upper limit.
        if (zoom_ > 40)
            SetZoom(zoom_ - 20);
    });
    connect(Button_Ingr, &QPushButton::clicked, this, [this] { SetZoom(zoom_ + 20); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    resize(700, 500);
    InstallInterfaceColours(this);
}

void TFormVisMan::LoadDocument(const QString& fileName)
{
    QFile file(fileName);
    QByteArray bytes;
    // A file that cannot be opened or is larger than RtfMaxFileSize leaves bytes empty. What
    // ReadRtf cannot parse is shown as plain text decoded from code page 1252.
    if (file.open(QIODevice::ReadOnly) && file.size() <= RtfMaxFileSize)
        bytes = file.readAll();
    if (!ReadRtf(bytes, *document_))
        document_->setPlainText(FromCp1252(bytes));
    SetZoom(zoom_);
}

void TFormVisMan::SetZoom(int percent)
{
    // Each call rebuilds the display from document_, which is never scaled, so repeated zoom steps
    // do not compound. Percentages below 1 become 1.
    zoom_ = std::max(percent, 1);
    auto* display = new QTextDocument(RichEdit1);
    PrepareRtfDisplay(*document_, zoom_, *display);
    // The editor deletes the previous display copy, its child.
    RichEdit1->setDocument(display);
}

void TFormVisMan::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    if (!ExecPrintDialog(printer, this))
        return;
    QTextDocument printed;
    // Always printed at 100%, whatever the zoom on screen, and without hidden text.
    // KeepFiguresWhole prepares pictures for the printer's pages before printing.
    PrepareRtfDisplay(*document_, 100, printed);
    KeepFiguresWhole(printed, &printer);
    printed.print(&printer);
}

void ShowRtfDocument(const QString& title, const QString& fileName, const QString& missingMessage, bool print)
{
    const QString path = ResolveCaseInsensitive(fileName);
    if (!QFileInfo::exists(path)) {
        ReportError(IsBlank(missingMessage) ? fileName + QStringLiteral(" non trovato") : missingMessage);
        return;
    }
    TFormVisMan window(QApplication::activeWindow());
    window.LoadDocument(path);
    if (IsNotBlank(title))
        window.setWindowTitle(title);
    window.BitBtn2->setVisible(print);
    window.RichEdit1->setFocus();
    DialogHook::ExecModal(&window);
}
