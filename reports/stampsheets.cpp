/*
 * Prints one numbered line per page for sheets to be stamped. TForm45 collects the number range,
 * prefix, left margin and font. Print runs the printer dialog, builds the lines with
 * StampSheetLines and sends them to PrintStampSheets. PrintSheetsToStamp shows the dialog modally.
 */
#include "reports/stampsheets.h"

#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/widgethelpers.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"

#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

// If from > to, the list is empty. The margin is at least one space, and a space is always added
// after the prefix. Example: 2..3, prefix "Pagina " and margin 3 give "   Pagina  2" and "
// Pagina  3".
QStringList StampSheetLines(int from, int to, const QString& prefix, int leftMargin)
{
    QStringList lines;
    for (int n = from; n <= to; ++n)
        lines << QString(std::max(1, leftMargin), QLatin1Char(' ')) + prefix + QLatin1Char(' ') + QString::number(n);
    return lines;
}

// An empty list succeeds without opening the printer. Each line goes on its own page at the
// origin, and a failed NewPage stops the loop. A canvas failure aborts the document and returns
// false.
bool PrintStampSheets(QPrinter& printer, const QStringList& lines, const QFont& font)
{
    if (lines.isEmpty())
        return true;
    PrinterCanvas canvas(printer);
    if (!canvas.BeginDocument())
        return false;
    // Fonts sized in pixels report a point size of -1 and are printed at 10.
    const int size = font.pointSize() > 0 ? font.pointSize() : 10;
    int style = 0;
    if (font.bold())
        style |= CanvasBold;
    if (font.italic())
        style |= CanvasItalic;
    canvas.SetFont(font.family(), style, size, 0);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0 && !canvas.NewPage())
            break;
        canvas.TextOut(0, 0, lines[i]);
    }
    if (canvas.Failed()) {
        canvas.Abort();
        return false;
    }
    return canvas.EndDocument();
}

TForm45::TForm45(QWidget* parent) : PositionedDialog(QStringLiteral("Form45"), parent)
{
    setObjectName(QStringLiteral("TForm45"));
    setWindowTitle(QStringLiteral("Fogli da vidimare"));
    PrintFont = QFont(QStringLiteral("Arial"), 10);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto spin = [&](const char* name, int low, int high, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(low, high);
        s->setValue(value);
        return s;
    };
    // Both number fields accept negative values and start at 2, so the default prints a single
    // sheet.
    SpinEdit1 = spin("SpinEdit1", -999999, 999999, 2);
    SpinEdit2 = spin("SpinEdit2", -999999, 999999, 2);
    Edit1 = new QLineEdit(QStringLiteral("Pagina "), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpinEdit3 = spin("SpinEdit3", 0, 1000, 1);
    form->addRow(QStringLiteral("da numero"), SpinEdit1);
    form->addRow(QStringLiteral("a numero"), SpinEdit2);
    form->addRow(QStringLiteral("Prefisso"), Edit1);
    form->addRow(QStringLiteral("Margine sinistro"), SpinEdit3);
    layout->addLayout(form);
    auto* panel = new GradientPanel(this);
    auto* buttons = new QHBoxLayout(panel);
    QPushButton* font = MakeNamedButton(panel, "BitBtnCarattere", QStringLiteral("&Carattere"));
    QPushButton* print = MakeNamedButton(panel, "BitBtnStampa", QStringLiteral("&Stampa"));
    QPushButton* help = MakeNamedButton(panel, "BitBtnHelp", QStringLiteral("&Help"));
    QPushButton* cancel = MakeNamedButton(panel, "BitBtnAnnulla", QStringLiteral("Annulla"));
    buttons->addWidget(font);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(help);
    buttons->addWidget(cancel);
    layout->addWidget(panel);
    connect(font, &QPushButton::clicked, this, [this] { ChooseFont(); });
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    connect(help, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("contabilita\\stampa_libretto.html")); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
}

void TForm45::ChooseFont()
{
    QFontDialog dialog(PrintFont, this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    if (DialogHook::ExecModal(&dialog) == QDialog::Accepted)
        PrintFont = dialog.selectedFont();
}

void TForm45::Print()
{
    QPrinter printer;
    if (ExecPrintDialog(printer, this)) {
        const QStringList lines =
            StampSheetLines(SpinEdit1->value(), SpinEdit2->value(), Edit1->text(), SpinEdit3->value());
        if (!PrintStampSheets(printer, lines, PrintFont))
            ReportError(QStringLiteral("Durante la stampa"));
    }
    // The dialog closes after Print whether the print dialog was accepted, cancelled or failed.
    accept();
}

void PrintSheetsToStamp()
{
    TForm45 form;
    DialogHook::ExecModal(&form);
}
