/*
 * Runs the rich-text editor for text covers, capitolati and attachments. A single TEditorMainForm,
 * created on first use and deleted when the application quits, holds an EditorTextControl, an
 * EditorRuler above it and a format bar. OpenDocumentEditor calls PrepareSession and then shows
 * the window modally; showEvent opens the pending file, the cover, a new document or the open
 * dialog. Characters marked with RtfProperty::Protected refuse typing, deleting, cutting, pasting
 * and dropping unless AllowProtectedChanges is set, as it is while loading and replacing keys. The
 * Dati menu inserts either a key's current value or its tag, depending on the insert-keys mode.
 */
#include "attachments/documenteditor.h"

#include "attachments/datakeys.h"
#include "attachments/jobdataitems.h"
#include "core/aboutbox.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/shellopen.h"
#include "core/textwindows.h"
#include "core/windowpositions.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "platform/figuretext.h"
#include "platform/radiogroup.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

// The cover kind in use, one of the kinds of kCoverKinds (0..9 for estimates, 30..38 for
// accounting); it chooses the template file and the folder of the dialogs.
int TextCoverKind = 0;

namespace {

// A cover kind: its number, the name that goes into the template file name, and the caption shown
// in the chooser.
struct CoverKind
{
    int kind;
    const char* name;
    const char* item;
};

// ChooseCoverKind turns a list index into a kind as index or index + 30, so each group must keep
// consecutive kinds starting at 0 and at 30, in table order.
const CoverKind kCoverKinds[] = {
    {0, "Computo Estimativo", "Computo metrico estimativo"},
    {1, "Computo Quantit", "Computo delle sole quantità"},
    {2, "Sommario Computo", "Sommario del computo metrico"},
    {3, "Stima Lavori", "Stima lavori"},
    {4, "Riepilogo Categorie Computo", "Riepilogo x categorie"},
    {5, "Elenco Prezzi", "Elenco prezzi"},
    {6, "Elenco Descrittivo", "Elenco descrittivo"},
    {7, "Lista Categorie", "Lista categorie lavori"},
    {8, "Stima Categorie", "Stima categorie lavoro"},
    {9, "Quadro Comparativo", "Quadro comparativo"},
    {30, "Libretto delle Misure", "Libretto delle misure"},
    {31, "Registro di Contabilità", "Registro di contabilità"},
    {32, "Sommario del Registro", "Sommario del registro"},
    {33, "SAL Intermedio", "SAL intermedio"},
    {34, "SAL Finale", "SAL finale"},
    {35, "Certificato di Pagamento", "Certificato di pagamento"},
    {36, "Riepilogo Categorie Libretto", "Riepilogo per categorie"},
    {37, "Libretto dei Ferri", "Libretto dei ferri"},
    {38, "Lavoro in Economia", "Lavoro in Economia"},
};

// The colours of the format bar; the first entry stands for the window's own colours.
struct EditorColour
{
    const char* name;
    QColor colour;
};
// The invalid QColor of "Automatic" makes the colour boxes clear the text's own colour rather than
// set one.
const EditorColour kEditorColourTable[] = {
    {"Automatic", QColor()},           {"Black", QColor(0, 0, 0)},       {"Maroon", QColor(128, 0, 0)},
    {"Green", QColor(0, 128, 0)},      {"Olive", QColor(128, 128, 0)},   {"Navy", QColor(0, 0, 128)},
    {"Purple", QColor(128, 0, 128)},   {"Teal", QColor(0, 128, 128)},    {"Gray", QColor(128, 128, 128)},
    {"Silver", QColor(192, 192, 192)}, {"Red", QColor(255, 0, 0)},       {"Lime", QColor(0, 255, 0)},
    {"Yellow", QColor(255, 255, 0)},   {"Blue", QColor(0, 0, 255)},      {"Fuchsia", QColor(255, 0, 255)},
    {"Aqua", QColor(0, 255, 255)},     {"White", QColor(255, 255, 255)},
};

// The text after the last dot of the file name, empty when there is none.
QString Extension(const QString& path)
{
    return QFileInfo(path).suffix();
}

QString WithExtension(const QString& path, const QString& extension)
{
    // The extension is added only when the path has none: "Lavoro" with "cop" gives "Lavoro.cop",
    // while "Lavoro.rtf" stays as it is.
    return Extension(path).isEmpty() ? path + "." + extension : path;
}

// Not a static object: the window must go before the application object does.
TEditorMainForm* TheEditorForm = nullptr;

// A link as the text shows it: a web or mail address, or a file URL.
const QRegularExpression& LinkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("((?:https?|ftp|file)://[^\\s<>\"]+|mailto:[^\\s<>\"]+|www\\.[^\\s<>\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

// ---- Names, folders and filters ----

QString TextCoverKindName(int kind)
{
    // An unknown kind gives "Standard".
    for (const CoverKind& k : kCoverKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.name);
    return QStringLiteral("Standard");
}

QStringList CoverKindItems(bool accounting)
{
    QStringList items;
    // Kinds from 30 up make the accounting list and the rest the estimate list, each in table
    // order.
    for (const CoverKind& k : kCoverKinds)
        if ((k.kind >= 30) == accounting)
            items << QString::fromUtf8(k.item);
    return items;
}

QString TextCoverTemplatePath(int kind)
{
    // Example: kind 5 gives the document folder followed by "Copertina Elenco Prezzi.mco"; the
    // folder comes from CurrentDocumentFolder with a flag that is true for kinds up to 30.
    QString folder = CurrentDocumentFolder(kind <= 30);
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + "Copertina " + TextCoverKindName(kind) + ".mco";
}

QString EditorDocumentFolder(EditorMode mode, int coverKind)
{
    // The flag is true only for text covers (mode 0) of kinds up to 30; capitolati and attachments
    // always pass false.
    return CurrentDocumentFolder(mode == 0 && coverKind <= 30);
}

QString EditorDocumentExtension(EditorMode mode)
{
    // Mode 0 is covers, 1 capitolati and 2 attachments; any other mode is clamped into 0..2.
    static const char* const extensions[] = {"cop", "cap", "all"};
    return QString::fromLatin1(extensions[std::clamp(mode, 0, 2)]);
}

QString EditorTemplateExtension(EditorMode mode)
{
    static const char* const extensions[] = {"mco", "mca", "mal"};
    return QString::fromLatin1(extensions[std::clamp(mode, 0, 2)]);
}

// Each entry is "description|pattern"; templateFirst puts the template pair first. Example: mode 1
// without templateFirst gives "Capitolati (*.CAP)|*.cap|Modelli Capitol. (*.MCA)|*.mca".
QString EditorModeFilter(EditorMode mode, bool templateFirst)
{
    static const char* const documents[] = {"Copertine Elaborati (*.COP)|*.cop", "Capitolati (*.CAP)|*.cap",
                                            "Allegati (*.ALL)|*.all"};
    static const char* const templates[] = {"Modelli Copertine (*.MCO)|*.mco", "Modelli Capitol. (*.MCA)|*.mca",
                                            "Modelli Allegati (*.MAL)|*.mal"};
    const int m = std::clamp(mode, 0, 2);
    const QString document = QString::fromLatin1(documents[m]);
    const QString model = QString::fromLatin1(templates[m]);
    return templateFirst ? model + "|" + document : document + "|" + model;
}

bool IsTemplateExtension(const QString& path)
{
    // The comparison ignores letter case, so "X.MCO" counts as a template.
    const QString extension = Extension(path).toLower();
    return extension == QLatin1String("mco") || extension == QLatin1String("mca") || extension == QLatin1String("mal");
}

// ---- Small dialogs ----

bool ChooseCoverKind(int& kind)
{
    QDialog window;
    window.setObjectName(QStringLiteral("Form36"));
    window.setWindowTitle(QStringLiteral("Modelli Copertina"));
    auto* accounting = new QCheckBox(QStringLiteral("Contabilità"), &window);
    accounting->setObjectName(QStringLiteral("CheckBox1"));
    auto* group = new RadioGroup(QStringLiteral(" Elaborato "), &window);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("Annulla"), &window);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(accounting);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The box is ticked for kinds from 30 up, and the selected item is the kind's place in its
    // group: kind 33 ticks the box and selects "SAL intermedio".
    const bool ticked = kind >= 30;
    accounting->setChecked(ticked);
    group->SetItems(CoverKindItems(ticked));
    group->SetItemIndex(std::clamp(ticked ? kind - 30 : kind, 0, group->Count() - 1));
    // Switching the box rebuilds the list for the other group and selects its first item.
    QObject::connect(accounting, &QCheckBox::toggled, group, [group](bool on) {
        group->SetItems(CoverKindItems(on));
        group->SetItemIndex(0);
    });
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    // On cancel, kind is left as it was.
    if (DialogHook::ExecModal(&window) != QDialog::Accepted)
        return false;
    const int index = std::clamp(group->ItemIndex(), 0, group->Count() - 1);
    // The chosen index is clamped into the list and mapped back to a kind, with 30 added for
    // accounting.
    kind = index + (accounting->isChecked() ? 30 : 0);
    return true;
}

bool EditParagraphFormat(QTextBlockFormat& paragraph)
{
    // Indents and spacing are shown in points: 4/3 pixel each.
    constexpr qreal pixelsPerPoint = 4.0 / 3.0;
    QDialog window;
    window.setObjectName(QStringLiteral("ParagraphFormatForm"));
    window.setWindowTitle(QStringLiteral("Paragrafo"));
    auto spin = [&window](const char* name, qreal value) {
        auto* box = new QDoubleSpinBox(&window);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(-2000, 2000);
        box->setDecimals(1);
        box->setValue(value);
        return box;
    };
    auto* indents = new QGroupBox(QStringLiteral(" Rientri "), &window);
    auto* left = spin("LeftIndent", paragraph.leftMargin() / pixelsPerPoint);
    auto* right = spin("RightIndent", paragraph.rightMargin() / pixelsPerPoint);
    auto* first = spin("FirstIndent", paragraph.textIndent() / pixelsPerPoint);
    auto* indentLayout = new QFormLayout(indents);
    indentLayout->addRow(QStringLiteral("&Sinistra: "), left);
    indentLayout->addRow(QStringLiteral("&Destra: "), right);
    indentLayout->addRow(QStringLiteral("Spazio &Iniziale: "), first);
    auto* alignment = new RadioGroup(QStringLiteral(" Alineamento "), &window);
    alignment->setObjectName(QStringLiteral("Alignment"));
    alignment->SetItems({QStringLiteral("a sinistra"), QStringLiteral("a destra"), QStringLiteral("centrale")});
    const Qt::Alignment current = paragraph.alignment() & Qt::AlignHorizontal_Mask;
    // Centre selects item 2 and right or trailing selects item 1; left and justified both show as
    // item 0.
    alignment->SetItemIndex(current & Qt::AlignHCenter ? 2 : current & (Qt::AlignRight | Qt::AlignTrailing) ? 1 : 0);
    auto* spacing = new QGroupBox(QStringLiteral(" Spaziatura  "), &window);
    auto* before = spin("SpaceBefore", paragraph.topMargin() / pixelsPerPoint);
    auto* after = spin("SpaceAfter", paragraph.bottomMargin() / pixelsPerPoint);
    // A line spacing is shown only for a minimum-height line; any other kind of line height shows
    // as 0.
    const bool atLeast = paragraph.lineHeightType() == QTextBlockFormat::MinimumHeight;
    auto* line = spin("LineSpacing", atLeast ? paragraph.lineHeight() / pixelsPerPoint : 0);
    auto* spacingLayout = new QFormLayout(spacing);
    spacingLayout->addRow(QStringLiteral("&Prima: "), before);
    spacingLayout->addRow(QStringLiteral("D&opo: "), after);
    spacingLayout->addRow(QStringLiteral("&Riga: "), line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(indents);
    layout->addWidget(alignment);
    layout->addWidget(spacing);
    layout->addWidget(buttons);
    // On cancel, paragraph keeps every value it came with.
    if (DialogHook::ExecModal(&window) != QDialog::Accepted)
        return false;
    paragraph.setLeftMargin(left->value() * pixelsPerPoint);
    paragraph.setRightMargin(right->value() * pixelsPerPoint);
    paragraph.setTextIndent(first->value() * pixelsPerPoint);
    // Left and right carry AlignAbsolute so they stay left and right in a right-to-left layout;
    // the order matches the three radio items.
    static const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight | Qt::AlignAbsolute,
                                               Qt::AlignHCenter};
    paragraph.setAlignment(alignments[std::clamp(alignment->ItemIndex(), 0, 2)]);
    paragraph.setTopMargin(before->value() * pixelsPerPoint);
    paragraph.setBottomMargin(after->value() * pixelsPerPoint);
    // A positive spacing becomes a minimum line height; 0 or less goes back to single spacing.
    if (line->value() > 0)
        paragraph.setLineHeight(line->value() * pixelsPerPoint, QTextBlockFormat::MinimumHeight);
    else
        paragraph.setLineHeight(100, QTextBlockFormat::SingleHeight);
    return true;
}

// ---- The text control ----

EditorTextControl::EditorTextControl(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("Editor"));
    setAcceptRichText(true);
    setMouseTracking(true);
    // Tracking on the viewport lets mouseMoveEvent arrive without a pressed button, so the pointer
    // can change over links.
    viewport()->setMouseTracking(true);
}

bool EditorTextControl::SelectionProtected() const
{
    // While AllowProtectedChanges is set, nothing counts as protected.
    if (AllowProtectedChanges)
        return false;
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QTextCursor probe(document());
    // Each selected character is probed at position + 1 because charFormat reads the character
    // before the cursor; without a selection only the character after the caret is probed, so a
    // caret just before protected text counts as protected. Example: a selection from 4 to 7
    // probes characters 4, 5 and 6.
    for (int position = from; position <= std::max(from, to - 1); ++position) {
        // The probe is kept inside the document, whose last position is characterCount() - 1.
        probe.setPosition(std::min(position + 1, document()->characterCount() - 1));
        if (probe.charFormat().property(RtfProperty::Protected).toBool())
            return true;
        if (from == to)
            break;
    }
    return false;
}

QString EditorTextControl::LinkAt(const QPoint& position) const
{
    const QTextCursor at = cursorForPosition(position);
    const QTextBlock block = at.block();
    const int offset = at.positionInBlock();
    QRegularExpressionMatchIterator it = LinkPattern().globalMatch(block.text());
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (offset >= match.capturedStart() && offset <= match.capturedEnd()) {
            QString link = match.captured(1);
            while (!link.isEmpty() && QStringLiteral(".,;:)]").contains(link.back()))
                link.chop(1);
            return link;
        }
    }
    return QString();
}

void EditorTextControl::keyPressEvent(QKeyEvent* event)
{
    const bool deletes = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    const bool types = !event->text().isEmpty() && event->text().at(0).isPrint();
    // Only keys that would change text are edits; moves and shortcuts without text pass through
    // even on protected text.
    const bool edits = deletes || types || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste);
    // The edit is refused before QTextEdit sees it, so protected text never changes from the
    // keyboard.
    if (edits && !isReadOnly() && SelectionProtected()) {
        QApplication::beep();
        return;
    }
    // The kind of the last edit names the undo and redo entries, as UpdateEditActions shows.
    if (deletes)
        lastAction_ = QStringLiteral("cancellazione");
    else if (event->matches(QKeySequence::Cut))
        lastAction_ = QStringLiteral("taglia");
    else if (event->matches(QKeySequence::Paste))
        lastAction_ = QStringLiteral("incolla");
    else if (types || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        lastAction_ = QStringLiteral("digitazione");
    QTextEdit::keyPressEvent(event);
}

void EditorTextControl::mousePressEvent(QMouseEvent* event)
{
    // A left click on a link emits linkPressed and leaves the caret where it was.
    if (event->button() == Qt::LeftButton) {
        const QString link = LinkAt(event->position().toPoint());
        if (!link.isEmpty()) {
            emit linkPressed(link);
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void EditorTextControl::mouseMoveEvent(QMouseEvent* event)
{
    viewport()->setCursor(LinkAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QTextEdit::mouseMoveEvent(event);
}

void EditorTextControl::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL drag is accepted so that dropEvent can open a dropped file.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void EditorTextControl::dropEvent(QDropEvent* event)
{
    // Only the first local file is opened; a drop holding only other URLs is taken and does
    // nothing.
    if (event->mimeData()->hasUrls()) {
        // A dropped file is opened (only the first).
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                emit fileDropped(url.toLocalFile());
                return;
            }
        return;
    }
    // A drop into protected text is ignored.
    if (SelectionProtected()) {
        event->ignore();
        return;
    }
    lastAction_ = QStringLiteral("drag and drop");
    QTextEdit::dropEvent(event);
}

bool EditorTextControl::canInsertFromMimeData(const QMimeData* source) const
{
    // RTF and images are accepted on top of what QTextEdit takes, so that insertFromMimeData
    // handles them.
    return source->hasFormat(QStringLiteral("text/rtf")) || source->hasImage() ||
           QTextEdit::canInsertFromMimeData(source);
}

void EditorTextControl::insertFromMimeData(const QMimeData* source)
{
    if (SelectionProtected()) {
        QApplication::beep();
        return;
    }
    lastAction_ = QStringLiteral("incolla");
    // RTF is tried first; if ReadRtf fails, the image and then QTextEdit's own handling are tried.
    if (source->hasFormat(QStringLiteral("text/rtf"))) {
        QTextDocument pasted;
        if (ReadRtf(source->data(QStringLiteral("text/rtf")), pasted)) {
            textCursor().insertFragment(QTextDocumentFragment(&pasted));
            return;
        }
    }
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            // The picture is kept as PNG bytes in PictureData and PictureType, alongside the
            // resource the editor shows; the name joins the mime object's address and the document
            // length to tell pastes apart.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            const QString name = QStringLiteral("pasted:%1").arg(reinterpret_cast<quintptr>(source)) +
                                 QString::number(document()->characterCount());
            document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat format;
            format.setName(name);
            format.setWidth(image.width());
            format.setHeight(image.height());
            format.setProperty(RtfProperty::PictureData, png);
            format.setProperty(RtfProperty::PictureType, QStringLiteral("png"));
            textCursor().insertImage(format);
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

// ---- The ruler ----

namespace {

// The dotted line that follows a dragged marker down across the text.
class RulerGuide : public QWidget
{
public:
    explicit RulerGuide(QWidget* viewport) : QWidget(viewport)
    {
        setObjectName(QStringLiteral("RulerGuide"));
        // Mouse events pass through the guide to the text below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void ShowAt(int x)
    {
        // The guide is one pixel wide, as tall as the viewport, and raised above the text.
        setGeometry(x, 0, 1, parentWidget()->height());
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::WindowText));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawLine(0, 0, 0, height());
    }
};

} // namespace

EditorRuler::EditorRuler(QTextEdit* editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("Ruler"));
    // The guide lives on the editor's viewport so that it can cross the text; the markers follow
    // the paragraph at the cursor.
    setFixedHeight(22);
    guide_ = new RulerGuide(editor_->viewport());
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &EditorRuler::Refresh);
}

void EditorRuler::MoveGuide()
{
    // With no marker dragged, the guide is hidden.
    if (dragging_ < 0) {
        guide_->hide();
        return;
    }
    // The ruler's drag position is mapped through global coordinates into the viewport.
    const int x = editor_->viewport()->mapFromGlobal(mapToGlobal(QPoint(dragX_, 0))).x();
    static_cast<RulerGuide*>(guide_)->ShowAt(x);
}

void EditorRuler::Refresh()
{
    const QTextBlockFormat format = editor_->textCursor().blockFormat();
    left_ = format.leftMargin();
    // first_ is the absolute first-line position: a left margin of 20 with an indent of -10 puts
    // it at 10.
    first_ = format.leftMargin() + format.textIndent();
    right_ = format.rightMargin();
    update();
}

int EditorRuler::MarkerX(int marker) const
{
    // Positions count from the viewport's left plus the document margin. Example: viewport x 2,
    // margin 4 and width 600 give a text width of 592, so a right margin of 10 puts the right
    // marker at 6 + 592 - 10 = 588.
    const int origin = editor_->viewport()->x() + static_cast<int>(editor_->document()->documentMargin());
    const int width = editor_->viewport()->width() - 2 * static_cast<int>(editor_->document()->documentMargin());
    switch (marker) {
    case 0:
        return origin + static_cast<int>(first_);
    case 1:
        return origin + static_cast<int>(left_);
    default:
        return origin + width - static_cast<int>(right_);
    }
}

void EditorRuler::DragMarker(int marker, int x)
{
    const int origin = editor_->viewport()->x() + static_cast<int>(editor_->document()->documentMargin());
    const int width = editor_->viewport()->width() - 2 * static_cast<int>(editor_->document()->documentMargin());
    QTextBlockFormat format = editor_->textCursor().blockFormat();
    // Positions left of the text area are clamped to 0.
    const qreal at = std::max(0, x - origin);
    if (marker == 0) {
        // The first-line marker sets the indent relative to the left margin.
        format.setTextIndent(at - format.leftMargin());
    } else if (marker == 1) {
        // The left marker carries the first-line indent with it.
        const qreal firstLine = format.leftMargin() + format.textIndent();
        // Example: left 20 and indent 10 put the first line at 30; dragging the left marker to 50
        // gives an indent of -20, so the first line stays at 30.
        format.setLeftMargin(at);
        format.setTextIndent(firstLine - at);
    } else {
        // The right margin is the distance from the text area's right edge, never below 0.
        format.setRightMargin(std::max<qreal>(0, origin + width - x));
    }
    QTextCursor cursor = editor_->textCursor();
    // setBlockFormat applies the format to every block the cursor's selection touches.
    cursor.setBlockFormat(format);
    Refresh();
}

void EditorRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int origin = editor_->viewport()->x() + static_cast<int>(editor_->document()->documentMargin());
    painter.setPen(palette().color(QPalette::WindowText));
    // A tick every half centimetre, numbered every centimetre (96 pixels an inch).
    const qreal perCentimetre = 96.0 / 2.54;
    for (int i = 0; origin + i * perCentimetre / 2 < width(); ++i) {
        const int x = origin + static_cast<int>(i * perCentimetre / 2);
        painter.drawLine(x, height() - (i % 2 == 0 ? 8 : 4), x, height());
        if (i % 2 == 0 && i > 0)
            painter.drawText(x - 10, 0, 20, 12, Qt::AlignCenter, QString::number(i / 2));
    }
    auto marker = [&](int x, bool top) {
        QPolygon triangle;
        if (top)
            triangle << QPoint(x - 4, 0) << QPoint(x + 4, 0) << QPoint(x, 6);
        else
            triangle << QPoint(x - 4, height()) << QPoint(x + 4, height()) << QPoint(x, height() - 6);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawPolygon(triangle);
    };
    // The first-line marker is drawn at the top and the left and right markers at the bottom; the
    // dragged one follows the mouse.
    marker(dragging_ == 0 ? dragX_ : MarkerX(0), true);
    marker(dragging_ == 1 ? dragX_ : MarkerX(1), false);
    marker(dragging_ == 2 ? dragX_ : MarkerX(2), false);
}

void EditorRuler::mousePressEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    // The top half can catch the first-line marker and the bottom half the left one; the right
    // marker is checked last, so it wins when both lie within 5 pixels.
    const bool top = event->position().y() < height() / 2;
    dragging_ = -1;
    for (int m : {top ? 0 : 1, 2})
        if (std::abs(MarkerX(m) - x) <= 5)
            dragging_ = m;
    dragX_ = x;
    // The guide appears only when a marker was caught.
    MoveGuide();
}

void EditorRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ < 0)
        return;
    dragX_ = event->position().toPoint().x();
    MoveGuide();
    update();
}

void EditorRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ < 0)
        return;
    // dragging_ is reset before MoveGuide, so the guide hides; the format is then set at the
    // release point.
    const int marker = std::exchange(dragging_, -1);
    MoveGuide();
    DragMarker(marker, event->position().toPoint().x());
}

// ---- The window ----

TEditorMainForm::TEditorMainForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditorMainForm"));
    setAcceptDrops(true);
    Build();
    // The document starts unmodified, so NewEditorDocument clears it without asking.
    NewEditorDocument();
}

QAction* TEditorMainForm::Action(const QString& name) const
{
    // An unknown name gives a null action.
    return actions_.value(name);
}

QAction* TEditorMainForm::KeyAction(int key) const
{
    return keyActions_.value(key);
}

QAction* TEditorMainForm::AddAction(QMenu* menu, const QString& name, const QString& caption,
                                    void (TEditorMainForm::*slot)(), const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    // Actions with a null slot are connected by the caller instead; each is also registered by
    // name for Action.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (slot != nullptr)
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    actions_.insert(name, action);
    return action;
}

QAction* TEditorMainForm::AddKeyAction(QMenu* menu, int key, const QString& caption, bool showsLabel)
{
    QAction* action = menu->addAction(caption);
    // The key goes into the action's data and its object name; labelled keys have their captions
    // filled in later by RefreshKeyMenus.
    action->setObjectName(QStringLiteral("Key%1").arg(key));
    action->setData(key);
    connect(action, &QAction::triggered, this, [this, key] { InsertDataKey(key); });
    keyActions_.insert(key, action);
    if (showsLabel)
        labelledKeys_ << key;
    return action;
}

void TEditorMainForm::Build()
{
    Editor = new EditorTextControl(this);
    // The ruler needs the editor, so the editor is made first.
    Ruler = new EditorRuler(Editor, this);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusPosition = new QLabel(this);
    StatusPosition->setObjectName(QStringLiteral("StatusPosition"));
    StatusModified = new QLabel(this);
    StatusModified->setObjectName(QStringLiteral("StatusModified"));
    StatusBar->addWidget(StatusPosition);
    StatusBar->addWidget(StatusModified);
    BuildMenus();
    BuildFormatBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(FormatBar);
    layout->addWidget(Ruler);
    layout->addWidget(Editor, 1);
    layout->addWidget(StatusBar);
    resize(760, 560);

    // Moving the caret refreshes the status line and the format bar, and changes to the selection,
    // undo, redo or clipboard refresh the edit actions.
    connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] {
        UpdateStatus();
        UpdateFormatBar();
    });
    connect(Editor, &QTextEdit::selectionChanged, this, &TEditorMainForm::UpdateEditActions);
    connect(Editor, &QTextEdit::undoAvailable, this, &TEditorMainForm::UpdateEditActions);
    connect(Editor, &QTextEdit::redoAvailable, this, &TEditorMainForm::UpdateEditActions);
    connect(Editor->document(), &QTextDocument::modificationChanged, this, &TEditorMainForm::UpdateStatus);
    connect(Editor, &EditorTextControl::linkPressed, this, &TEditorMainForm::OpenLink);
    // A dropped file is opened through LoadEditorDocument.
    connect(Editor, &EditorTextControl::fileDropped, this, [this](const QString& path) { LoadEditorDocument(path); });
    if (QClipboard* clipboard = QApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TEditorMainForm::UpdateEditActions);
}

void TEditorMainForm::BuildMenus()
{
    QMenu* file = MainMenu->addMenu(QStringLiteral("&File"));
    connect(AddAction(file, "FileNew", "&Nuovo", nullptr, QKeySequence::New), &QAction::triggered, this,
            [this] { NewEditorDocument(); });
    connect(AddAction(file, "FileOpen", "&Apri...", nullptr, QKeySequence::Open), &QAction::triggered, this,
            [this] { OpenEditorDocument(); });
    connect(AddAction(file, "FileOpenTemplate", "Apri come Modello", nullptr, QKeySequence(Qt::Key_F4)),
            &QAction::triggered, this, [this] { OpenEditorTemplate(); });
    file->addSeparator();
    connect(AddAction(file, "FileSave", "&Salva", nullptr, QKeySequence::Save), &QAction::triggered, this,
            [this] { Save(); });
    connect(AddAction(file, "FileSaveAs", "Salva &con Nome...", nullptr), &QAction::triggered, this,
            [this] { SaveAs(); });
    connect(AddAction(file, "FileSaveSelection", "Salva Selezionato...", nullptr), &QAction::triggered, this,
            [this] { SaveSelection(); });
    connect(AddAction(file, "FileSaveTemplate", "Salva come Modello", nullptr), &QAction::triggered, this,
            [this] { SaveAsTemplate(); });
    file->addSeparator();
    AddAction(file, "FilePrint", "Stampa", &TEditorMainForm::PrintDocument, QKeySequence::Print);
    file->addSeparator();
    // Esci closes the dialog, which goes through reject and its save question.
    connect(AddAction(file, "FileExit", "&Esci", nullptr), &QAction::triggered, this, &QDialog::close);

    QMenu* edit = MainMenu->addMenu(QStringLiteral("&Modifica"));
    // Undo and redo relabel the menu entries straight away.
    connect(AddAction(edit, "EditUndo", "&Annulla ", nullptr, QKeySequence::Undo), &QAction::triggered, this, [this] {
        Editor->undo();
        UpdateEditActions();
    });
    connect(AddAction(edit, "EditRedo", "&Ripristina ", nullptr, QKeySequence::Redo), &QAction::triggered, this,
            [this] {
                Editor->redo();
                UpdateEditActions();
            });
    edit->addSeparator();
    connect(AddAction(edit, "EditCut", "&Taglia", nullptr, QKeySequence::Cut), &QAction::triggered, this, [this] {
        // Cut from the menu bypasses keyPressEvent, so protection is checked here.
        if (Editor->SelectionProtected()) {
            QApplication::beep();
            return;
        }
        Editor->SetLastActionKind(QStringLiteral("taglia"));
        Editor->cut();
    });
    connect(AddAction(edit, "EditCopy", "&Copia", nullptr, QKeySequence::Copy), &QAction::triggered, Editor,
            &QTextEdit::copy);
    connect(AddAction(edit, "EditPaste", "&Incolla", nullptr, QKeySequence::Paste), &QAction::triggered, Editor,
            &QTextEdit::paste);
    AddAction(edit, "EditPasteSpecial", "Incolla &speciale...", &TEditorMainForm::PasteSpecial);
    edit->addSeparator();
    connect(AddAction(edit, "EditSelectAll", "Seleziona &tutto", nullptr, QKeySequence::SelectAll), &QAction::triggered,
            Editor, &QTextEdit::selectAll);
    edit->addSeparator();
    AddAction(edit, "EditFind", "T&rova...", &TEditorMainForm::FindText, QKeySequence::Find);
    AddAction(edit, "EditFindNext", "Trova &successivo", &TEditorMainForm::FindNext, QKeySequence(Qt::Key_F3));
    AddAction(edit, "EditReplace", "Sostit&uisci...", &TEditorMainForm::ReplaceText, QKeySequence::Replace);
    edit->addSeparator();
    AddAction(edit, "EditObjectProperties", "Proprietà &oggetto", &TEditorMainForm::ObjectProperties);

    QMenu* insert = MainMenu->addMenu(QStringLiteral("&Inserisci"));
    AddAction(insert, "InsertPicture", "&Immagine...", &TEditorMainForm::InsertPicture);

    QMenu* format = MainMenu->addMenu(QStringLiteral("F&ormato"));
    AddAction(format, "FormatFont", "Caratteri...", &TEditorMainForm::ChooseFont);
    AddAction(format, "FormatParagraph", "Paragrafo...", &TEditorMainForm::EditParagraph);
    QAction* protect = AddAction(format, "FormatProtected", "Pr&otetto", &TEditorMainForm::ToggleProtected);
    protect->setCheckable(true);
    QAction* hidden = AddAction(format, "FormatHidden", "Nascosto", &TEditorMainForm::ToggleHidden);
    hidden->setCheckable(true);

    KeysMenu = MainMenu->addMenu(QStringLiteral("&Dati"));
    KeysMenu->setObjectName(QStringLiteral("KeysMenu"));
    QMenu* general = KeysMenu->addMenu(QStringLiteral("Dati generali"));
    for (int key = 101; key <= 119; ++key)
        AddKeyAction(general, key, QString(), true);
    QMenu* contract = KeysMenu->addMenu(QStringLiteral("Dati contrattuali"));
    // Key 201 ("Tutti") and the deed keys 209..212 carry fixed captions; 202..208 show their
    // labels.
    AddKeyAction(contract, 201, QStringLiteral("Tutti"), false);
    for (int key = 202; key <= 208; ++key)
        AddKeyAction(contract, key, QString(), true);
    for (int n = 1; n <= 4; ++n)
        AddKeyAction(contract, 208 + n, QStringLiteral("Atto n. %1").arg(n), false);
    QMenu* amounts = KeysMenu->addMenu(QStringLiteral("Importi"));
    for (int key = 401; key <= 411; ++key)
        AddKeyAction(amounts, key, QString(), true);
    QMenu* various = KeysMenu->addMenu(QStringLiteral("Varie"));
    // 615 and 616 are left out here because they appear in the SAL menu.
    for (int key = 608; key <= 627; ++key)
        if (key != 615 && key != 616)
            AddKeyAction(various, key, QString(), true);
    QMenu* dates = KeysMenu->addMenu(QStringLiteral("Date"));
    for (int key = 501; key <= 509; ++key)
        AddKeyAction(dates, key, QString(), true);
    QMenu* otherDates = KeysMenu->addMenu(QStringLiteral("Altre date"));
    // Dates 1..15 are keys 701..715.
    for (int n = 1; n <= 15; ++n)
        AddKeyAction(otherDates, 700 + n, QStringLiteral("Data %1").arg(n), false);
    QMenu* sal = KeysMenu->addMenu(QStringLiteral("SAL e Certificati"));
    // SAL keys take fixed captions instead of their labels.
    const std::pair<int, const char*> salItems[] = {
        {601, "Numero SAL"},          {602, "Data SAL"},        {603, "Importo SAL"},       {604, "Data certificato"},
        {605, "Importo certificato"}, {606, "Numero Libretto"}, {607, "Importo sicurezza"}, {615, "% Mano d'opera"},
        {616, "% Mano d'opera imp."},
    };
    for (const auto& [key, caption] : salItems)
        AddKeyAction(sal, key, QString::fromUtf8(caption), false);
    const char* const custom[] = {"Dati pers.  1-15", "Dati pers. 16-30", "Dati pers. 31-45", "Dati pers. 46-60"};
    for (int group = 0; group < 4; ++group) {
        QMenu* menu = KeysMenu->addMenu(QString::fromLatin1(custom[group]));
        // The custom fields 901..960 are split into four menus of fifteen keys each.
        for (int key = 901 + group * 15; key <= 915 + group * 15; ++key)
            AddKeyAction(menu, key, QString(), true);
    }
    QMenu* studio = KeysMenu->addMenu(QStringLiteral("Dati Studio"));
    AddKeyAction(studio, 801, QStringLiteral("Nome"), false);
    for (int n = 2; n <= 8; ++n)
        AddKeyAction(studio, 800 + n, QStringLiteral("riga %1").arg(n), false);
    QuestionsMenu = KeysMenu->addMenu(QStringLiteral("Domande aggiuntive"));
    QuestionsMenu->setObjectName(QStringLiteral("QuestionsMenu"));
    // The question keys show the question texts, which RefreshQuestionMenus renews.
    for (int key = 301; key <= 320; ++key)
        AddKeyAction(QuestionsMenu, key, QString(), true);
    QMenu* economy = KeysMenu->addMenu(QStringLiteral("Lavoro in Economia"));
    AddKeyAction(economy, 831, QStringLiteral("Totale"), false);
    AddKeyAction(economy, 832, QStringLiteral("Dal"), false);
    AddKeyAction(economy, 833, QStringLiteral("Al"), false);

    QMenu* utilities = MainMenu->addMenu(QStringLiteral("&Utilità"));
    AddAction(utilities, "KeysInsertMode", "I&nserisci Chiavi", &TEditorMainForm::ToggleInsertKeysMode);
    AddAction(utilities, "KeysReplace", "Sostituisci Chiavi", &TEditorMainForm::ReplaceKeys);
    AddAction(utilities, "KeysQuestions", "Visual. Domande", &TEditorMainForm::ShowQuestions);

    QMenu* help = MainMenu->addMenu(QStringLiteral("&?"));
    connect(AddAction(help, "HelpManual", "&Manuale", nullptr), &QAction::triggered, this, [] { ShowHtmlManual(); });
    connect(AddAction(help, "HelpAbout", "&Versione...", nullptr), &QAction::triggered, this, [] {
        TAboutBox box;
        box.setWindowTitle(QStringLiteral("-"));
        DialogHook::ExecModal(&box);
    });
}

void TEditorMainForm::BuildFormatBar()
{
    FormatBar = new QToolBar(this);
    FormatBar->setObjectName(QStringLiteral("FormatBar"));
    FontName = new QFontComboBox(FormatBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setStatusTip(QStringLiteral("Tipo di carattere"));
    FormatBar->addWidget(FontName);
    connect(FontName, &QComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat format;
        format.setFontFamilies({family});
        MergeFormat(format);
    });
    FontSize = new QSpinBox(FormatBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setStatusTip(QStringLiteral("Dimensione del carattere"));
    // The size spin box is guarded by updatingBar_, so UpdateFormatBar setting it never reformats
    // the text.
    FontSize->setRange(1, 1638);
    FormatBar->addWidget(FontSize);
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (updatingBar_)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        MergeFormat(format);
    });
    // The toggles are checkable and registered by name so that UpdateFormatBar can tick them.
    auto toggle = [this](const char* name, const QString& caption, const QString& hint,
                         std::function<void(bool)> apply) {
        QAction* action = FormatBar->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [apply](bool on) { apply(on); });
        actions_.insert(QString::fromLatin1(name), action);
    };
    toggle("FormatBold", QStringLiteral("G"), QStringLiteral("Grassetto"), [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        MergeFormat(f);
    });
    toggle("FormatItalic", QStringLiteral("C"), QStringLiteral("Corsivo"), [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        MergeFormat(f);
    });
    toggle("FormatUnderline", QStringLiteral("S"), QStringLiteral("Sottolineato"), [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        MergeFormat(f);
    });
    auto colourBox = [this](const char* name, const QString& hint, bool background) {
        auto* box = new QComboBox(FormatBar);
        box->setObjectName(QString::fromLatin1(name));
        box->setStatusTip(hint);
        for (const EditorColour& c : kEditorColourTable)
            box->addItem(QString::fromLatin1(c.name), c.colour);
        FormatBar->addWidget(box);
        connect(box, &QComboBox::activated, this, [this, box, background](int index) {
            const QColor colour = box->itemData(index).value<QColor>();
            QTextCursor cursor = Editor->textCursor();
            QTextCharFormat f;
            // A real colour is merged like any other format.
            if (colour.isValid()) {
                if (background)
                    f.setBackground(colour);
                else
                    f.setForeground(colour);
                MergeFormat(f);
                return;
            }
            // "Automatic": the window's own colour, that is no colour of the text's own.
            if (!cursor.hasSelection())
                cursor.select(QTextCursor::WordUnderCursor);
            QTextCursor walk(Editor->document());
            for (int p = cursor.selectionStart(); p < cursor.selectionEnd(); ++p) {
                walk.setPosition(p);
                walk.setPosition(p + 1, QTextCursor::KeepAnchor);
                QTextCharFormat current = walk.charFormat();
                current.clearProperty(background ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush);
                walk.setCharFormat(current);
            }
        });
        return box;
    };
    TextColour = colourBox("TextColour", QStringLiteral("Colore del testo"), false);
    BackColour = colourBox("BackColour", QStringLiteral("Colore di sfondo"), true);
    FormatBar->addSeparator();
    auto align = [this](const char* name, const QString& caption, const QString& hint, Qt::Alignment alignment) {
        QAction* action = FormatBar->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, alignment] { SetAlignment(alignment); });
        actions_.insert(QString::fromLatin1(name), action);
    };
    align("AlignLeft", QStringLiteral("Sx"), QStringLiteral("Allinea a sinistra"), Qt::AlignLeft | Qt::AlignAbsolute);
    align("AlignCenter", QStringLiteral("Ce"), QStringLiteral("Centra"), Qt::AlignHCenter);
    align("AlignRight", QStringLiteral("Dx"), QStringLiteral("Allinea a destra"), Qt::AlignRight | Qt::AlignAbsolute);
    align("AlignJustify", QStringLiteral("Gi"), QStringLiteral("Giustifica"), Qt::AlignJustify);
    toggle("FormatSuperscript", QStringLiteral("x²"), QStringLiteral("Apice"), [this](bool on) {
        QTextCharFormat f;
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
        MergeFormat(f);
    });
    toggle("FormatSubscript", QStringLiteral("x₂"), QStringLiteral("Pedice"), [this](bool on) {
        QTextCharFormat f;
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
        MergeFormat(f);
    });
    toggle("FormatBullets", QStringLiteral("•"), QStringLiteral("Elenco puntato"), [this](bool on) {
        QTextCursor cursor = Editor->textCursor();
        // Switching bullets off takes the block out of its list and clears its indent.
        if (on) {
            cursor.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = cursor.currentList()) {
            list->remove(cursor.block());
            QTextBlockFormat format = cursor.blockFormat();
            format.setIndent(0);
            cursor.setBlockFormat(format);
        }
    });
    FormatBar->addSeparator();
    // The button toggles the same mode as the Utilità menu entry.
    QAction* keysButton = FormatBar->addAction(QStringLiteral("Dati/Chiavi"));
    keysButton->setObjectName(QStringLiteral("KeysInsertModeButton"));
    keysButton->setStatusTip(QStringLiteral("Alterna l'inserimento dei dati e delle chiavi"));
    connect(keysButton, &QAction::triggered, this, &TEditorMainForm::ToggleInsertKeysMode);
}

bool TEditorMainForm::event(QEvent* event)
{
    // The dialog shows status tips in its own status bar, and an empty tip clears it; the event is
    // consumed either way.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip.isEmpty())
            StatusBar->clearMessage();
        else
            StatusBar->showMessage(tip);
        return true;
    }
    return QDialog::event(event);
}

void TEditorMainForm::MergeFormat(const QTextCharFormat& format)
{
    // Changes that come from UpdateFormatBar's own updates are ignored.
    if (updatingBar_)
        return;
    QTextCursor cursor = Editor->textCursor();
    // Without a selection, the word under the cursor is formatted; the current format also
    // changes, so the next typed text gets the format too.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    Editor->mergeCurrentCharFormat(format);
    Editor->setFocus();
}

void TEditorMainForm::SetAlignment(Qt::Alignment alignment)
{
    Editor->setAlignment(alignment);
    UpdateFormatBar();
}

void TEditorMainForm::UpdateFormatBar()
{
    updatingBar_ = true;
    const QTextCharFormat format = Editor->currentCharFormat();
    const QFont font = format.font();
    FontName->setCurrentFont(font);
    // A font without a point size (one set in pixels) shows as 12.
    FontSize->setValue(std::max(1, static_cast<int>(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : 12))));
    Action("FormatBold")->setChecked(font.bold());
    Action("FormatItalic")->setChecked(font.italic());
    Action("FormatUnderline")->setChecked(font.underline());
    Action("FormatSuperscript")->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    Action("FormatSubscript")->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);
    Action("FormatProtected")->setChecked(format.property(RtfProperty::Protected).toBool());
    Action("FormatHidden")->setChecked(format.property(RtfProperty::Hidden).toBool());
    Action("FormatBullets")->setChecked(Editor->textCursor().currentList() != nullptr);
    const Qt::Alignment alignment = Editor->alignment() & Qt::AlignHorizontal_Mask;
    Action("AlignJustify")->setChecked(alignment & Qt::AlignJustify);
    Action("AlignCenter")->setChecked(alignment & Qt::AlignHCenter);
    Action("AlignRight")->setChecked((alignment & (Qt::AlignRight | Qt::AlignTrailing)) != 0);
    // Left is ticked when no other alignment is.
    Action("AlignLeft")
        ->setChecked(!(alignment & (Qt::AlignJustify | Qt::AlignHCenter | Qt::AlignRight | Qt::AlignTrailing)));
    updatingBar_ = false;
}

void TEditorMainForm::UpdateEditActions()
{
    // Undo and redo both show the kind of the last edit, and only while there is something to undo
    // or redo.
    const QString undoKind = Editor->document()->isUndoAvailable() ? Editor->LastActionKind() : QString();
    Action("EditUndo")->setText("&Annulla " + undoKind);
    Action("EditUndo")->setEnabled(Editor->document()->isUndoAvailable());
    Action("EditRedo")
        ->setText("&Ripristina " + (Editor->document()->isRedoAvailable() ? Editor->LastActionKind() : QString()));
    Action("EditRedo")->setEnabled(Editor->document()->isRedoAvailable());
    const bool selection = Editor->textCursor().hasSelection();
    Action("EditCut")->setEnabled(selection);
    Action("EditCopy")->setEnabled(selection);
    Action("EditPaste")->setEnabled(Editor->canPaste());
    Action("EditPasteSpecial")->setEnabled(Editor->canPaste());
    bool object = false;
    const int position = Editor->textCursor().position();
    // Object properties are offered only when the caret lies within an "{\object" group the RTF
    // reader kept, between its start and its position.
    for (const QVariant& entry : RtfKeptGroups(*Editor->document())) {
        const QVariantMap group = entry.toMap();
        if (group.value(QStringLiteral("rtf")).toByteArray().startsWith("{\\object") &&
            position >= group.value(QStringLiteral("start")).toInt() &&
            position <= group.value(QStringLiteral("position")).toInt())
            object = true;
    }
    Action("EditObjectProperties")->setEnabled(object);
}

void TEditorMainForm::UpdateStatus()
{
    const QTextCursor cursor = Editor->textCursor();
    // Line and column are shown from 1.
    StatusPosition->setText(
        QString::asprintf("Line: %3d  Col: %3d", cursor.blockNumber() + 1, cursor.positionInBlock() + 1));
    StatusModified->setText(Editor->document()->isModified() ? QStringLiteral("Modificato") : QString());
}

void TEditorMainForm::UpdateCaption()
{
    // The title shows only the file name, without its folder.
    setWindowTitle(QFileInfo(documentName_).fileName() + " - " + QApplication::applicationDisplayName());
}

void TEditorMainForm::SetDocumentName(const QString& name)
{
    documentName_ = name;
    UpdateCaption();
}

void TEditorMainForm::SetEditorDialogFilters(bool templateFirst)
{
    const QString filter = EditorModeFilter(mode_, templateFirst);
    // Open adds RTF and plain text files, while save adds only RTF.
    openFilter_ = filter + "|Rich Text Files (*.RTF)|*.RTF|Files di Testo (*.TXT)|*.TXT";
    saveFilter_ = filter + "|Rich Text Files (*.RTF)|*.RTF";
    defaultExtension_ = templateFirst ? EditorTemplateExtension(mode_) : EditorDocumentExtension(mode_);
}

void TEditorMainForm::UpdateKeyModeCaptions()
{
    // The menu title names what the key menus insert now, and the utility entry names what
    // toggling would switch to.
    KeysMenu->setTitle(insertKeysMode_ ? QStringLiteral("&Chiavi") : QStringLiteral("&Dati"));
    Action("KeysInsertMode")
        ->setText(insertKeysMode_ ? QStringLiteral("I&nserisci Dati") : QStringLiteral("I&nserisci Chiavi"));
}

void TEditorMainForm::RefreshKeyMenus()
{
    // The job is read from its file once for all labels; no question is asked here.
    CurrentBookJobFromFile job;
    for (int key : labelledKeys_) {
        QString label;
        DataKeyText(job.View(), key, true, false, label);
        keyActions_.value(key)->setText(label);
    }
}

void TEditorMainForm::RefreshQuestionMenus()
{
    CurrentBookJobFromFile job;
    for (int key = 301; key <= 320; ++key) {
        QString label;
        DataKeyText(job.View(), key, true, false, label);
        keyActions_.value(key)->setText(label);
    }
    // Changed is reset because the menus now show the question texts.
    DocumentQuestions.Changed = false;
}

void TEditorMainForm::PrepareSession(const QString& fileName, EditorMode mode)
{
    // Each session starts in value mode, with no questions or answers and the mode clamped into
    // 0..2.
    insertKeysMode_ = false;
    mode_ = std::clamp(mode, 0, 2);
    pendingName_ = fileName;
    defaultExtension_ = EditorDocumentExtension(mode_);
    ClearDocumentQuestions();
    ClearDocumentAnswers();
    UpdateKeyModeCaptions();
    RefreshKeyMenus();
    savingTemplate_ = false;
}

void TEditorMainForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PlaceWindow(this, QStringLiteral("EditorMainForm"));
    SetEditorDialogFilters(false);
    // The pending name is taken once, so a later show without PrepareSession does not reopen it.
    const QString name = std::exchange(pendingName_, QString());
    // A text cover (mode 0) with a name opens the job's cover; otherwise a name is loaded as
    // given, and without one the new document or the open dialog follows NewDocumentInEditor.
    if (!name.isEmpty() && mode_ == 0)
        OpenTextCover(name);
    else if (!name.isEmpty())
        LoadEditorDocument(name);
    else if (NewDocumentInEditor)
        NewEditorDocument();
    else
        OpenEditorDocument();
    UpdateStatus();
    UpdateEditActions();
    UpdateFormatBar();
    Ruler->Refresh();
}

bool TEditorMainForm::ConfirmDiscard()
{
    if (!Editor->document()->isModified())
        return true;
    // No discards the changes, Yes returns whether the save succeeded, and any other answer
    // cancels.
    const QuestionAnswer answer =
        AskQuestion(QStringLiteral("Attenzione"), QStringLiteral("Salvare le modifiche"), false, true);
    if (answer == AnswerNo)
        return true;
    if (answer == AnswerYes)
        return Save();
    return false;
}

void TEditorMainForm::reject()
{
    // Closing by any way (the close box, Escape, "Esci") comes here.
    if (!ConfirmDiscard())
        return;
    // Still modified: the user chose not to save. What was not saved does not wait in the window
    // for the next opening: the document goes back to its file, or to an empty one.
    if (Editor->document()->isModified())
        DiscardChanges();
    SaveWindowPosition(this, QStringLiteral("EditorMainForm"), WindowFrameGeometry(this));
    QDialog::reject();
}

void TEditorMainForm::DiscardChanges()
{
    // The unnamed document, or one whose file is missing or unreadable, becomes a new empty
    // document instead.
    if (documentName_ != QLatin1String("SenzaNome") && QFileInfo(documentName_).isFile() &&
        LoadEditorDocument(documentName_, false))
        return;
    ClearToNewDocument();
}

bool TEditorMainForm::NewEditorDocument()
{
    if (!ConfirmDiscard())
        return false;
    ClearToNewDocument();
    return true;
}

void TEditorMainForm::ClearToNewDocument()
{
    Editor->clear();
    // Groups kept by the RTF reader from an earlier document are dropped and their tracking starts
    // afresh.
    Editor->document()->setProperty(RtfKeptGroupsProperty, QVariant());
    TrackRtfKeptGroups(*Editor->document());
    Editor->setReadOnly(false);
    Editor->document()->setDefaultFont(Editor->font());
    Editor->setCurrentCharFormat(QTextCharFormat());
    // "SenzaNome" marks the unnamed document, which Save sends to SaveAs.
    SetDocumentName(QStringLiteral("SenzaNome"));
    Editor->document()->setModified(false);
    UpdateStatus();
}

bool TEditorMainForm::OpenEditorDocument()
{
    if (!ConfirmDiscard())
        return false;
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Apri");
    dialog.Filter = openFilter_;
    dialog.DefaultExt = defaultExtension_;
    PrepareOpenDialog(dialog, EditorDocumentFolder(mode_, TextCoverKind));
    if (!ExecuteOpenDialog(dialog))
        return false;
    // After a new document is loaded, its answers are cleared and the question menus relabelled.
    LoadEditorDocument(dialog.FileName, false);
    ClearDocumentAnswers();
    RefreshQuestionMenus();
    return true;
}

bool TEditorMainForm::LoadEditorDocument(const QString& path, bool ask)
{
    if (ask && !ConfirmDiscard())
        return false;
    // A file taken only in part would be saved cut over itself: it is refused whole.
    QByteArray bytes;
    const bool exists = QFileInfo::exists(path);
    QString error;
    // A read error is reported and the document already in the window stays as it was.
    if (exists && !ReadRtfFileBytes(path, bytes, &error)) {
        ReportError(error);
        return false;
    }
    Editor->setReadOnly(false);
    // Loading may fill protected text, so protection is lifted for the load.
    Editor->AllowProtectedChanges = true;
    QTextDocument* document = Editor->document();
    if (exists) {
        // Text that does not look like RTF is read as plain Windows-1252 text.
        if (LooksLikeRtf(bytes)) {
            ReadRtf(bytes, *document);
        } else {
            document->setProperty(RtfKeptGroupsProperty, QVariant());
            TrackRtfKeptGroups(*document);
            Editor->setPlainText(FromCp1252(bytes));
        }
    } else {
        // A missing file gives an empty document carrying that name, which is how a new cover
        // starts.
        document->setProperty(RtfKeptGroupsProperty, QVariant());
        TrackRtfKeptGroups(*document);
        Editor->clear();
    }
    Editor->AllowProtectedChanges = false;
    // The load cannot be undone, and the document starts unmodified.
    document->clearUndoRedoStacks();
    Editor->SetLastActionKind(QString());
    SetDocumentName(path);
    document->setModified(false);
    UpdateStatus();
    UpdateEditActions();
    return true;
}

void TEditorMainForm::OpenTextCover(const QString& name)
{
    // The job's cover however the document was reached ("LAVORO" is Lavoro and has Lavoro.cop),
    // never another document's; a new one takes the spelling of the job's files.
    const QString cover = ResolveJobFile(name + ".cop");
    if (QFile::exists(cover)) {
        LoadEditorDocument(cover, false);
        return;
    }
    // No cover yet: the kind's template, named after the cover so that saving writes the cover.
    const QString model = TextCoverTemplatePath(TextCoverKind);
    // The template, or an empty document when there is none, is loaded and then renamed to the
    // cover, so that Save writes the cover and never the template.
    LoadEditorDocument(QFile::exists(model) ? model : cover, false);
    SetDocumentName(cover);
}

bool TEditorMainForm::OpenEditorTemplate()
{
    if (mode_ != 0) {
        // The template filter stays first for later dialogs until the next show resets the
        // filters.
        SetEditorDialogFilters(true);
        return OpenEditorDocument();
    }
    if (!ConfirmDiscard())
        return false;
    if (!ChooseCoverKind(TextCoverKind))
        return false;
    LoadEditorDocument(TextCoverTemplatePath(TextCoverKind), false);
    // A template is always opened editable.
    Editor->setReadOnly(false);
    return true;
}

bool TEditorMainForm::ConfirmTemplateWrite(const QString& path)
{
    // While SaveAsTemplate runs, its own choice stands and nothing more is asked.
    if (savingTemplate_)
        return true;
    if (IsTemplateExtension(path))
        return AskYesNo(QStringLiteral("Confermi scrittura Modello"));
    return true;
}

bool TEditorMainForm::WriteDocument(const QString& path)
{
    QString error;
    // A failed write is reported, and the document keeps its name and its modified state.
    if (!WriteRtfFile(path, *Editor->document(), &error)) {
        ReportError(error);
        return false;
    }
    // The document now is that file.
    SetDocumentName(path);
    Editor->document()->setModified(false);
    return true;
}

bool TEditorMainForm::Save()
{
    if (documentName_ == QLatin1String("SenzaNome"))
        return SaveAs();
    // A name without an extension gets the default one.
    const QString path = WithExtension(documentName_, defaultExtension_);
    return ConfirmTemplateWrite(path) && WriteDocument(path);
}

bool TEditorMainForm::SaveAs()
{
    QString chosen;
    // The unnamed document proposes no name.
    const QString proposed = documentName_ == QLatin1String("SenzaNome") ? QString() : documentName_;
    return AskSaveName(QStringLiteral("Salva con Nome"), proposed, chosen) && SaveEditorDocumentAs(chosen);
}

bool TEditorMainForm::AskSaveName(const QString& title, const QString& proposed, QString& chosen)
{
    FileDialogSettings dialog;
    dialog.Title = title;
    dialog.Filter = saveFilter_;
    dialog.DefaultExt = defaultExtension_;
    dialog.FileName = proposed;
    PrepareSaveDialog(dialog, EditorDocumentFolder(mode_, TextCoverKind));
    if (!ExecuteSaveDialog(dialog))
        return false;
    chosen = dialog.FileName;
    return true;
}

bool TEditorMainForm::SaveEditorDocumentAs(const QString& chosen)
{
    const QString path = WithExtension(chosen, defaultExtension_);
    // Each confirmation may stop the save, which then returns false.
    return ConfirmOverwrite(path) && ConfirmTemplateWrite(path) && WriteDocument(path);
}

bool TEditorMainForm::SaveSelection()
{
    QString chosen;
    if (!AskSaveName(QStringLiteral("Salva Selezionato"), QString(), chosen))
        return false;
    const QString path = WithExtension(chosen, defaultExtension_);
    if (!ConfirmOverwrite(path))
        return false;
    QString error;
    // Only the selection is written; the document's name and modified state stay as they were.
    if (!SaveFileAtomically(path, WriteRtfSelection(Editor->textCursor()), &error)) {
        ReportError(error);
        return false;
    }
    return true;
}

bool TEditorMainForm::SaveAsTemplate()
{
    savingTemplate_ = true;
    bool saved = false;
    if (mode_ != 0) {
        SetEditorDialogFilters(true);
        saved = SaveAs();
    } else if (ChooseCoverKind(TextCoverKind)) {
        // A text-cover template is written straight to the chosen kind's template path, with only
        // the overwrite question.
        saved = SaveEditorDocumentAs(TextCoverTemplatePath(TextCoverKind));
    }
    // The flag is reset whatever the outcome.
    savingTemplate_ = false;
    return saved;
}

void TEditorMainForm::InsertDataKey(int key)
{
    QString text;
    if (insertKeysMode_) {
        // In key mode the tag may ask the question first; a cancelled question inserts nothing.
        if (!DataKeyTag(key, text))
            return;
        if (DocumentQuestions.Changed)
            RefreshQuestionMenus();
    } else {
        DataKeyText(key, false, false, text);
    }
    // The check comes after the text is made, so a question typed for a tag is kept even when the
    // insertion is refused.
    if (Editor->isReadOnly() || Editor->SelectionProtected()) {
        QApplication::beep();
        return;
    }
    Editor->SetLastActionKind(QStringLiteral("digitazione"));
    // CR LF becomes LF, so memo lines go in as separate paragraphs.
    Editor->textCursor().insertText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TEditorMainForm::ToggleInsertKeysMode()
{
    insertKeysMode_ = !insertKeysMode_;
    UpdateKeyModeCaptions();
}

void TEditorMainForm::ReplaceKeys()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Replacing may change protected text.
    Editor->AllowProtectedChanges = true;
    const bool replaced = ReplaceKeysInDocument(*Editor->document());
    Editor->AllowProtectedChanges = false;
    QApplication::restoreOverrideCursor();
    if (!replaced)
        return;
    RefreshQuestionMenus();
    // The filled-in text must never go back over its template.
    if (IsTemplateExtension(documentName_) || IsTemplateExtension("x." + defaultExtension_)) {
        SetDocumentName(QStringLiteral("SenzaNome"));
        defaultExtension_ = EditorDocumentExtension(mode_);
    }
}

void TEditorMainForm::ShowQuestions()
{
    // The questions are re-read from the document's tags and the dialog is shown whether or not
    // any tag was found.
    CollectDocumentQuestions(*Editor->document());
    AskDocumentQuestions();
    RefreshQuestionMenus();
}

void TEditorMainForm::InsertPicture()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Immagine");
    dialog.Filter = QStringLiteral("Immagini|*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.wmf;*.emf|Tutti i file|*.*");
    PrepareOpenDialog(dialog, EditorDocumentFolder(mode_, TextCoverKind));
    if (!ExecuteOpenDialog(dialog))
        return;
    QFile file(dialog.FileName);
    // Files above RtfMaxFileSize are refused before reading.
    if (!file.open(QIODevice::ReadOnly) || file.size() > RtfMaxFileSize) {
        ReportError(QStringLiteral("Impossibile leggere l'immagine ") + dialog.FileName);
        return;
    }
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    QImage image;
    // The size is read before decoding, so a picture with a side above RtfMaxPictureSide is
    // refused without being decoded.
    if (!size.isValid() || size.width() > RtfMaxPictureSide || size.height() > RtfMaxPictureSide ||
        !reader.read(&image) || image.isNull()) {
        ReportError(QStringLiteral("Impossibile leggere l'immagine ") + dialog.FileName);
        return;
    }
    QByteArray stored = bytes;
    QString type = QStringLiteral("jpeg");
    // JPEG pictures keep their own bytes; every other picture is stored as PNG.
    if (format != "jpeg" && format != "jpg") {
        // Other pictures are stored as PNG, which every reader of the document shows.
        stored.clear();
        QBuffer out(&stored);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        type = QStringLiteral("png");
    }
    // The resource name joins the file name and the document length to tell insertions apart.
    const QString name =
        QStringLiteral("inserted:%1:%2").arg(dialog.FileName).arg(Editor->document()->characterCount());
    Editor->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat picture;
    picture.setName(name);
    picture.setWidth(image.width());
    picture.setHeight(image.height());
    picture.setProperty(RtfProperty::PictureData, stored);
    picture.setProperty(RtfProperty::PictureType, type);
    Editor->textCursor().insertImage(picture);
}

void TEditorMainForm::PrintDocument()
{
    QPrinter printer;
    if (!ExecPrintDialog(printer, this))
        return;
    printer.setDocName(documentName_);
    // A copy goes to paper, so the figures kept whole there never reach the document.
    const std::unique_ptr<QTextDocument> printed(Editor->document()->clone());
    KeepFiguresWhole(*printed, &printer);
    printed->print(&printer);
}

void TEditorMainForm::FindText()
{
    // The search text comes from the selection, or else from the last search.
    QString text = Editor->textCursor().hasSelection() ? Editor->textCursor().selectedText() : findText_;
    InputString(QStringLiteral("Trova"), QStringLiteral("Testo da cercare"), text, false, 0, text);
    // A text equal to HiddenFieldMarker is treated like a cancel.
    if (!InputStringConfirmed || text == HiddenFieldMarker)
        return;
    findText_ = text;
    // find searches forward from the caret and selects the match.
    if (!Editor->find(findText_)) {
        ShowMessageDialog(QStringLiteral("Attenzione"), QStringLiteral("Text \"%1\" not found.").arg(findText_));
    }
}

void TEditorMainForm::FindNext()
{
    // With no earlier search, the Find dialog is opened instead.
    if (findText_.isEmpty()) {
        FindText();
        return;
    }
    if (!Editor->find(findText_))
        QApplication::beep();
}

void TEditorMainForm::ReplaceText()
{
    // Replace uses the shared FindText and ReplaceText texts that AskFindReplace fills, not the
    // editor's own findText_.
    const QString initial = Editor->textCursor().hasSelection() ? Editor->textCursor().selectedText() : ::FindText;
    if (!AskFindReplace(initial, ::ReplaceText) || ::FindText.isEmpty())
        return;
    QTextCursor cursor(Editor->document());
    int count = 0;
    cursor.beginEditBlock();
    for (;;) {
        // The search starts at the document's start, and each search begins after the previous
        // match or replacement, so replaced text is never searched again.
        cursor = Editor->document()->find(::FindText, cursor);
        if (cursor.isNull())
            break;
        // A match is judged by the format before the cursor's end, that is its last character, and
        // a protected match is skipped.
        if (cursor.charFormat().property(RtfProperty::Protected).toBool())
            continue;
        cursor.insertText(::ReplaceText);
        ++count;
    }
    // All the replacements form one undo step.
    cursor.endEditBlock();
    if (count == 0)
        ShowMessageDialog(QStringLiteral("Attenzione"), QStringLiteral("Text \"%1\" not found.").arg(::FindText));
}

void TEditorMainForm::PasteSpecial()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr)
        return;
    QStringList kinds;
    if (data->hasFormat(QStringLiteral("text/rtf")))
        kinds << QStringLiteral("Testo RTF");
    if (data->hasHtml())
        kinds << QStringLiteral("Testo formattato (HTML)");
    if (data->hasText())
        kinds << QStringLiteral("Testo non formattato");
    if (data->hasImage())
        kinds << QStringLiteral("Immagine");
    // Nothing is offered when the clipboard holds none of the four kinds.
    if (kinds.isEmpty())
        return;
    QDialog window(this);
    window.setObjectName(QStringLiteral("PasteSpecialForm"));
    window.setWindowTitle(QStringLiteral("Incolla speciale"));
    auto* list = new QListWidget(&window);
    list->setObjectName(QStringLiteral("Formats"));
    list->addItems(kinds);
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (DialogHook::ExecModal(&window) != QDialog::Accepted || list->currentItem() == nullptr)
        return;
    // Protection is checked after the choice, against the selection at that moment.
    if (Editor->SelectionProtected()) {
        QApplication::beep();
        return;
    }
    const QString kind = list->currentItem()->text();
    // The chosen kind alone is copied into a fresh QMimeData; plain text is inserted directly, and
    // the other kinds go through InsertMimeData.
    QMimeData chosen;
    if (kind == QLatin1String("Testo RTF"))
        chosen.setData(QStringLiteral("text/rtf"), data->data(QStringLiteral("text/rtf")));
    else if (kind.startsWith(QLatin1String("Testo formattato")))
        chosen.setHtml(data->html());
    else if (kind == QLatin1String("Immagine"))
        chosen.setImageData(data->imageData());
    else
        chosen.setText(data->text());
    Editor->SetLastActionKind(QStringLiteral("incolla"));
    if (chosen.hasText() && !chosen.hasHtml())
        Editor->textCursor().insertText(chosen.text());
    else
        Editor->InsertMimeData(&chosen);
}

void TEditorMainForm::ObjectProperties()
{
    // An embedded object is shown by its result only; it is described, never run.
    const int position = Editor->textCursor().position();
    for (const QVariant& entry : RtfKeptGroups(*Editor->document())) {
        const QVariantMap group = entry.toMap();
        const QByteArray rtf = group.value(QStringLiteral("rtf")).toByteArray();
        // The first kept object group that contains the caret is described.
        if (!rtf.startsWith("{\\object") || position < group.value(QStringLiteral("start")).toInt() ||
            position > group.value(QStringLiteral("position")).toInt())
            continue;
        static const QRegularExpression objectClass(QStringLiteral("\\\\objclass\\s+([^}]*)\\}"));
        // The class name is taken from \objclass within the group's first 4096 bytes, and is
        // "sconosciuto" when there is none.
        const QRegularExpressionMatch match = objectClass.match(QString::fromLatin1(rtf.left(4096)));
        const QString name = match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("sconosciuto");
        ShowMessageDialog(QStringLiteral("Proprietà oggetto"),
                          QStringLiteral("Oggetto incorporato: %1 (%2 byte). L'oggetto è conservato così com'è "
                                         "e non viene aperto.")
                              .arg(name)
                              .arg(rtf.size()));
        return;
    }
}

void TEditorMainForm::ChooseFont()
{
    QFontDialog dialog(Editor->currentCharFormat().font(), this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return;
    QTextCharFormat format;
    // Only the properties set in the dialog are merged, so the others stay per character.
    format.setFont(dialog.selectedFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    MergeFormat(format);
}

void TEditorMainForm::EditParagraph()
{
    QTextBlockFormat format = Editor->textCursor().blockFormat();
    if (!EditParagraphFormat(format))
        return;
    // The format applies to every paragraph of the selection, and the ruler then shows it.
    Editor->textCursor().setBlockFormat(format);
    Ruler->Refresh();
}

void TEditorMainForm::ToggleProtected()
{
    // The new state is the opposite of the current format's, and MergeFormat is bypassed, so
    // protection can be set or removed on any text.
    const bool on = !Editor->currentCharFormat().property(RtfProperty::Protected).toBool();
    QTextCursor cursor = Editor->textCursor();
    QTextCharFormat format;
    format.setProperty(RtfProperty::Protected, on);
    cursor.mergeCharFormat(format);
    Editor->mergeCurrentCharFormat(format);
    UpdateFormatBar();
}

void TEditorMainForm::ToggleHidden()
{
    const bool on = !Editor->currentCharFormat().property(RtfProperty::Hidden).toBool();
    QTextCursor cursor = Editor->textCursor();
    QTextCharFormat format;
    format.setProperty(RtfProperty::Hidden, on);
    cursor.mergeCharFormat(format);
    Editor->mergeCurrentCharFormat(format);
    UpdateFormatBar();
}

void TEditorMainForm::OpenLink(const QString& link)
{
    QUrl url = QUrl::fromUserInput(link);
    const QString scheme = url.scheme().toLower();
    // Web and mail links open only after the user confirms.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        if (AskYesNo(QStringLiteral("Aprire il collegamento ") + url.toDisplayString() + " ?"))
            OpenWebPage(url);
        return;
    }
    const QFileInfo document(documentName_);
    // A file link is resolved against the document's folder only when the document's path is
    // absolute.
    const QString linked = scheme == QLatin1String("file")
                               ? LinkedLocalFile(link, document.isAbsolute() ? document.absolutePath() : QString())
                               : QString();
    if (!linked.isEmpty()) {
        // Judged and opened as the file the shell is handed: a link written in another case or
        // with "\" names the file found on disk, and that file is the one checked.
        const QString target = ShellTargetPath(linked);
        const QFileInfo info(target);
        if (!info.exists()) {
            ReportError(QStringLiteral("Il file del collegamento non esiste: ") + target);
            return;
        }
        // Only a file or a folder goes to the shell: a pipe keeps whoever reads it waiting for ever,
        // and a device or a socket is no document.
        if (!info.isFile() && !info.isDir()) {
            ReportError(
                QStringLiteral("Il collegamento indica una pipe, un dispositivo o un socket e non viene aperto: ") +
                target);
            return;
        }
        if (IsUnreadableProgram(target)) {
            ReportError(QStringLiteral("Il collegamento indica un file eseguibile che non si può leggere e non viene "
                                       "aperto: ") +
                        target);
            return;
        }
        // A program, launcher or script is never run from a document.
        if (IsRunnableFile(target)) {
            ReportError(QStringLiteral("Il collegamento indica un programma o uno script e non viene aperto: ") +
                        target);
            return;
        }
        if (AskYesNo(QStringLiteral("Aprire il file ") + target + " ?"))
            OpenWithShell(target);
        return;
    }
    ReportError(QStringLiteral("Collegamento non consentito: ") + link);
}

// ---- Entry routines ----

TEditorMainForm* DocumentEditorForm()
{
    if (TheEditorForm == nullptr)
        CreateDocumentEditorForm();
    return TheEditorForm;
}

void CreateDocumentEditorForm()
{
    if (TheEditorForm != nullptr)
        return;
    // The window is deleted when the application is about to quit, before the application object
    // goes.
    TheEditorForm = new TEditorMainForm;
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, TheEditorForm, &FreeDocumentEditorForm);
}

void FreeDocumentEditorForm()
{
    delete TheEditorForm;
    // The pointer is cleared so that a later call makes a new window.
    TheEditorForm = nullptr;
}

void OpenDocumentEditor(const QString& fileName, EditorMode mode)
{
    TEditorMainForm* form = DocumentEditorForm();
    // The call returns only when the modal window is closed.
    form->PrepareSession(fileName, mode);
    DialogHook::ExecModal(form);
}

void ReplaceKeysInRtfFile(EditorMode mode)
{
    const QString folder = EditorDocumentFolder(mode, TextCoverKind);
    const QString filter = QStringLiteral("Rich Text Files (*.RTF)|*.RTF");
    FileDialogSettings open;
    open.Title = QStringLiteral("Modello su cui sostituire le chiavi");
    open.Filter = filter;
    open.DefaultExt = QStringLiteral("rtf");
    PrepareOpenDialog(open, folder);
    // An empty or blank name from either dialog stops the process.
    if (!ExecuteOpenDialog(open) || open.FileName.trimmed().isEmpty())
        return;
    const QString templatePath = open.FileName;
    FileDialogSettings save;
    save.Title = QStringLiteral("Nome file su cui salvare le variazioni");
    save.Filter = filter;
    save.DefaultExt = QStringLiteral("rtf");
    PrepareSaveDialog(save, folder);
    if (!ExecuteSaveDialog(save) || save.FileName.trimmed().isEmpty())
        return;
    // The output gets ".rtf" only when it has no extension.
    const QString outputPath = WithExtension(save.FileName, QStringLiteral("rtf"));
    if (!ConfirmOverwrite(outputPath))
        return;
    // The questions are asked only when the template has a question tag, and declining them writes
    // nothing.
    if (CollectTemplateQuestions(templatePath) && !AskDocumentQuestions())
        return;
    // A template that cannot be read, or an output that cannot be written, ends the process
    // without a message.
    if (!ReplaceKeysInRtfTemplate(templatePath, outputPath))
        return;
    if (AskYesNo("Creato " + outputPath + ", vuoi aprirlo"))
        OpenWithShell(outputPath);
}
