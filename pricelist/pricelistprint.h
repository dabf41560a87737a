#pragma once
#include "core/upwardcall.h"
// "Stampa Articoli" (`TForm9`): the selected articles of a list as plain text lines (number and
// code, description wrapped to the page, prices, unit, percentages and categories), printed
// through the canvas or shown in the text preview. Both measure the lines on the printer.
#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class Canvas;
class GradientPanel;
class QCheckBox;
class QPrinter;
class QPushButton;
class QSpinBox;
class RadioGroup;

inline constexpr int ArticlePrintOptionCount = 14;

struct ArticlePrintRequest
{
    // Options 1..14 at 0..13: number, code, unit, prices 1 to 3, works body number and name,
    // category number and name, sub-category number and name, labour %, safety %.
    std::array<bool, ArticlePrintOptionCount> Options{};
    bool FullDescription = true;
    int LeftMargin = 10; // blanks before every line
};

// The options of a stored "S"/"N" text ("SNSS" when blank); positions past its end are off.
std::array<bool, ArticlePrintOptionCount> ArticlePrintOptionsFromText(const QString& text);
QString ArticlePrintOptionsText(const std::array<bool, ArticlePrintOptionCount>& options);

// The pieces a description line is printed in: each no wider than `width` on the canvas's
// current font, broken after a blank where one lets the start fit, inside a word where none
// does. A width of 3 or less, or one too small for a single character, gives one empty piece.
QStringList CutToWidth(const Canvas& canvas, const QString& text, int width);

// Produces the lines of the selected articles of the slot, each with the margin in front. The
// canvas measures the description lines (93 % of its page width); it draws nothing here.
void ProduceArticleLines(int slot, const ArticlePrintRequest& request, const Canvas& measure,
                         const std::function<void(const QString&)>& output);

// Prints the lines on the printer with the font, one below the other, a new page when the
// next line would not fit. False when the job failed (nothing is left of a job printed to a file).
bool PrintArticleLines(int slot, const ArticlePrintRequest& request, QPrinter& printer, const QFont& font);

// The main window's "Stampa" of the price list.
void PrintArticles(int slot);

class TForm9 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm9(int slot, QWidget* parent = nullptr);

    ArticlePrintRequest Request() const;
    // "Stampa": the print dialog, the print, then the window closes (also after a cancel).
    void Print();
    // "Anteprima": the lines in the text preview; the window stays open.
    void Preview();
    void ChooseFont();
    // The choices back into the session settings.
    void StoreSettings() const;

    RadioGroup* RadioGroup1 = nullptr;
    std::array<QCheckBox*, ArticlePrintOptionCount> CheckBoxes{};
    QSpinBox* SpinEdit1 = nullptr;
    GradientPanel* Panel1n = nullptr;
    QPushButton* BitBtn1n = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QPushButton* BitBtn3n = nullptr;
    QPushButton* BitBtn4n = nullptr;
    QPushButton* BitBtn2n = nullptr;
    QFont PrintFont;

private:
    int slot_;
};

// The printer of the price-list print, kept for the run so that the user's choices stay.
QPrinter& ArticlePrinter();
// Forgets those choices: the next print starts from a new printer.
void ResetArticlePrinter();

// Shows lines in the text preview in the given font (the preview's own font afterwards).
extern UpwardCall<void(const QStringList& lines, const QFont& font)> PreviewTextLines;
