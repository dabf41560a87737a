/*
 * Checks that printing a rebar book from the main menu leaves the in-memory measurement book and
 * the rebar book being edited as they were. The test saves a measurement book and a rebar book
 * into the program folder. It then adds an unsaved row and weight to the loaded rebar book. Queued
 * actions press the settings window's preview button and have the preview write a PDF. The PDF's
 * text must list only the saved rows.
 */
#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "documents/rebarbook.h"
#include "documents/worksbodytable.h"
#include "documents/worksdata.h"
#include "platform/dialoghook.h"
#include "reports/accountingprintchooser.h"
#include "reports/accountingprintsettings.h"
#include "reports/accountingreportwindow.h"
#include "reports/printsettings.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// An open measurement book, with lines, works data and works bodies in memory, while a rebar
// book is printed from the main menu's road: settings window, preview, PDF.
class RebarBookPrintTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        // In scripted mode, modal dialogs are answered by queued actions, one per dialog in the
        // order they open.
        DialogHook::SetScripted(true);
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
    }
    void TearDown() override { ResetProgramState(); }

    static void AddBar(RebarLineList& lines, const QString& text, int diameter, double length, double equal)
    {
        RLfer* line = AppendRebarLine(lines);
        line->Struttura6 = text;
        line->Diametro = diameter;
        line->Lungh = length;
        line->Puguali = equal;
        // The quantity is length times the equal-bar count, so 3 and 4 give 12.
        line->Quant = length * equal;
    }
};

TEST_F(RebarBookPrintTest, PrintingARebarBookLeavesTheOpenBookAndTheEditedRebarBookAlone)
{
    const QString bookPath = programFolder.FilePath(QStringLiteral("lavori"));
    SetCurrentBook(bookPath);
    for (int i = 1; i <= 3; ++i) {
        MeasurementLine* line = AppendLine(BookLines.Head, BookLines.Tail);
        line->OrderNumber = i;
        line->ItemNumber = i;
        // The three lines get quantities 2, 4 and 6, which the loop after printing checks in
        // order.
        line->Quantity = 2 * i;
        line->UnitPrice = 10;
    }
    // The comma operators fill day, month and year of record 1. The later SMM check shows the
    // record was kept.
    SalRecords[1].SGG = 31, SalRecords[1].SMM = 1, SalRecords[1].SAA = 2026;
    WorksDataFields.Values[QStringLiteral("Editd97")] = QStringLiteral("Scuola media, ala nord");
    ASSERT_TRUE(SaveMeasurementBook());
    // The works body table is saved separately, by the book's path, after the book itself.
    WorksBodyTable[1] = {1234.5, 7};
    ASSERT_TRUE(SaveWorksBodyTable(bookPath));

    // The rebar book on disk, and the same book in the editor's memory with a row not yet saved.
    const QString rebarPath = programFolder.FilePath(QStringLiteral("ferri"));
    {
        // A separate document object writes the rebar file with the default diameter table and two
        // bars. Memory is then filled only by LoadRebarBook.
        RebarBookDocument onDisk;
        onDisk.Path = rebarPath;
        SetDefaultDiameterTable(onDisk.DiameterTable);
        AddBar(onDisk.Lines, QStringLiteral("Trave T1"), 12, 3, 4);
        AddBar(onDisk.Lines, QStringLiteral("Pilastro P2"), 16, 2.5, 6);
        ASSERT_TRUE(SaveRebarBook(onDisk));
    }
    CurrentRebarBookPath = rebarPath;
    LoadRebarBook();
    // These edits exist only in memory. A PDF without "non salvato" shows the print read the file
    // on disk.
    AddBar(RebarLines, QStringLiteral("Plinto non salvato"), 8, 1, 1);
    RebarDiameterTable[3].Weight = 0.5;

    const QString pdf = programFolder.FilePath(QStringLiteral("ferri.pdf"));
    QString settingsCaption, previewCaption, booksPathDuringPrint;
    // The first dialog is the settings window. Its caption and the current book path are recorded
    // while it is open, then preview is pressed.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        settingsCaption = dialog->windowTitle();
        booksPathDuringPrint = CurrentBookPath;
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonAnteprima"))->click();
    });
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* preview = qobject_cast<TForm29*>(dialog);
        ASSERT_NE(preview, nullptr);
        previewCaption = preview->windowTitle();
        EXPECT_EQ(CurrentBookPath, bookPath);
        // The file name is queued before MakePdf so the save prompt it raises is answered with the
        // PDF path.
        DialogHook::QueueFileName(pdf);
        preview->MakePdf(true);
        dialog->reject();
    });
    // Both dialogs run modally inside this call, so the recorded values are set once it returns.
    PrintRebarBook(CurrentRebarBookPath, CurrentBookDocument());

    EXPECT_EQ(settingsCaption, QStringLiteral("Libretto dei Ferri - ") + rebarPath);
    // The settings caption shows the raw path, the preview caption shows DisplayPath of it.
    EXPECT_EQ(previewCaption, QStringLiteral("Anteprima di Stampa - ") + DisplayPath(rebarPath));
    EXPECT_EQ(booksPathDuringPrint, bookPath);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // With "-" as output, pdftotext writes the text to standard output, keeping the layout.
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Trave T1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pilastro P2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("non salvato"))) << text.toStdString();

    // The measurement book: path, lines, works data and works bodies as they were.
    EXPECT_EQ(CurrentBookPath, bookPath);
    int count = 0;
    for (const MeasurementLine* line = BookLines.Head; line; line = line->Next)
        EXPECT_DOUBLE_EQ(line->Quantity, 2 * ++count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(WorksDataFields.Value(QStringLiteral("Editd97")), QStringLiteral("Scuola media, ala nord"));
    EXPECT_EQ(SalRecords[1].SMM, 1);
    EXPECT_DOUBLE_EQ(WorksBodyTable[1].Amount, 1234.5);
    EXPECT_EQ(WorksBodyTable[1].Key, 7);

    // The rebar book being edited: its path, rows and table as they were.
    EXPECT_EQ(CurrentRebarBookPath, rebarPath);
    QStringList rows;
    // All three rows must survive, the unsaved one included, along with the edited weight at index
    // 3.
    for (const RLfer* line = RebarLines.Head; line; line = line->Psucc)
        rows << line->Struttura6;
    EXPECT_EQ(rows, (QStringList{"Trave T1", "Pilastro P2", "Plinto non salvato"}));
    EXPECT_DOUBLE_EQ(RebarDiameterTable[3].Weight, 0.5);
}

} // namespace
