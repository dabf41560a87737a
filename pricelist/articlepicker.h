#pragma once
// The article picker "Seleziona articoli" (`TFormSelezMan`): one or more articles of a slot
// chosen by word, category, marks, duplicates, the searches and the search groups. The result is
// the Selected flag of the slot's index nodes. Created once and kept for the run.
#include "pricelist/articleindex.h"
#include "pricelist/articlesearch.h"
#include "pricelist/articlesearchwindow.h"

#include "core/windowpositions.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class RadioGroup;
class StringGrid;
struct TArticleIndexNode;

bool PickArticles(bool singlePick, int slot);
bool PickArticlesByText(bool singlePick, int slot, bool search, const QString& text);
// Kinds: 1 description contains (then item code contains), 2 code begins with, 3 number begins with.
bool PickArticlesWithSearch(bool singlePick, int slot, int searchKind, const QString& text);

class TFormSelezMan : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormSelezMan(QWidget* parent = nullptr);

    // The opening; false when a preset search found nothing (the window is then not shown).
    bool Prepare(bool singlePick, int slot, int searchKind, const QString& text);
    void FillGrid(bool keepListed, bool all);
    void ShowDetails();
    void UpdateCounts();
    WordSearchSettings Settings() const;
    void ApplySettings(const WordSearchSettings& settings);
    void WordSearch(bool wholeList);
    void CategorySearch(bool wholeList);
    void DuplicateCheck(bool wholeList);
    void RowPressed(int row);
    void ToggleRow(int row, bool fromEnter);
    void RightPressed(int row);
    void OkPressed();
    void CancelPressed();
    void ToggleSelectAll();
    void ToggleShowAll();
    void AdvancedSearch();
    void MultiListSearch();
    void ChooseList();
    void GroupSearch();
    void FillCategoryFields();
    TArticleIndexNode* NodeOfRow(int row) const;
    int RowsShown() const { return int(rows_.size()); }
    bool Result() const { return result_; }
    int Slot() const { return slot_; }

    StringGrid* StringGrid2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    RadioGroup* RadioGroupRelazione = nullptr;
    RadioGroup* RadioGroupCampo = nullptr;
    QRadioButton* RadioButtonAnd = nullptr;
    QRadioButton* RadioButtonOr = nullptr;
    QRadioButton* RadioButtonFrase = nullptr;
    QCheckBox* CheckBoxNot = nullptr;
    QPushButton* ButtonFraSelezionati = nullptr;
    QPushButton* ButtonTuttoEP = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBoxTuttiDati = nullptr;
    QCheckBox* CheckBoxMinuscolo = nullptr;
    QCheckBox* CheckBoxIntera = nullptr;
    QLabel* LabelRiga = nullptr;
    QLabel* LabelSelezionati = nullptr;
    QLabel* LabelUnita = nullptr;
    QLabel* LabelQuote = nullptr;
    QLabel* LabelCategoria = nullptr;
    QLabel* LabelPrezzi = nullptr;
    QLabel* LabelArticolo = nullptr;
    QComboBox* ComboBoxCat[3] = {nullptr, nullptr, nullptr};
    QCheckBox* CheckBoxCat[3] = {nullptr, nullptr, nullptr};
    QPushButton* ButtonCatSelezionati = nullptr;
    QPushButton* ButtonCatTutto = nullptr;
    QPushButton* ButtonAggiungi = nullptr;
    QPushButton* ButtonTogli = nullptr;
    QPushButton* ButtonAggiungiTutti = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonVisSegnati = nullptr;
    QLabel* LabelSegnati = nullptr;
    RadioGroup* RadioGroupDuplicati = nullptr;
    QPushButton* ButtonDupSelezionati = nullptr;
    QPushButton* ButtonDupTutto = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonSelTutti = nullptr;
    QPushButton* ButtonVisTutti = nullptr;
    QPushButton* ButtonAvanzata = nullptr;
    QPushButton* ButtonPiuEP = nullptr;
    QPushButton* ButtonSceltaEP = nullptr;
    QPushButton* ButtonGruppi = nullptr;
    QPushButton* ButtonParametri = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonHelp = nullptr;

    WordSearchControls Words;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetColumns();
    void UpdateMarkButtons();
    bool GridKey(int key);
    void Close(bool result);
    int slot_ = ActivePriceListSlot;
    QString lastList_;
    QList<TArticleIndexNode*> rows_;
    // The index the rows were taken from, and each row's article record: a load of the index since
    // then refills their nodes, and FollowIndexReload finds the rows' articles again. False when it
    // could not and filled the grid anew: an action on a row of the grid shown before is dropped.
    ArticleIndexStamp stamp_;
    std::vector<int32_t> rowRecords_;
    bool FollowIndexReload();
    bool result_ = false;
    bool categoriesFilled_ = false;
    bool selectAllNext_ = true;
    bool showAllNext_ = true;
};

TFormSelezMan* ArticlePickerForm();
void CreateArticlePickerForm();
void FreeArticlePickerForm();
