#pragma once
// The windows of the article searches: the advanced search "Ricerca Articoli" (`TForm6`), the
// phrase scan "Ricerca frase" (`TForm7`) and the search across the price lists of a folder
// (`TFormAr_Ric`, created once and kept for the run).
#include "core/upwardcall.h"
#include "pricelist/articlesearch.h"

#include "core/windowpositions.h"

#include <QDialog>
#include <QList>

class GradientProgressBar;
class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class RadioGroup;
class StringGrid;

// The search text, relation, field and word mode shared by the picker and the search across lists.
struct WordSearchControls
{
    QComboBox* Text = nullptr; // `ComboBox1`, typed in upper case
    RadioGroup* Relation = nullptr;
    RadioGroup* Field = nullptr;
    QRadioButton* And = nullptr;
    QRadioButton* Or = nullptr;
    QRadioButton* Phrase = nullptr;

    // The text across three columns at (row, column), below it the relation, the field and the
    // three word modes in the next three rows.
    void Build(QWidget* parent, QGridLayout* layout, int row, int column);
    // Without "no (not)", which only the picker has.
    WordSearchSettings Read() const;
    void Show(const WordSearchSettings& settings);
    // "e  (and)" only with "contengono", "o  (or)" not with "sono uguali a".
    void OfferModes();
};

void ShowAdvancedArticleSearch(int slot);
int FindPhrase(const QString& phrase1, const QString& phrase2, bool ignoreCase, const QString& kind, int slot);
// True when the user chose a list with "Seleziona E.P." (then the active list).
bool ShowMultiListSearch();

class TForm6 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm6(int slot, QWidget* parent = nullptr);
    // Runs the search of the page and closes unless the phrase page found nothing.
    void Search(int page);
    void SelectAll();

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBoxParziale = nullptr;
    QLineEdit* EditDescrizione = nullptr;
    QLineEdit* EditDa = nullptr;
    QLineEdit* EditA = nullptr;
    QLineEdit* EditFrase1 = nullptr;
    QLineEdit* EditFrase2 = nullptr;
    QCheckBox* CheckBoxMaiuscolo = nullptr;
    RadioGroup* RadioGroupTipo = nullptr;
    QCheckBox* CheckBoxComputo = nullptr;
    QCheckBox* CheckBoxLibretto = nullptr;
    QPushButton* ButtonComputo = nullptr;
    QPushButton* ButtonLibretto = nullptr;
    QCheckBox* CheckBoxNot[5] = {};
    QPushButton* ButtonRicerca[5] = {};
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QPushButton* ButtonTutti = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonHelp = nullptr;

private:
    int slot_;
};

class TForm7 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
    QLabel* LabelTotali = nullptr;
    QLabel* LabelAnalizzati = nullptr;
    QLabel* LabelTrovati = nullptr;
    GradientProgressBar* Gauge1 = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonOK = nullptr;
    bool Cancelled = false;
};

class TFormAr_Ric : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormAr_Ric(QWidget* parent = nullptr);
    void Prepare();
    void FillLists();
    void RunSearch();
    void ShowRow(int row);
    void ChooseRowList();
    void ChooseFolder();
    WordSearchSettings Settings() const;
    void ApplySettings(const WordSearchSettings& settings);
    bool Chosen() const { return chosen_; }
    QString ChosenBase() const { return chosenBase_; }
    const QList<MultiListHit>& Hits() const { return hits_; }

    QComboBox* ComboBox2 = nullptr; // folder
    QPushButton* ButtonCartella = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // search text
    RadioGroup* RadioGroupRelazione = nullptr;
    RadioGroup* RadioGroupCampo = nullptr;
    QRadioButton* RadioButtonAnd = nullptr;
    QRadioButton* RadioButtonOr = nullptr;
    QRadioButton* RadioButtonFrase = nullptr;
    QPushButton* ButtonRicerca = nullptr;
    QTabWidget* PageControl1 = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QLabel* LabelTrovati = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LabelPrezzi = nullptr;
    QLabel* LabelUnita = nullptr;
    QLabel* LabelCategorie = nullptr;
    QCheckBox* CheckBoxIntera = nullptr;
    QPushButton* ButtonSelezionaEP = nullptr;
    GradientProgressBar* ProgressBar1 = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonHelp = nullptr;

    WordSearchControls Words;

private:
    QList<FolderPriceList> lists_;
    QList<MultiListHit> hits_;
    bool chosen_ = false;
    QString chosenBase_;
};

TFormAr_Ric* MultiListSearchForm();
void CreateMultiListSearchForm();
void FreeMultiListSearchForm();

// Marks the articles of the list in `slot` that the bill or book at documentPath uses, for "Usati
// nel computo" and "Usati nel libretto"; the documents read their own lines.
extern UpwardCall<void(const QString& documentPath, bool isBill, int slot)> MarkDocumentArticles;
// The path (without extension) of the program's current bill or book, which the search offers
// before the user picks another.
extern UpwardCall<QString(bool isBill)> CurrentDocumentPath;
