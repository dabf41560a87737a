#pragma once
// The works data window "Dati": shows and edits the works data (general fields, contract and
// deeds, dates, signatures and policy, progress statements, custom fields and notes). It is
// created once and kept for the run. Opened on a works data state (the current measurement
// book's, which every other subsystem reads) or on a state of its own, it edits a copy: only OK,
// once the file is written, puts what it shows into that state.
#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QGroupBox;
class RadioGroup;
class StringGrid;
class GridData;
struct WorksDataState;

// The works data of the document at documentPath (no extension), read from its file into data,
// or into the window's own state when data is none; amounts by amountCode. allTabs false shows
// only the general data of a bill. True when OK saved the data.
bool ShowWorksData(const QString& documentPath, WorksDataState* data, int amountCode, bool allTabs);
// The same of the current measurement book, or with allTabs false of the current bill (held
// apart unless the bill and the book share their works data file), amounts by the book's code.
bool ShowWorksData(bool allTabs);

class TForm30 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm30(QWidget* parent = nullptr);
    ~TForm30() override;

    bool ShowWorksDataModal(const QString& documentPath, WorksDataState* data, int amountCode, bool allTabs);

    // The controls by their names (labels, edits and memos of the fields are found with
    // FieldLabel/FieldEdit/FieldMemo or findChild).
    QLabel* FieldLabel(const QString& name) const { return labels_.value(name); }
    QLineEdit* FieldEdit(const QString& name) const { return edits_.value(name); }
    QPlainTextEdit* FieldMemo(const QString& name) const { return memos_.value(name); }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet[8] = {}; // 1..7
    StringGrid* StringGrid1 = nullptr;
    StringGrid* StringGrid2 = nullptr;
    StringGrid* StringGrid3 = nullptr;
    StringGrid* StringGrid4 = nullptr;
    StringGrid* StringGrid5 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QCheckBox* CheckBox[9] = {}; // 1..8
    QLabel* Label1 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label49 = nullptr;
    QPushButton* Button1n = nullptr;
    QPushButton* Button2n = nullptr;
    QWidget* Panel1n = nullptr;
    QPushButton* BitBtn2n = nullptr;  // OK
    QPushButton* BitBtn3n = nullptr;  // Annulla
    QPushButton* BitBtn1n = nullptr;  // help
    QPushButton* BitBtn6nx = nullptr; // Cancella
    QPushButton* BitBtn5n = nullptr;  // Default
    QPushButton* BitBtn4n = nullptr;  // Copia da
    QPushButton* SpeedButton1n = nullptr;
    QPushButton* SpeedButton2n = nullptr;
    QPushButton* JvXPButton5 = nullptr;
    QPushButton* JvXPButton6 = nullptr;

    int CurrentSalRow = 1;
    int LastShownTab() const { return lastTab_; }
    // The works data the window was given, or its own: what OK saves into.
    const WorksDataState& Data() const { return *target_; }
    // The copy the controls show and edit.
    const WorksDataState& Shown() const { return *data_; }
    const QString& DocumentPath() const { return documentPath_; }

    // The window's routines.
    void RefreshFromStore();
    void FillWorksDataForm();
    void TakeWorksDataForm();
    void FillSalGrid();
    void TakeSalGrid(bool& failed);
    void ShowSalSums(int n);
    void StoreSalSums(int n);
    void UpdateSalInterval(int row);
    void UpdateDateCounts();
    void ComputeNewCompletionDate();
    void UpdateFieldVisibility();
    void ClearWorksDataTab();
    void CopyWorksDataFrom();
    void CopyStudioHeader(bool onlyVisibility);
    void SaveWorksDataConfiguration(const QString& path);
    void LoadWorksDataConfiguration(const QString& path);
    void RenameField(const QString& labelName);
    void SetHeadings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    // The grids of the shown copy keep their fixed rows and columns whatever copy they show.
    void KeepGridLayout();
    QWidget* BuildGeneralTab();
    QWidget* BuildContractTab();
    QWidget* BuildDatesTab();
    QWidget* BuildVariousTab();
    QWidget* BuildSalTab();
    QWidget* BuildCustomTab();
    QWidget* BuildNotesTab();
    void AddField(class QGridLayout* layout, int row, int column, const QString& labelName, const QString& valueName);
    QLineEdit* MakeEdit(const QString& name, QWidget* parent = nullptr);
    void EditFinished(QLineEdit* edit, bool typed);
    // What Enter makes of a field, however it is left (byKey: Enter or Tab): its text in its
    // format, and the figures computed from it.
    void TakeEdit(QLineEdit* edit, bool byKey);
    // A field or cell left for "Annulla", or as the window closes, is not taken: what it holds is
    // being thrown away, and a message about it would swallow the press that cancels.
    bool LeftForCancel() const;
    // The new completion date from the completion date, the extension and the suspension; false,
    // with what "Calcola" tells, when one of them does not read (noCompletionDate: the date).
    bool NewCompletionDate(QString& date, QString& error, bool& noCompletionDate) const;
    // The new completion date follows its figures as they are typed: worked out when they all
    // read; tellBadDays: a day count that does not read is told.
    void FollowCompletionFigures(bool tellBadDays);
    // The net amount of a statement from its gross and safety figures and the auction variation,
    // as shown; a figure that does not read leaves the net as it is.
    void ShowSalNet(int row);
    void ShowSalNets();
    bool GridKey(StringGrid* grid, int key);
    // What Enter makes of a typed cell, however its edit ends: "+" the text above, a date or an
    // amount in its format, the SAL intervals after a SAL date. Taking a cell twice changes nothing.
    void TakeCell(StringGrid* grid, int col, int row);
    void SalCellSelected(int col, int row);
    void LayoutColumns();
    void SetLabelText(QLabel* label, const QString& text);
    void Ok();
    void AskClear();
    void AskDefaults();
    void SaveConfiguration();
    void LoadConfiguration();
    void RenameCustomField();

    QMap<QString, QLabel*> labels_;
    QMap<QString, QLineEdit*> edits_;
    QMap<QString, QPlainTextEdit*> memos_;
    GridData* deedsData_ = nullptr;
    GridData* salData_ = nullptr;
    GridData* sumsData_ = nullptr;
    int lastTab_ = 1;
    bool firstShow_ = true;
    bool saved_ = false;
    QString documentPath_; // the document whose works data the window shows
    int amountCode_ = 12;
    std::unique_ptr<WorksDataState> ownData_;
    WorksDataState* target_ = nullptr;
    // The copy the controls show and edit; "Annulla" leaves the target as the file has it.
    std::unique_ptr<WorksDataState> shownData_;
    WorksDataState* data_ = nullptr;
    int layoutWidth_ = -1;
    bool refreshing_ = false;
};

// The window of the run (created on first use when start-up has not created it).
TForm30* WorksDataForm();
void CreateWorksDataForm();
void FreeWorksDataForm();
