// A site's name is the whole base of its files: a dot inside it ("Lotto 3.A", "Cantiere.Nord")
// is part of the name, and every window and the bulk change read and write the same files.
#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/winfs.h"
#include "sitecosts/balancesheet.h"
#include "sitecosts/bulkchange.h"
#include "sitecosts/costcodeseditor.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/monthlybalances.h"
#include "sitecosts/postingsearch.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Each test starts from this fixture: a program folder holding a cost code list of E0001 and
// U0001, March 2013 as the sheet month, and the whole of 2013 as the remembered range of the
// balance sheet, the search and the bulk change. With that range, every March posting falls inside
// what those windows look at.
class SiteNamesTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        StartSiteWindowTest();
        // March 2013 matches both the pinned date and the month that WriteSite fills, so the
        // windows open on the sheet the tests wrote.
        SheetMonth = 3;
        SheetYear = 2013;
        const RememberedRange year2013{true, QDate(2013, 1, 1), QDate(2013, 12, 31)};
        SiteCosts.BalanceSheetDates = year2013;
        SiteCosts.SearchDates = year2013;
        SiteCosts.BulkChangeDates = year2013;
        CostCodes codes;
        // The code list is written to the program folder's CodCosti.dat, where the windows look
        // codes up. Without it, postings under E0001 and U0001 would have no known code.
        for (const RecCODM& r : {RecCODM{"E0001", "Incasso", "", 0, 0}, RecCODM{"U0001", "Spesa", "", 0, 0}})
            codes.push_back(CODM{r, 0});
        ASSERT_TRUE(WriteCostCodes(programFolder.FilePath("CodCosti.dat"), codes));
    }
    void TearDown() override
    {
        // Undoes the global switches StartSiteWindowTest set, so tests that run later see the
        // default separator and no leftover month chooser.
        SpaceThousandsSeparator = true;
        FreeMonthChooserForm();
    }

    // A site with a March sheet of one income and one expense, and its balances.
    static void WriteSite(const QString& site, double income, double expense)
    {
        // Builds a complete site: a header, a March sheet with income on day 4 and expense on day
        // 6, and 2013 balances. Index 3 of Income and Expense is March, the same month as the
        // sheet, so the figures and the sheet agree from the start.
        ASSERT_TRUE(WriteSiteHeader(site, true));
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, 3, 2013),
                                      {Posting(4, "E0001", 1, income, "entrata"), Posting(6, "U0001", 1, expense, "uscita")}));
        SiteBalances balances;
        balances.Income[3] = income;
        balances.Expense[3] = expense;
        ASSERT_TRUE(WriteYearBalances(site, 2013, balances));
    }

    // Takes every file of the folder, hidden ones too, as name to bytes. Two of these taken before
    // and after a run show whether any file appeared or changed.
    static std::map<QString, QByteArray> FilesOf(const QString& folder)
    {
        std::map<QString, QByteArray> files;
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            files[name] = ReadWholeFile(dir.filePath(name));
        return files;
    }
    SiteDocument document;

    // Works like ScriptSiteWindow but hands back the text the script read. If the window never
    // opens, "not shown" is returned, so the comparison fails with a readable value. The window is
    // closed with reject, so closing saves nothing.
    template <typename Window>
    static QString Run(const std::function<void()>& open, const std::function<QString(Window&)>& script)
    {
        QString shown = QStringLiteral("not shown");
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* window = qobject_cast<Window*>(d);
            ASSERT_NE(window, nullptr);
            shown = script(*window);
            window->reject();
        });
        open();
        return shown;
    }
};

} // namespace

TEST_F(SiteNamesTest, EveryWindowWorksOnTheFilesOfTheWholeName)
{
    for (const QString name : {"Lotto 3.A", "Cantiere.Nord", "Ponte"}) {
        SCOPED_TRACE(name.toStdString());
        // The loop reuses the fixture for three names, so SetUp runs again to reset program state,
        // scripted answers and the code file for each name.
        SetUp();
        // Each name gets its own folder, so the later file comparison sees only this name's files
        // and its neighbour's.
        const QString folder = programFolder.Path() + name + " dir/";
        ASSERT_TRUE(QDir().mkpath(folder));
        // A site whose name is the other's without its dotted part lives beside it.
        WriteSite(folder + "Cantiere", 7, 3);
        // Taken before the site itself is written. From here on, the neighbour's files must stay
        // byte for byte as they are now.
        const std::map<QString, QByteArray> neighbour = FilesOf(folder);
        const QString site = folder + name;
        WriteSite(site, 100, 40);

        // The month chooser keeps the whole name, ".csc" aside.
        document.Path = folder + "Cantiere";
        // The chooser is given the site with ".csc" appended, and only that extension may be cut.
        // For "Lotto 3.A" the path must come back as "…/Lotto 3.A", not "…/Lotto 3", and
        // "Cantiere.Nord" must not fall back to the neighbour "Cantiere".
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* chooser = qobject_cast<TFormpScSche*>(d);
            ASSERT_NE(chooser, nullptr);
            chooser->Edit1->setText(site + ".csc");
            chooser->BtnOK->click();
        });
        ASSERT_TRUE(ChooseMonthlySheet(document, SheetMonth, SheetYear));
        EXPECT_EQ(document.Path.toStdString(), site.toStdString());

        // The sheet's first total box shows the March income, 100 with two decimals: "100,00". Row
        // 1's note is then changed and saved. Reading the whole name's sheet back proves the save
        // landed in that file.
        const QString sheet = Run<TFormpScheda>([&] { ShowMonthlySheet(document, SheetMonth, SheetYear, TwoDecimals); },
                                                [](TFormpScheda& w) {
                                                    const QString shown = w.TotalBoxes[0][0]->text();
                                                    TypeInCell(w.StringGrid1, ColNote, 1, "cambiata");
                                                    w.SaveMonthlySheet(false, false);
                                                    return shown;
                                                });
        EXPECT_EQ(sheet, "100,00");
        Postings postings;
        ReadMonthlySheet(MonthlySheetFileName(site, 3, 2013), postings);
        ASSERT_EQ(postings.size(), 2u);
        EXPECT_EQ(postings[0].DESCR, "cambiata");

        // Row 3 of the recalculated grid holds March's income and expense, so "100,00 40,00" shows
        // the balances were built from this site's sheet and not the neighbour's 7 and 3.
        EXPECT_EQ(Run<TFormpSalMen>([&] { ShowMonthlyBalances(document, TwoDecimals); },
                                    [](TFormpSalMen& w) {
                                        w.BtnCalcola->click();
                                        return TrimmedCell(w.StringGrid1->Data(), 1, 3) + " " +
                                               TrimmedCell(w.StringGrid1->Data(), 2, 3);
                                    }),
                  "100,00 40,00");
        EXPECT_EQ(Run<TFormpRicerc>([&] { ShowPostingSearch(document, TwoDecimals); },
                                    [](TFormpRicerc& w) {
                                        w.BtnRicerca->click();
                                        return w.LabelTrovate->text();
                                    }),
                  "Trovate 2 reg.");
        EXPECT_EQ(Run<TFormpBilanc>([&] { ShowBalanceSheet(document, TwoDecimals); },
                                    [](TFormpBilanc& w) {
                                        w.BtnCalcola->click();
                                        return TrimmedCell(w.StringGrid1->Data(), BalanceIncome, 1);
                                    }),
                  "100,00");

        // The bulk change from the main window, then from the code editor (site fixed).
        const auto bulk = [&](bool editable, bool erase) {
            return Run<TFormpModDaa>(
                [&] {
                    QString result;
                    ShowBulkPostingEdit(document, "U0001", editable, result);
                },
                [&](TFormpModDaa& w) {
                    if (erase)
                        w.RadioCancella->setChecked(true);
                    w.EditCodiceA->setText("U0001");
                    w.EditCodiceB->setText("U0002");
                    w.BtnEsegui->click();
                    return w.LabelRisultato->text();
                });
        };
        // The change touches only the one U0001 posting. The erase that follows removes both March
        // postings, so the sheet file must disappear and March's stored figures must drop to 0.
        EXPECT_EQ(bulk(true, false), "Modificate 1 reg.");
        postings.clear();
        ReadMonthlySheet(MonthlySheetFileName(site, 3, 2013), postings);
        ASSERT_EQ(postings.size(), 2u);
        EXPECT_EQ(postings[1].CMOV, "U0002");
        EXPECT_EQ(bulk(false, true), "Cancellate 2 reg.");
        EXPECT_FALSE(QFile::exists(MonthlySheetFileName(site, 3, 2013)));
        SiteBalances balances;
        ReadSiteBalances(site, 2013, balances);
        EXPECT_EQ(balances.Income[3], 0);
        EXPECT_EQ(balances.Expense[3], 0);

        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join("\n").toStdString();
        // Nothing written under any other name: the neighbour as it was, no phantom site.
        const QString sheetBackup = QFileInfo(OldBackupPath(MonthlySheetFileName(site, 3, 2013))).fileName();
        // A window that cut the name at its dot would have written under "Cantiere" or created a
        // new name. Either would show up here as a changed or unknown file.
        for (const auto& [file, bytes] : FilesOf(folder)) {
            if (file.startsWith(name + ".") || file == sheetBackup)
                continue;
            ASSERT_TRUE(neighbour.count(file)) << file.toStdString();
            EXPECT_EQ(bytes, neighbour.at(file)) << file.toStdString();
        }
    }
}

TEST_F(SiteNamesTest, ANameThatIsNoPlainFileNameIsRefused)
{
    const QString folder = programFolder.Path();
    struct Case
    {
        QString site;
        bool valid;
    };
    // Absolute names inside the folder and bare names are accepted. Refused are the root, any
    // escape or subfolder, ".", the empty name, a name one byte over MaxSiteNameBytes (exactly
    // that length passes), and names holding a control character such as a newline, a tab or
    // U+0085.
    const Case cases[] = {
        {folder + "Lotto 3.A", true},
        {"Ponte", true},
        {"/", false},
        {"../Fuori", false},
        {"sub/Ponte", false},
        {folder + "x/../Ponte", false},
        {folder + ".", false},
        {"", false},
        {folder + QString(MaxSiteNameBytes, 'a'), true},
        {folder + QString(MaxSiteNameBytes + 1, 'a'), false},
        // Control characters, as a file dialog can give them.
        {folder + "Cantiere\nNord", false},
        {folder + "Cantiere\rNord", false},
        {folder + "Lotto\t3", false},
        {folder + "Cantiere" + QChar(0x85) + "Nord", false},
        {folder + "dati\n/Ponte", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        // An empty SiteNameProblem result means the name is accepted. Otherwise its text is
        // printed when the check fails.
        EXPECT_EQ(SiteNameProblem(c.site).isEmpty(), c.valid) << SiteNameProblem(c.site).toStdString();
        if (c.valid)
            continue;
        // Neither a save of the site nor the choosers take it.
        QString error;
        EXPECT_FALSE(SaveSiteChange(c.site, 2013, SiteBalances{}, nullptr, &error));
        EXPECT_FALSE(error.isEmpty());
        // Clears messages left by earlier cases, so the count of exactly one error below belongs
        // to this case alone.
        DialogHook::Reset();
        document.Path = folder + "Ponte";
        bool confirmed = true;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* chooser = qobject_cast<TFormpScSche*>(d);
            ASSERT_NE(chooser, nullptr);
            chooser->Edit1->setText(c.site);
            chooser->BtnOK->click();
            // Read right after OK: a refused name must leave the chooser unconfirmed. The chooser
            // is then closed with reject, so ChooseMonthlySheet returns false.
            confirmed = chooser->Confirmed;
            chooser->reject();
        });
        EXPECT_FALSE(ChooseMonthlySheet(document, SheetMonth, SheetYear));
        EXPECT_FALSE(confirmed);
        EXPECT_EQ(MessagesShown("error").size(), 1u);
        QString picked = folder + "Ponte";
        DialogHook::QueueFileName(c.site + ".csc");
        // For the empty name the file picker is not run. For every other refused name,
        // PickSiteFile must return false and leave picked as it was.
        if (!IsBlank(c.site)) {
            EXPECT_FALSE(PickSiteFile(picked));
        }
        EXPECT_EQ(picked, folder + "Ponte");
    }
}

TEST_F(SiteNamesTest, CalcolaWithoutASiteSaysSoAndWritesNothing)
{
    // Snapshots of the working folder and the program folder. Calcola with no site must leave both
    // unchanged and show exactly one error.
    const QString before = QDir::current().entryList(QDir::Files | QDir::Hidden).join('|');
    const std::map<QString, QByteArray> programFiles = FilesOf(programFolder.Path());
    document.Path.clear();
    Run<TFormpSalMen>([&] { ShowMonthlyBalances(document, TwoDecimals); },
                      [](TFormpSalMen& w) {
                          w.BtnCalcola->click();
                          return QString();
                      });
    EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Nessun cantiere selezionato"});
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden).join('|'), before);
    EXPECT_EQ(FilesOf(programFolder.Path()), programFiles);
}

// A site typed into the box of "Saldi Mensili" or of the bulk change is taken as the sheet's "Apri" takes it: a
// name alone is a site of the program's documents folder, found whatever the case of its letters, and a name
// that breaks the rules for new names is refused; nothing is ever written into the folder the program runs in.
TEST_F(SiteNamesTest, ASiteTypedIntoAWindowsBoxIsTakenAsTheChooserTakesIt)
{
    // Ponte is written to the documents folder with March sheet figures of 100 and 40, and then
    // its balances are zeroed. A Calcola that really used this site brings back 100 and 40.
    const QString documents = DocumentsFolder();
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString ponte = QDir(documents).filePath("Ponte");
    WriteSite(ponte, 100, 40);
    ASSERT_TRUE(WriteYearBalances(ponte, 2013, SiteBalances{}));
    const QString working = QDir::current().entryList(QDir::Files | QDir::Hidden).join('|');
    // The box is cleared and filled by key presses, as a user would type, so any key handling of
    // the box takes part.
    const auto typeSite = [](QLineEdit* box, const QString& typed) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
    };

    // "Calcola" of the balances.
    for (const char* typed : {".nuovo", "PONTE"}) {
        SCOPED_TRACE(typed);
        DialogHook::Reset();
        const std::map<QString, QByteArray> before = FilesOf(documents);
        // The document points at another site, "Prima", so only the typed text can lead the window
        // to Ponte.
        document.Path = programFolder.FilePath("Prima");
        Run<TFormpSalMen>([&] { ShowMonthlyBalances(document, TwoDecimals); },
                          [&](TFormpSalMen& w) {
                              typeSite(w.EditCantiere, QString::fromLatin1(typed));
                              PressAt(w.BtnCalcola, w.BtnCalcola->rect().center());
                              return QString();
                          });
        SiteBalances balances;
        ReadSiteBalances(ponte, 2013, balances);
        // For the refused name there must be one "Nome non valido" error and an unchanged
        // documents folder. For the other there must be no error and March recalculated as 100 and
        // 40.
        if (*typed == '.') {
            ASSERT_EQ(MessagesShown("error").size(), 1u);
            EXPECT_TRUE(MessagesShown("error").first().contains("Nome non valido"));
            EXPECT_EQ(FilesOf(documents), before);
        } else {
            EXPECT_EQ(MessagesShown("error"), QStringList());
            EXPECT_EQ(balances.Income[3], 100);
            EXPECT_EQ(balances.Expense[3], 40);
        }
    }

    // The bulk change.
    DialogHook::Reset();
    QString result;
    DialogHook::QueueModalAction([&](QDialog* d) {
        // The only queued action is the bulk change window, so the cast needs no check. Typing
        // "ponte" in lower case must still reach the Ponte site.
        auto* w = static_cast<TFormpModDaa*>(d);
        typeSite(w->EditCantiere, "ponte");
        w->EditCodiceA->setText("U0001");
        w->EditCodiceB->setText("E0001");
        PressAt(w->BtnEsegui, w->BtnEsegui->rect().center());
        EXPECT_EQ(w->LabelRisultato->text(), "Modificate 1 reg.");
        w->reject();
    });
    document.Path = programFolder.FilePath("Prima");
    // An empty code with editable true leaves the site box open to typing. The run turns the U0001
    // posting into E0001, so the sheet's second row must now read E0001.
    ShowBulkPostingEdit(document, QString(), true, result);
    EXPECT_EQ(MessagesShown("error"), QStringList());
    Postings rows;
    ReadMonthlySheet(MonthlySheetFileName(ponte, 3, 2013), rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].CMOV, "E0001");

    // The folder the program runs in must list the same files as before either window ran.
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden).join('|'), working);
}
