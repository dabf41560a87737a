#pragma once
// The rich-text document editor: text covers of printed documents (mode 0), "capitolati"
// (conditions of contract, mode 1) and attachments (mode 2) and their templates, with the data keys of datakeys.h.
// The window lives for the whole run and is shown modally by OpenDocumentEditor.
#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextEdit>

class QAction;
class QComboBox;
class QFontComboBox;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QDoubleSpinBox;
class QSpinBox;
class QStatusBar;
class QToolBar;
class QToolButton;
class RadioGroup;

using EditorMode = int; // 0 text covers, 1 "capitolati", 2 attachments

// The printed document a text cover belongs to (0..9 estimating, 30..38 accounting).
extern int TextCoverKind;
QString TextCoverKindName(int kind);
// The items of the cover kind chooser, estimating or accounting.
QStringList CoverKindItems(bool accounting);
// "Copertina " + kind name + ".mco" in the bill's folder (kinds up to 30) or the book's.
QString TextCoverTemplatePath(int kind);
// The folder the editor's dialogs start in.
QString EditorDocumentFolder(EditorMode mode, int coverKind);
QString EditorDocumentExtension(EditorMode mode);
QString EditorTemplateExtension(EditorMode mode);
// The mode's filter with the document or the template type first.
QString EditorModeFilter(EditorMode mode, bool templateFirst);
bool IsTemplateExtension(const QString& path);

// "Modelli Copertina": the kind of a text cover; false when cancelled.
bool ChooseCoverKind(int& kind);
// "Paragrafo": indents, alignment and spacing of a paragraph; false when cancelled.
bool EditParagraphFormat(class QTextBlockFormat& paragraph);

void OpenDocumentEditor(const QString& fileName, EditorMode mode);
// "Sostituisci chiavi su file .rtf": a template file copied into an output file with its keys
// replaced, then offered to the desktop's application for the file.
void ReplaceKeysInRtfFile(EditorMode mode);

// The text control: remembers the kind of the last change for the undo captions, keeps
// protected text from being changed and reports presses on links.
class EditorTextControl : public QTextEdit
{
    Q_OBJECT
public:
    explicit EditorTextControl(QWidget* parent = nullptr);
    QString LastActionKind() const { return lastAction_; }
    void SetLastActionKind(const QString& kind) { lastAction_ = kind; }
    // True when the selection (or the character at the caret) is protected text.
    bool SelectionProtected() const;
    // The link under a position of the viewport, empty when none.
    QString LinkAt(const QPoint& position) const;
    bool AllowProtectedChanges = false;
    void InsertMimeData(const QMimeData* source) { insertFromMimeData(source); }

signals:
    void linkPressed(const QString& link);
    void fileDropped(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QString lastAction_;
};

// The ruler over the text: first-line, left and right indents of the current paragraph as
// markers that can be dragged.
class EditorRuler : public QWidget
{
    Q_OBJECT
public:
    explicit EditorRuler(QTextEdit* editor, QWidget* parent = nullptr);
    void Refresh();
    // Marker positions in pixels from the text's left edge.
    qreal FirstIndent() const { return first_; }
    qreal LeftIndent() const { return left_; }
    qreal RightIndent() const { return right_; }
    // Moves a marker (0 first line, 1 left, 2 right) to an x of the ruler, as a drag ends there.
    void DragMarker(int marker, int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int MarkerX(int marker) const;
    void MoveGuide();
    QTextEdit* editor_;
    QWidget* guide_ = nullptr;
    qreal first_ = 0, left_ = 0, right_ = 0;
    int dragging_ = -1;
    int dragX_ = 0;
};

class TEditorMainForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEditorMainForm(QWidget* parent = nullptr);

    // OpenDocumentEditor's work before the window shows.
    void PrepareSession(const QString& fileName, EditorMode mode);

    EditorTextControl* Editor = nullptr;
    EditorRuler* Ruler = nullptr;
    QMenuBar* MainMenu = nullptr;
    QMenu* KeysMenu = nullptr;
    QMenu* QuestionsMenu = nullptr;
    QToolBar* FormatBar = nullptr;
    QFontComboBox* FontName = nullptr;
    QSpinBox* FontSize = nullptr;
    QComboBox* TextColour = nullptr;
    QComboBox* BackColour = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPosition = nullptr;
    QLabel* StatusModified = nullptr;

    // The actions by their names ("FileSave", "KeysReplace", ...).
    QAction* Action(const QString& name) const;
    // The item of a key in the "Chiavi" menu.
    QAction* KeyAction(int key) const;

    EditorMode Mode() const { return mode_; }
    QString DocumentName() const { return documentName_; }
    QString DefaultExtension() const { return defaultExtension_; }
    bool InsertKeysMode() const { return insertKeysMode_; }
    bool IsReadOnlyDocument() const { return Editor->isReadOnly(); }

    // The commands.
    bool NewEditorDocument();
    bool OpenEditorDocument();
    bool OpenEditorTemplate();
    // Loads a file over the current text (after asking about unsaved changes when `ask`).
    bool LoadEditorDocument(const QString& path, bool ask = true);
    void OpenTextCover(const QString& name);
    bool Save();
    bool SaveAs();
    bool SaveSelection();
    bool SaveAsTemplate();
    bool SaveEditorDocumentAs(const QString& path);
    void InsertDataKey(int key);
    void ToggleInsertKeysMode();
    void ReplaceKeys();
    void ShowQuestions();
    void InsertPicture();
    void PrintDocument();
    void FindText();
    void FindNext();
    void ReplaceText();
    void PasteSpecial();
    void ObjectProperties();
    void ChooseFont();
    void EditParagraph();
    void ToggleProtected();
    void ToggleHidden();
    void OpenLink(const QString& link);
    void RefreshKeyMenus();
    void RefreshQuestionMenus();
    void UpdateKeyModeCaptions();
    // Asks "Salvare le modifiche" when the text is modified; false when the user cancelled
    // or the save failed.
    bool ConfirmDiscard();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    // The hint of the control under the mouse takes the status bar's place while there is one.
    bool event(QEvent* event) override;

private:
    void Build();
    void BuildMenus();
    void BuildFormatBar();
    QAction* AddAction(QMenu* menu, const QString& name, const QString& caption, void (TEditorMainForm::*slot)(),
                       const QKeySequence& shortcut = QKeySequence());
    QAction* AddKeyAction(QMenu* menu, int key, const QString& caption, bool showsLabel);
    void SetEditorDialogFilters(bool templateFirst);
    // Writes the text to the file, which then names the document; false (reported) on failure.
    bool WriteDocument(const QString& path);
    void ClearToNewDocument();
    // Drops the changes the user chose not to save: the document as its file has it, or empty.
    void DiscardChanges();
    bool AskSaveName(const QString& title, const QString& proposed, QString& chosen);
    bool ConfirmTemplateWrite(const QString& path);
    void SetDocumentName(const QString& name);
    void UpdateCaption();
    void UpdateStatus();
    void UpdateEditActions();
    void UpdateFormatBar();
    void MergeFormat(const QTextCharFormat& format);
    void SetAlignment(Qt::Alignment alignment);

    EditorMode mode_ = 0;
    QString documentName_ = QStringLiteral("SenzaNome");
    QString pendingName_;
    QString defaultExtension_ = QStringLiteral("cop");
    QString openFilter_;
    QString saveFilter_;
    bool insertKeysMode_ = false;
    bool savingTemplate_ = false;
    bool updatingBar_ = false;
    QString findText_;
    QMap<QString, QAction*> actions_;
    QMap<int, QAction*> keyActions_;
    QList<int> labelledKeys_;
};

// The window of the run: created at start-up (or on first use) and freed when the application quits.
TEditorMainForm* DocumentEditorForm();
void CreateDocumentEditorForm();
void FreeDocumentEditorForm();
