#pragma once
// "Modifica rapida dei dati degli articoli" (`TForm41`): one change applied to every selected
// article of a list: a price from another price, a category level, the item codes, one field
// imported from a text file keyed by code, or words replaced in the full descriptions.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class GradientPanel;
class GradientProgressBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class RadioGroup;

// Progress of a walk in percent.
using BulkProgress = std::function<void(int percent)>;

enum PriceOperation { OperationPercent = 0, OperationDivide, OperationMultiply, OperationAdd, OperationSubtract };

struct PriceChangeRequest
{
    int Source = 0; // price 1..3 as 0..2
    int Target = 1;
    PriceOperation Operation = OperationPercent;
    double Value = 0; // a percentage for OperationPercent, else the operand
};
// Every selected article but those in "%" takes price Target = price Source combined with the
// value, rounded by Target's format code. False when the files could not be opened or written.
bool ApplyPriceChange(int slot, const PriceChangeRequest& request, const BulkProgress& progress = {});

enum CategoryAction {
    CategoryCopy = 0,
    CategorySet,
    CategoryAdd,
    CategoryFromCodeStart,     // the code begins with the first word of a name
    CategoryFromCodeFirstWord, // the code's first word is the first word of a name
    CategoryFromCodeDigits     // the number in the code's first characters
};
struct CategoryChangeRequest
{
    int SourceLevel = 1; // 0 works body, 1 category, 2 sub-category
    CategoryAction Action = CategoryCopy;
    int TargetLevel = 1;
    QString SetValue;
    QString AddValue;
    int Characters = 2;
};
// The first words by which the lookups find a level's names (1..count, upper-cased), from the
// category lists of the slot; empty when the level has no name. A one-word name stands for
// itself; a blank name stays blank and matches nothing.
std::vector<QString> CategoryFirstWords(int slot, int level);
// Sets one category level of every selected article. The texts looked for and not found are
// collected, "/"-terminated, in notFound. False when the change stopped (reported).
bool ApplyCategoryChange(int slot, const CategoryChangeRequest& request, QString& notFound,
                         const BulkProgress& progress = {});

enum CodeAction { CodeInsertPrefix = 0, CodeInsertSuffix, CodeReplacePrefix, CodeReplaceCharacters };
struct CodeChangeRequest
{
    CodeAction Action = CodeInsertSuffix;
    QString From;
    QString To;
    bool Repeat = false;
};
QString ChangedCode(const QString& code, const CodeChangeRequest& request);
bool ApplyCodeChange(int slot, const CodeChangeRequest& request, const BulkProgress& progress = {});

// The fields a text file may set, in the order of the window's choice.
enum BulkImportField {
    SetUnit = 0,
    SetPrice1,
    SetPrice2,
    SetPrice3,
    SetWorksBody,
    SetCategory,
    SetSubCategory,
    SetLabour,
    SetSafety
};
struct FieldImportResult
{
    bool Started = false;
    int Lines = 0;
    int Updated = 0;
    int Total = 0;
    int Errors = 0;
};
// Reads "code value" lines and sets the field of the first selected article with that code,
// each article once; errors and, with listNotUpdated, the articles left are written to
// Appunti.txt in the program folder.
FieldImportResult ImportFieldValues(int slot, int field, const QString& fieldCaption, const QString& path,
                                    bool listNotUpdated, const BulkProgress& progress = {});

// Replaces a word or phrase in the full description of every selected article, and rebuilds
// the short description when asked.
bool ReplaceInDescriptions(int slot, const QString& find, const QString& replacement, bool rebuildShort,
                           const BulkProgress& progress = {});

// The state kept for the run.
struct BulkModificationState
{
    int Mode = 1;
    std::array<int, 5> RadioIndexes = {0, 1, 1, 1, 0};
    double LastValue = 0; // as the user typed it: a percentage stays a percentage
    int OperationKind = 0;
    QString CategoriesNotFound;
};
extern BulkModificationState BulkModification;

// The main window's "Modifica Rapida".
void BulkModifyArticles(int slot);

class TForm41 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm41(int slot, QWidget* parent = nullptr);

    void Prepare();
    void ShowSelection();
    void UpdateVisibilities();
    void UpdateApplyCaption();
    void OperationChanged();
    void ReformatValue();
    void ChoosePriceList();
    void SelectArticles();
    void ChooseImportFile();
    // "Applica" / "Modifica" / "Importa" / "Sostituisci": the change of the page shown, then the
    // window closes.
    void Apply();
    void RememberChoices();

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1n = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn2n = nullptr;
    QTabWidget* PageControl1 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    RadioGroup* RadioGroup3 = nullptr;
    RadioGroup* RadioGroup5 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    RadioGroup* RadioGroup4 = nullptr;
    RadioGroup* RadioGroup6 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit_Da = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit_A = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    RadioGroup* RadioGroup7 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    GradientPanel* Panel1n = nullptr;
    GradientProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn3n = nullptr;
    QPushButton* BitBtn5n = nullptr;
    QPushButton* BitBtn4n = nullptr;

private:
    std::array<RadioGroup*, 5> RememberedGroups() const;
    BulkProgress Progress();
    int slot_;
};
