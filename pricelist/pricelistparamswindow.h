#pragma once
// The window "Parametri Elenco Prezzi" (`TForm2`): the parameters of a price list with three
// session options of the article card.
#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;

class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(int slot, QWidget* parent = nullptr);

    // Shows the globals and the notes; the working codes start from `PriceFormatCodes`.
    void FillParameters(const QStringList& notes);
    // Opens the format-code editor on the working code of price 0, 1 or 2.
    void EditPriceCode(int index);
    // The context help of a control's tag; loaded only when the tag changed.
    void ShowContextHelp(int tag);
    int WorkingCode(int index) const { return workingCodes_[index]; }
    bool Confirmed() const { return confirmed_; }

    QTabWidget* PageControl1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QSpinBox* SpinEdit1;
    QSpinBox* SpinEdit2;
    QPlainTextEdit* MemoNote;
    QTextEdit* RichEditHelp;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnAnnulla;
    QPushButton* BitBtnHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AcceptParameters();
    void SetHelpTag(QWidget* widget, int tag);

    int slot_;
    int workingCodes_[3] = {12, 12, 12};
    bool confirmed_ = false;
    QHash<QObject*, int> helpTags_;
};

// True when the user confirmed with "&OK" and the file was written.
bool ShowPriceListParameters(int slot);
