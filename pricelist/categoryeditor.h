#pragma once
// The category-list editor "Lista Categorie": the three lists of a price-list slot edited
// together and saved together.
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class RadioGroup;
class StringGrid;

// True when the user confirmed and the lists were saved.
bool ShowCategoryListsEditor(int slot, const QString& helpTopic, int level);
// The print's column choice of the run forgotten.
void ResetCategoryEditorState();

class TForm13 : public QDialog
{
    Q_OBJECT
public:
    TForm13(int slot, const QString& helpTopic, int level, QWidget* parent = nullptr);
    bool Result() const { return result_; }
    bool Modified() const { return modified_; }
    int Level() const { return level_; }

    StringGrid* StringGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Dati"
    QWidget* TabSheet2 = nullptr; // "Preferenze"
    QLabel* Label1 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    QPushButton* ButtonCopyToClipboard = nullptr;    // "Copia in appunti"
    QPushButton* ButtonPasteFromClipboard = nullptr; // "Incolla da appunti"
    QPushButton* ButtonClearLevel = nullptr;         // "Cancella Sub-Categorie"
    QPushButton* ButtonSaveDefault = nullptr;        // "Salva in default"
    QPushButton* ButtonLoadDefault = nullptr;        // "Carica cat. di default"
    QPushButton* ButtonRemoveEmptyRows = nullptr;    // "Elim. righe vuote"
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnCopyFrom = nullptr; // "Copia da ..."
    QPushButton* BitBtnPrint = nullptr;    // "Stampa"

    // The window's routines, reachable by tests.
    void CategoryEditorLevel();
    void TakeGrid();
    QString ApplyCategoryTextCase(const QString& text) const;

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool GridKey(int key);
    // What Enter makes of a typed name, however its edit ends: "+" the name above, in the chosen case.
    void TakeCell(int col, int row);
    void LevelChosen(int index);
    void Confirm();
    void SaveDefault();
    void LoadDefault();
    void CopyFrom();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearLevel();
    void RemoveEmptyRows();
    void Print();
    void SizeColumns();
    void ShowNamesInTextCase();
    // A command over the shown names, or one that reads all three lists anew: a change marks the window.
    void ChangeNames(const std::function<void()>& change);
    void ReplaceLists(const std::function<bool()>& read);

    int slot_;
    QString helpTopic_;
    int level_ = 0;
    bool modified_ = false;
    bool result_ = false;
    bool closing_ = false;
};
