#pragma once
#include "core/numberformat.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;

// A format code in words, as shown beside every rounding setting ('Decimale/due cifre/sempre').
QString DescribeFormatCode(FormatCode code);
// The small window in which the user changes a code: the new code after "OK", else the given one.
FormatCode EditFormatCode(const QString& title, FormatCode code);

// What the window shows for a code, and the code it makes of it.
struct FormatCodeChoices
{
    bool useDecimals = false;
    int wholeIndex = 0;                     // "Senza punti migliaia" .. "Migliaia", 5 "Altro"
    QString multiple = QStringLiteral("1"); // the field "Arrotondare esattamente di"
    int digitsIndex = 0;                    // "uno", "due ", "tre  ", "quattro", "sei"
    int displayIndex = 0;                   // in the display list of those digits
    int displayCount = 4;                   // entries of the display list
};
FormatCodeChoices FormatCodeToChoices(FormatCode code);
// The entries of " Visualizzare le cifre decimali " for a digits index.
QStringList DecimalDisplayItems(int digitsIndex);
// The code of the choices. With "Altro" the field is read with the message of a wrong number
// on when showErrors (0 for a text that is no number); multipleOk tells whether it is a
// whole multiple of at least 2, the only ones the window accepts.
FormatCode ChoicesToFormatCode(const FormatCodeChoices& choices, bool showErrors, bool* multipleOk = nullptr);

class TForm43 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm43(QWidget* parent = nullptr);
    void Setup(const QString& title, FormatCode code);
    FormatCode CurrentCode(bool showErrors, bool* multipleOk = nullptr) const;
    FormatCode Result() const { return result_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;      // "Interi"
    QWidget* TabSheet2 = nullptr;      // "Decimali"
    RadioGroup* RadioGroup1 = nullptr; // whole-number choices
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;        // "Arrotondare esattamente di"
    RadioGroup* RadioGroup2 = nullptr; // " Cifre "
    RadioGroup* RadioGroup3 = nullptr; // " Visualizzare le cifre decimali "
    QCheckBox* CheckBox1 = nullptr;    // "Utilizza i decimali"
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr; // the example number
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;     // the example written with the code
    QPushButton* BitBtn1 = nullptr; // "OK"
    QPushButton* BitBtn2 = nullptr; // "Annulla"
    QPushButton* BitBtn3 = nullptr; // "&Help"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormatCodeChoices Choices() const;
    void FillDisplayList(int digitsIndex, int count = -1);
    void UpdateExample();
    void UpdateVisibility();
    void ReformatMultiple();
    void Confirm();

    FormatCode given_ = 0;
    FormatCode result_ = 0;
    bool settingUp_ = false;
    int shownTab_ = 0;
};
