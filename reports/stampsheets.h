#pragma once
// "Fogli da vidimare": numbered blank sheets printed for official stamping.
#include "core/windowpositions.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPrinter;
class QSpinBox;

// The line of each sheet: the margin in blanks (one at least), the prefix, a blank and the
// number; none when the range runs backwards.
QStringList StampSheetLines(int from, int to, const QString& prefix, int leftMargin);
// One line a page on the printer in the font given; false when the job failed.
bool PrintStampSheets(QPrinter& printer, const QStringList& lines, const QFont& font);

class TForm45 : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TForm45(QWidget* parent = nullptr);
    void ChooseFont();
    void Print();

    QSpinBox* SpinEdit1 = nullptr; // "da numero"
    QSpinBox* SpinEdit2 = nullptr; // "a numero"
    QLineEdit* Edit1 = nullptr;    // "Prefisso"
    QSpinBox* SpinEdit3 = nullptr; // "Margine sinistro"
    QFont PrintFont;
};

void PrintSheetsToStamp();
