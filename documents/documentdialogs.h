#pragma once
// The three small dialogs of the document editors: the document's parameters (price column,
// rounding codes, safety flag), the range of rows to copy or delete, and the key to sort by.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class RadioGroup;

// "Parametri elaborato". True when confirmed with "OK"; only then are the variables written.
// code1 is shown first ("Prezzi Un." / "Lunghezze"), code3 second ("Quantità" / "Pesi") and
// code2 third ("Importi" / "Numeri"). isRebar hides the price column and the safety flag.
bool ShowDocumentParameters(int& priceColumn, int& code1, int& code2, bool isRebar, bool& safetyApart, int& code3);

using RowRangeMode = int;
inline constexpr RowRangeMode RowRangeDelete = 0;
inline constexpr RowRangeMode RowRangeCopyInside = 1;    // the destination is asked
inline constexpr RowRangeMode RowRangeCopyClipboard = 2; // to the row clipboard

// "Copia righe" / "Cancella righe" of a document kind (title). On entry fromRow is the current
// row and position the row after the last filled one. True when confirmed: fromRow and toRow
// are written, and position only when "a partire dalla posizione" was chosen (otherwise it
// keeps its value: at the end). The callers check the range themselves.
bool AskRowRange(RowRangeMode mode, const QString& title, int& fromRow, int& toRow, int& position);

using SortKeyDialogKind = int;
inline constexpr SortKeyDialogKind SortKeyBill = 1;
inline constexpr SortKeyDialogKind SortKeyBook = 2;
inline constexpr SortKeyDialogKind SortKeyRebarBook = 3;

// The keys offered for a kind, the window caption and its help page.
QStringList SortKeyItems(SortKeyDialogKind kind);
QString SortKeyCaption(SortKeyDialogKind kind);
QString SortKeyHelpPage(SortKeyDialogKind kind);

// "Ordina ...": key is the index of the chosen entry when "&Ordina" was pressed with a choice,
// else -1; ascending is the state of "ordinamento crescente" in both cases.
void AskSortKey(int& key, bool& ascending, SortKeyDialogKind kind);

class TForm44 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm44(QWidget* parent = nullptr);
    void Setup(int priceColumn, int code1, int code2, bool isRebar, bool safetyApart, int code3);
    bool Confirmed() const { return confirmed_; }
    // The codes shown in Edit1, Edit2 and Edit3.
    int Code(int edit) const { return codes_[edit]; }

    RadioGroup* RadioGroup1 = nullptr; // " Nell'elaborato utilizzare il "
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // "Non applicare il ribasso alle voci sulla sicurezza"
    QPushButton* BitBtn1 = nullptr; // "OK"
    QPushButton* BitBtn2 = nullptr; // "Annulla"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCode(int edit);
    std::array<int, 3> codes_{};
    bool confirmed_ = false;
};

class TForm3 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    void Setup(RowRangeMode mode, const QString& title, int fromRow, int position);
    QString HelpPage() const { return helpPage_; }

    QGroupBox* GroupBox1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;        // "dalla"
    QSpinBox* SpinEdit2 = nullptr;        // "alla"
    QCheckBox* CheckBox1 = nullptr;       // "Tutte"
    QGroupBox* GroupBox2 = nullptr;       // " nelle righe "
    QRadioButton* RadioButton1 = nullptr; // "finali"
    QRadioButton* RadioButton2 = nullptr; // "a partire dalla posizione"
    QSpinBox* SpinEdit3 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "&OK"
    QPushButton* BitBtn2 = nullptr; // "&Annulla"
    QPushButton* BitBtn3 = nullptr; // "&Help"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AllToggled(bool on);
    QString helpPage_;
    int position_ = 0;
};

class TForm14 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm14(QWidget* parent = nullptr);
    void Setup(SortKeyDialogKind kind);
    int ChosenKey() const { return key_; }

    RadioGroup* RadioGroup1 = nullptr; // " Ordinare per ... "
    QCheckBox* CheckBox1 = nullptr;    // "ordinamento crescente"
    QPushButton* BitBtn1 = nullptr;    // "&Ordina"
    QPushButton* BitBtn2 = nullptr;    // "&Annulla"
    QPushButton* BitBtn3 = nullptr;    // "&Help"

private:
    QString helpPage_;
    int key_ = -1;
};
