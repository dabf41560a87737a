#include "documents/bookeditorwindow.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/valuetablewindow.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightpicker.h"
#include "economy/workorder.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/pricelistfixture.h"
#include "reports/gridreport.h"
#include "savedlinefile.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/leavingcell.h"
#include "totalspanel.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace {

class BookEditorWindowTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        DialogHook::Reset();
        FreeBookEditorForm();
        ResetBookState();
        saved_ = {BookQuantityCode, BookUnitPriceCode, BookAmountCode, PercentCode, CodePrintMode, HoursCode};
        savedLocal_ = UseLocalRounding;
        UseLocalRounding = false;
        BookQuantityCode = 12;
        BookUnitPriceCode = 12;
        BookAmountCode = 12;
        PercentCode = 12;
        HoursCode = 12;
        CodePrintMode = 1;
        BookSafetyApart = true;
        PriceColumnIndex = 0;
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        FourDigitYears = true;
        SetAtomicSaveFailureAfterBytes(-1);
        ResetFortnightPickerMemory();
        CurrentBookPath = programFolder.FilePath(QStringLiteral("lavori"));
        PriceListBaseName[0] = CurrentBookPath;
        PriceListBaseName[1] = programFolder.FilePath(QStringLiteral("Prezzi"));
        AddPricedArticle(1, 1, QStringLiteral("A.01"), 10, 20, 5, QStringLiteral("Scavo di sbancamento"));
        AddPricedArticle(1, 11, QStringLiteral("OP.ORD"), 25, 100, 0, QStringLiteral("Operaio comune"));
        ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
    }
    void TearDown() override
    {
        FreeBookEditorForm();
        ResetBookState();
        CurrentBookPath.clear();
        SetAtomicSaveFailureAfterBytes(-1);
        BookQuantityCode = saved_[0];
        BookUnitPriceCode = saved_[1];
        BookAmountCode = saved_[2];
        PercentCode = saved_[3];
        CodePrintMode = saved_[4];
        HoursCode = saved_[5];
        UseLocalRounding = savedLocal_;
        SetDateLocale(QLocale::system());
        DetectDateOrder();
        PriceListTest::TearDown();
    }

    // The list of the first half of March 2024 beside the book: one worker on two days and
    // a material.
    void WriteMarchList()
    {
        CurrentFortnight = {3, 2024, true};
        FortnightDayOrders = FortnightList{};
        for (int day : {4, 5}) {
            WorkOrder order;
            order.Labour[0].SetRows(1, {"Art. 1", "OP.ORD", "Operaio", "", "", "25,00", "", "h", "11"});
            order.Workers.SetRows(1, {"1", "1", "Mario Rossi", "8"});
            if (day == 4)
                order.Materials.SetRows(1, {"1", "CLS", "Calcestruzzo", "mc", "2,00", "100,00", "200,00", "21"});
            order.Day = day;
            order.Month = 3;
            order.Year = 2024;
            FortnightDayOrders.DayOrders[size_t(day - 1)] = SerializeWorkOrder(order);
        }
        FortnightDayOrders.GrandTotal = QStringLiteral("600,00");
        ASSERT_TRUE(WriteFortnightList(CurrentBookPath));
        FortnightDayOrders = FortnightList{};
    }

    void Show(const std::function<void(TForm25*)>& action)
    {
        DialogHook::QueueModalAction([action](QDialog* dialog) {
            auto* form = qobject_cast<TForm25*>(dialog);
            ASSERT_NE(form, nullptr);
            action(form);
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        ShowBookEditor();
    }

    static void Type(TForm25* form, int col, int row, const QString& text)
    {
        form->StringGrid1->SetCurrentCell(col, row);
        form->StringGrid1->SetCells(col, row, text);
        QTest::keyClick(form->StringGrid1, Qt::Key_Return);
    }
    static QString Cell(TForm25* form, int col, int row) { return form->StringGrid1->Cells(col, row); }
    static QAction* MenuItem(TForm25* form, const QString& caption)
    {
        QAction* action = form->FindAction(caption);
        EXPECT_NE(action, nullptr) << caption.toStdString();
        return action;
    }

    std::array<int, 6> saved_{};
    bool savedLocal_ = true;
};

int Questions(const QString& text)
{
    int n = 0;
    for (const auto& message : DialogHook::Messages())
        if (message.text == text)
            ++n;
    return n;
}

const QString LockQuestion =
    QString::fromUtf8("Riga gi\u00e0 stampata nel Registro di contabilit\u00e0. Confermi modifica");

TEST_F(BookEditorWindowTest, DatedLinesLockedRowsEconomyRowsAndASaveUnderAnotherName)
{
    WriteMarchList();
    programFolder.WriteFile("lavori.L6t", "VersDatiLavoro\r\n");
    Show([this](TForm25* form) {
        EXPECT_EQ(form->windowTitle(), "Libretto delle Misure - " + DisplayPath(CurrentBookPath));
        EXPECT_EQ(form->StringGrid1->ColCount(), 26);
        EXPECT_EQ(Cell(form, 8, 0), "data Mis");
        EXPECT_NE(form->FindAction("&Libretto"), nullptr);
        EXPECT_NE(form->FindAction("Totale Lav. in Economia"), nullptr);
        EXPECT_NE(form->FindAction("Calcola &Date"), nullptr);
        EXPECT_EQ(form->FindAction("&Riepilogo Somme"), nullptr); // no "&Dati ..." menu

        // A row typed in the book's order: code, comment, factors, then its two dates.
        Type(form, 2, 1, QStringLiteral("A.01"));
        EXPECT_EQ(Cell(form, 25, 1), "1");
        Type(form, 3, 1, QStringLiteral("scavo"));
        Type(form, 4, 1, QStringLiteral("2"));
        Type(form, 5, 1, QStringLiteral("3"));
        Type(form, 6, 1, QString());
        Type(form, 7, 1, QString());
        EXPECT_EQ(form->StringGrid1->Col(), 8); // "H/Peso" goes on to "data Mis"
        Type(form, 8, 1, QStringLiteral("4/3/24"));
        EXPECT_EQ(Cell(form, 8, 1), FormatDate(4, 3, 2024));
        EXPECT_EQ(Cell(form, 9, 1), FormatDate(4, 3, 2024)); // the registration date follows
        EXPECT_EQ(form->StringGrid1->Col(), 9);
        QTest::keyClick(form->StringGrid1, Qt::Key_Return);
        EXPECT_EQ(form->StringGrid1->Row(), 2);
        EXPECT_EQ(form->StringGrid1->Col(), 2);
        EXPECT_EQ(Cell(form, 2, 2), "A.01"); // the next row already has the codes
        EXPECT_EQ(Cell(form, 10, 1), "6,00");
        EXPECT_EQ(Cell(form, 12, 1), "60,00");
        Type(form, 4, 2, QStringLiteral("1,5"));
        Type(form, 8, 2, QStringLiteral("6/3/2024"));
        Type(form, 9, 2, QStringLiteral("7/3/2024"));
        EXPECT_EQ(Cell(form, 9, 2), FormatDate(7, 3, 2024));
        EXPECT_EQ(Cell(form, 12, 2), "15,00");

        // The register printed up to row 1.
        Type(form, 22, 1, QStringLiteral("1"));
        form->SaveCommand();
        EXPECT_FALSE(form->BookEditorModified());
        EXPECT_EQ(Cell(form, 22, 1), "1");

        // A key on the printed row asks, and "no" leaves the row as it was.
        DialogHook::ClearMessages();
        form->StringGrid1->SetCurrentCell(4, 1);
        DialogHook::QueueAnswer(AnswerNo);
        QTest::keyClick(form->StringGrid1, Qt::Key_9);
        EXPECT_EQ(Questions(LockQuestion), 1);
        EXPECT_EQ(Cell(form, 4, 1), "2,00");
        EXPECT_FALSE(form->BookEditorModified());
        // So does deleting it.
        DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
        DialogHook::QueueAnswer(AnswerNo);  // the register lock
        form->DeleteRow();
        EXPECT_EQ(Questions(LockQuestion), 2);
        EXPECT_EQ(Cell(form, 2, 1), "A.01");
        EXPECT_EQ(Cell(form, 10, 1), "6,00");
        // A row that is not in the register changes without the question.
        Type(form, 4, 2, QStringLiteral("2"));
        EXPECT_EQ(Questions(LockQuestion), 2);
        EXPECT_EQ(Cell(form, 12, 2), "20,00");

        // A fortnight's economy rows from row 3 on: its total, then one row per item. They mark
        // the book as changed, so that closing offers to save them.
        form->SaveCommand();
        EXPECT_FALSE(form->BookEditorModified());
        form->StringGrid1->SetCurrentCell(2, 3);
        QueueFortnightPick(3, 2024, true);
        form->AddEconomyTotalRow();
        EXPECT_TRUE(form->BookEditorModified());
        EXPECT_EQ(Cell(form, 3, 3),
                  "Lavori in economia dal " + FormatDate(1, 3, 2024) + "  al " + FormatDate(15, 3, 2024));
        EXPECT_EQ(Cell(form, 12, 3), "600,00");
        EXPECT_EQ(Cell(form, 8, 3), FormatDate(15, 3, 2024));
        form->StringGrid1->SetCurrentCell(2, 4);
        QueueFortnightPick(3, 2024, true);
        form->AddEconomySummaryRows();
        QStringList codes;
        for (int r = 4; r <= form->LastBookRow(); ++r)
            codes << Cell(form, 2, r);
        ASSERT_EQ(codes.size(), 2) << codes.join('|').toStdString();
        const int worker = codes.indexOf("OP.ORD") + 4;
        const int material = codes.indexOf("CLS") + 4;
        ASSERT_GE(worker, 4);
        ASSERT_GE(material, 4);
        EXPECT_TRUE(Cell(form, 3, worker).startsWith("Lavoro in Economia - Lista N."));
        EXPECT_EQ(Cell(form, 11, worker), "25,00");
        EXPECT_EQ(Cell(form, 25, worker), "11");
        EXPECT_EQ(Cell(form, 9, worker), FormatDate(15, 3, 2024));
        const double hours = ParseRealOrZero(Cell(form, 4, worker), 12);
        EXPECT_GT(hours, 0);
        EXPECT_DOUBLE_EQ(ParseRealOrZero(Cell(form, 12, worker), 12), hours * 25);
        EXPECT_EQ(Cell(form, 13, worker), FormatNumber(PercentCode, true, 100)); // its article came in at once
        EXPECT_EQ(Cell(form, 4, material), "2,00");
        EXPECT_EQ(Cell(form, 12, material), "200,00");
        EXPECT_TRUE(form->BookEditorModified());

        // Saved under another name: the book's companions go with it.
        QDir().mkpath(programFolder.FilePath("archivio"));
        DialogHook::QueueFileName(programFolder.FilePath("archivio/nuovo.L6d"));
        form->SaveAsCommand();
        EXPECT_EQ(CurrentBookPath, programFolder.FilePath("archivio/nuovo"));
        EXPECT_FALSE(form->BookEditorModified());
        // Articles taken from now on go into the copy's own list, not the old book's.
        EXPECT_EQ(PriceListBaseName[0], programFolder.FilePath("archivio/nuovo"));
    });
    const QString folder = programFolder.FilePath("archivio/");
    for (const char* name : {"nuovo.L6d", "nuovo.L6t", "nuovo1032024.L6e"})
        EXPECT_TRUE(QFile::exists(folder + name)) << name;
    EXPECT_EQ(QFile::exists(folder + "nuovo.e7p"), QFile::exists(programFolder.FilePath("lavori.e7p")));
    // The original's files are all still there.
    for (const char* name : {"lavori.L6d", "lavori.L6t", "lavori1032024.L6e"})
        EXPECT_TRUE(QFile::exists(programFolder.FilePath(name))) << name;
    LoadBookLines(false);
    ASSERT_NE(BookLines.Head, nullptr);
    EXPECT_EQ(BookLines.Head->RegisterRow, 1);
    EXPECT_EQ(BookLines.Head->MeasureDate, (std::array<uint16_t, 3>{4, 3, 2024}));
    EXPECT_EQ(CountLines(BookLines.Tail), 5);
}

// The registration date ends a book row and fills the next one with its codes; saved without
// another keystroke, the book holds the rows typed and no more.
TEST_F(BookEditorWindowTest, ARowLeftAsFilledAheadIsNotSaved)
{
    Show([](TForm25* form) {
        for (int row = 1; row <= 3; ++row) {
            if (row == 1)
                Type(form, 2, 1, QStringLiteral("A.01"));
            Type(form, 4, row, QString::number(row));
            for (int col = 5; col <= 7; ++col)
                Type(form, col, row, QString());
            Type(form, 8, row, QStringLiteral("4/3/2024"));
            Type(form, 9, row, Cell(form, 9, row));
        }
        ASSERT_EQ(form->StringGrid1->Row(), 4);
        ASSERT_EQ(Cell(form, 2, 4), "A.01");
        form->SaveCommand();
        EXPECT_EQ(form->LastBookRow(), 3);
        EXPECT_TRUE(Cell(form, 2, 4).isEmpty());
    });
    FreeBookLines();
    LoadBookLines(false);
    EXPECT_EQ(CountLines(BookLines.Tail), 3);
}

// Typing into any one column of a row filled ahead makes it a line of the book.
TEST_F(BookEditorWindowTest, ARowFilledAheadAndTypedIntoIsSavedWhateverTheColumn)
{
    struct Case
    {
        const char* name;
        int col;
        const char* text;
        const char* reloaded; // as the reopened document shows it
    };
    const Case cases[] = {
        {"Prezzo", 11, "12", "12,00"},
        {"% Manodopera", 13, "30", "30,00"},
        {"Corpo", 15, "2", "2"},
        {"Cat", 16, "4", "4"},
        {"Sub", 17, "3", "3"},
        {"a Corpo", 18, "S", "S"},
        {"% Sicurezza", 19, "7", "7,00"},
        {"Libretto", 20, "2", "2"},
        {"R.C.", 22, "5", "5"},
        {"Quantità", 10, "6", "6,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBookLines();
        Show([&c](TForm25* form) {
            for (int row = 1; row <= 3; ++row) {
                if (row == 1)
                    TypeInCell(form->StringGrid1, 2, 1, QStringLiteral("A.01"));
                TypeInCell(form->StringGrid1, 4, row, QString::number(row));
                for (int col = 5; col <= 7; ++col)
                    TypeInCell(form->StringGrid1, col, row, QString());
                TypeInCell(form->StringGrid1, 8, row, QStringLiteral("4/3/2024"));
                TypeInCell(form->StringGrid1, 9, row, Cell(form, 9, row));
            }
            ASSERT_EQ(form->StringGrid1->Row(), 4);
            ASSERT_EQ(Cell(form, 2, 4), "A.01");
            TypeInCell(form->StringGrid1, c.col, 4, QString::fromUtf8(c.text));
            form->SaveCommand();
            EXPECT_EQ(form->LastBookRow(), 4);
        });
        FreeBookLines();
        LoadBookLines(false);
        EXPECT_EQ(CountLines(BookLines.Tail), 4);
        Show([&c](TForm25* form) {
            EXPECT_EQ(form->LastBookRow(), 4);
            EXPECT_EQ(Cell(form, c.col, 4), QString::fromUtf8(c.reloaded));
        });
    }
}

TEST_F(BookEditorWindowTest, ArchivingTakesTheCompanionsAlongAndAFailedCopyKeepsTheBook)
{
    WriteMarchList();
    QDir().mkpath(programFolder.FilePath("archivio"));
    const QString target = programFolder.FilePath("archivio/copia");
    Show([&](TForm25* form) {
        Type(form, 2, 1, QStringLiteral("A.01"));
        Type(form, 4, 1, QStringLiteral("2"));
        // Nothing can be written: the user is told which copy failed and the book stays as it was.
        DialogHook::QueueFileName(target + ".L6d");
        SetAtomicSaveFailureAfterBytes(0);
        form->ArchiveBook();
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->BookEditorModified());
        EXPECT_EQ(CurrentBookPath, programFolder.FilePath("lavori"));
        // The first copy staged is the book's own price list, which its articles went into.
        EXPECT_TRUE(DialogHook::MessageTexts().contains("Errore: Documento non scritto in [" +
                                                        QDir::toNativeSeparators(target) +
                                                        "]: Errore nella scrittura del file " + target + ".k7y"))
            << DialogHook::MessageTexts().join('|').toStdString();
        EXPECT_TRUE(QDir(programFolder.FilePath("archivio")).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // Cancelled, the editor stays as it was.
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(QString());
        form->ArchiveBook();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->BookEditorModified());
        EXPECT_EQ(Cell(form, 2, 1), "A.01");

        DialogHook::QueueFileName(target + ".L6d");
        form->ArchiveBook();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(CurrentBookPath, target);
    EXPECT_EQ(BookPriceListPath, target);
    for (const char* suffix : {".L6d", ".k7y", ".e7p", "1032024.L6e"})
        EXPECT_TRUE(QFile::exists(target + suffix)) << suffix;
    for (const char* suffix : {".L6d", ".k7y", ".e7p", "1032024.L6e"})
        EXPECT_TRUE(QFile::exists(programFolder.FilePath("lavori") + suffix)) << suffix;
}

TEST_F(BookEditorWindowTest, TheAnswersOfTheRegisterLockLastUntilTheBookIsLoaded)
{
    MeasurementLineList lines;
    for (int i = 0; i < 3; ++i) {
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = 1;
        line.ItemCode = QStringLiteral("A.01");
        line.Parts = i + 1;
        SetLineNumberFormula(line, QString::number(i + 1));
        line.UnitPrice = 10;
        line.RegisterRow = i < 2 ? i + 1 : 0;
    }
    ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", lines.Head, 0, 12, 12, 12, true, PriceListBaseName[1]));
    FreeLineList(lines.Head, lines.Tail);
    Show([](TForm25* form) {
        // Yes: row 1 is not asked about again.
        DialogHook::QueueAnswer(AnswerYes);
        Type(form, 4, 1, QStringLiteral("5"));
        Type(form, 5, 1, QStringLiteral("2"));
        EXPECT_EQ(Questions(LockQuestion), 1);
        EXPECT_EQ(Cell(form, 10, 1), "10,00");
        // Row 2 is asked about; no swallows the key.
        DialogHook::QueueAnswer(AnswerNo);
        form->StringGrid1->SetCurrentCell(4, 2);
        QTest::keyClick(form->StringGrid1, Qt::Key_7);
        EXPECT_EQ(Questions(LockQuestion), 2);
        EXPECT_EQ(Cell(form, 4, 2), "2");
        // "&Tutti": no row is asked about any more.
        DialogHook::QueueAnswer(AnswerAll);
        form->StringGrid1->SetCurrentCell(3, 2);
        QTest::keyClick(form->StringGrid1, Qt::Key_X);
        EXPECT_EQ(Questions(LockQuestion), 3);
        DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
        form->StringGrid1->SetCurrentCell(2, 2);
        form->DeleteRow();
        EXPECT_EQ(Questions(LockQuestion), 3);
        EXPECT_EQ(Cell(form, 2, 2), QString());
        // The book loaded again asks again.
        form->SaveCommand();
        DialogHook::QueueAnswer(AnswerNo);
        form->StringGrid1->SetCurrentCell(4, 1);
        QTest::keyClick(form->StringGrid1, Qt::Key_1);
        EXPECT_EQ(Questions(LockQuestion), 4);
    });
}

TEST_F(BookEditorWindowTest, CommentsAndMouseEditsOfAPrintedRowAskFirst)
{
    MeasurementLineList lines;
    for (int i = 0; i < 2; ++i) {
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = 1;
        line.ItemCode = QStringLiteral("A.01");
        line.Parts = 1;
        SetLineNumberFormula(line, QStringLiteral("1"));
        line.UnitPrice = 10;
        line.RegisterRow = i == 0 ? 1 : 0;
    }
    ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", lines.Head, 0, 12, 12, 12, true, PriceListBaseName[1]));
    FreeLineList(lines.Head, lines.Tail);
    Show([](TForm25* form) {
        StringGrid* grid = form->StringGrid1;
        Type(form, 3, 2, QStringLiteral("fondazioni"));
        DialogHook::QueueAnswer(AnswerYes);
        form->MakeCommentTable();
        const QString printed = Cell(form, 3, 1);
        // The comment table and a double press on the comment offer "fondazioni" for row 1.
        const std::vector<std::pair<const char*, std::function<void()>>> pickers = {
            {"menu", [form] { form->CommentTable(); }},
            {"double press", [grid] { emit grid->cellDoublePressed(3, 1); }},
        };
        for (const auto& [name, pick] : pickers) {
            SCOPED_TRACE(name);
            DialogHook::ClearMessages();
            grid->SetCurrentCell(3, 1);
            DialogHook::QueueModalAction([](QDialog* table) {
                auto* tableForm = qobject_cast<TFormTabell*>(table);
                ASSERT_NE(tableForm, nullptr);
                tableForm->StringGrid1->SetCurrentCell(0, 1);
                tableForm->BitBtnOK->click();
            });
            DialogHook::QueueAnswer(AnswerNo);
            pick();
            EXPECT_EQ(Questions(LockQuestion), 1);
            EXPECT_EQ(Cell(form, 3, 1), printed);
        }

        // The open editor's context menu, middle button and drops ask as keys do.
        grid->SetCurrentCell(4, 1);
        const QString parts = Cell(form, 4, 1);
        grid->SetEditorMode(true);
        QLineEdit* editor = grid->InplaceEditor();
        ASSERT_NE(editor, nullptr);
        DialogHook::ClearMessages();
        DialogHook::QueueAnswer(AnswerNo);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), editor->mapToGlobal(QPoint(2, 2)));
        EXPECT_TRUE(QApplication::sendEvent(editor, &menu)); // refused: no menu opens
        DialogHook::QueueAnswer(AnswerNo);
        QTest::mouseClick(editor, Qt::MiddleButton);
        EXPECT_EQ(Questions(LockQuestion), 2);
        QMimeData text;
        text.setText(QStringLiteral("99"));
        const auto drop = [&] {
            QDragEnterEvent enter(editor->rect().center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
            QDropEvent event(QPointF(editor->rect().center()), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor, &event);
        };
        DialogHook::QueueAnswer(AnswerNo);
        drop();
        EXPECT_EQ(Questions(LockQuestion), 3);
        EXPECT_EQ(Cell(form, 4, 1), parts);

        grid->SetEditorMode(false);
        grid->SetCurrentCell(4, 1);
        grid->SetEditorMode(true);
        editor = grid->InplaceEditor();
        ASSERT_NE(editor, nullptr);
        DialogHook::QueueAnswer(AnswerYes);
        drop();
        EXPECT_TRUE(Cell(form, 4, 1).contains("99"));
        DialogHook::QueueAnswer(AnswerNo);
    });
}

// Text that comes by other keys than plain ones asks first too, before the editor opens or the cell
// changes: AltGr, a modifier the editor ignores, an input method's composition from its first event.
// "No" leaves the comment as it was, and the Enter that follows keeps it; "Yes" lets the text in.
TEST_F(BookEditorWindowTest, ComposedAndModifiedTextIntoAPrintedRowAsksFirst)
{
    MeasurementLineList lines;
    for (int i = 0; i < 2; ++i) {
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = 1;
        line.ItemCode = QStringLiteral("A.01");
        line.Parts = 1;
        SetLineNumberFormula(line, QStringLiteral("1"));
        line.UnitPrice = 10;
        line.RegisterRow = i == 0 ? 5 : 0;
        if (i == 0)
            SetLineComment(line, QStringLiteral("fondazioni"));
    }
    ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", lines.Head, 0, 12, 12, 12, true, PriceListBaseName[1]));
    FreeLineList(lines.Head, lines.Tail);
    const QString euro = QString::fromUtf8("\u20ac");
    const QString grave = QString::fromUtf8("\u00e8");
    // Keys and an input method's events go to the focused object, as Qt sends them: the grid while
    // the comment is only selected, the open editor otherwise.
    const auto key = [](Qt::Key code, const QString& text, Qt::KeyboardModifiers modifiers) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), code, text, modifiers);
    };
    const auto compose = [](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(QGuiApplication::focusObject(), &event);
    };
    const auto f2 = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); };
    struct Case
    {
        const char* name;
        std::function<void(TForm25*)> act; // on the comment of row 1, selected
        int answer;
        QString comment; // afterwards, and after Enter
        bool editorOpen;
    } const cases[] = {
        {"\u20ac by AltGr, the sign's own key", [&](TForm25*) { key(Qt::Key(0x20ac), euro, {}); }, AnswerNo,
         "fondazioni", false},
        {"\u20ac by AltGr into the open editor, E with Ctrl+Alt",
         [&](TForm25*) {
             f2();
             key(Qt::Key_E, euro, Qt::ControlModifier | Qt::AltModifier);
         },
         AnswerNo, "fondazioni", true},
        {"\u20ac from an input method into the open editor",
         [&](TForm25*) {
             f2();
             compose("", euro);
         },
         AnswerNo, "fondazioni", true},
        {"Ctrl+keypad 5 into the open editor",
         [&](TForm25*) {
             f2();
             key(Qt::Key_5, "5", Qt::ControlModifier | Qt::KeypadModifier);
         },
         AnswerNo, "fondazioni", true},
        {"a composition: a pre-edit, then its commit",
         [&](TForm25* form) {
             compose("e", "");
             EXPECT_EQ(Questions(LockQuestion), 1);
             EXPECT_FALSE(form->StringGrid1->EditorMode());
             EXPECT_EQ(Cell(form, 3, 1), "fondazioni");
             compose("", grave);
         },
         AnswerNo, "fondazioni", false},
        {"an input method's commit", [&](TForm25*) { compose("", grave); }, AnswerNo, "fondazioni", false},
        {"a composition in the open editor",
         [&](TForm25*) {
             f2();
             compose("e", "");
             compose("", grave);
         },
         AnswerNo, "fondazioni", true},
        {"a composition, allowed",
         [&](TForm25* form) {
             compose("e", "");
             EXPECT_EQ(Questions(LockQuestion), 1);
             EXPECT_TRUE(form->StringGrid1->EditorMode());
             compose("", grave);
         },
         AnswerYes, grave, true},
        {"an input method's commit, allowed", [&](TForm25*) { compose("", grave); }, AnswerYes, grave, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::Reset();
        Show([&](TForm25* form) {
            QApplication::setActiveWindow(form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            StringGrid* grid = form->StringGrid1;
            const QPoint at = grid->viewport()->mapFrom(grid, grid->CellRect(3, 1).center());
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseMove(grid->viewport(), at + QPoint(1, 0));
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(1, 0));
            ASSERT_EQ(grid->Col(), 3);
            ASSERT_FALSE(grid->EditorMode());
            DialogHook::QueueAnswer(c.answer);
            c.act(form);
            EXPECT_EQ(Cell(form, 3, 1), c.comment);
            EXPECT_EQ(grid->EditorMode(), c.editorOpen);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(Cell(form, 3, 1), c.comment);
            EXPECT_EQ(Questions(LockQuestion), 1);
            DialogHook::QueueAnswer(AnswerNo); // the changes are not saved
        });
    }
}

// Fitted to the content or as designed, no column opens narrower than its heading: "% Manodopera" among them.
// Widths from a widths file open as stored, but for the dates, which are never cut ("10/03/202").
TEST_F(BookEditorWindowTest, EveryColumnOpensAsWideAsItsHeadingOrAsStored)
{
    const bool saved = AutoColumnWidths[2];
    struct Case
    {
        const char* what;
        bool fitted;
        bool widthsFile;
    };
    const Case cases[] = {{"fitted", true, false}, {"as designed", false, false}, {"from a widths file", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeBookEditorForm();
        QFile::remove(ProgramFilePath(ColumnWidthFileName(25)));
        if (c.widthsFile) {
            ColumnWidthTable.fill(64);
            ASSERT_TRUE(SaveColumnWidths(25));
        }
        AutoColumnWidths[2] = c.fitted;
        Show([&c](TForm25* form) {
            const StringGrid* grid = form->StringGrid1;
            const int date = grid->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000"));
            for (int col = 0; col < grid->ColCount(); ++col) {
                const QString heading = grid->Cells(col, 0).trimmed();
                if (c.widthsFile)
                    EXPECT_EQ(grid->ColWidths(col), col == 8 || col == 9 ? std::max(64, date + 6) : 64)
                        << col << " " << heading.toStdString();
                else
                    EXPECT_GE(grid->ColWidths(col), grid->fontMetrics().horizontalAdvance(heading) + 4)
                        << col << " " << heading.toStdString();
            }
        });
    }
    AutoColumnWidths[2] = saved;
}

// With widths fitted to the content or left as designed, a date is never cut ("10/03/202").
TEST_F(BookEditorWindowTest, DateColumnsOpenAsWideAsTheirDates)
{
    const bool saved = AutoColumnWidths[2];
    for (bool fitted : {false, true}) {
        SCOPED_TRACE(fitted);
        AutoColumnWidths[2] = fitted;
        Show([](TForm25* form) {
            Type(form, 2, 1, QStringLiteral("A.01"));
            Type(form, 8, 1, QStringLiteral("10/3/2024"));
            ASSERT_EQ(Cell(form, 9, 1), FormatDate(10, 3, 2024));
            form->resize(form->size() + QSize(0, 1)); // fitting runs again on a resize
            for (int col : {8, 9})
                EXPECT_GE(form->StringGrid1->ColWidths(col),
                          form->StringGrid1->fontMetrics().horizontalAdvance(Cell(form, col, 1)) + 5)
                    << col;
            DialogHook::QueueAnswer(AnswerNo);
        });
    }
    AutoColumnWidths[2] = saved;
}

// Chooses an item of the book window's menu bar with the mouse: the menu's title, then the item,
// each pressed after the small move a hand makes.
void ChooseBookMenuItem(TForm25* form, const QString& menuCaption, const QString& itemCaption)
{
    ChooseFromMenuBar(form->MainMenu, menuCaption, itemCaption);
}

// "Stampa Tabella" of a book with changes not yet saved: the printed title names the book, never
// the window's "[modificato]".
TEST_F(BookEditorWindowTest, ThePrintedTitleNamesTheBookWithoutTheModifiedMark)
{
    Show([&](TForm25* form) {
        Type(form, 2, 1, QStringLiteral("A.01"));
        Type(form, 4, 1, QStringLiteral("2"));
        ASSERT_TRUE(form->windowTitle().contains("[modificato]"));
        GridReportModeFlags = QString(30, QLatin1Char('S'));
        QStringList titles;
        SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) { titles << request.title; });
        ChooseBookMenuItem(form, "&File", "Stampa Tabella");
        SetGraphicGridReportPass(nullptr);
        EXPECT_EQ(titles, QStringList{"Libretto delle Misure - " + DisplayPath(CurrentBookPath)});
    });
}

// "Salva con Nome" of a book with many fortnightly lists to a long name makes one change that names
// more than 64 kB of files: every file of it is put in place, the book reopens whole under the new
// name with every list, and nothing is left under a temporary name.
TEST_F(BookEditorWindowTest, ASaveUnderANewNameOfManyListsPutsEveryFileInPlace)
{
    constexpr int ListCount = 300;
    QStringList codes;
    for (int i = 0; i < ListCount; ++i)
        codes << QStringLiteral("%1%2%3").arg(i % 2).arg((i / 2) % 12 + 1, 2, 10, QLatin1Char('0')).arg(2000 + i / 24);
    for (const QString& code : codes)
        ASSERT_TRUE(WriteWholeFile(CurrentBookPath + code + ".L6e", "lista " + code.toLatin1()));
    const QString folder = programFolder.FilePath("archivio");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/" + QString(230, QLatin1Char('n'));
    Show([&](TForm25* form) {
        Type(form, 2, 1, QStringLiteral("A.01"));
        Type(form, 4, 1, QStringLiteral("2"));
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(target + ".L6d");
        ChooseBookMenuItem(form, "&File", "Salva con &Nome");
        EXPECT_EQ(MessagesShown("error"), QStringList());
        EXPECT_EQ(CurrentBookPath, target);
        EXPECT_FALSE(form->BookEditorModified());
    });
    EXPECT_TRUE(QFile::exists(target + ".L6d"));
    for (const QString& code : codes)
        EXPECT_EQ(ReadWholeFile(target + code + ".L6e"), "lista " + code.toLatin1()) << code.toStdString();
    QStringList left;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith('.') || name.endsWith(".c7m"))
            left << name;
    EXPECT_EQ(left, QStringList());
    EXPECT_EQ(FindFortnightListFiles(target).size(), ListCount);
    // Reopened, the book is the one saved.
    Show([&](TForm25* form) {
        EXPECT_EQ(Cell(form, 2, 1), "A.01");
        EXPECT_EQ(Cell(form, 4, 1), "2,00");
        EXPECT_EQ(form->LastBookRow(), 1);
    });
}

// Rows typed or pasted past the last row of the book's grid, as in the bill: the grid grows to
// take them and the saved file holds every one. The books: a new one and "breve", three dated
// lines, the last printed in the register.
class BookEditorGrowthTest : public BookEditorWindowTest
{
protected:
    void SetUp() override
    {
        BookEditorWindowTest::SetUp();
        DeleteFileIfExists(RowClipboardPath());
        WriteBook(QStringLiteral("breve"), 3);
        WriteBook(QStringLiteral("esteso"), 150);
    }
    void TearDown() override
    {
        DeleteFileIfExists(RowClipboardPath());
        BookEditorWindowTest::TearDown();
    }
    // Line k: A.01 or OP.ORD by turns at its price, "Num." k, measured and registered on day
    // 1 + k % 28 of March 2024.
    static QString BookCodeOfLine(int k) { return k % 2 ? QStringLiteral("A.01") : QStringLiteral("OP.ORD"); }
    static int DayOfLine(int k) { return 1 + k % 28; }
    void WriteBook(const QString& name, int count)
    {
        MeasurementLineList lines;
        for (int k = 1; k <= count; ++k) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = k % 2 ? 1 : 11;
            line.ItemCode = BookCodeOfLine(k);
            line.Parts = k;
            line.UnitPrice = k % 2 ? 10 : 25;
            SetLineNumberFormula(line, QString::number(k));
            line.MeasureDate = {uint16_t(DayOfLine(k)), 3, 2024};
            line.RegisterDate = line.MeasureDate;
            line.RegisterRow = k == 3 ? 5 : 0;
        }
        ASSERT_TRUE(WriteLineFile(programFolder.FilePath(name + ".L6d"), lines.Head, 0, 12, 12, 12, true,
                                  PriceListBaseName[1]));
        FreeLineList(lines.Head, lines.Tail);
    }
    // The saved lines as code, "Num." and day of measurement.
    static std::vector<std::tuple<QString, int, int>> SavedBookLines()
    {
        MeasurementLineList lines;
        int column = 0, price = 0, amount = 0, quantity = 0;
        QString list;
        bool safety = false;
        ReadLineFile(CurrentBookPath + ".L6d", lines.Head, lines.Tail, column, price, amount, quantity, list, safety,
                     false);
        std::vector<std::tuple<QString, int, int>> saved;
        for (const MeasurementLine* line = lines.Head; line; line = line->Next)
            saved.emplace_back(line->ItemCode, int(std::lround(line->Parts)), line->MeasureDate[0]);
        FreeLineList(lines.Head, lines.Tail);
        return saved;
    }
    // The first `held` lines of a written book, then `added` numbered from `firstAdded`.
    static std::vector<std::tuple<QString, int, int>> ExpectedBookLines(int held, int added, int firstAdded)
    {
        std::vector<std::tuple<QString, int, int>> lines;
        for (int k = 1; k <= held; ++k)
            lines.emplace_back(BookCodeOfLine(k), k, DayOfLine(k));
        for (int k = firstAdded; k < firstAdded + added; ++k)
            lines.emplace_back(BookCodeOfLine(k), k, DayOfLine(k));
        return lines;
    }
    // The code cell of a row pressed by hand, scrolled into view first; not pressed when the
    // cursor is on it already.
    static void PressBookRow(TForm25* form, int row)
    {
        StringGrid* grid = form->StringGrid1;
        if (grid->Row() == row && grid->Col() == 2)
            return;
        grid->SetTopRow(std::max(1, row - 2));
        const QPoint at = grid->viewport()->mapFrom(grid, grid->CellRect(2, row).center());
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(grid->viewport(), at + QPoint(2, 1));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
        ASSERT_EQ(grid->Row(), row);
        ASSERT_EQ(grid->Col(), 2);
    }
};

struct BookGrowthCase
{
    const char* book; // "" for a new book
    int held;
};

const BookGrowthCase BookGrowthCases[] = {{"", 0}, {"breve", 3}};

// Code, comment, factors and the measurement date, Enter through each row in the book's order.
TEST_F(BookEditorGrowthTest, RowsTypedPastTheLastRowAreKeptAndSaved)
{
    for (const BookGrowthCase& c : BookGrowthCases) {
        SCOPED_TRACE(c.book);
        if (*c.book)
            CurrentBookPath = programFolder.FilePath(QString::fromLatin1(c.book));
        const int first = c.held + 1;
        const int typed = 102;
        Show([&](TForm25* form) {
            StringGrid* grid = form->StringGrid1;
            ASSERT_EQ(grid->RowCount(), c.held + 101 + (c.held ? 0 : 1));
            PressBookRow(form, first);
            for (int k = first; k < first + typed; ++k) {
                ASSERT_EQ(grid->Row(), k);
                ASSERT_EQ(grid->Col(), 2);
                const QString date = QStringLiteral("%1/3/24").arg(DayOfLine(k));
                // Code, comment, the four factors, "data Mis" and "data Reg", which takes it.
                for (const QString& text : {BookCodeOfLine(k), QString(), QString::number(k), QString(), QString(),
                                            QString(), date, QString()})
                    TypeAtCursor(grid, text);
            }
            EXPECT_EQ(grid->Row(), first + typed);
            EXPECT_EQ(Cell(form, 9, first + typed - 1), FormatDate(DayOfLine(first + typed - 1), 3, 2024));
            ChooseBookMenuItem(form, QStringLiteral("&File"), QStringLiteral("&Salva"));
            EXPECT_EQ(grid->RowCount(), c.held + typed + 101);
        });
        EXPECT_EQ(SavedBookLines(), ExpectedBookLines(c.held, typed, first));
    }
}

// "Incolla da appunti" of the 150 rows of "esteso" on the first spare row; on a printed row, the
// register question answered no leaves the grid as it was, its length too.
TEST_F(BookEditorGrowthTest, EveryPastedRowIsKeptAndSaved)
{
    CurrentBookPath = programFolder.FilePath(QStringLiteral("esteso"));
    Show([](TForm25* form) {
        QueueEveryRowRange();
        ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti da .. a"));
    });
    for (const BookGrowthCase& c : BookGrowthCases) {
        SCOPED_TRACE(c.book);
        CurrentBookPath = programFolder.FilePath(QString::fromLatin1(*c.book ? c.book : "nuovo"));
        Show([&](TForm25* form) {
            PressBookRow(form, c.held + 1);
            ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
            EXPECT_EQ(form->LastBookRow(), c.held + 150);
            EXPECT_EQ(Cell(form, 8, c.held + 150), FormatDate(DayOfLine(150), 3, 2024));
            EXPECT_EQ(form->StringGrid1->RowCount(), c.held + 150 + 101);
            ChooseBookMenuItem(form, QStringLiteral("&File"), QStringLiteral("&Salva"));
        });
        EXPECT_EQ(SavedBookLines(), ExpectedBookLines(c.held, 150, 1));
    }

    CurrentBookPath = programFolder.FilePath(QStringLiteral("breve"));
    WriteBook(QStringLiteral("breve"), 3);
    Show([](TForm25* form) {
        const std::vector<QStringList> before = [&] {
            std::vector<QStringList> rows;
            for (int row = 0; row < form->StringGrid1->RowCount(); ++row)
                rows.push_back(form->StringGrid1->Data().Rows(row));
            return rows;
        }();
        PressBookRow(form, 3);
        DialogHook::ClearMessages();
        DialogHook::QueueAnswer(AnswerYes); // "Confermi riscrittura riga"
        DialogHook::QueueAnswer(AnswerNo);  // the register question
        ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
        EXPECT_EQ(Questions(LockQuestion), 1);
        EXPECT_EQ(form->StringGrid1->RowCount(), int(before.size()));
        for (int row = 0; row < int(before.size()); ++row)
            EXPECT_EQ(form->StringGrid1->Data().Rows(row), before[size_t(row)]) << row;
        EXPECT_FALSE(form->BookEditorModified());
    });
}

// "Riepilogo Lav. in Econ." near the end of a book of 30 lines (131 grid rows): a fortnight of
// twelve materials from row 125 gives twelve rows, the grid growing past its end as for typed
// rows; all twelve are saved and counted in the book's total, after reopening too.
TEST_F(BookEditorGrowthTest, EveryItemOfAnEconomySummaryIsKeptAndSaved)
{
    CurrentFortnight = {3, 2024, true};
    FortnightDayOrders = FortnightList{};
    WorkOrder order;
    for (int i = 1; i <= 12; ++i)
        order.Materials.SetRows(i, {QString::number(i), QStringLiteral("M.%1").arg(i, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("Materiale %1").arg(i), QStringLiteral("mc"),
                                    FormatNumber(12, false, i), QStringLiteral("10,00"), QString(),
                                    QString::number(200 + i)});
    order.Day = 4;
    order.Month = 3;
    order.Year = 2024;
    FortnightDayOrders.DayOrders[3] = SerializeWorkOrder(order);
    CurrentBookPath = programFolder.FilePath(QStringLiteral("trenta"));
    WriteBook(QStringLiteral("trenta"), 30);
    ASSERT_TRUE(WriteFortnightList(CurrentBookPath));
    FortnightDayOrders = FortnightList{};

    // Lines 1..30 at 10 (odd) or 25 (even) times their number: 2,250 + 6,000; the twelve
    // materials 10 times 1..12: 780.
    const auto total = [](double amount) { return FormatNumber(BookAmountCode, false, amount); };
    const QString comment =
        "Lavoro in Economia - Lista N.  dal " + FormatDate(1, 3, 2024) + "  al " + FormatDate(15, 3, 2024);
    Show([&](TForm25* form) {
        StringGrid* grid = form->StringGrid1;
        ASSERT_EQ(grid->RowCount(), 131);
        EXPECT_TRUE(form->Label12->text().endsWith(total(8250))) << form->Label12->text().toStdString();
        PressBookRow(form, 125);
        QueueFortnightPick(3, 2024, true);
        ChooseBookMenuItem(form, QStringLiteral("&Inserisci"), QStringLiteral("Riepilogo Lav. in Econ."));
        EXPECT_FALSE(DialogHook::HasModalAction());
        EXPECT_EQ(form->LastBookRow(), 136);
        EXPECT_GE(grid->RowCount(), 137);
        for (int i = 1; i <= 12; ++i) {
            const int row = 124 + i;
            SCOPED_TRACE(row);
            EXPECT_EQ(Cell(form, 2, row), QStringLiteral("M.%1").arg(i, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(Cell(form, 25, row), QString::number(200 + i));
            EXPECT_EQ(Cell(form, 3, row), comment);
            EXPECT_EQ(Cell(form, 0, row), QString::number(row));
            EXPECT_DOUBLE_EQ(ParseRealOrZero(Cell(form, 12, row), 12), 10.0 * i);
            EXPECT_EQ(Cell(form, 8, row), FormatDate(15, 3, 2024));
        }
        EXPECT_TRUE(form->Label12->text().endsWith(total(9030))) << form->Label12->text().toStdString();
        EXPECT_TRUE(form->BookEditorModified());
        ChooseBookMenuItem(form, QStringLiteral("&File"), QStringLiteral("&Salva"));
        EXPECT_FALSE(form->BookEditorModified());
    });
    const std::vector<std::tuple<QString, int, int>> saved = SavedBookLines();
    ASSERT_EQ(saved.size(), 42u);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(saved[size_t(29 + i)], std::make_tuple(QStringLiteral("M.%1").arg(i, 2, 10, QLatin1Char('0')), i, 15))
            << i;
    double amount = 0;
    LoadBookLines(false);
    for (const MeasurementLine* line = BookLines.Head; line; line = line->Next)
        amount += line->Quantity * line->UnitPrice;
    EXPECT_DOUBLE_EQ(amount, 9030);
    Show([&](TForm25* form) {
        EXPECT_EQ(form->LastBookRow(), 42);
        EXPECT_TRUE(form->Label12->text().endsWith(total(9030))) << form->Label12->text().toStdString();
    });
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
}

} // namespace

namespace {

// The book as the bill: a row filled ahead by Enter past "data Reg." and left is no line for a
// range of rows, and a line with a code and no measurements keeps no figures through a save.
class BookEditorRangesTest : public BookEditorWindowTest
{
protected:
    void SetUp() override
    {
        BookEditorWindowTest::SetUp();
        DeleteFileIfExists(RowClipboardPath());
    }
    void TearDown() override
    {
        DeleteFileIfExists(RowClipboardPath());
        BookEditorWindowTest::TearDown();
    }
    static void PressRow(TForm25* form, int row)
    {
        StringGrid* grid = form->StringGrid1;
        const QPoint at = grid->viewport()->mapFrom(grid, grid->CellRect(3, row).center());
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(grid->viewport(), at + QPoint(2, 1));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
        ASSERT_EQ(grid->Row(), row);
    }
    static void PressTool(TForm25* form, const QString& hint)
    {
        for (QToolButton* tool : form->findChildren<QToolButton*>())
            if (tool->toolTip() == hint) {
                QTest::mouseClick(tool, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << hint.toStdString();
    }
    static QString Total(double x) { return CurrencyOfPriceInUse() + FormatNumber(BookAmountCode, false, x); }
    // Each saved line as its code, "Num." and quantity.
    using Lines = std::vector<std::tuple<QString, double, double>>;
    static Lines SavedLines()
    {
        MeasurementLineList lines;
        int column = 0, price = 0, amount = 0, quantity = 0;
        QString list;
        bool safety = false;
        ReadLineFile(CurrentBookPath + ".L6d", lines.Head, lines.Tail, column, price, amount, quantity, list, safety,
                     false);
        Lines saved;
        for (const MeasurementLine* line = lines.Head; line; line = line->Next)
            saved.emplace_back(line->ItemCode, line->Parts, line->Quantity);
        FreeLineList(lines.Head, lines.Tail);
        return saved;
    }
    // The book's total as the saved file gives it to whoever reads it.
    static double SavedTotal()
    {
        return SavedLineFileTotal(CurrentBookPath + ".L6d",
                                  {BookQuantityCode, BookUnitPriceCode, BookAmountCode, BookSafetyApart});
    }
    static void PressCell(TForm25* form, int col, int row)
    {
        ::PressCell(form->StringGrid1, col, row);
        ASSERT_EQ(form->StringGrid1->Row(), row);
    }
    // A row typed from its code cell in the book's order: code, comment, the four factors, "data Mis."
    // and "data Reg.", each ended with Enter.
    static void TypeBookRow(TForm25* form, const QString& code, const QString& parts)
    {
        for (const QString& text :
             {code, QString(), parts, QString(), QString(), QString(), QStringLiteral("4/3/24"), QString()})
            TypeAtCursor(form->StringGrid1, text);
    }
};

// Where Enter leaves the cursor on the cell (past "data Reg"), Tab takes the value and goes on to the
// next cell: the next figure typed lands there, not over the one just entered.
TEST_F(BookEditorRangesTest, TabWhereEnterStaysGoesOnToTheNextCell)
{
    Show([&](TForm25* form) {
        TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("2"));
        StringGrid* grid = form->StringGrid1;
        QLineEdit* editor = TypeInCellLeavingItOpen(grid, 13, 1, QStringLiteral("30"));
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(grid->Col(), 14);
        EXPECT_EQ(grid->Row(), 1);
        TypeAtCursor(grid, QStringLiteral("7"));
        EXPECT_EQ(Cell(form, 13, 1), "30");
        EXPECT_EQ(Cell(form, 14, 1), "7");
        EXPECT_EQ(grid->Col(), 14); // Enter there keeps the cursor, as before
        PressTool(form, QStringLiteral("Salva e continua"));
    });
    std::vector<std::pair<double, int>> saved; // labour percentage and figure number
    ForEachSavedLine(CurrentBookPath + ".L6d",
                     [&](const MeasurementLine& line) { saved.emplace_back(line.LabourPercent, line.FigureNumber); });
    EXPECT_EQ(saved, (std::vector<std::pair<double, int>>{{30, 7}}));
}

TEST_F(BookEditorRangesTest, EveryRowCopiedRightAfterTypingAddsNoLineNobodyTyped)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm25*)> copy;
    };
    const Case cases[] = {
        {"Copia/incolla gruppo di righe, finali",
         [](TForm25* form) {
             QueueEveryRowRange();
             ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
         }},
        {"Copia in appunti da .. a, Incolla da appunti",
         [](TForm25* form) {
             QueueEveryRowRange();
             ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti da .. a"));
             PressRow(form, 3);
             ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBookLines();
        Show([&c](TForm25* form) {
            // Code, comment, the four factors, "data Mis." and "data Reg.".
            for (const QString& text : {QStringLiteral("A.01"), QString(), QStringLiteral("1"), QStringLiteral("2"),
                                        QStringLiteral("3"), QString(), QStringLiteral("4/3/24"), QString()})
                TypeAtCursor(form->StringGrid1, text);
            ASSERT_EQ(form->StringGrid1->Row(), 2);
            ASSERT_EQ(Cell(form, 2, 2), "A.01");
            EXPECT_EQ(form->Label12->text(), Total(60));
            c.copy(form);
            EXPECT_EQ(form->Label12->text(), Total(120));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->LastBookRow(), 2);
            EXPECT_EQ(form->Label12->text(), Total(120));
        });
        EXPECT_EQ(SavedLines(), (Lines{{"A.01", 1, 6}, {"A.01", 1, 6}}));
        FreeBookLines();
        Show([](TForm25* form) {
            EXPECT_EQ(form->LastBookRow(), 2);
            EXPECT_EQ(form->Label12->text(), Total(120));
        });
    }
}

// "Ripeti ultima riga", switched on before typing or chosen on the row filled ahead: the row takes
// the line above on request and is a line, copied by "Tutte", saved and found again.
TEST_F(BookEditorRangesTest, ARowRepeatedOnRequestIsALineOnScreenAndOnFile)
{
    const QStringList row{QStringLiteral("A.01"), QString(), QStringLiteral("1"),      QStringLiteral("2"),
                          QStringLiteral("3"),    QString(), QStringLiteral("4/3/24"), QString()};
    for (const bool onTheRowFilledAhead : {false, true}) {
        SCOPED_TRACE(onTheRowFilledAhead ? "chosen on the row filled ahead" : "switched on before typing");
        ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBookLines();
        Show([&](TForm25* form) {
            if (!onTheRowFilledAhead)
                PressTool(form, QStringLiteral("Ripeti ultima riga"));
            for (const QString& text : row)
                TypeAtCursor(form->StringGrid1, text);
            if (onTheRowFilledAhead)
                ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("&Ripeti ultima riga"));
            ASSERT_EQ(form->StringGrid1->Row(), 2);
            ASSERT_EQ(Cell(form, 6, 2), "3,00");
            EXPECT_EQ(form->Label12->text(), Total(120));
            QueueEveryRowRange();
            ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
            EXPECT_EQ(form->Label12->text(), Total(240));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->LastBookRow(), 4);
            EXPECT_EQ(form->Label12->text(), Total(240));
        });
        EXPECT_EQ(SavedLines(), Lines(4, {"A.01", 1, 6}));
        FreeBookLines();
        Show([](TForm25* form) {
            EXPECT_EQ(form->LastBookRow(), 4);
            EXPECT_EQ(form->Label12->text(), Total(240));
        });
    }
}

// The bill's commands behave alike in the book (one editor); what is the book's own: A.01 x 2 on row
// 1, Enter on to row 2, filled ahead; OP.ORD x 5 on row 4, Enter on to row 5; then one command. The
// total shown after it is the one the saved file gives and the reopened book shows.
TEST_F(BookEditorRangesTest, TheTotalShownIsTheTotalSavedAfterEveryCommand)
{
    WriteMarchList(); // 16 hours of OP.ORD at 25, 2 of CLS at 100: 600
    struct Case
    {
        const char* name;
        std::function<void(TForm25*)> command;
        double total;
    };
    const Case cases[] = {
        {"typed with Enter", [](TForm25*) {}, 145},
        {"Mod. Rapida dati, Num. of every row to 4",
         [](TForm25* form) {
             PressCell(form, 4, 1);
             QueueQuickColumnEdit(QStringLiteral("4"));
             ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("&Mod. Rapida dati"));
         },
         180},
        {"a quantity typed into a row with a code alone, left with the Up arrow",
         [](TForm25* form) {
             PressCell(form, 2, 3);
             TypeAtCursor(form->StringGrid1, QStringLiteral("OP.ORD"));
             StringGrid* grid = form->StringGrid1;
             grid->SetCurrentCell(10, 3);
             grid->setFocus();
             QTest::keyClicks(grid, QStringLiteral("6"));
             ASSERT_NE(grid->InplaceEditor(), nullptr);
             QTest::keyClick(grid->InplaceEditor(), Qt::Key_Up);
             ASSERT_EQ(grid->Row(), 2);
         },
         295},
        {"Totale Lav. in Economia on the row filled ahead",
         [](TForm25* form) {
             QueueFortnightPick(3, 2024, true);
             ChooseBookMenuItem(form, QStringLiteral("&Inserisci"), QStringLiteral("Totale Lav. in Economia"));
         },
         745},
        {"Riepilogo Lav. in Econ. from the row filled ahead",
         [](TForm25* form) {
             QueueFortnightPick(3, 2024, true);
             ChooseBookMenuItem(form, QStringLiteral("&Inserisci"), QStringLiteral("Riepilogo Lav. in Econ."));
             EXPECT_EQ(form->LastBookRow(), 6);
         },
         745},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBookLines();
        Show([&c](TForm25* form) {
            TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("2"));
            PressCell(form, 2, 4);
            TypeBookRow(form, QStringLiteral("OP.ORD"), QStringLiteral("5"));
            ASSERT_EQ(form->StringGrid1->Row(), 5);
            ASSERT_EQ(Cell(form, 2, 2), "A.01");
            ASSERT_EQ(Cell(form, 2, 5), "OP.ORD");
            ASSERT_EQ(form->Label12->text(), Total(145));
            c.command(form);
            EXPECT_EQ(form->Label12->text(), Total(c.total));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->Label12->text(), Total(c.total));
        });
        EXPECT_DOUBLE_EQ(SavedTotal(), c.total);
        FreeBookLines();
        Show([&c](TForm25* form) { EXPECT_EQ(form->Label12->text(), Total(c.total)); });
    }
}

// As in the bill: "Ordina" and "Cancella riga" end with the panel a new sum gives.
TEST_F(BookEditorRangesTest, SortingAndDeletingARowEndWithThePanelANewSumGives)
{
    const std::pair<const char*, std::function<void(TForm25*)>> cases[] = {
        {"Ordina, Codice Alfanumerico descending",
         [](TForm25* form) {
             QueueSortKey(1, false);
             ChooseBookMenuItem(form, QStringLiteral("&Strumenti"), QStringLiteral("&Ordina"));
         }},
        {"Cancella riga",
         [](TForm25* form) {
             DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
             ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("&Cancella riga"));
         }},
    };
    for (const auto& [name, command] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBookLines();
        Show([&command](TForm25* form) {
            TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("2"));
            PressCell(form, 2, 4);
            TypeBookRow(form, QStringLiteral("OP.ORD"), QStringLiteral("5"));
            PressCell(form, 3, 1);
            const QStringList before = TotalsPanel(form);
            command(form);
            const QStringList shown = TotalsPanel(form);
            EXPECT_NE(shown, before);
            EXPECT_EQ(shown, TotalsPanelSummedAgain(form));
        });
    }
}

// A figure the book cannot read, saved as typed, is named by its row and column when the book is
// opened again, as the save names its column.
TEST_F(BookEditorRangesTest, AFigureThatCannotBeReadIsNamedByItsRowAndColumnAtTheOpening)
{
    Show([](TForm25* form) {
        TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("2"));
        TypeInCell(form->StringGrid1, 5, 1, QStringLiteral("3x"));
        DialogHook::ClearMessages();
        PressTool(form, QStringLiteral("Salva e continua"));
        EXPECT_EQ(Questions(QStringLiteral("Errore: Dati numerici errati: /") + Cell(form, 5, 0) + QStringLiteral("/")),
                  1);
    });
    FreeBookLines();
    QString told;
    DialogHook::QueueModalAction([&told](QDialog* box) {
        if (const auto* text = box->findChild<QLabel*>(QStringLiteral("Label1")))
            told = text->text();
        box->done(QDialog::Accepted);
    });
    QString title;
    Show([&title](TForm25* form) {
        title = Cell(form, 5, 0);
        EXPECT_EQ(Cell(form, 5, 1), "3x");
    });
    EXPECT_EQ(told, QStringLiteral("Errore: Dati numerici errati: riga 1 (%1)").arg(title));
}

// As in the bill: "Copia/incolla gruppo di righe" onto a position inside the rows chosen lands the
// rows as they were before the copy; the screen, the saved book and the reopened book agree.
TEST_F(BookEditorRangesTest, AGroupCopiedOntoItselfLandsAsItWasBeforeTheCopy)
{
    const std::tuple<QString, double, double> a{"A.01", 1, 1}, b{"OP.ORD", 2, 2}, c{"A.01", 3, 3};
    struct Case
    {
        const char* name;
        int from, to, position;
        Lines rows;
    };
    const Case cases[] = {
        {"onto its own start", 1, 3, 1, {a, b, c}},     {"onto its middle", 1, 3, 2, {a, a, b, c}},
        {"onto its end", 1, 3, 3, {a, b, a, b, c}},     {"right after it", 2, 3, 4, {a, b, c, b, c}},
        {"overlapping from below", 2, 3, 1, {b, c, c}},
    };
    const auto shown = [](TForm25* form, int rows) {
        QStringList codes;
        for (int row = 1; row <= rows; ++row)
            codes << Cell(form, 2, row) + " " + Cell(form, 4, row);
        return codes;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QStringList expectedRows;
        double total = 0;
        for (const auto& [code, parts, quantity] : k.rows) {
            expectedRows << code + " " + FormatNumber(BookQuantityCode, false, parts);
            total += quantity * (code == "A.01" ? 10 : 25);
        }
        ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBookLines();
        Show([&](TForm25* form) {
            TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("1"));
            TypeBookRow(form, QStringLiteral("OP.ORD"), QStringLiteral("2"));
            TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("3"));
            ASSERT_EQ(form->Label12->text(), Total(90));
            QueueRowRangeAt(k.from, k.to, k.position);
            ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
            EXPECT_EQ(shown(form, int(k.rows.size())), expectedRows);
            EXPECT_EQ(form->Label12->text(), Total(total));
            PressTool(form, QStringLiteral("Salva e continua"));
        });
        EXPECT_EQ(SavedLines(), k.rows);
        EXPECT_NEAR(SavedTotal(), total, 1e-9);
        FreeBookLines();
        Show([&](TForm25* form) {
            EXPECT_EQ(shown(form, int(k.rows.size())), expectedRows);
            EXPECT_EQ(form->LastBookRow(), int(k.rows.size()));
            EXPECT_EQ(form->Label12->text(), Total(total));
        });
    }
}

// "Riepilogo Lav. in Econ." of a fortnight with one material at two prices, from a row whose article
// has one: nothing is said of prices, for the check is the cursor row's article's; on a row of the
// material below the other, the check says it, as it says it anywhere.
TEST_F(BookEditorRangesTest, TheSummaryComparesThePricesOfTheCursorRowsArticleOnly)
{
    CurrentFortnight = {3, 2024, true};
    FortnightDayOrders = FortnightList{};
    for (const auto& [day, quantity, price] : {std::tuple(4, "2,00", "100,00"), std::tuple(5, "1,00", "120,00")}) {
        WorkOrder order;
        order.Labour[0].SetRows(1, {"Art. 1", "OP.ORD", "Operaio", "", "", "25,00", "", "h", "11"});
        order.Workers.SetRows(1, {"1", "1", "Mario Rossi", "8"});
        order.Materials.SetRows(1, {"1", "CLS", "Calcestruzzo", "mc", quantity, price, "", "21"});
        order.Day = day;
        order.Month = 3;
        order.Year = 2024;
        FortnightDayOrders.DayOrders[size_t(day - 1)] = SerializeWorkOrder(order);
    }
    ASSERT_TRUE(WriteFortnightList(CurrentBookPath));
    FortnightDayOrders = FortnightList{};
    Show([](TForm25* form) {
        DialogHook::ClearMessages();
        QueueFortnightPick(3, 2024, true);
        ChooseBookMenuItem(form, QStringLiteral("&Inserisci"), QStringLiteral("Riepilogo Lav. in Econ."));
        EXPECT_EQ(form->StringGrid1->Row(), 1);
        ASSERT_EQ(form->LastBookRow(), 3);
        std::vector<int> material;
        for (int row = 1; row <= 3; ++row)
            if (Cell(form, 2, row) == "CLS")
                material.push_back(row);
        ASSERT_EQ(material.size(), 2u);
        ASSERT_EQ(Cell(form, 2, 1), "OP.ORD");
        EXPECT_EQ(MessagesShown("error"), QStringList());
        EXPECT_EQ(form->Label12->text(), Total(400 + 200 + 120));
        PressCell(form, 3, material[1]);
        EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: prezzo articolo diverso"});
    });
}

// Row 1 A.01 x 2, row 2 A.01 x 3 (50,00), typed with Enter. A value typed into either row and left
// without Enter is taken as Enter takes it ("+" the cell above, a date completed): the screen, the
// print of the table, the saved book and the book opened again count the same.
TEST_F(BookEditorRangesTest, AValueLeftWithoutEnterIsTakenAsEnterTakesIt)
{
    struct Way
    {
        const char* name;
        int row;
        std::function<void(TForm25*, QLineEdit*)> leave;
        bool closes = false;
    };
    const Way ways[] = {
        {"Enter", 2, [](TForm25*, QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Return); }},
        {"the Up arrow", 2, [](TForm25*, QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Up); }},
        {"the Up arrow on the top row", 1, [](TForm25*, QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Up); }},
        {"a press on another row", 2, [](TForm25* form, QLineEdit*) { PressRow(form, 1); }},
        {"a press on the total panel", 1,
         [](TForm25* form, QLineEdit*) { PressAt(form->Label12, form->Label12->rect().center()); }},
        {"Salva e continua", 2, [](TForm25* form, QLineEdit*) { PressTool(form, QStringLiteral("Salva e continua")); }},
        {"Ok", 2, [](TForm25* form, QLineEdit*) { QTest::mouseClick(form->BitBtn2n, Qt::LeftButton); }, true},
        {"Stampa Tabella", 2, [](TForm25*, QLineEdit*) {}},
    };
    struct Value
    {
        const char* name;
        int col;
        const char* text;
        double parts; // the typed row's quantity once taken; 0: its own
    };
    const Value values[] = {
        {"5 into Num.", 4, "5", 5},
        {"+ into Num.", 4, "+", 0},
        {"a short date into data Mis.", 8, "4/3/24", 0},
        {"10 into the Quantità of a row with factors", 10, "10", 0},
    };
    GridReportModeFlags = QString(30, QLatin1Char('S'));
    for (const Way& way : ways) {
        for (const Value& value : values) {
            if (way.row == 1 && QString::fromUtf8(value.text) == "+")
                continue;
            SCOPED_TRACE(std::string(value.name) + ", left by " + way.name);
            const double own = way.row == 1 ? 2 : 3;
            const double parts = value.parts > 0 ? value.parts : value.col == 4 ? 2 : own; // "+": row 1's
            const double total = 10 * (parts + (way.row == 1 ? 3 : 2));
            ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
            FreeBookLines();
            QString enterDate;
            Show([&](TForm25* form) {
                TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("2"));
                TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("3"));
                ASSERT_EQ(form->Label12->text(), Total(50));
                enterDate = Cell(form, 8, 1);
                ASSERT_NE(enterDate, "4/3/24");
                QLineEdit* editor =
                    TypeInCellLeavingItOpen(form->StringGrid1, value.col, way.row, QString::fromUtf8(value.text));
                ASSERT_NE(editor, nullptr);
                std::vector<std::pair<QString, QStringList>> prints; // each print's footer and typed row
                SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) {
                    QStringList lines;
                    ReadTextFileLines(ChartNoteFile(QStringLiteral("2")), lines);
                    prints.emplace_back(lines.join(QLatin1Char('|')), request.grid->Rows(way.row));
                });
                if (QString::fromUtf8(way.name) == "Stampa Tabella")
                    ChooseBookMenuItem(form, QStringLiteral("&File"), QStringLiteral("Stampa Tabella"));
                else
                    way.leave(form, editor);
                if (way.closes) {
                    SetGraphicGridReportPass(nullptr);
                    EXPECT_FALSE(form->isVisible());
                    return;
                }
                const QString taken = value.col == 8                         ? enterDate
                                      : value.col == 10                      ? FormatNumber(BookQuantityCode, true, own)
                                      : QString::fromUtf8(value.text) == "+" ? Cell(form, 4, 1)
                                                                             : FormatNumber(BookQuantityCode, true, 5);
                EXPECT_EQ(Cell(form, value.col, way.row), taken);
                EXPECT_EQ(Cell(form, 10, way.row), FormatNumber(BookQuantityCode, true, parts));
                EXPECT_EQ(form->Label12->text(), Total(total));
                ChooseBookMenuItem(form, QStringLiteral("&File"), QStringLiteral("Stampa Tabella"));
                SetGraphicGridReportPass(nullptr);
                for (const auto& [footer, row] : prints) {
                    EXPECT_TRUE(footer.contains(FormatNumber(BookAmountCode, false, total))) << footer.toStdString();
                    EXPECT_EQ(row.value(12), FormatNumber(BookAmountCode, true, 10 * parts));
                }
                PressTool(form, QStringLiteral("Salva e continua"));
                EXPECT_EQ(form->Label12->text(), Total(total));
            });
            EXPECT_DOUBLE_EQ(SavedTotal(), total);
            FreeBookLines();
            Show([&](TForm25* form) {
                EXPECT_EQ(form->Label12->text(), Total(total));
                EXPECT_EQ(Cell(form, 8, way.row), enterDate);
            });
        }
    }
}

// Row 1 emptied, the save moves the rows up one: the line with a code alone, read from the file
// or pasted, lands on a row that showed a quantity and keeps none.
TEST_F(BookEditorRangesTest, ACodeWithoutMeasurementsSavesWithoutFigures)
{
    MeasurementLineList lines;
    for (double parts : {2.0, 3.0, 0.0}) {
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = 1;
        line.ItemCode = QStringLiteral("A.01");
        line.Parts = parts;
        SetLineNumberFormula(line, parts ? FormatNumber(0, false, parts) : QString());
        SetLineComment(line, parts ? QString() : QStringLiteral("nota"));
        line.UnitPrice = 10;
        line.MeasureDate = {4, 3, 2024};
    }
    ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", lines.Head, 0, 12, 12, 12, true, PriceListBaseName[1]));
    FreeLineList(lines.Head, lines.Tail);
    const auto expectNoFigures = [](TForm25* form) {
        EXPECT_EQ(form->LastBookRow(), 3);
        for (int row : {2, 3}) {
            EXPECT_EQ(Cell(form, 3, row), "nota");
            EXPECT_TRUE(Cell(form, 4, row).isEmpty()) << row;
            EXPECT_TRUE(Cell(form, 10, row).isEmpty()) << row;
        }
        EXPECT_EQ(form->Label12->text(), Total(30));
    };
    Show([&](TForm25* form) {
        PressRow(form, 3);
        ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Copia in appunti"));
        PressRow(form, 4);
        ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Incolla da appunti"));
        PressRow(form, 1);
        DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
        ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("&Cancella riga"));
        PressTool(form, QStringLiteral("Salva e continua"));
        expectNoFigures(form);
    });
    EXPECT_EQ(SavedLines(), (Lines{{"A.01", 3, 3}, {"A.01", 0, 0}, {"A.01", 0, 0}}));
    FreeBookLines();
    Show(expectNoFigures);
}

// Rows A.01 x 2 and A.01 x 3 (50,00); OP.ORD typed over row 1's code and left in every way by hand:
// the total shown at once is the one the save writes (25,00 x 2 + 30,00).
TEST_F(BookEditorRangesTest, ACodeLeftInAnyWayShowsTheTotalTheSaveWrites)
{
    for (CellLeaving how : {CellLeaving::Enter, CellLeaving::UpArrow, CellLeaving::DownArrow,
                            CellLeaving::PressOnAnotherRow, CellLeaving::PressOutsideTheGrid}) {
        SCOPED_TRACE(CellLeavingName(how));
        ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
        FreeBookLines();
        Show([&](TForm25* form) {
            TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("2"));
            TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("3"));
            ASSERT_EQ(form->Label12->text(), Total(50));
            TypeInCellAndLeave(form->StringGrid1, 2, 1, QStringLiteral("OP.ORD"), how, 2, form->Label12);
            EXPECT_EQ(Cell(form, 12, 1), FormatNumber(BookAmountCode, true, 50));
            EXPECT_EQ(form->Label12->text(), Total(80));
            PressTool(form, QStringLiteral("Salva e continua"));
            EXPECT_EQ(form->Label12->text(), Total(80));
        });
        EXPECT_DOUBLE_EQ(SavedTotal(), 80);
    }
}

// A.01, which the book's own list lacks, typed into row 1's code and left open; "Annulla", the close
// box, or "Apri" of the menu or of the tool bar (whose file dialog is then cancelled): "No" leaves the
// book and its own list byte for byte as they were, "Sì" saves the line.
TEST_F(BookEditorRangesTest, ClosingWithACodeStillTypedTakesItOnlyWhenTheAnswerKeepsIt)
{
    const auto files = [&] {
        std::map<QString, QByteArray> bytes;
        const QDir folder(programFolder.Path());
        for (const QString& name : folder.entryList({QStringLiteral("lavori*"), QStringLiteral("Prezzi*")},
                                                    QDir::Files | QDir::Hidden | QDir::System))
            bytes[name] = ReadWholeFile(folder.filePath(name));
        return bytes;
    };
    struct Way
    {
        const char* name;
        std::function<void(TForm25*)> close;
        bool closes = true;
    };
    const Way ways[] = {
        {"Annulla", [](TForm25* form) { QTest::mouseClick(form->BitBtn1n, Qt::LeftButton); }},
        {"the close box", [](TForm25* form) { form->close(); }},
        {"Apri, then no file",
         [](TForm25* form) {
             DialogHook::QueueFileName(QString());
             ChooseBookMenuItem(form, QStringLiteral("&File"), QStringLiteral("&Apri"));
         },
         false},
        {"the tool bar's Apri, then no file",
         [](TForm25* form) {
             DialogHook::QueueFileName(QString());
             PressTool(form, QStringLiteral("Apri"));
         },
         false},
    };
    for (const Way& way : ways) {
        for (const int answer : {AnswerNo, AnswerYes}) {
            SCOPED_TRACE(std::string(way.name) + (answer == AnswerNo ? ", No" : ", Sì"));
            ASSERT_TRUE(WriteLineFile(CurrentBookPath + ".L6d", nullptr, 0, 12, 12, 12, true, PriceListBaseName[1]));
            FreeBookLines();
            std::map<QString, QByteArray> before;
            Show([&](TForm25* form) {
                before = files();
                ASSERT_NE(TypeInCellLeavingItOpen(form->StringGrid1, 2, 1, QStringLiteral("A.01")), nullptr);
                DialogHook::QueueAnswer(answer);
                way.close(form);
                EXPECT_EQ(form->isVisible(), !way.closes);
                if (answer == AnswerNo) {
                    EXPECT_TRUE(files() == before);
                    if (!way.closes) {
                        EXPECT_EQ(Cell(form, 2, 1), "");
                    }
                }
            });
            EXPECT_EQ(Questions(QStringLiteral("Salvare le modifiche")), 1);
            if (answer == AnswerNo)
                EXPECT_TRUE(files() == before);
            else
                EXPECT_EQ(SavedLines(), (Lines{{"A.01", 0, 0}}));
            DialogHook::Reset();
        }
    }
}

// Rows 1..3 A.01 x 1..3 with row 4 blank and OP.ORD x 5 on row 5; rows 3..4 copied near the grid's
// end: the copy holds row 3 alone, on screen and in the file.
TEST_F(BookEditorRangesTest, AGroupCopiedNearTheEndCopiesOnlyTheRowsChosen)
{
    Show([&](TForm25* form) {
        for (int row = 1; row <= 3; ++row) {
            TypeInCell(form->StringGrid1, 2, row, QStringLiteral("A.01"));
            TypeInCell(form->StringGrid1, 4, row, QString::number(row));
        }
        TypeInCell(form->StringGrid1, 2, 5, QStringLiteral("OP.ORD"));
        TypeInCell(form->StringGrid1, 4, 5, QStringLiteral("5"));
        ASSERT_EQ(form->Label12->text(), Total(60 + 125));
        const int position = form->StringGrid1->RowCount() - 10;
        QueueRowRangeAt(3, 4, position);
        ChooseBookMenuItem(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
        EXPECT_EQ(Cell(form, 4, position), FormatNumber(BookQuantityCode, true, 3));
        EXPECT_EQ(Cell(form, 2, position + 1), "");
        EXPECT_EQ(form->Label12->text(), Total(90 + 125));
        PressTool(form, QStringLiteral("Salva e continua"));
    });
    EXPECT_EQ(SavedLines(), (Lines{{"A.01", 1, 1}, {"A.01", 2, 2}, {"A.01", 3, 3}, {"OP.ORD", 5, 5}, {"A.01", 3, 3}}));
    EXPECT_DOUBLE_EQ(SavedTotal(), 90 + 125);
}

// On the window a hand finds active, Enter on the book's cells (a factor, the two dates, the last
// one on to the next row), a press on another row with a cell open and a press with none each sum the
// totals over every row once, and the total shown is the one the rows make.
TEST_F(BookEditorRangesTest, EachGestureSumsTheTotalsOnce)
{
    Show([&](TForm25* form) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form, 5000));
        TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("2"));
        TypeBookRow(form, QStringLiteral("A.01"), QStringLiteral("3"));
        ASSERT_EQ(form->Label12->text(), Total(50));
        struct Gesture
        {
            const char* name;
            int col;
            int row;
            const char* text; // null: a press on the row with no edit
            CellLeaving how;
            double total;
        };
        const Gesture gestures[] = {
            {"Enter on Num.", 4, 2, "4", CellLeaving::Enter, 60},
            {"a press on another row", 4, 2, "5", CellLeaving::PressOnAnotherRow, 70},
            {"Enter on data Mis.", 8, 1, "5/3/24", CellLeaving::Enter, 70},
            {"Enter on data Reg., on to the next row", 9, 1, "6/3/24", CellLeaving::Enter, 70},
            {"a press with no edit", 3, 1, nullptr, CellLeaving::Enter, 70},
        };
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(gesture.name);
            int before = form->TotalsPasses();
            if (gesture.text) {
                QLineEdit* editor = TypeInCellLeavingItOpen(form->StringGrid1, gesture.col, gesture.row,
                                                            QString::fromUtf8(gesture.text));
                ASSERT_NE(editor, nullptr);
                before = form->TotalsPasses();
                LeaveTypedCell(form->StringGrid1, editor, gesture.how, 1, form->Label12);
            } else {
                PressCell(form, gesture.col, gesture.row);
            }
            EXPECT_EQ(form->TotalsPasses() - before, 1);
            EXPECT_EQ(form->Label12->text(), Total(gesture.total));
        }
    });
}

} // namespace
