/*
 * Tests CoverItemText, which turns a numeric cover item code and a caption flag into either the
 * printed value or its label. It reads globals: works data, contract and submission deeds, SAL
 * records, the economy list summary, studio header lines and the cover model. The fixture sets
 * those globals to a known state and restores them afterwards, so no test sees another's
 * leftovers. The first test fills the works data window through a queued modal action, then reads
 * every item back. Memo items give their lines only after PrepareCoverMultiLineTexts has split
 * them to a width.
 */
#include "attachments/coveritems.h"
#include "attachments/covermodel.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "economy/economyservices.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Items that print a field of the works data window: code, the field's label and its edit.
struct FieldItem
{
    // The cover item code whose value is the edit's text and whose caption is the label's text.
    int code;
    const char* label;
    const char* edit;
};
// The codes are not contiguous and the label numbers do not follow code order (114 takes Labeld16,
// 116 takes Labeld13), so this table, not a formula, holds the mapping.
const FieldItem FieldItems[] = {
    {102, "Labeld02", "Editd02"},   {103, "Labeld03", "Editd03"}, {104, "Labeld04", "Editd04"},
    {105, "Labeld05", "Editd05"},   {106, "Labeld06", "Editd06"}, {107, "Labeld07", "Editd07"},
    {108, "Labeld08", "Editd08"},   {109, "Labeld09", "Editd09"}, {110, "Labeld09b", "Editd09b"},
    {111, "Labeld10", "Editd10"},   {112, "Labeld11", "Editd11"}, {113, "Labeld12", "Editd12"},
    {114, "Labeld16", "Editd16"},   {115, "Labeld17", "Editd17"}, {116, "Labeld13", "Editd13"},
    {117, "Labeld14", "Editd14"},   {118, "Labeld15", "Editd15"}, {202, "Labeld31", "Editv31"},
    {203, "Labeld32", "Editv32"},   {205, "Labeld36", "Editv36"}, {206, "Labeld35", "Editv35"},
    {207, "Labeld34", "Editv34"},   {208, "Labeld37", "Editv37"}, {216, "Labeld40", "Editd40"},
    {217, "Labeld41", "Editd41"},   {218, "Labeld45", "Editd45"}, {219, "Labeld42", "Editd42"},
    {220, "Labeld43", "Editd43"},   {224, "Labeld44", "Editd44"}, {225, "Labeld46", "Editd46"},
    {226, "Labeld43b", "Editd43b"}, {301, "Labeld61", "Editd61"}, {302, "Labeld63", "Editd63"},
    {303, "Labeld62", "Editd62"},   {304, "Labeld65", "Editd65"}, {305, "Labeld67", "Editd67"},
    {306, "Labeld68", "Editd68"},   {308, "Labeld64", "Editd64"}, {309, "Labeld66", "Editd66"},
    {408, "Labeld92", "Editv92"},   {409, "Labeld89", "Editv89"}, {410, "Labeld90", "Editv90"},
    {411, "Labeld91", "Editv91"},   {412, "Labeld93", "Editd93"}, {413, "Labeld94", "Editv94"},
    {414, "Labeld95", "Editd95"},   {417, "Labeld80", "Editd80"}, {418, "Labeld81", "Editd81"},
    {419, "Labeld82", "Editd82"},   {420, "Labeld83", "Editd83"}, {421, "Labeld84", "Editd84"},
    {422, "Labeld85", "Editd85"},   {423, "Labeld86", "Editd86"}, {424, "Labeld87", "Editd87"},
    {425, "Labeld88", "Editd88"},
};

class CoverItemsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Saved so TearDown can put it back; the book path is pointed into the test's own program
        // folder.
        savedBook_ = CurrentBookPath;
        CurrentBookPath = programFolder.FilePath("Libro");
        PublicBodiesAccounting = true;
        // The date order is detected after the locale change so it matches the Italian locale,
        // which gives the dd/MM/yyyy text that item 307 is expected to show.
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        SetFixedSystemDate(QDate(2026, 3, 9));
        // Form, works data and cover model are reset before each test as well as after it, so a
        // failed test leaves nothing behind.
        FreeWorksDataForm();
        DefaultWorksData();
        ResetCoverModel();
        for (auto& sal : SalRecords)
            sal = TRecSAL();
        // A number inside 1..50, so a read does not fall back to the last dated statement unless a
        // test sets it outside that range.
        CurrentSalNumber = 1;
        ReportPageCount = 0;
        EconomyListSummary = {};
        // Saved because HeaderLinesConstantsAndTags overwrites all eight lines.
        savedHeader_ = StudioHeaderLines;
    }
    void TearDown() override
    {
        FreeWorksDataForm();
        DefaultWorksData();
        ResetCoverModel();
        CurrentBookPath = savedBook_;
        StudioHeaderLines = savedHeader_;
        SetFixedSystemDate(QDate());
        SetDateLocale(QLocale::system());
        DetectDateOrder();
        for (auto& sal : SalRecords)
            sal = TRecSAL();
        CurrentSalNumber = 0;
        EconomyListSummary = {};
    }
    QString savedBook_;
    std::array<QString, 8> savedHeader_;
    // The items read the book's works data as each test sets them in memory.
    CoverJobScope memoryJob_{CurrentJobData()};
};

TEST_F(CoverItemsTest, EveryItemReadsTheWorksDataFilledInTheWindow)
{
    // The labels are read inside the action, while the window still exists.
    QMap<int, QString> captions;
    // The action runs when ShowWorksData opens its modal window, so it has to be queued before
    // that call.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm30*>(dialog);
        ASSERT_NE(form, nullptr);
        for (const FieldItem& f : FieldItems) {
            QLineEdit* edit = form->FieldEdit(QLatin1String(f.edit));
            ASSERT_NE(edit, nullptr) << f.edit;
            // Each edit gets "V" plus its code, e.g. "V102", so a value read back under the wrong
            // code shows which item it came from.
            edit->setText(QStringLiteral("V") + QString::number(f.code));
            captions[f.code] = form->FieldLabel(QLatin1String(f.label))->text();
        }
        // Captions of items whose values come from memos or numeric edits rather than from the
        // table.
        captions[119] = form->FieldLabel(QStringLiteral("Labeld01"))->text();
        captions[134] = form->FieldLabel(QStringLiteral("Labeld18"))->text();
        captions[204] = form->FieldLabel(QStringLiteral("Labeld33"))->text();
        captions[221] = form->FieldLabel(QStringLiteral("Labeld42b"))->text();
        // Two memo lines: after PrepareCoverMultiLineTexts(0), item 119 gives the first, 120 the
        // second and 121 nothing.
        form->FieldMemo(QStringLiteral("Memod01"))->setPlainText(QStringLiteral("Comune di Roma\nUfficio tecnico"));
        form->FieldMemo(QStringLiteral("Memod18"))->setPlainText(QStringLiteral("Restauro della scuola"));
        // Italian-format input "1.250,50" must come back as 1250.5, formatted with BookAmountCode.
        form->FieldEdit(QStringLiteral("Editv33"))->setText(QStringLiteral("1.250,50"));
        form->FieldEdit(QStringLiteral("Editv42b"))->setText(QStringLiteral("300"));
        form->FieldEdit(QStringLiteral("Editv38"))->setText(QStringLiteral("12,5"));
        form->FieldEdit(QStringLiteral("Editv39"))->setText(QStringLiteral("22"));
        // The first entry has a name and a date, the second a name only; items 310 and 311 show
        // the date joined with "il" only where one is present.
        form->StringGrid2->SetCells(1, 1, QStringLiteral("Collaudo"));
        form->StringGrid2->SetCells(2, 1, QStringLiteral("10/05/2026"));
        form->StringGrid2->SetCells(1, 2, QStringLiteral("Sopralluogo"));
        // A title and name pair, read back as item 501's caption and value.
        form->StringGrid5->SetCells(0, 0, QStringLiteral("Progettista"));
        form->StringGrid5->SetCells(1, 0, QStringLiteral("Ing. Verdi"));
        form->BitBtn2n->click();
    });
    ASSERT_TRUE(ShowWorksData(true));

    for (const FieldItem& f : FieldItems) {
        EXPECT_EQ(CoverItemText(f.code, false), QStringLiteral("V") + QString::number(f.code)) << f.code;
        EXPECT_EQ(CoverItemText(f.code, true), captions.value(f.code)) << f.code;
        EXPECT_FALSE(captions.value(f.code).isEmpty()) << f.code;
    }
    PrepareCoverMultiLineTexts(0);
    EXPECT_EQ(CoverItemText(119, true), captions[119]);
    EXPECT_EQ(CoverItemText(119, false), "Comune di Roma");
    // A memo's continuation line has a ditto mark as its caption, not the label text.
    EXPECT_EQ(CoverItemText(120, true), "\"");
    EXPECT_EQ(CoverItemText(120, false), "Ufficio tecnico");
    EXPECT_EQ(CoverItemText(121, false), "");
    EXPECT_EQ(CoverItemText(134, true), captions[134]);
    EXPECT_EQ(CoverItemText(134, false), "Restauro della scuola");
    // Code 148 also has a ditto caption, even though memo 18 holds a single line.
    EXPECT_EQ(CoverItemText(148, true), "\"");
    EXPECT_EQ(CoverItemText(204, true), captions[204]);
    EXPECT_EQ(CoverItemText(204, false), FormatNumber(BookAmountCode, false, 1250.5));
    EXPECT_EQ(CoverItemText(221, true), captions[221]);
    EXPECT_EQ(CoverItemText(221, false), FormatNumber(BookAmountCode, false, 300));
    EXPECT_EQ(CoverItemText(222, false), FormatNumber(PercentCode, false, 12.5));
    EXPECT_EQ(CoverItemText(223, false), FormatNumber(PercentCode, false, 22));
    // Contract deed: number, date, place and date of registration, then the number and series.
    EXPECT_EQ(CoverItemText(201, false), "Contratto N. V202 del V203 registrato a V207 il V206 N. V205 serie V208");
    EXPECT_EQ(CoverItemText(201, true), "Contratto");
    // The other-date captions run from "Altra data 1" at 310 to "Altra data 15" at 324.
    EXPECT_EQ(CoverItemText(310, true), "Altra data 1");
    EXPECT_EQ(CoverItemText(310, false), "Collaudo il 10/05/2026");
    EXPECT_EQ(CoverItemText(311, false), "Sopralluogo");
    EXPECT_EQ(CoverItemText(324, true), "Altra data 15");
    EXPECT_EQ(CoverItemText(324, false), "");
    EXPECT_EQ(CoverItemText(501, true), "Progettista");
    EXPECT_EQ(CoverItemText(501, false), "Ing. Verdi");
    EXPECT_EQ(CoverItemText(307, true), "Data Odierna");
    EXPECT_EQ(CoverItemText(307, false), "09/03/2026");
}

TEST_F(CoverItemsTest, ComputedItems)
{
    CoverTitle = QStringLiteral("Computo metrico");
    EXPECT_EQ(CoverItemText(101, false), "Computo metrico");
    EXPECT_EQ(CoverItemText(101, true), "Titolo Elaborato");
    // Item 149 is empty while ReportPageCount is 0, and the count as text once it is set.
    EXPECT_EQ(CoverItemText(149, false), "");
    ReportPageCount = 12;
    EXPECT_EQ(CoverItemText(149, false), "12");
    EXPECT_EQ(CoverItemText(149, true), "Totale numero di pagine");

    ContractDeed = RContratti();
    ContractDeed.NumRep = QStringLiteral("15");
    ContractDeed.Data = QStringLiteral("01/02/2026");
    ContractDeed.RegLuogo = QStringLiteral("Roma");
    ContractDeed.RegData = QStringLiteral("05/02/2026");
    // With no registration number or series, the text ends after the registration date.
    EXPECT_EQ(CoverItemText(201, false), "Contratto N. 15 del 01/02/2026 registrato a Roma il 05/02/2026");
    EXPECT_EQ(CoverItemText(204, false), "");
    ContractDeed = RContratti();
    // A deed with no fields set gives an empty item, not the bare words of the template.
    EXPECT_EQ(CoverItemText(201, false), "");
    SubmissionDeeds[2].NumRep = QStringLiteral("7");
    SubmissionDeeds[2].Serie = QStringLiteral("3");
    // Unset date and place leave their blanks in the text, while the missing registration number
    // drops its "N." part and the series is still shown.
    EXPECT_EQ(CoverItemText(210, false), "Atto di sottomissione N. 7 del  registrato a  il  serie 3");
    EXPECT_EQ(CoverItemText(210, true), "Atto di sottomissione");
    // TearDown does not reset the deeds, so the test clears them itself.
    SubmissionDeeds[2] = RContratti();

    EconomyListSummary = {QStringLiteral("1.000,00"), QStringLiteral("01/03/2026"), QStringLiteral("15/03/2026")};
    EconomyListSummaryBook = CurrentBookPath; // a list of this job read last
    // Items 213 to 215 read the summary's three entries in order.
    EXPECT_EQ(CoverItemText(213, false), "1.000,00");
    EXPECT_EQ(CoverItemText(214, false), "01/03/2026");
    EXPECT_EQ(CoverItemText(215, true), "Lavoro in Economia Al");

    // The comma operator sets day, month and year of record 2, read back by item 402 as
    // "10/04/2026".
    SalRecords[2].SGG = 10, SalRecords[2].SMM = 4, SalRecords[2].SAA = 2026;
    SalRecords[2].TotSAL2 = 15000;
    SalRecords[2].TOTCPG = 14000.5;
    SalRecords[2].NumLibr = 0;
    SalRecords[2].PercMan = 35;
    CurrentSalNumber = 2;
    // Item 401 is the current SAL number itself.
    EXPECT_EQ(CoverItemText(401, false), "2");
    EXPECT_EQ(CoverItemText(402, false), "10/04/2026");
    EXPECT_EQ(CoverItemText(403, false), FormatNumber(BookAmountCode, false, 15000));
    // With only these fields set, items 404, 406 and 407 come out empty.
    EXPECT_EQ(CoverItemText(404, false), "");
    EXPECT_EQ(CoverItemText(405, false), FormatNumber(BookAmountCode, false, 14000.5));
    EXPECT_EQ(CoverItemText(406, false), "");
    EXPECT_EQ(CoverItemText(407, false), "");
    EXPECT_EQ(CoverItemText(415, false), FormatNumber(PercentCode, false, 35));
    EXPECT_EQ(CoverItemText(416, true), "SAL % Manod. Imp.");

    // A number outside 1..50 becomes the last dated statement, in the global itself.
    SalRecords[1].SGG = 1, SalRecords[1].SMM = 1, SalRecords[1].SAA = 2026;
    // Records 1, 2 and 3 are now dated; record 3 is both the highest dated record and the latest
    // date.
    SalRecords[3].SGG = 1, SalRecords[3].SMM = 5, SalRecords[3].SAA = 2026;
    CurrentSalNumber = 0;
    EXPECT_EQ(CoverItemText(401, false), "3");
    // Reading item 401 also writes the chosen number back into CurrentSalNumber.
    EXPECT_EQ(CurrentSalNumber, 3);

    QString withArticle, without;
    SignatureText(true, withArticle);
    SignatureText(false, without);
    // Items 426 and 427 must match SignatureText with and without the article.
    EXPECT_EQ(CoverItemText(426, false), withArticle);
    EXPECT_EQ(CoverItemText(427, false), without);

    // Codes between or past the known items of each group give neither caption nor value.
    for (int code : {150, 160, 227, 260, 325, 360, 428, 460})
        EXPECT_TRUE(CoverItemText(code, true).isEmpty() && CoverItemText(code, false).isEmpty()) << code;
    // Even with ten empty custom rows, item 520 stays empty.
    WorksDataFields.CustomFields.SetRowCount(10);
    EXPECT_EQ(CoverItemText(520, false), "");
    EXPECT_EQ(CoverItemText(520, true), "");
}

TEST_F(CoverItemsTest, MultiLineTextsAreRewrappedToTheModelWidth)
{
    WorksDataFields.Memod01 = {QStringLiteral("Amministrazione provinciale di Roma settore edilizia")};
    // The line is longer than 20 characters, so item 119 holds at most 20 and item 120 carries the
    // rest.
    PrepareCoverMultiLineTexts(20);
    EXPECT_LE(CoverItemText(119, false).size(), 20);
    EXPECT_FALSE(CoverItemText(120, false).isEmpty());
    // Width 0 keeps the text as typed, on one line.
    PrepareCoverMultiLineTexts(0);
    EXPECT_EQ(CoverItemText(119, false), WorksDataFields.Memod01.at(0));
    // At width 200 the whole text fits on item 119, leaving item 120 empty.
    PrepareCoverMultiLineTexts(200);
    EXPECT_EQ(CoverItemText(120, false), "");
}

TEST_F(CoverItemsTest, HeaderLinesConstantsAndTags)
{
    StudioHeaderLines = {QStringLiteral("Studio Bianchi"),
                         QStringLiteral("Via Roma 1"),
                         QStringLiteral("Tel. 06"),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QStringLiteral("Riga 8")};
    CoverModel.HeaderTexts[1] = QStringLiteral("Proprio 2");
    // Without OwnHeader, item 602 takes the user's second line, and its caption is the same text.
    EXPECT_EQ(CoverItemText(602, false), "Via Roma 1");
    EXPECT_EQ(CoverItemText(602, true), "Via Roma 1");
    // OwnHeader switches to the model's own header texts, whose eighth entry is unset, so item 608
    // is empty.
    CoverModel.OwnHeader = true;
    EXPECT_EQ(CoverItemText(602, false), "Proprio 2");
    EXPECT_EQ(CoverItemText(608, false), "");

    // Constant items start at 1001, so 1005 reads index 4; tags inside a constant are not expanded
    // by CoverItemText.
    CoverModel.ConstantTexts[4] = QStringLiteral("Costante [RigaInd1]");
    EXPECT_EQ(CoverItemText(1005, false), "Costante [RigaInd1]");
    EXPECT_EQ(CoverItemText(1005, true), "Costante [RigaInd1]");
    QString expanded;
    // The user's lines, also with the model's own header; the first occurrence of each tag only.
    ExpandHeaderTags(QStringLiteral("[RigaInd2] e [RigaInd2] - [RigaInd8]"), expanded);
    // The second "[RigaInd2]" stays literal, and "[RigaInd8]" gives the eighth user line.
    EXPECT_EQ(expanded, "Via Roma 1 e [RigaInd2] - Riga 8");
    ExpandHeaderTags(QStringLiteral("Senza tag [Riga1]"), expanded);
    // A tag that is not a header tag is left as it is.
    EXPECT_EQ(expanded, "Senza tag [Riga1]");
}

TEST_F(CoverItemsTest, DefaultAlignment)
{
    // Items 204 and 221 hold amounts yet default to left, so alignment is set per code, not by
    // whether an item is a number.
    for (int code : {205, 222, 223, 224, 401, 403, 405, 406, 407, 415, 416})
        EXPECT_EQ(CoverItemDefaultAlignment(code), CoverAlignment::Right) << code;
    for (int code : {101, 204, 221, 402, 404, 601, 1001})
        EXPECT_EQ(CoverItemDefaultAlignment(code), CoverAlignment::Left) << code;
}

} // namespace
