#include "sitecosts/schedulewindow.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/categories.h"
#include "reports/gridreport.h"
#include "sitecosts/chartservices.h"
#include "sitecosts/scheduleoutputs.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/programfolder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ScheduleWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        SetFixedSystemDate(QDate(2024, 3, 1));
        StoreToday();
        savedOrder = DayMonthYearOrder;
        DayMonthYearOrder = true;
        CurrentScheduleFile = programFolder.FilePath("lavori.CrP");
        sources = {&CurrentBillDocument(), &CurrentBookDocument(), QString()};
    }
    void TearDown() override
    {
        SetAtomicSaveFailureAfterBytes(-1);
        FreeScheduleWindow();
        FreePeriodSummaryWindow();
        FreeImportDialog();
        SetFixedSystemDate(QDate());
        StoreToday();
        DayMonthYearOrder = savedOrder;
    }
    static QString Day(int d, int m, int y) { return FormatDateWithWeekday(d, m, y); }
    // A date typed over the whole box, as a user selects it and types, then left with Enter.
    template <typename DateBox> static void TypeDate(DateBox* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    ScheduleSources sources;
    bool savedOrder = false;
    // The window for the run on the current schedule file, as its entry shows it.
    TFormCronoP& LoadedWindow()
    {
        TFormCronoP& form = ScheduleWindow();
        form.Document().Sources = sources;
        form.LoadScheduleWindow();
        return form;
    }

    // Opens the first phase as a hand does: a double press on its description, the first press with
    // the small move a hand makes.
    static void DoublePressFirstPhase(TFormCronoP& form) { DoublePressPhase(form, FirstPhaseRow); }
    static QPoint PhaseRowPoint(TFormCronoP& form, int row)
    {
        return form.GridFasi->viewport()->mapFrom(form.GridFasi,
                                                  form.GridFasi->CellRect(PhaseColDescription, row).center());
    }
    static void DoublePressPhase(TFormCronoP& form, int row)
    {
        QWidget* table = form.GridFasi->viewport();
        const QPoint at = PhaseRowPoint(form, row);
        QTest::mousePress(table, Qt::LeftButton, {}, at);
        QTest::mouseMove(table, at + QPoint(1, 1));
        QTest::mouseRelease(table, Qt::LeftButton, {}, at + QPoint(1, 1));
        QTest::mouseDClick(table, Qt::LeftButton, {}, at + QPoint(1, 1));
        QTest::mouseRelease(table, Qt::LeftButton, {}, at + QPoint(1, 1));
    }

    // "Stampa" pressed: the text of the report in its preview, which is then closed. Questions and
    // windows queued before come first.
    static QString PrintedText(TFormCronoP& form)
    {
        QString text;
        DialogHook::QueueModalAction([&](QDialog* d) {
            for (auto* edit : d->findChildren<QTextEdit*>())
                text += edit->toPlainText();
            d->reject();
        });
        form.findChild<QPushButton*>("BtnStampa")->click();
        return text;
    }

    // A phase typed through the dialog into `row`, then "OK".
    static void TypePhase(TFormCronoP& form, int row, const QString& description, const QString& amount)
    {
        DialogHook::QueueModalAction([=](QDialog* d) {
            auto* dialog = static_cast<TFormCronoPdati*>(d);
            dialog->ComboDescrizione->setEditText(description);
            dialog->EditImporto->setText(amount);
            dialog->EditPercentuale->setText("30");
            dialog->EditCostoOrario->setText("25");
            dialog->EditOperai->setText("2");
            dialog->DateInizio->setDate(QDate(2024, 3, 4));
            dialog->Calculate(false);
            dialog->BtnOK->click();
        });
        EXPECT_TRUE(form.PhaseEdit(row, 0));
    }
};

} // namespace

TEST_F(ScheduleWindowTest, PhaseTypedThroughTheDialogThenOkSavesTheSchedule)
{
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* form = static_cast<TFormCronoP*>(d);
        EXPECT_EQ(form->windowTitle(), "Cronoprogramma - " + DisplayPath(CurrentScheduleFile));
        EXPECT_EQ(form->DateInizioLavori->date(), QDate(2024, 3, 1)); // a new schedule starts today
        DialogHook::QueueModalAction([](QDialog* p) {
            auto* dialog = static_cast<TFormCronoPdati*>(p);
            EXPECT_EQ(dialog->EditFase->text(), "01");
            EXPECT_TRUE(dialog->CheckAutomatico->isChecked());
            EXPECT_FALSE(dialog->BtnCalcola->isVisibleTo(dialog));
            EXPECT_EQ(dialog->ComboDescrizione->itemText(0), "Allestimento Cantiere");
            dialog->ComboDescrizione->setEditText("Scavi");
            dialog->EditImporto->setText("10000");
            dialog->EditPercentuale->setText("30");
            dialog->EditCostoOrario->setText("25");
            dialog->EditOperai->setText("2");
            dialog->DateInizio->setDate(QDate(2024, 3, 4));
            dialog->Calculate(false);
            EXPECT_EQ(dialog->DateFine->date(), QDate(2024, 3, 14));
            EXPECT_EQ(dialog->LabelFine->text(), "Data fine (" + WeekdayName(14, 3, 2024) + ")");
            dialog->BtnOK->click();
        });
        form->GridFasi->SetCurrentCell(2, FirstPhaseRow);
        form->findChild<QPushButton*>("BtnDatiLavoro")->click();
        EXPECT_TRUE(form->windowTitle().endsWith(ModifiedSuffix(true)));
        EXPECT_EQ(form->Document().Phases.Cells(PhaseColWorkingDays, FirstPhaseRow), "8");
        EXPECT_EQ(form->LabelImportoLavori->text(), FormatNumber(ScheduleCode, false, 10000) + " ");
        form->findChild<QPushButton*>("BtnOKFinestra")->click();
        EXPECT_FALSE(form->isVisible());
    });
    ShowSchedule(sources);
    EXPECT_TRUE(ScheduleSaveOnClose);
    ScheduleDocument saved;
    bool failed = false;
    ASSERT_TRUE(ScheduleLoadFile(saved, CurrentScheduleFile, failed));
    EXPECT_EQ(saved.Phases.Cells(PhaseColDescription, FirstPhaseRow), "Scavi");
    EXPECT_EQ(saved.Phases.Cells(PhaseColEnd, FirstPhaseRow), Day(14, 3, 2024));
    EXPECT_EQ(saved.StartMonth, 3);
    EXPECT_TRUE(MessagesShown("error").isEmpty());
}

TEST_F(ScheduleWindowTest, ClosingWithChangesAsksAndAFailedSaveKeepsTheWindow)
{
    TFormCronoP& form = LoadedWindow();
    TypePhase(form, FirstPhaseRow, "Scavi", "1000");
    ASSERT_TRUE(form.Document().Modified);

    // Cancel: the window stays.
    DialogHook::QueueAnswer(AnswerCancel);
    EXPECT_FALSE(form.AskSaveSchedule());

    // Yes, but the disk is full: the failure is said, nothing is lost and the window stays.
    SetAtomicSaveFailureAfterBytes(50);
    DialogHook::QueueAnswer(AnswerYes);
    EXPECT_FALSE(form.AskSaveSchedule());
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_TRUE(form.Document().Modified);
    EXPECT_TRUE(form.windowTitle().endsWith(ModifiedSuffix(true)));
    EXPECT_FALSE(QFile::exists(CurrentScheduleFile));
    EXPECT_EQ(MessagesShown("error").size(), 1);

    // "OK" that cannot save leaves the window open with the schedule.
    form.show();
    SetAtomicSaveFailureAfterBytes(50);
    form.findChild<QPushButton*>("BtnOKFinestra")->click();
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Document().Modified);
    EXPECT_FALSE(ScheduleSaveOnClose);
    form.hide();

    DialogHook::QueueAnswer(AnswerYes);
    EXPECT_TRUE(form.AskSaveSchedule());
    EXPECT_TRUE(QFile::exists(CurrentScheduleFile));
    EXPECT_TRUE(ScheduleSaveOnClose);
    EXPECT_TRUE(form.AskSaveSchedule()); // nothing changed since
}

// The notes, the title, the works start and the chart settings are kept in the file like the
// tables: typing any of them makes "Chiudi" ask, and a yes writes what was typed.
TEST_F(ScheduleWindowTest, TypedSettingsAndNotesAreKept)
{
    struct Case
    {
        const char* name;
        std::function<void(TFormCronoP&)> type;
        std::function<void(const ScheduleDocument&)> check;
    } const cases[] = {
        {"notes", [](TFormCronoP& f) { QTest::keyClicks(f.MemoNote, "Consegna il 4"); },
         [](const ScheduleDocument& d) { EXPECT_EQ(d.Notes, QStringList{"Consegna il 4"}); }},
        {"title", [](TFormCronoP& f) { QTest::keyClicks(f.EditTitolo, " bis"); },
         [](const ScheduleDocument& d) { EXPECT_TRUE(d.Title.endsWith(" bis")); }},
        {"works start", [](TFormCronoP& f) { f.DateInizioLavori->setDate(QDate(2024, 4, 2)); },
         [](const ScheduleDocument& d) { EXPECT_EQ(d.StartMonth, 4); }},
        {"chart labels", [](TFormCronoP& f) { f.RadioEtichette->Button(2)->click(); },
         [](const ScheduleDocument& d) { EXPECT_EQ(d.ChartLabels, 2); }},
        {"label length", [](TFormCronoP& f) { f.SpinLunghezza->setValue(30); },
         [](const ScheduleDocument& d) { EXPECT_EQ(d.LabelLength, 30); }},
        {"links active", [](TFormCronoP& f) { f.CheckLegamiAttiva->click(); },
         [](const ScheduleDocument& d) { EXPECT_FALSE(d.LinksActive); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(CurrentScheduleFile);
        DialogHook::Reset();
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* form = static_cast<TFormCronoP*>(d);
            EXPECT_FALSE(form->Document().Modified);
            c.type(*form);
            EXPECT_TRUE(form->windowTitle().endsWith(ModifiedSuffix(true)));
            DialogHook::QueueAnswer(AnswerYes);
            form->findChild<QPushButton*>("BtnChiudi")->click();
            EXPECT_FALSE(form->isVisible());
        });
        ShowSchedule(sources);
        EXPECT_EQ(MessagesShown("question"), QStringList{"Salvare le modifiche"});
        ScheduleDocument saved;
        bool failed = false;
        ASSERT_TRUE(ScheduleLoadFile(saved, CurrentScheduleFile, failed));
        c.check(saved);
    }
    // Loading a schedule is no edit: closing it at once asks nothing.
    DialogHook::Reset();
    DialogHook::QueueModalAction([](QDialog* d) { d->findChild<QPushButton*>("BtnChiudi")->click(); });
    ShowSchedule(sources);
    EXPECT_TRUE(MessagesShown("question").isEmpty());
}

// "Data fine" is the computation's while it is automatic, and the user's to type without it.
TEST_F(ScheduleWindowTest, EndDateIsTypedWhenTheComputationIsNotAutomatic)
{
    TFormCronoP& form = LoadedWindow();
    TypePhase(form, FirstPhaseRow, "Scavi", "10000");
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* dialog = static_cast<TFormCronoPdati*>(d);
        EXPECT_TRUE(dialog->DateFine->isReadOnly());
        dialog->CheckAutomatico->setChecked(false);
        EXPECT_FALSE(dialog->DateFine->isReadOnly());
        dialog->DateFine->setDate(QDate(2024, 3, 29));
        EXPECT_EQ(dialog->LabelFine->text(), "Data fine");
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(form.PhaseEdit(FirstPhaseRow, 0));
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColEnd, FirstPhaseRow), Day(29, 3, 2024));
    EXPECT_FALSE(form.Document().Options.Automatic);
}

// The phase dialog shows the row's amounts and percentage rewritten by their codes and gives back
// only what was typed: a phase opened and confirmed untouched keeps the decimals its row holds
// beyond the codes' (a schedule written with finer codes), and an amount typed is the amount typed.
TEST_F(ScheduleWindowTest, APhaseConfirmedUntouchedKeepsItsFiguresAsTheRowHoldsThem)
{
    TFormCronoP& form = LoadedWindow();
    GridData& p = form.Document().Phases;
    const std::pair<int, const char*> cells[] = {{PhaseColNumber, "01"},
                                                 {PhaseColDescription, "Scavi"},
                                                 {PhaseColAmount, "1234,567"},
                                                 {PhaseColLabourPercent, "12,345"},
                                                 {PhaseColLabourAmount, "152,405"},
                                                 {PhaseColWorkingDays, "5"}};
    for (const auto& [col, text] : cells)
        p.SetCells(col, FirstPhaseRow, QString::fromLatin1(text));
    p.SetCells(PhaseColStart, FirstPhaseRow, Day(4, 3, 2024));
    p.SetCells(PhaseColEnd, FirstPhaseRow, Day(8, 3, 2024));
    // A schedule whose computation is manual, so that the labour amount is the row's own.
    form.Document().Options.Automatic = false;
    form.PhaseDialog().CheckAutomatico->setChecked(false);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* dialog = static_cast<TFormCronoPdati*>(d);
        EXPECT_EQ(dialog->EditImporto->text(), FormatNumber(ScheduleCode, true, 1234.57));
        EXPECT_EQ(dialog->EditPercentuale->text(), FormatNumber(PercentCode, true, 12.35));
        PressAt(dialog->BtnOK, dialog->BtnOK->rect().center());
    });
    DoublePressFirstPhase(form);
    EXPECT_FALSE(DialogHook::HasModalAction());
    EXPECT_EQ(p.Cells(PhaseColAmount, FirstPhaseRow), "1234,567");
    EXPECT_EQ(p.Cells(PhaseColLabourPercent, FirstPhaseRow), "12,345");
    EXPECT_EQ(p.Cells(PhaseColLabourAmount, FirstPhaseRow), "152,405");

    DialogHook::QueueModalAction([](QDialog* d) {
        auto* dialog = static_cast<TFormCronoPdati*>(d);
        TypeOver(dialog->EditImporto, QStringLiteral("2000"));
        PressAt(dialog->BtnOK, dialog->BtnOK->rect().center());
    });
    DoublePressFirstPhase(form);
    EXPECT_EQ(p.Cells(PhaseColAmount, FirstPhaseRow), FormatNumber(ScheduleCode, true, 2000));
    EXPECT_EQ(p.Cells(PhaseColLabourPercent, FirstPhaseRow), "12,345");
}

// Typed by hand while the computation is not automatic, the end date gives the phase the days
// between its two dates.
TEST_F(ScheduleWindowTest, ATypedEndCountsTheDaysToIt)
{
    TFormCronoP& form = LoadedWindow();
    TypePhase(form, FirstPhaseRow, "Scavi", "10000"); // Monday 4 to Thursday 14 March: 8 days
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* dialog = static_cast<TFormCronoPdati*>(d);
        dialog->CheckAutomatico->setChecked(false);
        TypeDate(dialog->DateFine, "1/4/2024");
        // 28 days to Monday 1 April: the weekdays of 5 to 29 March and 1 April.
        EXPECT_EQ(dialog->EditGiorniTotali->text(), "28");
        EXPECT_EQ(dialog->EditGiorniLavorativi->text(), "20");
        // Counted to a Sunday: the working days up to the Friday before.
        TypeDate(dialog->DateFine, "17/3/2024");
        EXPECT_EQ(dialog->EditGiorniTotali->text(), "13");
        EXPECT_EQ(dialog->EditGiorniLavorativi->text(), "9");
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(form.PhaseEdit(FirstPhaseRow, 0));
    const GridData& p = form.Document().Phases;
    EXPECT_EQ(p.Cells(PhaseColEnd, FirstPhaseRow), Day(17, 3, 2024));
    EXPECT_EQ(p.Cells(PhaseColTotalDays, FirstPhaseRow), "13");
    EXPECT_EQ(p.Cells(PhaseColWorkingDays, FirstPhaseRow), "9");
    EXPECT_TRUE(MessagesShown("error").isEmpty());
}

// A box left for another shows what the dates call for once: the message's box takes the focus
// from the box the pointer went to, which is not that box left. What is typed there next is kept.
// Without automatic computation, a start past the end and a press into "Data fine", then the end
// typed; with it, a start before the works start and a press into "Importo lavori".
TEST_F(ScheduleWindowTest, AMessageOnLeavingABoxIsShownOnceAndTheNextBoxKeepsItsKeys)
{
    const auto press = [](QWidget* w, const QPoint& at) {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(1, 1));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(1, 1));
    };
    const auto click = [&press](QWidget* w) {
        press(w, qobject_cast<QCheckBox*>(w) ? QPoint(w->height() / 2, w->height() / 2) : w->rect().center());
    };
    const auto activate = [](QWidget* w) {
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    };
    struct Case
    {
        const char* name;
        bool automatic;
        const char* start;
        QLineEdit* TFormCronoPdati::*next;
        const char* message;
        const char* typed;
    } const cases[] = {
        {"end typed", false, "20/3/2024", nullptr, "Errore: Data iniziale successiva a quella finale", "29/3/2024"},
        {"amount typed", true, "20/2/2024", &TFormCronoPdati::EditImporto,
         "Errore: Data iniziale precedente a quella di consegna lavori", "10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeScheduleWindow();
        DialogHook::Reset();
        TFormCronoP& form = LoadedWindow();
        form.show();
        ASSERT_TRUE(activate(&form));
        QStringList errorsOnLeaving;
        QString keptText;
        DialogHook::QueueModalAction([&](QDialog* d) {
            ASSERT_TRUE(activate(d));
            auto* dialog = static_cast<TFormCronoPdati*>(d);
            if (dialog->CheckAutomatico->isChecked() != c.automatic)
                click(dialog->CheckAutomatico);
            ASSERT_EQ(dialog->CheckAutomatico->isChecked(), c.automatic);
            // A new phase: it starts and ends today, 1 March 2024, the works start.
            click(dialog->DateInizio);
            QTest::keyClick(dialog->DateInizio, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->DateInizio, c.start);
            DialogHook::QueueModalAction([&](QDialog* box) {
                ASSERT_TRUE(activate(box));
                click(box->findChild<QPushButton*>("Button1_si"));
            });
            QWidget* next = c.next ? static_cast<QWidget*>(dialog->*c.next) : dialog->DateFine;
            click(next);
            EXPECT_FALSE(DialogHook::HasModalAction());
            // The box closed, the window under it is active again, as on a desktop.
            ASSERT_TRUE(activate(dialog));
            errorsOnLeaving = MessagesShown("error");
            // The keys go where the focus is, as on a desktop.
            QWidget* focused = QApplication::focusWidget();
            ASSERT_EQ(focused, next) << (focused ? focused->objectName().toStdString() : std::string("nothing"));
            QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focused, c.typed);
            keptText = static_cast<QLineEdit*>(next)->text();
            click(c.automatic ? static_cast<QWidget*>(dialog->BtnAnnulla) : static_cast<QWidget*>(dialog->BtnOK));
        });
        DoublePressFirstPhase(form);
        EXPECT_FALSE(DialogHook::HasModalAction());
        EXPECT_EQ(errorsOnLeaving.join('|').toStdString(), c.message);
        EXPECT_EQ(keptText, c.typed);
        if (!c.automatic) {
            const GridData& p = form.Document().Phases;
            EXPECT_EQ(p.Cells(PhaseColStart, FirstPhaseRow), Day(20, 3, 2024));
            EXPECT_EQ(p.Cells(PhaseColEnd, FirstPhaseRow), Day(29, 3, 2024));
            EXPECT_EQ(p.Cells(PhaseColTotalDays, FirstPhaseRow), "9");
            EXPECT_EQ(p.Cells(PhaseColWorkingDays, FirstPhaseRow), "7");
            EXPECT_EQ(MessagesShown("error").join('|').toStdString(), c.message);
        }
        form.Document().Modified = false;
        form.hide();
    }
}

// The dates of the schedule are typed as in the program's other date boxes: over the selection,
// in any form the date reader takes, read when the box is left; what is no date is said and the
// box keeps its date.
TEST_F(ScheduleWindowTest, DatesAreTypedAsInEveryDateBox)
{
    TFormCronoP& form = LoadedWindow();
    struct Case
    {
        const char* typed;
        QDate date;
    } const cases[] = {
        {"11/3/24", {2024, 3, 11}},    {"12 marzo 2024", {2024, 3, 12}}, {"Mer 13/03/2024", {2024, 3, 13}},
        {"14.03.2024", {2024, 3, 14}}, {"18/3", {2024, 3, 18}}, // this year
    };
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* dialog = static_cast<TFormCronoPdati*>(d);
        dialog->EditImporto->setText("10000");
        dialog->EditPercentuale->setText("30");
        dialog->EditCostoOrario->setText("25");
        dialog->EditOperai->setText("2");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            TypeDate(dialog->DateInizio, c.typed);
            EXPECT_EQ(dialog->DateInizio->date(), c.date);
            EXPECT_EQ(dialog->DateInizio->text(), FormatDate(c.date.day(), c.date.month(), c.date.year()));
            // Left, the start gives the phase its end: eight working days on.
            int d = c.date.day(), m = c.date.month(), y = c.date.year();
            AddWorkingDays(d, m, y, QString(), 8);
            EXPECT_EQ(dialog->DateFine->date(), QDate(y, m, d));
        }
        EXPECT_TRUE(MessagesShown("error").isEmpty());
        TypeDate(dialog->DateInizio, "45/13");
        const QStringList errors = MessagesShown("error");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].endsWith("Data \"45/13\" errata")) << errors[0].toStdString();
        EXPECT_EQ(dialog->DateInizio->date(), QDate(2024, 3, 18));
        EXPECT_EQ(dialog->DateInizio->text(), FormatDate(18, 3, 2024));
        // The calendar behind the button enters its date as typing does; a box the user may not
        // change opens none.
        dialog->DateInizio->ShowCalendar();
        ASSERT_NE(dialog->DateInizio->Calendar(), nullptr);
        EXPECT_EQ(dialog->DateInizio->Calendar()->selectedDate(), QDate(2024, 3, 18));
        emit dialog->DateInizio->Calendar()->clicked(QDate(2024, 3, 25));
        EXPECT_EQ(dialog->DateInizio->date(), QDate(2024, 3, 25));
        EXPECT_EQ(dialog->DateFine->date(), QDate(2024, 4, 4));
        EXPECT_TRUE(dialog->DateFine->isReadOnly());
        dialog->DateFine->ShowCalendar();
        EXPECT_EQ(dialog->DateFine->Calendar(), nullptr);
        TypeDate(dialog->DateInizio, "18/3/2024");
        dialog->BtnOK->click();
    });
    EXPECT_TRUE(form.PhaseEdit(FirstPhaseRow, 0));
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColStart, FirstPhaseRow), Day(18, 3, 2024));

    // The works start of the window and of the import take typing the same way.
    form.Document().Modified = false;
    TypeDate(form.DateInizioLavori, "2 aprile 2024");
    form.ReadControls();
    EXPECT_EQ(QDate(form.Document().StartYear, form.Document().StartMonth, form.Document().StartDay),
              QDate(2024, 4, 2));
    EXPECT_TRUE(form.Document().Modified);
    TypeDate(ImportDialog().DateInizioLavori, "3/4/2024");
    EXPECT_EQ(ImportDialog().Request().WorksStart, PackDate(3, 4, 2024));
}

// An import that would replace a schedule with unsaved changes asks the save question first; a
// cancel keeps the phases.
TEST_F(ScheduleWindowTest, ImportOverUnsavedChangesAsksFirst)
{
    TFormCronoP& form = LoadedWindow();
    TypePhase(form, FirstPhaseRow, "Scavi", "10000");
    CurrentBillPath = programFolder.FilePath("computo");
    MeasurementLineList lines;
    MeasurementLine* line = AppendLine(lines.Head, lines.Tail);
    line->ItemCode = "A.1";
    line->CategoryCode = uint32_t(PackCategoryCode(0, 0, 3));
    BillLines = lines;
    ASSERT_TRUE(SaveBillLines());
    FreeBillLines();
    DialogHook::QueueModalAction([](QDialog* d) { static_cast<TFormCronoPImporta*>(d)->BtnOK->click(); });
    DialogHook::QueueAnswer(AnswerCancel);
    form.CmdImporta(true);
    EXPECT_EQ(MessagesShown("question"), QStringList{"Salvare le modifiche"});
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColDescription, FirstPhaseRow), "Scavi");
    FreeBillLines();
}

// Working days typed by hand while the computation is not automatic stay through an import added
// to the schedule, and through "Trasla" with or without "Calcola giorni lavorativi": only the
// phases the import makes are computed, and a phase not computed keeps its start (a shift moves it
// whole). With automatic computation every phase is computed, each with its own crew.
TEST_F(ScheduleWindowTest, TypedWorkingDaysStayThroughShiftAndImport)
{
    CurrentBillPath = programFolder.FilePath("computo");
    MeasurementLineList lines;
    MeasurementLine* line = AppendLine(lines.Head, lines.Tail);
    line->ItemCode = "A.5";
    line->CategoryCode = uint32_t(PackCategoryCode(0, 0, 5));
    line->Quantity = line->Parts = 10;
    line->UnitPrice = 100;
    line->LabourPercent = 40; // 1,000, labour 400: 16 hours at 25, two days for one worker
    BillLines = lines;
    ASSERT_TRUE(SaveBillLines());
    FreeBillLines();

    // A press with the small move a hand makes, as the first half of a double press or alone.
    const auto press = [](QWidget* w, const QPoint& at) {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(1, 1));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(1, 1));
    };
    // On a tick box, its box; on anything else, the middle.
    const auto click = [&press](QWidget* w) {
        press(w, qobject_cast<QCheckBox*>(w) ? QPoint(w->height() / 2, w->height() / 2) : w->rect().center());
    };
    // A window shown is the one the keys go to, as on a desktop.
    const auto activate = [](QWidget* w) {
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    };
    const auto type = [&click](QLineEdit* box, const QString& text) {
        click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    };
    const auto shiftCounting = [&](TFormCronoP& form, bool countDays) {
        for (int i = 0; i < form.Pagine->count(); ++i)
            if (form.Pagine->tabText(i) == "Traslazioni")
                form.Pagine->setCurrentIndex(i);
        click(form.CheckTraslaSuccessione); // the successors follow the links
        if (form.CheckTraslaCalcola->isChecked() != countDays)
            click(form.CheckTraslaCalcola);
        click(form.findChild<QPushButton*>("BtnTrasla"));
    };
    const auto shift = [&](TFormCronoP& form) { shiftCounting(form, true); };
    const auto shiftNotCounting = [&](TFormCronoP& form) { shiftCounting(form, false); };
    const auto import = [&](TFormCronoP& form) {
        DialogHook::QueueModalAction([&](QDialog* d) {
            ASSERT_TRUE(activate(d));
            auto* dialog = static_cast<TFormCronoPImporta*>(d);
            type(dialog->EditCostoOrario, "25");
            type(dialog->EditOperai, "1");
            click(dialog->CheckIncantieramento);
            click(dialog->CheckAggiungi);
            click(dialog->BtnOK);
        });
        click(form.findChild<QPushButton*>("BtnDaComputo"));
    };
    // A phase row as number, start, end, working days and workers.
    const auto row = [](const QString& number, const QString& start, const QString& end, const QString& days,
                        const QString& workers) {
        return QStringList{number, start, end, days, workers}.join(" | ");
    };
    struct Case
    {
        const char* name;
        bool automatic;
        std::function<void(TFormCronoP&)> command;
        QStringList phases;
    } const cases[] = {
        {"Trasla, typed, days not counted",
         false,
         shiftNotCounting,
         {row("01", Day(5, 3, 2024), Day(7, 3, 2024), "3", "2"), row("02", Day(8, 3, 2024), Day(9, 3, 2024), "1", "")}},
        {"Trasla, typed, days counted",
         false,
         shift,
         {row("01", Day(5, 3, 2024), Day(7, 3, 2024), "3", "2"), row("02", Day(8, 3, 2024), Day(9, 3, 2024), "1", "")}},
        {"Trasla, automatic",
         true,
         shift,
         {row("01", Day(5, 3, 2024), Day(15, 3, 2024), "8", "2"),
          row("02", Day(15, 3, 2024), Day(18, 3, 2024), "1", "")}},
        {"import added, typed",
         false,
         import,
         {row("01", Day(4, 3, 2024), Day(6, 3, 2024), "3", "2"), row("02", Day(7, 3, 2024), Day(8, 3, 2024), "1", ""),
          row("05", Day(8, 3, 2024), Day(12, 3, 2024), "2", "1")}},
        {"import added, automatic",
         true,
         import,
         {row("01", Day(4, 3, 2024), Day(14, 3, 2024), "8", "2"),
          row("02", Day(14, 3, 2024), Day(15, 3, 2024), "1", ""),
          row("05", Day(15, 3, 2024), Day(19, 3, 2024), "2", "1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeScheduleWindow();
        FreeImportDialog();
        DialogHook::Reset();
        // 01: 10,000 at 30 % and 25 an hour by 2 x 8 hours, 8 working days when computed; 02
        // with its days only; 01 leads to 02.
        ScheduleDocument file;
        ScheduleNewDefaults(file, CurrentScheduleFile);
        file.StartDay = 1;
        file.Options.Automatic = c.automatic;
        const QStringList cells[] = {
            {"", "01", "Scavi", "10000", Day(4, 3, 2024), Day(6, 3, 2024), "2", "30", "2", "25", "120", "2", "8",
             "3000"},
            {"", "02", "Muri", "", Day(7, 3, 2024), Day(8, 3, 2024), "1", "", "1"},
        };
        for (int i = 0; i < 2; ++i)
            for (int col = 1; col < cells[i].size(); ++col)
                file.Phases.SetCells(col, FirstPhaseRow + i, cells[i][col]);
        file.Links.SetCells(LinkColPrev, 1, "01");
        file.Links.SetCells(LinkColNext, 1, "02");
        ASSERT_TRUE(ScheduleSaveFile(file, CurrentScheduleFile, nullptr));

        TFormCronoP& form = LoadedWindow();
        form.show();
        ASSERT_TRUE(activate(&form));
        // The user opens phase 01 with a double press and types 3 working days.
        DialogHook::QueueModalAction([&](QDialog* d) {
            ASSERT_TRUE(activate(d));
            auto* dialog = static_cast<TFormCronoPdati*>(d);
            type(dialog->EditGiorniLavorativi, "3");
            click(dialog->BtnOK);
        });
        DoublePressFirstPhase(form);
        ASSERT_FALSE(DialogHook::HasModalAction());
        EXPECT_EQ(form.Document().Phases.Cells(PhaseColWorkingDays, FirstPhaseRow), c.automatic ? "8" : "3");

        c.command(form);
        ASSERT_FALSE(DialogHook::HasModalAction());
        QStringList phases;
        const GridData& p = form.Document().Phases;
        for (int r = FirstPhaseRow; r <= LastPhaseRow(p); ++r)
            phases << row(p.Cells(PhaseColNumber, r), p.Cells(PhaseColStart, r), p.Cells(PhaseColEnd, r),
                          p.Cells(PhaseColWorkingDays, r), p.Cells(PhaseColWorkers, r));
        EXPECT_EQ(phases.join('\n').toStdString(), c.phases.join('\n').toStdString());
        EXPECT_EQ(form.Document().Options.Automatic, c.automatic);
        EXPECT_TRUE(MessagesShown("error").isEmpty());
        form.Document().Modified = false;
        form.hide();
    }
}

// At the sizes it opens at on a 1366x768 screen the window shows ten phases under the headings
// and five links in their tab; maximised, the phase table has more room than the tabs. Its date
// columns show any date whole.
TEST_F(ScheduleWindowTest, TheWindowShowsThePhases)
{
    TFormCronoP& form = LoadedWindow();
    form.Pagine->setCurrentWidget(form.GridLegami->parentWidget());
    struct Case
    {
        const char* name;
        QSize size; // inside the frame
    } const cases[] = {
        {"beside a main window of 992x645", {962, 615}},
        {"with no main window", {1024, 668}},
        {"over a maximised main window", {1336, 708}},
        {"maximised", {1366, 738}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.resize(c.size);
        form.show();
        QApplication::processEvents();
        EXPECT_LE(form.height(), 768);
        EXPECT_GE(form.GridFasi->VisibleRowCount(), 10);
        EXPECT_EQ(form.size(), c.size);
        EXPECT_GE(form.GridLegami->VisibleRowCount(), 5);
        EXPECT_GE(form.GridFasi->height(), form.Pagine->height());
        form.hide();
    }
    EXPECT_LE(form.minimumSizeHint().height(), 700);

    form.Document().Phases.SetCells(PhaseColStart, FirstPhaseRow, Day(13, 1, 2019));
    const QFontMetrics metrics(form.GridFasi->font());
    for (int day = 1; day <= 7; ++day)
        for (int col : {int(PhaseColStart), int(PhaseColEnd)})
            EXPECT_GE(form.GridFasi->ColWidths(col), metrics.horizontalAdvance(Day(day, 1, 2024)) + 4) << day;
}

TEST_F(ScheduleWindowTest, PickAndEnsureTheScheduleFile)
{
    CurrentScheduleFile.clear();
    DialogHook::QueueFileName(programFolder.FilePath("nuovo.crp"));
    ASSERT_TRUE(EnsureScheduleFile());
    EXPECT_EQ(CurrentScheduleFile, programFolder.FilePath("nuovo.CrP"));
    DialogHook::QueueFileName(QString());
    EXPECT_FALSE(PickScheduleFile(false));
    EXPECT_EQ(CurrentScheduleFile, programFolder.FilePath("nuovo.CrP"));

    WriteTextFileLines(CurrentScheduleFile, {"x"});
    EXPECT_TRUE(EnsureScheduleFile()); // an existing file asks nothing

    // A name whose extension differs in case only is the file on disk.
    const QString lower = programFolder.WriteFile("vecchio.crp", "VersCronoP_6.07_2003\r\n1\r\n");
    DialogHook::QueueFileName(lower);
    ASSERT_TRUE(PickScheduleFile(false));
    EXPECT_EQ(CurrentScheduleFile, lower);
}

TEST_F(ScheduleWindowTest, TablesTakeThePlusRuleAndMoveOn)
{
    TFormCronoP& form = LoadedWindow();
    form.Pagine->setCurrentWidget(form.GridFestivita->parentWidget());
    form.show();
    StringGrid* holidays = form.GridFestivita;
    holidays->setFocus();
    holidays->SetCurrentCell(1, 22);
    holidays->SetCells(1, 22, "+");
    QTest::keyClick(holidays, Qt::Key_Return);
    EXPECT_EQ(holidays->Cells(1, 22), holidays->Cells(1, 21));
    EXPECT_EQ(holidays->Col(), 2);
    QTest::keyClick(holidays, Qt::Key_Return);
    EXPECT_EQ(holidays->Col(), 1);
    EXPECT_EQ(holidays->Row(), 23);
    EXPECT_TRUE(form.Document().Modified);

    // Typing the phase numbers of a link fills in its descriptions.
    TypePhase(form, FirstPhaseRow, "Scavi", "1000");
    TypePhase(form, FirstPhaseRow + 1, "Muri", "1000");
    StringGrid* links = form.GridLegami;
    links->SetCells(LinkColPrev, 1, "01");
    links->SetCells(LinkColNext, 1, "02");
    links->setFocus();
    links->SetCurrentCell(LinkColNext, 1);
    QTest::keyClick(links, Qt::Key_Return);
    EXPECT_EQ(links->Cells(LinkColPrevName, 1), "Scavi");
    EXPECT_EQ(links->Cells(LinkColNextName, 1), "Muri");
    EXPECT_EQ(links->Row(), 2);
    EXPECT_EQ(links->Col(), LinkColPrev);
    form.Document().Modified = false;
    form.hide();
}

// A value typed into a cell of the link, bad-weather or holiday table counts when the cell is left
// by a click, in the table or outside it, as when it is left by Enter: the "+" rule and the
// link's descriptions follow, and "Chiudi" asks to save.
TEST_F(ScheduleWindowTest, ATypedTableCellCountsWhenLeftWithTheMouse)
{
    TFormCronoP& form = LoadedWindow();
    TypePhase(form, FirstPhaseRow, "Scavi", "1000");
    TypePhase(form, FirstPhaseRow + 1, "Muri", "1000");
    ASSERT_TRUE(form.Save());
    form.show();
    const auto type = [](StringGrid* grid, int col, int row, const QString& text) {
        grid->SetCurrentCell(col, row);
        grid->SetEditorMode(true);
        ASSERT_NE(grid->InplaceEditor(), nullptr);
        grid->InplaceEditor()->selectAll();
        QTest::keyClicks(grid->InplaceEditor(), text);
    };
    const auto click = [](StringGrid* grid, int col, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->viewport()->mapFrom(grid, grid->CellRect(col, row).center()));
    };
    struct Case
    {
        const char* name;
        std::function<StringGrid*(TFormCronoP&)> grid;
        int col, row;
        const char* typed;
        std::function<void(TFormCronoP&)> leave;
        std::function<void(const ScheduleDocument&)> check;
    } const cases[] = {
        {"a link, left by a click on another of its cells", [](TFormCronoP& f) { return f.GridLegami; }, LinkColNext, 1,
         "02", [&](TFormCronoP& f) { click(f.GridLegami, LinkColPrev, 3); },
         [](const ScheduleDocument& d) {
             EXPECT_EQ(d.Links.Cells(LinkColNext, 1), "02");
             EXPECT_EQ(d.Links.Cells(LinkColNextName, 1), "Muri");
         }},
        {"bad weather, left by a click on the phases", [](TFormCronoP& f) { return f.GridMaltempo; }, 1, 2, "4",
         [&](TFormCronoP& f) { click(f.GridFasi, PhaseColDescription, FirstPhaseRow); },
         [](const ScheduleDocument& d) { EXPECT_EQ(d.Weather.Cells(1, 2), "4"); }},
        {"a holiday copied from above, left by a click on another cell", [](TFormCronoP& f) { return f.GridFestivita; },
         1, 22, "+", [&](TFormCronoP& f) { click(f.GridFestivita, 2, 5); },
         [](const ScheduleDocument& d) { EXPECT_EQ(d.Holidays.Cells(1, 22), d.Holidays.Cells(1, 21)); }},
        {"a holiday copied from above, left by a press on the page's tab, which takes no focus",
         [](TFormCronoP& f) { return f.GridFestivita; }, 1, 23, "+",
         [](TFormCronoP& f) {
             QTabBar* tabs = f.Pagine->tabBar();
             const QPoint at = tabs->tabRect(tabs->currentIndex()).center();
             QTest::mousePress(tabs, Qt::LeftButton, {}, at);
             QTest::mouseMove(tabs, at + QPoint(1, 1));
             QTest::mouseRelease(tabs, Qt::LeftButton, {}, at + QPoint(1, 1));
             // Taken at once: the screen shows what "Chiudi" will save.
             EXPECT_EQ(f.GridFestivita->Cells(1, 23), f.GridFestivita->Cells(1, 22));
         },
         [](const ScheduleDocument& d) { EXPECT_EQ(d.Holidays.Cells(1, 23), d.Holidays.Cells(1, 22)); }},
        {"a holiday copied from above, the window closed at once", [](TFormCronoP& f) { return f.GridFestivita; }, 2,
         22, "+", [](TFormCronoP&) {},
         [](const ScheduleDocument& d) { EXPECT_EQ(d.Holidays.Cells(2, 22), d.Holidays.Cells(2, 21)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::Reset();
        ASSERT_FALSE(form.Document().Modified);
        StringGrid* grid = c.grid(form);
        form.Pagine->setCurrentWidget(form.Pagine->indexOf(grid) >= 0 ? grid : grid->parentWidget());
        QApplication::processEvents();
        type(grid, c.col, c.row, c.typed);
        c.leave(form);
        EXPECT_TRUE(form.windowTitle().endsWith(ModifiedSuffix(true)));
        DialogHook::QueueAnswer(AnswerYes);
        form.findChild<QPushButton*>("BtnChiudi")->click();
        EXPECT_EQ(MessagesShown("question"), QStringList{"Salvare le modifiche"});
        ScheduleDocument saved;
        bool failed = false;
        ASSERT_TRUE(ScheduleLoadFile(saved, CurrentScheduleFile, failed));
        c.check(saved);
        form.show();
    }
    form.hide();
}

TEST_F(ScheduleWindowTest, RecalculateButtonFollowsAutomaticComputation)
{
    TFormCronoP& form = LoadedWindow();
    EXPECT_TRUE(form.BtnRicalcola->isEnabled());
    form.PhaseDialog().CheckAutomatico->setChecked(false);
    EXPECT_FALSE(form.BtnRicalcola->isEnabled());
}

// The window's output and import commands reach their windows; a cancelled import changes nothing.
TEST_F(ScheduleWindowTest, OutputCommandsOpenTheirWindows)
{
    TFormCronoP& form = LoadedWindow();
    TypePhase(form, FirstPhaseRow, "Scavi", "1000");
    TypePhase(form, FirstPhaseRow + 1, "Muri", "2000");
    DialogHook::ClearMessages();
    struct Case
    {
        const char* button;
        const char* window;
    } const cases[] = {
        {"BtnGantt", "TFormCrGraf"},
        {"BtnPeriodo2", "FormCrRiepil"},
        {"BtnDaComputo", "FormCronoPImporta"},
        {"BtnDaLibretto", "FormCronoPImporta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DialogHook::ClearMessages();
        form.findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(ModalWindowsShown(), QStringList{c.window});
    }
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColDescription, FirstPhaseRow), "Scavi");
    EXPECT_TRUE(QFile::exists(ChartDataFilePath()));

    // Rows through the hand-over file: copied, then pasted over a used row after a question.
    form.GridFasi->SetSelection(GridRect{0, FirstPhaseRow, 16, FirstPhaseRow});
    form.findChild<QPushButton*>("BtnCopia")->click();
    form.GridFasi->SetCurrentCell(1, FirstPhaseRow + 1);
    DialogHook::QueueAnswer(AnswerNo);
    form.findChild<QPushButton*>("BtnIncolla")->click();
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColDescription, FirstPhaseRow + 1), "Muri");
    DialogHook::QueueAnswer(AnswerYes);
    form.findChild<QPushButton*>("BtnIncolla")->click();
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColDescription, FirstPhaseRow + 1), "Scavi");
    EXPECT_TRUE(DialogHook::MessageTexts().join("|").contains("Confermi riscrittura riga"));
    form.Document().Modified = false;
}

TEST_F(ScheduleWindowTest, PrintShowsThePhasesInThePreview)
{
    TFormCronoP& form = LoadedWindow();
    // Every column of the window is printed: an A3 sheet across holds them side by side, each whole.
    TextReportSettings.Landscape = true;
    TextReportSettings.LandscapeWidth = 420;
    TypePhase(form, FirstPhaseRow, "Scavi di fondazione", "1000");
    QString text;
    DialogHook::QueueModalAction([&](QDialog* d) {
        for (auto* edit : d->findChildren<QTextEdit*>())
            text += edit->toPlainText();
        for (auto* edit : d->findChildren<QPlainTextEdit*>())
            text += edit->toPlainText();
        d->reject();
    });
    form.findChild<QPushButton*>("BtnStampa")->click();
    EXPECT_TRUE(text.contains("Scavi di fondazione")) << text.toStdString();
    EXPECT_TRUE(text.contains(FormatDateWithWeekday(4, 3, 2024))) << text.toStdString();
    // Both heading lines print, above the phases.
    const qsizetype top = text.indexOf("Descrizione gruppi");
    const qsizetype bottom = text.indexOf("omogenei di lavorazione");
    EXPECT_GE(top, 0) << text.toStdString();
    EXPECT_GT(bottom, top) << text.toStdString();
    EXPECT_GT(text.indexOf("Scavi di fondazione"), bottom) << text.toStdString();
    // Every heading prints whole, over columns of short numbers too.
    for (const char* heading :
         {"N.", "ord.", "Fase", "Importo", "lavori", "Data", "inizio", "fine", "Giorni", "totali", "manod.", "utili"})
        EXPECT_TRUE(QRegularExpression(QString("(^|[ |])") + QRegularExpression::escape(heading) + "($|[ |])",
                                       QRegularExpression::MultilineOption)
                        .match(text)
                        .hasMatch())
            << heading << "\n"
            << text.toStdString();

    // The same in the graphic mode: the column titles, then the second heading line, then the phase.
    QList<QStringList> rows;
    int lastRow = 0;
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& r) {
        for (int row = 0; row <= r.lastRow; ++row)
            rows.append(r.grid->Rows(row));
        lastRow = r.lastRow;
    });
    GridReportModeFlags = QString(15, 'N') + "S";
    form.findChild<QPushButton*>("BtnStampa")->click();
    SetGraphicGridReportPass(nullptr);
    ASSERT_EQ(lastRow, FirstPhaseRow);
    EXPECT_EQ(rows[0].value(PhaseColAmount), "Importo");
    EXPECT_EQ(rows[1].value(PhaseColAmount), "lavori");
    EXPECT_EQ(rows[FirstPhaseRow].value(PhaseColDescription), "Scavi di fondazione");
    form.Document().Modified = false;
}

// The printed table has every column the window shows, those after "Giorni utili" too, also when
// the remembered column choice was made with nine columns; its title names the schedule, never the
// window's "[modificato]".
TEST_F(ScheduleWindowTest, ThePrintHasEveryColumnAndTheSchedulesName)
{
    TFormCronoP& form = LoadedWindow();
    TextReportSettings.Landscape = true;
    TextReportSettings.LandscapeWidth = 420;
    TypePhase(form, FirstPhaseRow, "Scavi di fondazione", "1000");
    ASSERT_TRUE(form.windowTitle().contains("[modificato]"));
    const auto printed = [&form] { return PrintedText(form); };
    for (const QString& remembered : {QString(), QStringLiteral("SSSSSSSSS")}) {
        SCOPED_TRACE(remembered.toStdString());
        GridReportColumnMasks[MaskWorksSchedule] = remembered;
        const QString text = printed();
        EXPECT_FALSE(text.contains("modificato")) << text.toStdString();
        EXPECT_TRUE(text.contains("Cronoprogramma - " + DisplayPath(CurrentScheduleFile))) << text.toStdString();
        for (const char* heading : {"Costo h", "Ore", "operai", "giornal.", "Motivo", "maltempo"})
            EXPECT_TRUE(text.contains(heading)) << heading << "\n" << text.toStdString();
        EXPECT_EQ(GridReportColumnMasks[MaskWorksSchedule], remembered); // the user's to change
    }
    // A column the user left out stays out.
    GridReportColumnMasks[MaskWorksSchedule] = QString(SchedulePhaseColumns, QLatin1Char('S'));
    GridReportColumnMasks[MaskWorksSchedule][15] = QLatin1Char('N');
    const QString text = printed();
    EXPECT_FALSE(text.contains("Motivo")) << text.toStdString();
    EXPECT_TRUE(text.contains("maltempo")) << text.toStdString();
    form.Document().Modified = false;
}

// On the settings of a fresh start (a portrait sheet, no remembered column choice) the print keeps
// every date and figure whole: the columns the sheet has no room for are left out and named under
// the table, and the remembered choice stays the user's. A choice the user makes in the print's
// parameters is remembered.
TEST_F(ScheduleWindowTest, APortraitPrintKeepsEveryDateAndFigureWholeAndNamesTheColumnsLeftOut)
{
    TFormCronoP& form = LoadedWindow();
    TextReportSettings = TTextReportSettings(); // a fresh start's: a portrait sheet
    GridReportColumnMasks[MaskWorksSchedule].clear();
    TypePhase(form, FirstPhaseRow, "Scavi di fondazione", "1000");
    const GridData& phases = form.Document().Phases;
    const auto heading = [&phases](int col) {
        return (TrimBlanks(phases.Cells(col, 0)) + " " + TrimBlanks(phases.Cells(col, 1))).trimmed();
    };
    QString text = PrintedText(form);
    const int width = TextReportCharsPerLine(TextReportSettings, TextReportSettings.FontSize);
    const QStringList lines = text.split('\n');
    const QString phaseLine = lines.filter("Scavi di fondazione").value(0);
    const qsizetype note = text.indexOf("Colonne non stampate");
    ASSERT_GE(note, 0) << text.toStdString();
    const QString leftOut = text.mid(note).simplified();
    int printedColumns = 0;
    for (int col = 0; col < phases.ColCount(); ++col) {
        const QString cell = TrimBlanks(phases.Cells(col, FirstPhaseRow));
        if (leftOut.contains(heading(col))) {
            EXPECT_GT(col, int(PhaseColWorkingDays)) << heading(col).toStdString();
            continue;
        }
        ++printedColumns;
        // Printed whole, on the phase's own line.
        EXPECT_TRUE(phaseLine.contains(cell)) << cell.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_GE(printedColumns, PhaseColWorkingDays + 1);
    EXPECT_TRUE(phaseLine.contains(Day(4, 3, 2024))) << text.toStdString();
    EXPECT_LE(phaseLine.size(), width + 1) << phaseLine.toStdString();
    for (const QString& line : text.mid(note).split('\n'))
        EXPECT_LE(line.size(), width + 1) << line.toStdString();
    EXPECT_TRUE(GridReportColumnMasks[MaskWorksSchedule].isEmpty());

    // Columns unticked in the print's parameters, then "OK": that choice is remembered.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* parameters = d->findChild<QPushButton*>("ButtonParametri");
        ASSERT_NE(parameters, nullptr);
        parameters->click();
    });
    DialogHook::QueueModalAction([](QDialog* p) {
        auto* list = p->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = PhaseColHourlyCost; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
        p->accept();
    });
    text = PrintedText(form);
    EXPECT_FALSE(text.contains("Colonne non stampate")) << text.toStdString();
    EXPECT_EQ(GridReportColumnMasks[MaskWorksSchedule],
              QString(PhaseColHourlyCost, 'S') + QString(SchedulePhaseColumns - PhaseColHourlyCost, 'N'));
    form.Document().Modified = false;
}

// A long description on the settings of a fresh start: it wraps under its heading, whole and in
// order, and the amount, the dates and the figures a short one leaves room for still print whole
// on the phase's line.
TEST_F(ScheduleWindowTest, ALongDescriptionWrapsAndLeavesTheDatesAndFiguresWhole)
{
    TFormCronoP& form = LoadedWindow();
    TextReportSettings = TTextReportSettings(); // a fresh start's: a portrait sheet, one extra line
    GridReportColumnMasks[MaskWorksSchedule].clear();
    const QString description =
        QStringLiteral("Scavo di sbancamento a sezione aperta, eseguito con mezzi meccanici in terreni");
    ASSERT_EQ(description.size(), 78);
    TypePhase(form, FirstPhaseRow, description, "1000");
    const GridData& phases = form.Document().Phases;
    const QString text = PrintedText(form);
    const int width = TextReportCharsPerLine(TextReportSettings, TextReportSettings.FontSize);
    const QStringList lines = text.split('\n');
    qsizetype phase = -1;
    for (qsizetype i = 0; i < lines.size() && phase < 0; ++i)
        if (lines[i].contains(Day(4, 3, 2024)))
            phase = i;
    ASSERT_GE(phase, 0) << text.toStdString();
    for (int col : {PhaseColRow, PhaseColNumber, PhaseColAmount, PhaseColStart, PhaseColEnd, PhaseColTotalDays,
                    PhaseColLabourPercent, PhaseColWorkingDays}) {
        const QString cell = TrimBlanks(phases.Cells(col, FirstPhaseRow));
        ASSERT_FALSE(cell.isEmpty()) << col;
        EXPECT_TRUE(lines[phase].contains(cell)) << cell.toStdString() << "\n" << text.toStdString();
    }
    // The description's lines, under its column: its words in order, none cut, over more lines than
    // the one extra line the settings give a cut cell.
    const qsizetype column = lines[phase].indexOf("Scavo");
    const QString amount = TrimBlanks(phases.Cells(PhaseColAmount, FirstPhaseRow));
    const qsizetype amountAt = lines[phase].indexOf(amount, column);
    ASSERT_GT(column, 0) << text.toStdString();
    ASSERT_GT(amountAt, column) << text.toStdString();
    QString joined = lines[phase].mid(column, amountAt - column);
    int descriptionLines = 1;
    for (qsizetype i = phase + 1; i < lines.size(); ++i, ++descriptionLines) {
        if (IsBlank(lines[i]) || IsNotBlank(lines[i].left(column)))
            break;
        joined += ' ' + lines[i].mid(column);
    }
    EXPECT_EQ(joined.simplified(), description) << text.toStdString();
    EXPECT_GT(descriptionLines, 2) << text.toStdString();
    // No line is wider than a table that fills the sheet: its characters, the space before and the
    // separator after.
    for (const QString& line : lines)
        EXPECT_LE(line.size(), width + 2) << line.toStdString();
    form.Document().Modified = false;
}

// A works start typed over the one saved and the window closed by its close box or with Esc in the
// box: the caption is marked as the date is typed, closing asks, "Sì" saves the date shown and
// "No" leaves the file as it was. The switches of the phase dialog changed and "Annulla" pressed
// leave nothing: the schedule is not marked, closing asks nothing and the file keeps them as they
// were, and the dialog opened again shows them so.
TEST_F(ScheduleWindowTest, ATypedWorksStartIsAskedAboutHoweverTheWindowCloses)
{
    struct Closing
    {
        const char* name;
        std::function<void(TFormCronoP*)> close;
    } const ways[] = {
        {"the close box", [](TFormCronoP* form) { form->close(); }},
        {"Esc in the box", [](TFormCronoP* form) { QTest::keyClick(form->DateInizioLavori, Qt::Key_Escape); }},
    };
    for (const Closing& way : ways) {
        for (const QuestionAnswer answer : {AnswerNo, AnswerYes}) {
            SCOPED_TRACE(std::string(way.name) + (answer == AnswerYes ? ", Si" : ", No"));
            ScheduleDocument doc;
            ScheduleNewDefaults(doc, CurrentScheduleFile);
            doc.StartDay = 4;
            doc.StartMonth = 3;
            doc.StartYear = 2024;
            ASSERT_TRUE(ScheduleSaveFile(doc, CurrentScheduleFile, nullptr));
            QFile::remove(CurrentScheduleFile + ".old");
            const QByteArray before = ReadWholeFile(CurrentScheduleFile);
            DialogHook::Reset();
            bool closed = false;
            DialogHook::QueueModalAction([&](QDialog* d) {
                auto* form = static_cast<TFormCronoP*>(d);
                ASSERT_EQ(form->DateInizioLavori->text(), FormatDate(4, 3, 2024));
                form->DateInizioLavori->setFocus();
                form->DateInizioLavori->selectAll();
                QTest::keyClicks(form->DateInizioLavori, "02/04/2024");
                EXPECT_TRUE(form->windowTitle().endsWith(ModifiedSuffix(true)));
                DialogHook::QueueAnswer(answer); // "Salvare le modifiche"
                way.close(form);
                closed = !form->isVisible();
            });
            ShowSchedule(sources);
            EXPECT_TRUE(closed);
            EXPECT_EQ(MessagesShown("question"), QStringList{"Salvare le modifiche"});
            if (answer == AnswerNo) {
                EXPECT_EQ(ReadWholeFile(CurrentScheduleFile), before);
            } else {
                ScheduleDocument saved;
                bool failed = false;
                ASSERT_TRUE(ScheduleLoadFile(saved, CurrentScheduleFile, failed));
                EXPECT_EQ(QDate(saved.StartYear, saved.StartMonth, saved.StartDay), QDate(2024, 4, 2));
            }
        }
    }

    // "gg maltempo" and "Calcolo dati automatico " unticked in the phase dialog, then "Annulla".
    QFile::remove(CurrentScheduleFile);
    DialogHook::Reset();
    QByteArray saved;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* form = static_cast<TFormCronoP*>(d);
        TypePhase(*form, FirstPhaseRow, "Scavi", "1000");
        form->findChild<QPushButton*>("BtnSalva")->click();
        ASSERT_FALSE(form->windowTitle().endsWith(ModifiedSuffix(true)));
        saved = ReadWholeFile(CurrentScheduleFile);
        form->GridFasi->SetCurrentCell(PhaseColDescription, FirstPhaseRow);
        DialogHook::QueueModalAction([](QDialog* p) {
            auto* dialog = static_cast<TFormCronoPdati*>(p);
            ASSERT_TRUE(dialog->CheckMaltempo->isChecked());
            ASSERT_TRUE(dialog->CheckAutomatico->isChecked());
            PressCheckBox(dialog->CheckMaltempo);
            PressCheckBox(dialog->CheckAutomatico);
            ASSERT_FALSE(dialog->CheckMaltempo->isChecked());
            PressAt(dialog->BtnAnnulla, dialog->BtnAnnulla->rect().center());
        });
        form->findChild<QPushButton*>("BtnDatiLavoro")->click();
        EXPECT_FALSE(form->windowTitle().endsWith(ModifiedSuffix(true)));
        DialogHook::QueueModalAction([](QDialog* p) {
            auto* dialog = static_cast<TFormCronoPdati*>(p);
            EXPECT_TRUE(dialog->CheckMaltempo->isChecked());
            EXPECT_TRUE(dialog->CheckAutomatico->isChecked());
            dialog->reject();
        });
        form->findChild<QPushButton*>("BtnDatiLavoro")->click();
        form->close();
    });
    ShowSchedule(sources);
    EXPECT_TRUE(MessagesShown("question").isEmpty());
    EXPECT_EQ(ReadWholeFile(CurrentScheduleFile), saved);
}

// "Dati lavoro" on the empty row under the phases offers the next phase in the dialog. Left without
// its "OK" ("Annulla", Esc, its close box), the dialog leaves the row empty: the schedule is not
// marked, "Chiudi" asks nothing and the file stays as it was, the print has no such phase, and a
// save made after another phase is confirmed writes none.
TEST_F(ScheduleWindowTest, ANewPhaseLeftWithoutOkLeavesItsRowEmpty)
{
    {
        TFormCronoP& form = LoadedWindow();
        TypePhase(form, FirstPhaseRow, "Scavi", "10000"); // Monday 4 to Thursday 14 March
        ASSERT_TRUE(form.Save());
    }
    FreeScheduleWindow();
    const QByteArray file = ReadWholeFile(CurrentScheduleFile);
    const int empty = FirstPhaseRow + 1;
    const QString offeredStart = Day(15, 3, 2024);
    // The phase of the row opened from the button, from the menu and by a double press on the row.
    const auto openFromButton = [empty](TFormCronoP& form) {
        PressAt(form.GridFasi->viewport(), PhaseRowPoint(form, empty));
        ASSERT_EQ(form.GridFasi->Row(), empty);
        Press(form.findChild<QPushButton*>("BtnDatiLavoro"));
    };
    const auto openFromMenu = [empty](TFormCronoP& form) {
        PressAt(form.GridFasi->viewport(), PhaseRowPoint(form, empty));
        ASSERT_EQ(form.GridFasi->Row(), empty);
        ChooseFromMenuBar(form.findChild<QMenuBar*>("MainMenu1"), "&Modifica", "Dati lavoro");
    };
    const auto openByDoublePress = [empty](TFormCronoP& form) { DoublePressPhase(form, empty); };
    // Opens the empty row's phase and leaves the dialog `how`, checking what it offered.
    const auto leaveNewPhase = [&](TFormCronoP& form, const std::function<void(TFormCronoP&)>& open,
                                   WindowClosing how) {
        QString offered;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* dialog = static_cast<TFormCronoPdati*>(d);
            const QDate start = dialog->DateInizio->date();
            offered = dialog->EditFase->text() + " " + FormatDateWithWeekday(start.day(), start.month(), start.year());
            CloseWindowByHand(dialog, dialog->BtnAnnulla, dialog->EditFase, how);
        });
        open(form);
        EXPECT_FALSE(DialogHook::HasModalAction());
        EXPECT_EQ(offered, "02 " + offeredStart);
    };

    const struct
    {
        WindowClosing how;
        std::function<void(TFormCronoP&)> open;
    } cases[] = {{WindowClosing::CancelButton, openFromButton},
                 {WindowClosing::Escape, openFromMenu},
                 {WindowClosing::TitleBarClose, openByDoublePress}};
    for (const auto& c : cases) {
        SCOPED_TRACE(WindowClosingName(c.how));
        DialogHook::Reset();
        QString printed;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto& form = *static_cast<TFormCronoP*>(d);
            leaveNewPhase(form, c.open, c.how);
            const GridData& phases = form.Document().Phases;
            EXPECT_TRUE(IsBlank(phases.Rows(empty).mid(1).join(QString())))
                << phases.Rows(empty).join(" | ").toStdString();
            EXPECT_EQ(LastPhaseRow(phases), FirstPhaseRow);
            EXPECT_FALSE(form.windowTitle().endsWith(ModifiedSuffix(true))) << form.windowTitle().toStdString();
            printed = PrintedText(form);
            Press(form.findChild<QPushButton*>("BtnChiudi"));
            EXPECT_FALSE(form.isVisible());
        });
        ShowSchedule(sources);
        EXPECT_TRUE(printed.contains("Scavi")) << printed.toStdString();
        EXPECT_FALSE(printed.contains(offeredStart)) << printed.toStdString();
        EXPECT_TRUE(MessagesShown("question").isEmpty()) << MessagesShown("question").join("\n").toStdString();
        EXPECT_EQ(FirstDifference(ReadWholeFile(CurrentScheduleFile), file), "");
    }

    // Left so, then phase 01 given another amount and the schedule confirmed: the file holds it alone.
    DialogHook::Reset();
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto& form = *static_cast<TFormCronoP*>(d);
        leaveNewPhase(form, openByDoublePress, WindowClosing::CancelButton);
        DialogHook::QueueModalAction([](QDialog* p) {
            auto* dialog = static_cast<TFormCronoPdati*>(p);
            TypeOver(dialog->EditImporto, "12000");
            Press(dialog->BtnOK);
        });
        DoublePressFirstPhase(form);
        Press(form.findChild<QPushButton*>("BtnOKFinestra"));
        EXPECT_FALSE(form.isVisible());
    });
    ShowSchedule(sources);
    ScheduleDocument saved;
    bool failed = false;
    ASSERT_TRUE(ScheduleLoadFile(saved, CurrentScheduleFile, failed));
    EXPECT_EQ(LastPhaseRow(saved.Phases), FirstPhaseRow);
    EXPECT_EQ(saved.Phases.Cells(PhaseColAmount, FirstPhaseRow), FormatNumber(ScheduleCode, false, 12000));
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join("\n").toStdString();
}

// The menu items run the routines of their buttons.
TEST_F(ScheduleWindowTest, MenuItemsRunTheirCommands)
{
    TFormCronoP& form = LoadedWindow();
    auto* menuBar = form.findChild<QMenuBar*>("MainMenu1");
    ASSERT_NE(menuBar, nullptr);
    const auto action = [&](const QString& menu, const QString& text) -> QAction* {
        for (QAction* top : menuBar->actions())
            if (top->text().remove('&') == menu)
                for (QAction* a : top->menu()->actions())
                    if (a->text() == text)
                        return a;
        ADD_FAILURE() << menu.toStdString() << " / " << text.toStdString();
        return nullptr;
    };

    QAction* edit = action("Modifica", "Dati lavoro");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toolTip(), "Dati Lavoro");
    form.GridFasi->SetCurrentCell(2, FirstPhaseRow);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* dialog = static_cast<TFormCronoPdati*>(d);
        dialog->ComboDescrizione->setEditText("Scavi");
        dialog->EditImporto->setText("1000");
        dialog->DateInizio->setDate(QDate(2024, 3, 4));
        dialog->BtnOK->click();
    });
    edit->trigger();
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColDescription, FirstPhaseRow), "Scavi");
    EXPECT_TRUE(form.Document().Modified);

    QAction* save = action("File", "Salva");
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_TRUE(QFile::exists(CurrentScheduleFile));
    EXPECT_FALSE(form.Document().Modified);

    struct Case
    {
        const char* menu;
        const char* item;
        const char* window;
    } const cases[] = {
        {"Grafici", "Gantt", "TFormCrGraf"},
        {"Grafici", "Trimestrale", "FormCrRiepil"},
        {"Importa", "da Libretto delle Misure", "FormCronoPImporta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        DialogHook::ClearMessages();
        QAction* a = action(c.menu, c.item);
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(ModalWindowsShown(), QStringList{c.window});
    }
    EXPECT_EQ(PeriodSummaryWindow().windowTitle(), "Cronoprogramma Trimestrale");

    // "Cancella riga" of the menu removes the current phase row without a question.
    form.GridFasi->SetCurrentCell(2, FirstPhaseRow);
    DialogHook::ClearMessages();
    action("Modifica", "Cancella riga")->trigger();
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColDescription, FirstPhaseRow), "");
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty());
    form.Document().Modified = false;
}

// Colours changed while the windows exist reach them the next time they are shown.
TEST_F(ScheduleWindowTest, WindowsTakeTheInterfaceColoursWhenShown)
{
    ScheduleWindow();
    PeriodSummaryWindow();
    InterfaceColours.WindowColour = 10 + 256 * 20 + 65536 * 30;
    InterfaceColours.GridFixedColour = 9 + 256 * 8 + 65536 * 7;
    const QColor window = ColourToQColor(InterfaceColours.WindowColour);
    const QColor fixed = ColourToQColor(InterfaceColours.GridFixedColour);
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* form = static_cast<TFormCronoP*>(d);
        EXPECT_EQ(form->palette().color(QPalette::Window), window);
        for (StringGrid* grid : {form->GridFasi, form->GridLegami, form->GridMaltempo, form->GridFestivita})
            EXPECT_EQ(grid->FixedColour(), fixed) << grid->objectName().toStdString();
        form->findChild<QPushButton*>("BtnChiudi")->click();
    });
    ShowSchedule(sources);
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* form = static_cast<TFormCrRiepil*>(d);
        EXPECT_EQ(form->palette().color(QPalette::Window), window);
        EXPECT_EQ(form->Grid->FixedColour(), fixed);
        d->accept();
    });
    SchedulePeriodSummary(ScheduleWindow().Document(), 2);
}

// A shift that does not compute a phase again moves it whole, its end by the same working or
// calendar days as its start, so it never ends before it starts: by working days a start or an end
// on a day off (a weekend, a holiday of the schedule) counts from the first or the last working day
// of the phase (the start of a phase computed again moves the same way). Its consecutive days are
// then those between its dates; the working days typed into it stay, with or without "Calcola
// giorni lavorativi", which computes nothing while the computation is not automatic. The phase
// table, the phase dialog and the totals agree, and so does the schedule saved with "Salva",
// closed and opened again. In the phase dialog, unticking "Calcolo dati automatico" shows "Calcola"
// without moving "OK" from under the pointer.
TEST_F(ScheduleWindowTest, AShiftMovesAPhaseNotComputedWhole)
{
    const auto press = [](QWidget* w, const QPoint& at) {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(1, 1));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(1, 1));
    };
    const auto click = [&press](QWidget* w) {
        press(w, qobject_cast<QAbstractButton*>(w) && !qobject_cast<QPushButton*>(w)
                     ? QPoint(w->height() / 2, w->height() / 2)
                     : w->rect().center());
    };
    const auto activate = [](QWidget* w) {
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    };
    // Start, end, consecutive days, working days and bad-weather days of a phase.
    const auto phase = [](const QString& start, const QString& end, const QString& total, const QString& days,
                          const QString& weather) {
        return QStringList{start, end, total, days, weather}.join(" | ");
    };
    struct Case
    {
        const char* name;
        QString start, end;
        const char* total; // as stored, whatever the dates
        const char* days;
        const char* weather; // typed; the schedule then has bad-weather days in April and May
        bool automatic;
        bool recalculate; // "Calcola giorni lavorativi"
        int count;
        bool workingDays;
        QString shifted; // phase(...) after the shift
    };
    // 2024: 25/04 (Thursday) and 01/05 (Wednesday) are holidays of a new schedule; so are 25/12 and
    // 26/12. Monday 4 to Wednesday 6 March 2024 is typed with 3 working days, which the dates moved
    // by a shift may hold or not: they stay.
    const Case cases[] = {
        {"1 working day", Day(4, 3, 2024), Day(6, 3, 2024), "3", "3", "", false, true, 1, true,
         phase(Day(5, 3, 2024), Day(7, 3, 2024), "2", "3", "")},
        {"3 working days", Day(4, 3, 2024), Day(6, 3, 2024), "3", "3", "", false, true, 3, true,
         phase(Day(7, 3, 2024), Day(11, 3, 2024), "4", "3", "")},
        {"5 working days", Day(4, 3, 2024), Day(6, 3, 2024), "3", "3", "", false, true, 5, true,
         phase(Day(11, 3, 2024), Day(13, 3, 2024), "2", "3", "")},
        {"10 calendar days", Day(4, 3, 2024), Day(6, 3, 2024), "3", "3", "", false, true, 10, false,
         phase(Day(14, 3, 2024), Day(16, 3, 2024), "2", "3", "")},
        {"3 calendar days, days not counted", Day(4, 3, 2024), Day(6, 3, 2024), "3", "3", "", false, false, 3, false,
         phase(Day(7, 3, 2024), Day(9, 3, 2024), "2", "3", "")},
        {"1 working day back", Day(4, 3, 2024), Day(6, 3, 2024), "3", "3", "", false, true, -1, true,
         phase(Day(1, 3, 2024), Day(5, 3, 2024), "4", "3", "")},
        // Works Monday 16 to Friday 20; Tuesday 10 to Monday 16 once back by four.
        {"start on a Saturday, 4 working days back", Day(14, 3, 2026), Day(20, 3, 2026), "6", "5", "", false, true, -4,
         true, phase(Day(10, 3, 2026), Day(16, 3, 2026), "6", "5", "")},
        {"end on a Saturday, 1 working day on", Day(16, 3, 2026), Day(21, 3, 2026), "5", "5", "", false, true, 1, true,
         phase(Day(17, 3, 2026), Day(23, 3, 2026), "6", "5", "")},
        // Works Friday 26, Monday 29 and Tuesday 30.
        {"start and end on holidays, 2 working days on", Day(25, 4, 2024), Day(1, 5, 2024), "6", "3", "1", false, true,
         2, true, phase(Day(30, 4, 2024), Day(3, 5, 2024), "3", "3", "1")},
        {"start and end on holidays, 2 working days back", Day(25, 4, 2024), Day(1, 5, 2024), "6", "3", "1", false,
         true, -2, true, phase(Day(23, 4, 2024), Day(26, 4, 2024), "3", "3", "1")},
        // No working day in it: it ends where it now starts.
        {"within a weekend, 1 working day back", Day(14, 3, 2026), Day(15, 3, 2026), "1", "1", "", false, true, -1,
         true, phase(Day(13, 3, 2026), Day(13, 3, 2026), "", "1", "")},
        // A week on, Christmas and Saint Stephen's day fall within the phase.
        {"a week on over Christmas", Day(17, 12, 2026), Day(21, 12, 2026), "4", "2", "", false, true, 7, false,
         phase(Day(24, 12, 2026), Day(28, 12, 2026), "4", "2", "")},
        {"a week on to Saint Stephen's day", Day(17, 12, 2026), Day(19, 12, 2026), "2", "1", "", false, true, 7, false,
         phase(Day(24, 12, 2026), Day(26, 12, 2026), "2", "1", "")},
        // Computed at the shift from its new start, which moves as the start of a phase not computed.
        {"automatic, start on a Saturday, 4 working days back", Day(14, 3, 2026), Day(20, 3, 2026), "6", "4", "", true,
         true, -4, true, phase(Day(10, 3, 2026), Day(16, 3, 2026), "6", "4", "")},
        // Computed, but not at this shift: the dialog computes the same end and days.
        {"automatic, not computed at the shift", Day(1, 3, 2024), Day(5, 3, 2024), "4", "2", "", true, false, 1, true,
         phase(Day(4, 3, 2024), Day(6, 3, 2024), "2", "2", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeScheduleWindow();
        DialogHook::Reset();
        ScheduleDocument file;
        ScheduleNewDefaults(file, CurrentScheduleFile);
        file.Options.Automatic = c.automatic;
        if (*c.weather) {
            file.Weather.SetCells(1, 3, "4");
            file.Weather.SetCells(1, 4, "4");
        }
        const QStringList cells = {"", "01", "Scavi", "", c.start, c.end, c.total, "",       c.days,
                                   "", "",   "1",     "", "",      "",    "",      c.weather};
        for (int col = 1; col < cells.size(); ++col)
            file.Phases.SetCells(col, FirstPhaseRow, cells[col]);
        ASSERT_TRUE(ScheduleSaveFile(file, CurrentScheduleFile, nullptr));
        TFormCronoP& form = LoadedWindow();
        form.show();
        ASSERT_TRUE(activate(&form));
        // The works start where the phase will start: the summary's days are then the phase's own.
        PackedDate startsAt = 0;
        ASSERT_TRUE(ParseDateCell(c.shifted.section(" | ", 0, 0), startsAt));
        int d = 0, m = 0, y = 0;
        UnpackDate(startsAt, d, m, y);
        TypeDate(form.DateInizioLavori, QStringLiteral("%1/%2/%3").arg(d).arg(m).arg(y));
        for (int i = 0; i < form.Pagine->count(); ++i)
            if (form.Pagine->tabText(i) == "Traslazioni")
                form.Pagine->setCurrentIndex(i);
        click(form.RadioTipoGiorni->Button(c.workingDays ? 0 : 1));
        if (!c.recalculate)
            click(form.CheckTraslaCalcola);
        ASSERT_EQ(form.CheckTraslaCalcola->isChecked(), c.recalculate);
        click(form.SpinGiorni);
        QTest::keyClick(form.SpinGiorni, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.SpinGiorni, QString::number(c.count));
        ASSERT_EQ(form.SpinGiorni->value(), c.count);
        click(form.findChild<QPushButton*>("BtnTrasla"));
        // The row, the totals and the phase opened with a double press (left with "Annulla") agree.
        const auto check = [&](TFormCronoP& shown) {
            const GridData& p = shown.Document().Phases;
            const QString total = p.Cells(PhaseColTotalDays, FirstPhaseRow);
            EXPECT_EQ(phase(p.Cells(PhaseColStart, FirstPhaseRow), p.Cells(PhaseColEnd, FirstPhaseRow), total,
                            p.Cells(PhaseColWorkingDays, FirstPhaseRow), p.Cells(PhaseColWeatherDays, FirstPhaseRow))
                          .toStdString(),
                      c.shifted.toStdString());
            EXPECT_EQ(shown.LabelGiorniContinuativi->text().toStdString(),
                      ((total.isEmpty() ? QStringLiteral("0") : total) + " ").toStdString());
            const QString days = c.shifted.section(" | ", 3, 3);
            EXPECT_EQ(shown.LabelGiornateLavorative->text().toStdString(),
                      ((days.isEmpty() ? QStringLiteral("0") : days) + " ").toStdString());
            QString inDialog;
            DialogHook::QueueModalAction([&](QDialog* dialogShown) {
                auto* dialog = qobject_cast<TFormCronoPdati*>(dialogShown);
                ASSERT_NE(dialog, nullptr) << dialogShown->objectName().toStdString();
                ASSERT_TRUE(activate(dialog));
                const auto date = [](const QDate& q) { return FormatDateWithWeekday(q.day(), q.month(), q.year()); };
                inDialog = phase(date(dialog->DateInizio->date()), date(dialog->DateFine->date()),
                                 dialog->EditGiorniTotali->text(), dialog->EditGiorniLavorativi->text(),
                                 dialog->EditMaltempo->text());
                click(dialog->BtnAnnulla);
            });
            DoublePressFirstPhase(shown);
            ASSERT_FALSE(DialogHook::HasModalAction());
            EXPECT_EQ(inDialog.toStdString(), c.shifted.toStdString());
        };
        {
            SCOPED_TRACE("shifted");
            check(form);
        }
        // "Salva", then "Chiudi" without a question; the schedule opened again shows the same.
        click(form.findChild<QPushButton*>("BtnSalva"));
        ASSERT_FALSE(form.Document().Modified);
        click(form.findChild<QPushButton*>("BtnChiudi"));
        ASSERT_FALSE(form.isVisible());
        EXPECT_TRUE(MessagesShown("question").isEmpty());
        FreeScheduleWindow();
        TFormCronoP& reopened = LoadedWindow();
        reopened.show();
        ASSERT_TRUE(activate(&reopened));
        {
            SCOPED_TRACE("saved and reopened");
            check(reopened);
        }
        EXPECT_TRUE(MessagesShown("error").isEmpty());
        reopened.Document().Modified = false;
        reopened.hide();
    }

    // The phase dialog, computation on: unticked, "Calcola" shows and a press where "OK" was is "OK".
    FreeScheduleWindow();
    DialogHook::Reset();
    {
        ScheduleDocument file;
        bool failed = false;
        ASSERT_TRUE(ScheduleLoadFile(file, CurrentScheduleFile, failed));
        file.Options.Automatic = true;
        ASSERT_TRUE(ScheduleSaveFile(file, CurrentScheduleFile, nullptr));
    }
    TFormCronoP& form = LoadedWindow();
    form.show();
    ASSERT_TRUE(activate(&form));
    bool pressed = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        ASSERT_TRUE(activate(d));
        auto* dialog = static_cast<TFormCronoPdati*>(d);
        ASSERT_TRUE(dialog->CheckAutomatico->isChecked());
        ASSERT_FALSE(dialog->BtnCalcola->isVisible());
        const QPoint ok = dialog->BtnOK->mapToGlobal(dialog->BtnOK->rect().center());
        const int width = dialog->width();
        click(dialog->CheckAutomatico);
        QApplication::processEvents();
        EXPECT_TRUE(dialog->BtnCalcola->isVisible());
        EXPECT_EQ(dialog->width(), width);
        QWidget* under = dialog->childAt(dialog->mapFromGlobal(ok));
        EXPECT_EQ(under, dialog->BtnOK) << (under ? under->objectName().toStdString() : std::string("nothing"));
        QObject::connect(dialog->BtnCalcola, &QPushButton::clicked, [&pressed] { pressed = true; });
        if (under)
            press(under, under->mapFromGlobal(ok));
        EXPECT_FALSE(pressed);
        if (dialog->isVisible())
            dialog->reject();
    });
    form.PhaseEdit(FirstPhaseRow, 0);
    EXPECT_FALSE(DialogHook::HasModalAction());
    form.Document().Modified = false;
    form.hide();
}

// A phase without an end date among phases moved whole: "Trasla" moves its start and leaves its end
// as it is, saying nothing of it; with "Calcola giorni lavorativi" the computation that follows
// finds the end no date, as for any phase.
TEST_F(ScheduleWindowTest, AShiftMovesTheStartOfAPhaseWithoutAnEndDate)
{
    const auto click = [](QWidget* w) {
        const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(w->height() / 2, w->height() / 2) : w->rect().center();
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(1, 1));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(1, 1));
    };
    ScheduleDocument file;
    ScheduleNewDefaults(file, CurrentScheduleFile);
    file.Options.Automatic = false;
    file.Phases.SetRows(FirstPhaseRow, {"", "01", "Scavi", "", Day(4, 3, 2024), "", "", "", "3"});
    file.Phases.SetRows(FirstPhaseRow + 1, {"", "02", "Muri", "", Day(4, 3, 2024), Day(6, 3, 2024), "2", "", "2"});
    ASSERT_TRUE(ScheduleSaveFile(file, CurrentScheduleFile, nullptr));
    TFormCronoP& form = LoadedWindow();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (int i = 0; i < form.Pagine->count(); ++i)
        if (form.Pagine->tabText(i) == "Traslazioni")
            form.Pagine->setCurrentIndex(i);
    const GridData& p = form.Document().Phases;
    // Saved ordered by start: the phase without an end stays first.
    ASSERT_EQ(p.Cells(PhaseColNumber, FirstPhaseRow), "01");
    struct Step
    {
        bool countDays;
        QString start, end02;
        const char* errors;
    } const steps[] = {
        {false, Day(5, 3, 2024), Day(7, 3, 2024), ""},
        {true, Day(6, 3, 2024), Day(8, 3, 2024), "Errore: Data fine errata|Errore: Dati numerici errati"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.countDays ? "Calcola giorni lavorativi" : "days not counted");
        DialogHook::ClearMessages();
        if (form.CheckTraslaCalcola->isChecked() != step.countDays)
            click(form.CheckTraslaCalcola);
        click(form.findChild<QPushButton*>("BtnTrasla"));
        EXPECT_EQ(p.Cells(PhaseColStart, FirstPhaseRow), step.start);
        EXPECT_EQ(p.Cells(PhaseColEnd, FirstPhaseRow), "");
        EXPECT_EQ(p.Cells(PhaseColWorkingDays, FirstPhaseRow), "3");
        EXPECT_EQ(p.Cells(PhaseColStart, FirstPhaseRow + 1), step.start);
        EXPECT_EQ(p.Cells(PhaseColEnd, FirstPhaseRow + 1), step.end02);
        EXPECT_EQ(MessagesShown("error").join('|').toStdString(), step.errors);
    }
    form.Document().Modified = false;
    form.hide();
}

// The wheel turned to scroll the "Traslazioni" panel down to "Trasla" passes over the count of days: the panel
// scrolls and the count stays as typed, so the shift is by it. Pressed, the count takes the wheel.
TEST_F(ScheduleWindowTest, TheWheelScrollsTheShiftPanelPastTheCountOfDays)
{
    ScheduleDocument file;
    ScheduleNewDefaults(file, CurrentScheduleFile);
    const QStringList cells = {"", "01", "Scavi", "", Day(4, 3, 2024), Day(6, 3, 2024), "2", "", "3"};
    for (int col = 1; col < cells.size(); ++col)
        file.Phases.SetCells(col, FirstPhaseRow, cells[col]);
    ASSERT_TRUE(ScheduleSaveFile(file, CurrentScheduleFile, nullptr));
    TFormCronoP& form = LoadedWindow();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The window at its least height, as on a small screen: the panel is taller than its page.
    form.resize(form.width(), form.minimumSizeHint().height());
    QTabBar* tabs = form.Pagine->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Traslazioni")
            PressAt(tabs, tabs->tabRect(i).center());
    ASSERT_EQ(form.Pagine->tabText(form.Pagine->currentIndex()), "Traslazioni");
    QScrollArea* page = qobject_cast<QScrollArea*>(form.Pagine->currentWidget());
    ASSERT_NE(page, nullptr);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);

    QSpinBox* count = form.SpinGiorni;
    PressAt(count, count->rect().center());
    QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(count, "7");
    QTest::keyClick(count, Qt::Key_Tab);
    ASSERT_FALSE(count->hasFocus());
    TurnWheel(count, count->rect().center(), -2);
    EXPECT_EQ(count->value(), 7);
    EXPECT_GT(bar->value(), 0);
    EXPECT_FALSE(count->hasFocus());
    QPushButton* shift = form.findChild<QPushButton*>("BtnTrasla");
    PressAt(shift, shift->rect().center());
    EXPECT_EQ(form.Document().Phases.Cells(PhaseColStart, FirstPhaseRow), Day(11, 3, 2024));

    // Scrolled back up over it, the count is pressed: it has the focus and the wheel turns it.
    TurnWheel(shift, shift->rect().center(), 3);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(count->value(), 7);
    const QPoint on = count->rect().center();
    PressAt(count, on);
    ASSERT_TRUE(count->hasFocus());
    const int scrolled = bar->value();
    TurnWheel(count, on, 1);
    EXPECT_EQ(count->value(), 8);
    EXPECT_EQ(bar->value(), scrolled);
    form.Document().Modified = false;
    form.hide();
}

namespace {

// A button pressed with the mouse, after the small move a hand makes.
void PressButton(TFormCronoP& form, const char* name)
{
    auto* button = form.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    const QPoint at = button->rect().center();
    QTest::mouseMove(button, at);
    QTest::mouseClick(button, Qt::LeftButton, {}, at + QPoint(1, 0));
}

int HolidayRows(const ScheduleDocument& doc)
{
    int rows = 0;
    for (int r = 1; r < doc.Holidays.RowCount(); ++r)
        rows += !doc.Holidays.Cells(1, r).trimmed().isEmpty();
    return rows;
}

QStringList PhaseDescriptions(const ScheduleDocument& doc)
{
    QStringList shown;
    for (int r = FirstPhaseRow; r <= LastPhaseRow(doc.Phases); ++r)
        shown << doc.Phases.Cells(PhaseColDescription, r);
    return shown;
}

} // namespace

// Every command that deletes or changes rows of the four tables marks the schedule modified:
// "Chiudi" then asks, and "Sì" writes what the tables show.
TEST_F(ScheduleWindowTest, EveryRowCommandMakesClosingAsk)
{
    {
        TFormCronoP& form = LoadedWindow();
        TypePhase(form, FirstPhaseRow, "Scavi", "1000");
        TypePhase(form, FirstPhaseRow + 1, "Muri", "2000");
        PressButton(form, "BtnLegaTutte");
        PressButton(form, "BtnSalva");
        ASSERT_FALSE(form.Document().Modified);
    }
    ScheduleDocument before;
    bool failed = false;
    ASSERT_TRUE(ScheduleLoadFile(before, CurrentScheduleFile, failed));
    ASSERT_EQ(PhaseDescriptions(before), (QStringList{"Scavi", "Muri"}));
    ASSERT_EQ(LastLinkRow(before.Links), 1);
    const int holidays = HolidayRows(before);
    ASSERT_EQ(holidays, 25);
    const QByteArray original = [] {
        QFile file(CurrentScheduleFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    struct Case
    {
        const char* name;
        int tab; // of the table the command works on; -1 for the phases
        StringGrid* TFormCronoP::*grid;
        const char* button;
        QList<int> answers; // to the command's questions
        std::function<void(const ScheduleDocument&)> saved;
    };
    const Case cases[] = {
        {"Cancella riga of a phase",
         -1,
         &TFormCronoP::GridFasi,
         "BtnCancellaRiga",
         {},
         [](const ScheduleDocument& d) { EXPECT_EQ(PhaseDescriptions(d), QStringList{"Muri"}); }},
        {"Azzera tabella dati",
         -1,
         &TFormCronoP::GridFasi,
         "BtnAzzeraTabella",
         {AnswerYes},
         [](const ScheduleDocument& d) { EXPECT_EQ(PhaseDescriptions(d), QStringList()); }},
        {"Canc. riga of a link",
         2,
         &TFormCronoP::GridLegami,
         "BtnLegamiCancRiga",
         {},
         [](const ScheduleDocument& d) { EXPECT_EQ(LastLinkRow(d.Links), 0); }},
        {"Azzera of the links",
         2,
         &TFormCronoP::GridLegami,
         "BtnLegamiAzzera",
         {AnswerYes},
         [](const ScheduleDocument& d) { EXPECT_EQ(LastLinkRow(d.Links), 0); }},
        {"Canc. riga of a holiday",
         4,
         &TFormCronoP::GridFestivita,
         "BtnFestivitaCancRiga",
         {},
         [holidays](const ScheduleDocument& d) {
             EXPECT_EQ(HolidayRows(d), holidays - 1);
             EXPECT_EQ(d.Holidays.Cells(1, 1) + "/" + d.Holidays.Cells(2, 1), "06/01");
         }},
        {"Azzera of the holidays",
         4,
         &TFormCronoP::GridFestivita,
         "BtnFestivitaAzzera",
         {AnswerYes},
         [](const ScheduleDocument& d) { EXPECT_EQ(HolidayRows(d), 0); }},
        {"Inizializza of the holidays, without the closure",
         4,
         &TFormCronoP::GridFestivita,
         "BtnInizializza",
         {AnswerYes, AnswerNo},
         [](const ScheduleDocument& d) { EXPECT_EQ(HolidayRows(d), 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(CurrentScheduleFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        TFormCronoP& form = LoadedWindow();
        form.show();
        if (c.tab >= 0)
            form.Pagine->setCurrentIndex(c.tab);
        PressCell(form.*c.grid, 1, c.tab < 0 ? FirstPhaseRow : 1);
        for (int answer : c.answers)
            DialogHook::QueueAnswer(answer);
        PressButton(form, c.button);
        EXPECT_TRUE(form.windowTitle().endsWith(ModifiedSuffix(true)));
        DialogHook::ClearMessages();
        DialogHook::QueueAnswer(AnswerYes);
        PressButton(form, "BtnChiudi");
        EXPECT_TRUE(DialogHook::MessageTexts().join("|").contains("Salvare le modifiche"));
        EXPECT_FALSE(form.isVisible());
        ScheduleDocument saved;
        ASSERT_TRUE(ScheduleLoadFile(saved, CurrentScheduleFile, failed));
        c.saved(saved);
    }
}

// Three phases pasted on the table's last row all arrive, the table growing to take them; the save
// keeps the phases at the top in their order, rows left blank among them below, and the reopened
// schedule shows what was saved.
TEST_F(ScheduleWindowTest, PhasesPastedOnTheLastRowAreKeptAndSavedAtTheTop)
{
    TFormCronoP& form = LoadedWindow();
    form.show();
    TypePhase(form, FirstPhaseRow, "Scavi", "1000");
    TypePhase(form, FirstPhaseRow + 1, "Muri", "2000");
    TypePhase(form, FirstPhaseRow + 4, "Tetto", "3000"); // two blank rows above it
    form.GridFasi->SetSelection(GridRect{0, FirstPhaseRow, 16, FirstPhaseRow + 4});
    PressButton(form, "BtnCopia");
    const int last = form.GridFasi->RowCount() - 1;
    form.GridFasi->SetTopRow(last - 2); // the wheel turned down to it
    PressCell(form.GridFasi, 2, last);
    ASSERT_EQ(form.GridFasi->Row(), last);
    DialogHook::ClearMessages();
    PressButton(form, "BtnIncolla");
    EXPECT_TRUE(MessagesShown("error").isEmpty());
    ASSERT_EQ(form.GridFasi->RowCount(), last + 5);
    QStringList pasted;
    for (int r = last; r < last + 5; ++r)
        pasted << form.GridFasi->Cells(PhaseColDescription, r);
    EXPECT_EQ(pasted, (QStringList{"Scavi", "Muri", "", "", "Tetto"}));
    EXPECT_EQ(form.GridFasi->Cells(PhaseColRow, last + 4), QString::number(last + 4 - FirstPhaseRow + 1));

    const QStringList saved{"Scavi", "Muri", "Tetto", "Scavi", "Muri", "Tetto"};
    PressButton(form, "BtnSalva");
    EXPECT_EQ(PhaseDescriptions(form.Document()), saved);
    ScheduleDocument file;
    bool failed = false;
    ASSERT_TRUE(ScheduleLoadFile(file, CurrentScheduleFile, failed));
    EXPECT_EQ(PhaseDescriptions(file), saved);
    EXPECT_EQ(LastPhaseRow(file.Phases), FirstPhaseRow + 5);
    form.close();
    TFormCronoP& reopened = LoadedWindow();
    EXPECT_EQ(PhaseDescriptions(reopened.Document()), saved);
    EXPECT_EQ(reopened.GridFasi->Cells(PhaseColDescription, FirstPhaseRow + 5), "Tetto");
}

// Two phases pasted on a blank row above a phase write over that phase too: the paste asks first,
// and "No" leaves it.
TEST_F(ScheduleWindowTest, APasteAsksForEveryPhaseItWritesOver)
{
    TFormCronoP& form = LoadedWindow();
    form.show();
    TypePhase(form, FirstPhaseRow, "Scavi", "1000");
    TypePhase(form, FirstPhaseRow + 1, "Muri", "2000");
    TypePhase(form, FirstPhaseRow + 3, "Tetto", "3000");
    form.GridFasi->SetSelection(GridRect{0, FirstPhaseRow, 16, FirstPhaseRow + 1});
    PressButton(form, "BtnCopia");
    PressCell(form.GridFasi, 2, FirstPhaseRow + 2);
    DialogHook::ClearMessages();
    DialogHook::QueueAnswer(AnswerNo);
    PressButton(form, "BtnIncolla");
    EXPECT_EQ(DialogHook::MessageTexts().filter("Confermi riscrittura riga").size(), 1);
    EXPECT_EQ(PhaseDescriptions(form.Document()), (QStringList{"Scavi", "Muri", "", "Tetto"}));
    DialogHook::QueueAnswer(AnswerYes);
    PressButton(form, "BtnIncolla");
    EXPECT_EQ(PhaseDescriptions(form.Document()), (QStringList{"Scavi", "Muri", "Scavi", "Muri"}));
    form.Document().Modified = false;
}
