/*
 * Tests the balance sheet window and its helpers. The fixture pins the date to June 2013 and
 * writes a cost code list and January 2013 monthly sheets for up to three sites. Each test queues
 * a scripted modal action that drives TFormpBilanc while ShowBalanceSheet runs: ticking sites and
 * options, pressing Calcola and reading the grid back through Rows. Other tests check code
 * grouping by position and the round trip of the settings lines. The print test compares PDFs,
 * read with pdftotext and pdffonts, line by line against the text preview.
 */
#include "sitecosts/balancesheet.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/richtextpreview.h"
#include "reports/textpreview.h"
#include "sitecosts/sitedata.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/tools.h"
#include "tests/sitecosts/sitefixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class BalanceSheetTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Scripted dialogs make ShowBalanceSheet run the queued actions instead of waiting for a
        // user. The pinned date makes the default range the whole of 2013.
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        PinProgramDate(QDate(2013, 6, 1));
        PercentCode = 10;
        SheetYear = 2013;
        CostCodesByDescription = false;
        for (const char* name : {"A", "B", "C"})
            sites << programFolder.Path() + name;
        site.Path = sites[0];
    }
    void WriteCodes(const QList<RecCODM>& records)
    {
        CostCodes codes;
        for (const RecCODM& r : records) {
            CODM node;
            // Only the record is filled; each node's other members keep their defaults.
            node.Rec = r;
            codes.push_back(node);
        }
        ASSERT_TRUE(WriteCostCodes(programFolder.FilePath("CodCosti.dat"), codes));
    }
    void WriteJanuary(int site, const Postings& postings)
    {
        // Every sheet is January 2013, inside the default range.
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(sites[site], 1, 2013), postings));
    }
    static QList<QStringList> Rows(TFormpBilanc* w)
    {
        QList<QStringList> rows;
        const GridData& g = w->StringGrid1->Data();
        // Row 0 is the header. Reading stops at the first row whose cells are all empty, so the
        // grid's spare rows are left out.
        for (int row = 1; row < g.RowCount() && !g.Rows(row).join("").isEmpty(); ++row)
            rows << g.Rows(row);
        return rows;
    }
    QStringList sites;
    SiteDocument site;
};

// The printed lines of a one-page PDF from top to bottom: the top of each line's words (they share
// it, as pdftotext -bbox gives it) and the words.
QList<std::pair<double, QString>> PrintedLines(const QString& pdf)
{
    int exitCode = -1;
    // The -bbox output is XHTML with one word element per word, each with its bounding box.
    const QString xml =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(xml.count(QStringLiteral("<page ")), 1);
    QMap<double, QStringList> byTop;
    // Only yMin and the text are captured; the word's other attributes are skipped.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    for (auto m = word.globalMatch(xml); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        QString text = found.captured(2);
        // &amp; is replaced last, so "&amp;lt;" ends as the text "&lt;" and not as "<".
        for (const auto& [entity, character] :
             {std::pair{"&quot;", "\""}, std::pair{"&apos;", "'"}, std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
              std::pair{"&amp;", "&"}})
            text.replace(QLatin1String(entity), QLatin1String(character));
        // Rounding the top to thousandths lets words of one line share a key. Because QMap sorts
        // its keys, the lines come out from top to bottom.
        byTop[std::round(found.captured(1).toDouble() * 1000) / 1000] << text;
    }
    QList<std::pair<double, QString>> lines;
    for (auto it = byTop.cbegin(); it != byTop.cend(); ++it)
        lines.append({it.key(), it.value().join(QLatin1Char(' '))});
    return lines;
}

// The fonts a PDF embeds, by name.
QStringList EmbeddedFonts(const QString& pdf)
{
    int exitCode = -1;
    const QStringList rows =
        RunTool(QStringLiteral("pdffonts"), {pdf}, &exitCode).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(exitCode, 0);
    QStringList names;
    // pdffonts prints two heading lines before one row per font, and the font name is the row's
    // first field.
    for (const QString& row : rows.mid(2))
        names << row.section(QLatin1Char(' '), 0, 0);
    return names;
}

} // namespace

TEST(BalanceGroups, UntickedPositionsMustAgree)
{
    // Ticked positions are ignored and unticked ones must match. E0011 and E0021 differ only in
    // the fourth character, so they group when the fourth position is ticked but not when only the
    // fifth is.
    const std::array<bool, 5> fifth{false, false, false, false, true};
    const std::array<bool, 5> fourthAndFifth{false, false, false, true, true};
    EXPECT_TRUE(SameCostCodeGroup("E0011", "E0012", fifth));
    EXPECT_FALSE(SameCostCodeGroup("E0011", "E0021", fifth));
    EXPECT_TRUE(SameCostCodeGroup("E0011", "E0021", fourthAndFifth));
    EXPECT_FALSE(SameCostCodeGroup("E0011", "U0011", fourthAndFifth));
    EXPECT_TRUE(SameCostCodeGroup("E001", "E0019", fifth)); // a short code is filled with blanks
}

TEST_F(BalanceSheetTest, ThreeSitesWithGroupedCodesRowByRow)
{
    // The bracketed part of a description is dropped from the grid: "Acconto [lavori]" shows as
    // "Acconto ". E0021 has no postings, so it gets no row.
    WriteCodes({{"E0011", "Acconto [lavori]", "", 0, 0}, {"E0012", "Saldo", "", 0, 0}, {"E0021", "Revisione", "", 0, 0},
                {"U0001", "Nolo", "", 0, 0}, {"U0002", "Ferro", "", 0, 0}, {"X0001", "Nota", "", 0, 0}});
    // Each figure is the third argument times the fourth. U0001 totals 2×50 + 60 = 160, while site
    // C's E0011 at 0×70 adds nothing, which leaves E0011 at 100.
    WriteJanuary(0, {Posting(3, "E0011", 1, 100), Posting(4, "U0001", 2, 50), Posting(5, "X0001", 2, 10)});
    WriteJanuary(1, {Posting(3, "E0012", 1, 300), Posting(4, "U0001", 1, 60), Posting(6, "U0002", 1, 40),
                     Posting(7, "Z9999", 1, 5)});
    WriteJanuary(2, {Posting(3, "E0011", 0, 70), Posting(9, "U0002", 1, 80)});
    QList<QStringList> rows;
    QList<QStringList> ungrouped;
    // The action runs while the modal dialog is open. Everything it reads is copied into locals,
    // because the window is gone once ShowBalanceSheet returns.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpBilanc*>(d);
        EXPECT_EQ(w->DateDal->date(), QDate(2013, 1, 1));
        EXPECT_EQ(w->DateAl->date(), QDate(2013, 12, 31));
        // The first position is never offered. The fifth comes ticked, so grouping ignores only
        // the fifth character: E0011 with E0012, and U0001 with U0002.
        EXPECT_FALSE(w->CheckPosizione[0]->isVisibleTo(w));
        for (int i = 1; i < 3; ++i) {
            w->CheckCantiere[i]->setChecked(true);
            w->EditCantiere[i]->setText(sites[i]);
        }
        w->CheckRaggruppa->setChecked(true);
        EXPECT_TRUE(w->CheckPosizione[4]->isChecked());
        // Clearing the messages leaves only those the two Calcola runs show.
        DialogHook::ClearMessages();
        w->BtnCalcola->click();
        // The dates in the program's own short form, never the locale's month names.
        EXPECT_EQ(w->windowTitle().toStdString(),
                  ("Bilancio dal " + FormatDate(1, 1, 2013) + " al " + FormatDate(31, 12, 2013)).toStdString());
        rows = Rows(w);
        w->CheckRaggruppa->setChecked(false);
        w->BtnCalcola->click();
        ungrouped = Rows(w);
        w->BtnChiudi->click();
    });
    ShowBalanceSheet(site, TwoDecimals);
    // Percentages are taken against each side's total. Income is 100/400 = 25 and 300/400 = 75; on
    // the expense side U0001 is 160/300 = 53,33 and X0001 is 20/300 = 6,67. The last column of a
    // Sommano row is income minus expenses: 400 - 300 = 100 in Totali.
    const QList<QStringList> expected{
        {"E0011", "Acconto ", "25", "100,00", "", ""},
        {"E0012", "Saldo", "75", "300,00", "", ""},
        {"", "Sommano", "", "400,00", "", "400,00"},
        {"U0001", "Nolo", "53,33", "", "160,00", ""},
        {"U0002", "Ferro", "40", "", "120,00", ""},
        {"", "Sommano", "", "", "280,00", "-280,00"},
        {"X0001", "Nota", "6,67", "", "20,00", ""},
        {"", "Sommano", "", "", "20,00", "-20,00"},
        {"", "Totali", "", "400,00", "300,00", "100,00"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
    // Without grouping there are no Sommano rows: five used codes and the totals line.
    ASSERT_EQ(ungrouped.size(), 6);
    EXPECT_EQ(ungrouped[2][0], "U0001");
    EXPECT_EQ(ungrouped.last(), expected.last());
    // The code missing from the list is named after the site it appeared in and every later one.
    EXPECT_EQ(MessagesShown("error"), (QStringList{"Errore: Codice \"Z9999\" non trovato", "Errore: Codice \"Z9999\" non trovato",
                                                   "Errore: Codice \"Z9999\" non trovato",
                                                   "Errore: Codice \"Z9999\" non trovato"}));
    // Calculating other sites must not change the site document.
    EXPECT_EQ(site.Path, sites[0]);
}

TEST_F(BalanceSheetTest, PatternsFilterCodesAndTheGridHoldsEveryRow)
{
    QList<RecCODM> codes;
    Postings postings;
    // Codes run E0010 to E0250. They differ in the fourth character or earlier, so none shares a
    // group, and the income total is 1 + 2 + … + 25 = 325.
    for (int i = 1; i <= 25; ++i) {
        const QString code = QString("E%1").arg(i * 10, 4, 10, QChar('0'));
        codes << RecCODM{code, QString("voce %1").arg(i), "", 0, 0};
        postings.push_back(Posting(i, code, 1, i));
    }
    codes << RecCODM{"U0001", "Nolo", "", 0, 0} << RecCODM{"X0001", "Nota", "", 0, 0};
    postings.push_back(Posting(2, "U0001", 1, 7));
    postings.push_back(Posting(2, "X0001", 1, 3));
    WriteCodes(codes);
    WriteJanuary(0, postings);
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpBilanc*>(d);
        w->CheckRaggruppa->setChecked(true);
        w->BtnCalcola->click();
        // 27 codes alone in their groups: 54 rows and the total, beyond max(2 x codes, 40) rows.
        const QList<QStringList> rows = Rows(w);
        ASSERT_EQ(rows.size(), 55);
        EXPECT_EQ(rows.last()[1], "Totali");
        EXPECT_EQ(rows.last()[3], "325,00");
        // The header row plus the 55 data rows.
        EXPECT_GE(w->StringGrid1->RowCount(), 56);

        // "diverso" from the expense codes: income and comment codes only.
        w->CheckRaggruppa->setChecked(false);
        w->CheckFiltro->setChecked(true);
        EXPECT_TRUE(w->EditFiltro->isVisibleTo(w));
        w->EditFiltro->setText("U");
        w->CheckDiverso->setChecked(true);
        w->BtnCalcola->click();
        const QList<QStringList> filtered = Rows(w);
        // Twenty-five E codes, X0001 and the totals line.
        ASSERT_EQ(filtered.size(), 27);
        EXPECT_EQ(filtered[25][0], "X0001");
        // X0001 is the only expense code left, so it holds the whole of its side.
        EXPECT_EQ(filtered[25][2], "100");
        EXPECT_EQ(filtered.last()[4], "3,00");
        w->BtnChiudi->click();
    });
    ShowBalanceSheet(site, TwoDecimals);
}

TEST_F(BalanceSheetTest, AWideRangeWaitsForCalcolaAndTheSettingsRoundTrip)
{
    WriteCodes({{"E0001", "Vendita", "", 0, 0}});
    WriteJanuary(0, {Posting(3, "E0001", 1, 10)});
    // The stored range spans five years, and with it the window opens with an empty grid.
    SiteCosts.BalanceSheetDates = {true, QDate(2009, 1, 1), QDate(2013, 12, 31)};
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpBilanc*>(d);
        // Nothing is computed until Calcola is pressed.
        EXPECT_TRUE(Rows(w).isEmpty());
        w->BtnCalcola->click();
        // One code row plus the totals line.
        EXPECT_EQ(Rows(w).size(), 2);
        w->EditCantiere[0]->clear();
        // Without a first site Calcola is disabled.
        EXPECT_FALSE(w->BtnCalcola->isEnabled());
        w->BtnChiudi->click();
    });
    ShowBalanceSheet(site, TwoDecimals);

    BalanceSettings s;
    s.Site3 = true;
    s.Group = true;
    s.From = QDate(2013, 1, 1);
    s.To = QDate(2013, 12, 31);
    s.Pattern = "U*1";
    s.Site1Path = "/x/A";
    const QStringList lines = BalanceSettingsLines(s);
    // The settings take a fixed count of lines, and values sit at fixed indexes: flags in the
    // first eleven, then the dates, the pattern at 14 and the first site path at 17.
    // ParseBalanceSettingsLines relies on these places.
    ASSERT_EQ(lines.size(), 18 + 90 + 1);
    EXPECT_EQ(lines.mid(0, 11), (QStringList{"0", "0", "1", "0", "0", "0", "1", "0", "0", "1", "0"}));
    EXPECT_EQ(lines[11], "41275");
    EXPECT_EQ(lines[14], "U*1");
    EXPECT_EQ(lines[17], "/x/A");
    BalanceSettings back;
    int bad = 0;
    // bad is an out-parameter of the parse, given zero beforehand.
    ASSERT_TRUE(ParseBalanceSettingsLines(lines, back, bad));
    EXPECT_TRUE(back.Site3);
    // Positions[4] was never set on s, so its default ticking is what comes back.
    EXPECT_TRUE(back.Positions[4]);
    EXPECT_EQ(back.To, s.To);
    EXPECT_EQ(back.Site1Path, "/x/A");
}

// The balance sheet, plain and grouped, printed from the text preview and from its rich-text
// preview: on paper every line is as tall as the others, a line holding a figure with its thousands
// space ("8 000,00") too, so the lines stand one pitch apart just as the preview has them one under
// the other; every figure stays whole, and no font but the report's own is embedded.
TEST_F(BalanceSheetTest, EveryPrintedLineIsAsTallAsTheOthers)
{
    WriteCodes({{"E0011", "Acconto lavori", "", 0, 0},
                {"E0012", "Saldo lavori", "", 0, 0},
                {"U0001", "Nolo gru", "", 0, 0},
                {"U0002", "Ferro", "", 0, 0},
                {"U0003", "Cemento", "", 0, 0}});
    WriteJanuary(0, {Posting(3, "E0011", 1, 8000), Posting(4, "E0012", 1, 12500.5), Posting(5, "U0001", 1, 500),
                     Posting(6, "U0002", 2, 1250.25), Posting(7, "U0003", 1, 75)});
    GridReportModeFlags.clear(); // the text report
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "plain");
        const QString printed = programFolder.FilePath("bilancio.pdf");
        const QString previewed = programFolder.FilePath("anteprima.pdf");
        QFile::remove(printed);
        QFile::remove(previewed);
        QStringList editorLines;
        // Every dialog's action is queued before the press that opens it: the balance window's
        // Stampa opens the text preview, and its Anteprima opens the rich-text preview.
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = static_cast<TFormpBilanc*>(d);
            if (grouped)
                PressCheckBox(w->CheckRaggruppa);
            ASSERT_EQ(w->CheckRaggruppa->isChecked(), grouped);
            Press(w->BtnCalcola);
            DialogHook::QueueModalAction([&](QDialog* t) {
                auto* text = qobject_cast<TFormAnteprimaSt*>(t);
                ASSERT_NE(text, nullptr);
                // The preview's lines are taken before printing; the PDFs are then checked against
                // them.
                editorLines = text->Editor->toPlainText().split(QLatin1Char('\n'));
                // The next print is sent to this PDF file instead of a printer.
                QueuePrintToPdf(printed);
                Press(text->ButtonStampa);
                DialogHook::QueueModalAction([&](QDialog* r) {
                    auto* rich = qobject_cast<TFormAnteprimaSt3*>(r);
                    ASSERT_NE(rich, nullptr);
                    QueuePrintToPdf(previewed);
                    Press(rich->ButtonStampa);
                    Press(rich->ButtonEsci);
                });
                Press(text->ButtonAnteprima);
                Press(text->ButtonEsci);
            });
            Press(w->BtnStampa);
            Press(w->BtnChiudi);
        });
        ShowBalanceSheet(site, TwoDecimals);
        // An action still queued would mean one of the dialogs never opened.
        ASSERT_FALSE(DialogHook::HasModalAction());
        // The figure 12500.5 must appear with its thousands space, the case the test's heading is
        // about.
        ASSERT_TRUE(editorLines.join(QString()).contains(QStringLiteral("12 500,50")));
        // Where each line printed stands in the preview; blank lines print no word.
        QList<int> places;
        QStringList texts;
        // Blank preview lines print no words, so each line that does print keeps its preview index
        // to measure spacing.
        for (int i = 0; i < editorLines.size(); ++i)
            if (!editorLines[i].simplified().isEmpty()) {
                places << i;
                texts << editorLines[i].simplified();
            }
        for (const QString& pdf : {printed, previewed}) {
            SCOPED_TRACE(QFileInfo(pdf).fileName().toStdString());
            const QList<std::pair<double, QString>> lines = PrintedLines(pdf);
            QStringList words;
            for (const auto& line : lines)
                words << line.second;
            // The PDF's lines, in order, must be the preview's non-blank lines. A figure split
            // across two heights would break this.
            ASSERT_EQ(words, texts);
            // One pitch: the least step between two lines that follow each other in the preview.
            double pitch = 1e9;
            for (int k = 1; k < lines.size(); ++k)
                pitch = std::min(pitch, (lines[k].first - lines[k - 1].first) / (places[k] - places[k - 1]));
            for (int k = 1; k < lines.size(); ++k)
                EXPECT_NEAR(lines[k].first, lines[0].first + (places[k] - places[0]) * pitch, 0.05)
                    << lines[k].second.toStdString();
            EXPECT_EQ(EmbeddedFonts(pdf), QStringList{QStringLiteral("LiberationMono")});
        }
    }
}
