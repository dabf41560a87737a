#pragma once
// The article card "Elenco Prezzi" (`TForm5`): one article of a price-list slot inserted,
// modified, viewed, deleted or confirmed after a search. Created once and kept for the run.
#include "core/windowpositions.h"
#include "pricelist/articleindex.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QToolButton;
class RadioGroup;
struct TArticleIndexNode;

enum ArticleCardMode { CardInsert = 0, CardModify = 1, CardView = 2, CardDelete = 3, CardConfirm = 4 };

extern int CardMode;
extern int CardSlot;
// The final line of the description tools, kept for the run.
extern QString CardFinalLine;

bool InsertArticle(int slot);
bool ModifyArticle(int slot);
void ViewArticle(int slot);
void ConfirmPickedArticle(int slot);
void DeleteSelectedArticles(int slot);
void PrepareNewArticle(bool keepData);
void ShowArticleInCard();
void ReadArticleFromCard();
bool SaveArticleFromCard();
bool IsArticleCardModified();

// The main window's commands on the active list: the picker first, then the card.
void ModifyArticlesCommand();
void ViewArticlesCommand();
void DeleteArticlesCommand();

// Saves `CurrentArticle` at `node` (none: a new article) in the open files of the slot. When a
// write fails, the slot's index in memory is put back as it was (a new node is dropped, a
// modified node gets its old fields) and the article buffer keeps its record numbers.
bool SaveArticleKeepingIndex(TArticleIndexNode*& node, int slot);

// Deletes one article: its index record is emptied first, so that a failure part-way leaves at
// most an unreferenced article record, never an index entry naming an emptied record.
bool DeleteArticleOfNode(TArticleIndexNode* node);

class TForm5 : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Runs the card modally in the mode on the slot (the node to show is `CurrentArticleNode`).
    void RunModal();
    void ShowArticle();
    void ReadArticle();
    bool SaveArticle();
    bool Modified() const;
    void SavePressed();
    void ShowNode(TArticleIndexNode* node);
    void MoveToPosition(int position);
    // The save question; false when the user stays ("&Annulla").
    bool AskSaveChanges();
    void UpdateSaveButton();
    void ShowCounts();
    void DeleteLoop();

    // Tools.
    void MakeShortDescriptionTool();
    void AlignMemo(QPlainTextEdit* memo);
    void FindAndReplace();
    void ContinueReplace();
    void AskFinalLine();
    void AddFinalLineAndSave();
    void EditCategories();
    void EditUnits();
    void EditParameters();
    void OpenCalculator();
    void DuplicateArticle();
    void ClearData();
    void SubCategoryEntered();

    bool Saved = false;
    bool Answered = false;
    bool Armed = false;
    TArticleIndexNode* LastShownNode = nullptr;
    bool CombosReady = false;
    QString HelpTopic;

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QLabel* Label13 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* LabelPrice[3] = {nullptr, nullptr, nullptr};
    RadioGroup* RadioGroup1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* BitBtnPrec = nullptr;
    QPushButton* BitBtnSucc = nullptr;
    QPushButton* BitBtnSalva = nullptr;
    QPushButton* BitBtnFine = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QToolButton* ToolRidotta = nullptr;
    QToolButton* ToolAllineaIntera = nullptr;
    QToolButton* ToolAllineaRidotta = nullptr;
    QToolButton* ToolSostituisci = nullptr;
    QToolButton* ToolContinua = nullptr;
    QToolButton* ToolRigaFinale = nullptr;
    QToolButton* ToolRigaFinaleSalva = nullptr;
    QToolButton* ToolCategorie = nullptr;
    QToolButton* ToolUnita = nullptr;
    QToolButton* ToolParametri = nullptr;
    QToolButton* ToolCalcolatrice = nullptr;
    QToolButton* ToolDuplica = nullptr;
    QToolButton* ToolAzzera = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCategoryCombos();
    void ReloadUnits();
    void SetCategoryField(QComboBox* combo, int level, int number);
    void UpdateKeptTextTools();
    void UpdatePriceLabels();
    void ReformatField(QLineEdit* edit, int code);
    int CategoryFieldNumber(const QComboBox* combo, bool& failed) const;
    void Finish();
    void TakeTypedSubCategory();
    // After another routine loaded the slot's index, the shown article's node is found again by
    // its record (none when the slot holds another list or lost the article); true when the index
    // was loaded.
    bool FollowIndexReload();
    ArticleIndexStamp shownStamp_;
    int32_t shownRecord_ = 0; // NoValue: the card holds a new article
    // The slot still holds the shown article's list, but its index has lost the article (a load
    // that failed leaves it empty): the card cannot save it in place, and as a new article the
    // list would hold it twice.
    bool articleMissing_ = false;
    // The card holds what a failed save could not write: the fields now equal the buffer they
    // were read into, but closing must still ask.
    bool unsavedAfterFailure_ = false;
    bool closing_ = false;
    // Text was typed into the sub-category box that neither Enter nor Tab has taken yet.
    bool subCategoryTyped_ = false;
    // The "crea descr. ridotta" choice of this opening of the card, taken from the program's.
    bool autoShortDescription_ = true;
};

TForm5* ArticleCardForm();
void CreateArticleCardForm();
void FreeArticleCardForm();
