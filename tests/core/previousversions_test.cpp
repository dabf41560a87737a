/*
 * Tests the import of data from earlier program versions: version-6 price lists converted to the
 * version-7 layout, version-7 lists copied, groups of bills, books and other data copied, and the
 * rights and the TForm_ImpVers6 window that drive it. The fixture builds version-6 lists byte by
 * byte in an "old" folder under the program folder. It runs ConvertPriceList6, the whole
 * ImportOldVersion or the window into a "new" folder, then reopens the result with the price-list
 * store in slot 1. What is observed is the report lines, the progress percentages, the messages
 * the dialog hook records and the bytes on disk. SetUp and TearDown reset the shared state, so no
 * test inherits another's: the open slot, the hook, simulated save failures, user accounts and
 * working folder.
 */
#include "core/previousversions.h"

#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/useraccess.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/oldpricelists.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistsort.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// One article of a version-6 list as the test writes it.
struct OldArticle
{
    // itemNumber and code go into both the index record and the article record, while shortText
    // becomes the index description (CP1252) and a single description piece.
    int itemNumber;
    const char* code;
    const char* unit;
    double price;
    const char* shortText;
    // Each of these is stored in one byte of the index record, at offsets 134, 135 and 136.
    int worksBody, category, subCategory;
};

// A version-6 index record, written field by field from the record table.
QByteArray OldIndexRecord(int itemNumber, int articleRecNo, const QByteArray& code, const QByteArray& description,
                          int worksBody, int category, int subCategory)
{
    // The record is 150 zero-filled bytes, so the unused parts of the code and description fields
    // stay zero. Item number at 0 and article record number at 4 are little-endian 32-bit. A
    // length byte at 8 is followed by the code from 9 to 33, which holds 24 bytes. A length byte
    // at 33 is followed by the description from 34 to 134, which holds 100 bytes.
    QByteArray r(150, '\0');
    qToLittleEndian<qint32>(itemNumber, r.data() + 0);
    qToLittleEndian<qint32>(articleRecNo, r.data() + 4);
    r[8] = char(code.size());
    std::copy(code.begin(), code.end(), r.begin() + 9);
    r[33] = char(description.size());
    std::copy(description.begin(), description.end(), r.begin() + 34);
    r[134] = char(worksBody);
    r[135] = char(category);
    r[136] = char(subCategory);
    std::fill(r.begin() + 137, r.end(), char(0x5A)); // the unread tail
    return r;
}

class PreviousVersionsTest : public ProgramFolderTest
{
public:
    // With the hook scripted, shown messages are read back with MessagesShown, and file and modal
    // dialogs take their answers from the queues the tests fill.
    void SetUp() override
    {
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        // Slot 1 may still hold a list from an earlier test; it is closed and freed before any
        // import opens one.
        ClosePriceListFiles();
        FreeArticleIndex(1);
        QDir(programFolder.Path()).mkpath(QStringLiteral("old"));
        QDir(programFolder.Path()).mkpath(QStringLiteral("new"));
        // Both folders end with a separator: Old and New append a bare name to them, and the
        // import request receives these strings unchanged.
        source = programFolder.FilePath(QStringLiteral("old/"));
        destination = programFolder.FilePath(QStringLiteral("new/"));
    }
    void TearDown() override
    {
        ClosePriceListFiles();
        FreeArticleIndex(1);
        ResetCurrentArticle(false);
        // -1 lifts the simulated write failure the damage cases set, so later saves are not cut
        // short.
        SetAtomicSaveFailureAfterBytes(-1);
        // Undoes what the rights and working-folder tests change in these globals.
        UserAccounts = UserAccountTable();
        CurrentUserName.clear();
        WorkingFolderMode = 0;
        WorkingFolder.clear();
        DialogHook::Reset();
    }

    QString Old(const QString& name) const { return source + name; }
    QString New(const QString& name) const { return destination + name; }
    void WriteOld(const QString& name, const QByteArray& bytes) const
    {
        programFolder.WriteFile(QStringLiteral("old/") + name, bytes);
    }
    // A missing or unreadable file reads as empty, the same as an empty file; tests that must tell
    // the two apart use QFileInfo::exists.
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A version-6 list: the index by hand from its record table; the articles and their short
    // descriptions in the layout the version-7 files kept. Index record k + 1 points at article
    // record articles.size() - k, so the two files are in different orders.
    void WriteOldList(const QString& name, const std::vector<OldArticle>& articles)
    {
        const int count = int(articles.size());
        // Index record 0 is a header with no article, so article k of the vector is index record k
        // + 1.
        QByteArray index = OldIndexRecord(0, 0, {}, {}, 0, 0, 0);
        // The article and piece files also start with one blank record, so the first piece is
        // number 1 and article record numbers run from 1 to count.
        QByteArray records(TArticleRecord::Size, '\0');
        QByteArray pieces(TDescriptionPiece::Size, '\0');
        std::vector<QByteArray> articleRecords(count + 1);
        for (int k = 0; k < count; ++k) {
            const OldArticle& a = articles[k];
            // With three articles: k = 0 goes to record 3, k = 1 to record 2, k = 2 to record 1.
            const int recNo = count - k;
            index += OldIndexRecord(a.itemNumber, recNo, a.code, ToCp1252(QString::fromUtf8(a.shortText)), a.worksBody,
                                    a.category, a.subCategory);
            TDescriptionPiece piece;
            piece.LineEnd = 1;
            piece.Kind = 1;
            piece.Text = QString::fromUtf8(a.shortText);
            // One piece is added per article, so article k's short description starts at piece k +
            // 1.
            const int pieceNo = int(pieces.size() / TDescriptionPiece::Size);
            pieces += DescriptionPieceBytes(piece);
            TArticleRecord article;
            article.ShortDescHead = pieceNo;
            article.ItemNumber = a.itemNumber;
            article.ItemCode = QString::fromLatin1(a.code);
            article.Unit = QString::fromUtf8(a.unit);
            // The second price is twice the first and the third zero; ReadBack compares the first
            // against the vector.
            article.Prices = {a.price, a.price * 2, 0};
            // Kept by record number so the loop below can write them in record order, not vector
            // order.
            articleRecords[recNo] = ArticleRecordBytes(article);
        }
        // Records 1..count follow the blank record 0, so houseArticles[0] ends up as the last
        // article record.
        for (int n = 1; n <= count; ++n)
            records += articleRecords[n];
        WriteOld(name + QStringLiteral(".k6y"), index);
        WriteOld(name + QStringLiteral(".e6p"), records);
        WriteOld(name + QStringLiteral(".d6s"), pieces);
        // Parameters and categories are plain text that the conversion is expected to carry over
        // unchanged.
        WriteOld(name + QStringLiteral(".d6t"), "parametri\r\n");
        WriteOld(name + QStringLiteral(".cat"), "categorie\r\n");
    }

    // Mixes fields from the article record (number, code, text) with fields taken only from the
    // index node (unit, description, price, groups).
    struct ReadBackArticle
    {
        int itemNumber;
        QString code, unit, shortText, indexDescription;
        double price;
        int worksBody, category, subCategory;
    };
    // The converted list opened with the price-list store, article by article in index order.
    std::vector<ReadBackArticle> ReadBack(const QString& base)
    {
        // The base path has no extension; the store finds the .k7y, .e7p and .d7s beside it.
        OpenPriceList(New(base), 1);
        std::vector<ReadBackArticle> out;
        for (TArticleIndexNode* n = ArticleIndex[1].Head; n; n = n->Next) {
            // The node's record number loads that article into CurrentArticle, which the next
            // lines read.
            LoadArticleOfSlot(n->ArticleRecNo, 1);
            out.push_back({CurrentArticle.ItemNumber, CurrentArticle.ItemCode, n->Unit,
                           DescriptionText(CurrentArticle.ShortHead).trimmed(), n->DescriptionStart, n->Prices[0],
                           n->WorksBody, n->Category, n->SubCategory});
            // The old index held no unit or prices, so these checks show the conversion filled
            // each new index record from the article it points at.
            EXPECT_EQ(n->ItemNumber, CurrentArticle.ItemNumber);
            EXPECT_EQ(n->ItemCode, CurrentArticle.ItemCode);
            EXPECT_EQ(n->Unit, CurrentArticle.Unit);
            EXPECT_EQ(n->Prices, CurrentArticle.Prices);
        }
        // Freed so that the next open, or TearDown, finds the slot empty.
        FreeArticleIndex(1);
        return out;
    }

    // Only the price lists are requested by default; the three groups are opt-in.
    OldVersionImport Request(int version, const QStringList& lists, bool bills = false, bool books = false,
                             bool other = false) const
    {
        OldVersionImport import;
        import.Version = version;
        import.SourceFolder = source;
        import.DestinationFolder = destination;
        import.PriceLists = lists;
        import.Bills = bills;
        import.Books = books;
        import.OtherData = other;
        return import;
    }
    // Lines arrive in report order; progress percentages are collected only when a vector is
    // passed.
    static QStringList Run(const OldVersionImport& import, std::vector<int>* progress = nullptr)
    {
        QStringList lines;
        ImportProgressSink sink;
        sink.AddLine = [&](const QString& line) { lines << line; };
        sink.Progress = [&](int percent) {
            if (progress)
                progress->push_back(percent);
        };
        ImportOldVersion(import, sink);
        return lines;
    }

    // The window run by hand: the folders typed, the groups that are not wanted unticked, "Importa" pressed.
    void ImportThroughTheWindow(int version, bool bills)
    {
        // The window opens on version 7, as the window test checks, so version 6 is picked by
        // pressing the first radio button at its indicator, where a real click lands.
        TForm_ImpVers6 window;
        window.show();
        if (version == 6) {
            QRadioButton* button = window.RadioGroup1->Button(0);
            QStyleOptionButton option;
            option.initFrom(button);
            PressAt(button, button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center());
        }
        ASSERT_EQ(window.Version(), version);
        // selectAll makes the typed folder replace whatever the window filled in.
        for (QLineEdit* edit : {window.Edit_Dest, window.Edit_Orig}) {
            edit->selectAll();
            QTest::keyClicks(edit, edit == window.Edit_Dest ? destination : source);
        }
        QTest::keyClick(window.Edit_Orig, Qt::Key_Return); // the lists are read as the folder is entered
        // Presses only the boxes in the wrong state, leaving just the bills box ticked when bills
        // is true and all three unticked otherwise.
        for (QCheckBox* box : {window.CheckBox_cmet, window.CheckBox_lmis, window.CheckBox_dati})
            if (box->isChecked() != (bills && box == window.CheckBox_cmet))
                PressCheckBox(box);
        // BitBtn2 runs the import, as the other window tests click it.
        PressAt(window.BitBtn2, window.BitBtn2->rect().center());
    }

    QString source;
    QString destination;
};

// Non-ASCII units and text exercise the CP1252 index field; item 7 after 102 and a zero price
// check that nothing is reordered or dropped.
const std::vector<OldArticle> houseArticles = {
    {101, "A.01", "mq", 12.5, "Intonaco civile", 1, 2, 3},
    {102, "A.02", "m³", 99.75, "Massetto più sabbia", 2, 0, 0},
    {7, "B.07", "cad", 0.0, "Pozzetto", 0, 5, 1},
};

TEST_F(PreviousVersionsTest, OldIndexRecordIsReadFromItsOffsets)
{
    // A negative item number checks that the 32-bit field is read signed; "è" takes one CP1252
    // byte.
    const QByteArray r = OldIndexRecord(-5, 42, "X.1", ToCp1252(QString::fromUtf8("Scavo è fatto")), 7, 8, 9);
    const TArticleIndexRecord6 old = ArticleIndexRecord6FromBytes(r);
    EXPECT_EQ(old.ItemNumber, -5);
    EXPECT_EQ(old.ArticleRecNo, 42);
    EXPECT_EQ(old.ItemCode, QStringLiteral("X.1"));
    EXPECT_EQ(old.DescriptionStart, QString::fromUtf8("Scavo è fatto"));
    EXPECT_EQ(old.WorksBody, 7);
    EXPECT_EQ(old.Category, 8);
    EXPECT_EQ(old.SubCategory, 9);
    // A length byte beyond its field is clamped to the field.
    QByteArray wide = r;
    // A code length of 200 would run past the code field, which holds bytes 9 to 32, so 24
    // characters are read.
    wide[8] = char(200);
    EXPECT_EQ(ArticleIndexRecord6FromBytes(wide).ItemCode.size(), 24);
}

TEST_F(PreviousVersionsTest, Version6ListIsConvertedAndReadsBackArticleByArticle)
{
    WriteOldList(QStringLiteral("Casa Nuova"), houseArticles);
    // The conversion reports success by its return and shows no error on a good list.
    ASSERT_TRUE(ConvertPriceList6(source, destination, QStringLiteral("Casa Nuova")));
    EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());

    // One index record for each old one, header included, in the same order.
    EXPECT_EQ(QFileInfo(New("Casa Nuova.k7y")).size(), 4 * ArticleIndexRecordOffsets::Size);
    // Articles and description pieces are copied byte for byte: only the index changes layout, and
    // the .d6t parameters become .d7t.
    EXPECT_EQ(Read(New("Casa Nuova.e7p")), Read(Old("Casa Nuova.e6p")));
    EXPECT_EQ(Read(New("Casa Nuova.d7s")), Read(Old("Casa Nuova.d6s")));
    EXPECT_EQ(Read(New("Casa Nuova.d7t")), QByteArray("parametri\r\n"));
    EXPECT_EQ(Read(New("Casa Nuova.cat")), QByteArray("categorie\r\n"));
    // The reserved tail of every new record is zero.
    const QByteArray k7y = Read(New("Casa Nuova.k7y"));
    // Each new index record is 253 bytes, and its last 22, from offset 231, must be zero.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(k7y.mid(n * 253 + 231, 22), QByteArray(22, '\0')) << n;

    // Index order follows houseArticles even though the article records are reversed, so a match
    // shows each record number was followed.
    const auto articles = ReadBack(QStringLiteral("Casa Nuova"));
    ASSERT_EQ(articles.size(), houseArticles.size());
    for (size_t k = 0; k < articles.size(); ++k) {
        const OldArticle& want = houseArticles[k];
        const ReadBackArticle& got = articles[k];
        SCOPED_TRACE(want.code);
        EXPECT_EQ(got.itemNumber, want.itemNumber);
        EXPECT_EQ(got.code, QString::fromLatin1(want.code));
        EXPECT_EQ(got.unit, QString::fromUtf8(want.unit));
        EXPECT_EQ(got.price, want.price);
        EXPECT_EQ(got.shortText, QString::fromUtf8(want.shortText));
        EXPECT_EQ(got.indexDescription, QString::fromUtf8(want.shortText));
        EXPECT_EQ(got.worksBody, want.worksBody);
        EXPECT_EQ(got.category, want.category);
        EXPECT_EQ(got.subCategory, want.subCategory);
    }
}

TEST_F(PreviousVersionsTest, IndexPointingPastTheArticlesGetsEmptyUnitAndPrices)
{
    // One article means article records 0 and 1 only; the appended index record points at record
    // 9, past the end.
    WriteOldList(QStringLiteral("Corto"), {houseArticles[0]});
    QByteArray index = Read(Old("Corto.k6y"));
    index += OldIndexRecord(555, 9, "Z.9", "Oltre la fine", 4, 5, 6);
    WriteOld(QStringLiteral("Corto.k6y"), index);
    ASSERT_TRUE(ConvertPriceList6(source, destination, QStringLiteral("Corto")));

    TArticleIndexNode node;
    // The third new record (offset 2 × 253) is the appended one, after the header and Corto's
    // article.
    IndexNodeFromBytes(Read(New("Corto.k7y")).mid(2 * 253, 253), node);
    EXPECT_EQ(node.ItemNumber, 555);
    EXPECT_EQ(node.ArticleRecNo, 9);
    EXPECT_EQ(node.ItemCode, QStringLiteral("Z.9"));
    EXPECT_EQ(node.DescriptionStart, QStringLiteral("Oltre la fine"));
    // Past the end the conversion still writes the record, with an empty unit and zero prices,
    // instead of failing.
    EXPECT_EQ(node.Unit, QString());
    EXPECT_EQ(node.Prices, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(node.SubCategory, 6);
}

TEST_F(PreviousVersionsTest, DamagedOrIncompleteListIsReportedAndReplacesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(PreviousVersionsTest&)> damage;
        const char* message; // the reason, after the list's name
    };
    const Case cases[] = {
        {"index cut in a record",
         [](PreviousVersionsTest& t) {
             // 150 × 2 + 70 keeps the header and the first record and cuts the second after 70 of
             // its 150 bytes.
             t.WriteOld(QStringLiteral("Rotto.k6y"), Read(t.Old("Rotto.k6y")).left(150 * 2 + 70));
         },
         "File danneggiato: "},
        {"articles cut in a record",
         [](PreviousVersionsTest& t) { t.WriteOld(QStringLiteral("Rotto.e6p"), Read(t.Old("Rotto.e6p")).chopped(5)); },
         "File danneggiato: "},
        {"articles missing", [](PreviousVersionsTest& t) { QFile::remove(t.Old("Rotto.e6p")); },
         "Nell'apertura del file: "},
        // The descriptions, parameters and categories take 262 bytes, the articles 488.
        {"articles write cut short", [](PreviousVersionsTest&) { SetAtomicSaveFailureAfterBytes(262 + 300); },
         "Nella scrittura del file: "},
        {"index write cut short", [](PreviousVersionsTest&) { SetAtomicSaveFailureAfterBytes(262 + 488 + 300); },
         "Nella scrittura del file: "},
    };
    // Each case writes a fresh list, because earlier cases damaged or removed its files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogHook::Reset();
        // No save limit is carried in from the previous case; the last two cases set theirs inside
        // damage.
        SetAtomicSaveFailureAfterBytes(-1);
        WriteOldList(QStringLiteral("Rotto"), houseArticles);
        // An earlier list of that name stands in the destination.
        programFolder.WriteFile(QStringLiteral("new/Rotto.k7y"), "vecchio indice");
        programFolder.WriteFile(QStringLiteral("new/Rotto.e7p"), "vecchi articoli");
        programFolder.WriteFile(QStringLiteral("new/Rotto.d7s"), "vecchie descrizioni");
        // Damage comes after the earlier destination files are placed, so they are there to be
        // wrongly replaced.
        c.damage(*this);

        EXPECT_FALSE(ConvertPriceList6(source, destination, QStringLiteral("Rotto")));
        // The limit is lifted as soon as the conversion returns, before anything else is written.
        SetAtomicSaveFailureAfterBytes(-1);
        const QStringList errors = MessagesShown(QStringLiteral("error"));
        // Exactly one error, naming the list in quotes and giving the reason after it.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QStringLiteral("\"Rotto\""))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(c.message))) << errors[0].toStdString();
        // The earlier list must be left as it was: none of the new files may replace it unless the
        // whole conversion succeeds.
        EXPECT_EQ(Read(New("Rotto.k7y")), QByteArray("vecchio indice"));
        EXPECT_EQ(Read(New("Rotto.e7p")), QByteArray("vecchi articoli"));
        EXPECT_EQ(Read(New("Rotto.d7s")), QByteArray("vecchie descrizioni"));
        EXPECT_FALSE(QFileInfo::exists(New("Rotto.d7t")));
        // No temporary file is left behind.
        EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
}

TEST_F(PreviousVersionsTest, RunGoesOnPastADamagedListAndCopiesTheGroups)
{
    WriteOldList(QStringLiteral("Alfa"), houseArticles);
    WriteOldList(QStringLiteral("Rotto"), houseArticles);
    WriteOldList(QStringLiteral("Zeta"), {houseArticles[1]});
    // 151 bytes is the header plus one byte of the first record, so Rotto fails as a damaged
    // index.
    WriteOld(QStringLiteral("Rotto.k6y"), Read(Old("Rotto.k6y")).left(151));
    WriteOld(QStringLiteral("Casa.c6d"), "righe casa");
    WriteOld(QStringLiteral("Casa.c6t"), "riepilogo casa");
    // An upper-case extension must still be found and copied under its own name.
    WriteOld(QStringLiteral("Scuola.C6D"), "righe scuola");
    WriteOld(QStringLiteral("Scuola.c6t"), "riepilogo scuola");
    WriteOld(QStringLiteral("Strada.L6d"), "libretto");

    // The damaged list is still offered: lists are found by their index files, not by reading
    // them.
    EXPECT_EQ(FindOldPriceLists(source, 6), (QStringList{"Alfa", "Rotto", "Zeta"}));
    std::vector<int> progress;
    const QStringList lines = Run(Request(6, {"Alfa", "Rotto", "Zeta"}, true), &progress);
    // Numbering counts converted lists only, so Zeta is 2 after Rotto fails. Each bill's .c6d and
    // .c6t files give a line each, four lines in all.
    EXPECT_EQ(lines, (QStringList{" > > > > > > Inizio Importazione", "- Importarzione di 3 E. P.", "1 - Alfa",
                                  "2 - Zeta", "Importati 2 E. P.", "- Computi metrici", "1 - Casa", "2 - Scuola",
                                  "3 - Casa", "4 - Scuola", " > > > > > >   F i n e   < < < < < <"}));
    // Four parts: the failed list does not count as done.
    EXPECT_EQ(progress, (std::vector<int>{25, 25, 50, 75}));
    // Rotto's failure shows one error and the run goes on to Zeta and the bills.
    const QStringList errors = MessagesShown(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("\"Rotto\"")));
    EXPECT_EQ(ReadBack(QStringLiteral("Alfa")).size(), 3u);
    EXPECT_EQ(ReadBack(QStringLiteral("Zeta")).size(), 1u);
    // The failed list leaves none of its new files behind.
    EXPECT_FALSE(QFileInfo::exists(New("Rotto.k7y")));
    EXPECT_FALSE(QFileInfo::exists(New("Rotto.e7p")));
    // The files keep their own names; the book was not asked for.
    EXPECT_EQ(Read(New("Scuola.C6D")), QByteArray("righe scuola"));
    EXPECT_FALSE(QFileInfo::exists(New("Strada.L6d")));
}

TEST_F(PreviousVersionsTest, Version7FolderIsCopiedWithItsBillsBooksAndOtherData)
{
    const struct
    {
        const char* name;
        const char* content;
    } files[] = {
        {"Listino.k7y", "indice"},     {"Listino.e7p", "articoli"},   {"Listino.d7s", "pezzi"},
        {"Listino.d7t", "parametri"},  {"Listino.cat", "categorie"},  {"Listino.TVW", "gruppi"},
        {"Casa.c6d", "righe"},         {"Casa.c6t", "riepilogo"},     {"Strada.L6d", "libretto"},
        {"Strada.L6t", "dati lavori"}, {"Strada.L6e", "liste"},       {"zororuze.dat", "tabella"},
        {"Cantiere.csc", "cantiere"},  {"Relazione.all", "allegato"}, {"Ignoto.xyz", "altro"},
    };
    for (const auto& f : files)
        WriteOld(QString::fromLatin1(f.name), f.content);

    // Only a .k7y marks a version-7 list; the .TVW and other Listino files travel with it.
    EXPECT_EQ(FindOldPriceLists(source, 7), QStringList{"Listino"});
    std::vector<int> progress;
    const QStringList lines = Run(Request(7, {"Listino"}, true, true, true), &progress);
    EXPECT_EQ(lines,
              (QStringList{" > > > > > > Inizio Importazione", "- Importarzione di 1 E. P.", "1 - Listino",
                           "Importati 1 E. P.", "- Computi metrici", "1 - Casa", "2 - Casa", "- Libretti delle misure",
                           "1 - Strada", "2 - Strada", "3 - Strada", "- Altri dati", "1 - zororuze.dat", "2 - Cantiere",
                           "3 - Relazione", " > > > > > >   F i n e   < < < < < <"}));
    // One list and three groups make four parts of 25 each, and every part succeeds.
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
    for (const auto& f : files) {
        // Ignoto.xyz belongs to no group, so its copy is missing and reads as empty.
        const bool copied = QString::fromLatin1(f.name) != QStringLiteral("Ignoto.xyz");
        EXPECT_EQ(Read(New(QString::fromLatin1(f.name))), copied ? QByteArray(f.content) : QByteArray()) << f.name;
    }
    EXPECT_TRUE(QFileInfo::exists(Old("Listino.k7y"))); // nothing is removed from the source
}

TEST_F(PreviousVersionsTest, SameFolderCopiesNothingButStillConverts)
{
    WriteOldList(QStringLiteral("Alfa"), houseArticles);
    WriteOld(QStringLiteral("Casa.c6d"), "righe");
    OldVersionImport import = Request(6, {"Alfa"}, true);
    import.DestinationFolder = source;
    const QStringList lines = Run(import);
    // No bill line follows "- Computi metrici": a copy onto itself is skipped, while the
    // conversion still writes version-7 files beside the version-6 ones.
    EXPECT_EQ(lines, (QStringList{" > > > > > > Inizio Importazione", "- Importarzione di 1 E. P.", "1 - Alfa",
                                  "Importati 1 E. P.", "- Computi metrici", " > > > > > >   F i n e   < < < < < <"}));
    EXPECT_TRUE(QFileInfo::exists(Old("Alfa.k7y")));
    // In one folder the converted articles file still equals the old one byte for byte.
    EXPECT_EQ(Read(Old("Alfa.e7p")), Read(Old("Alfa.e6p")));
    // A version-7 list onto itself is not imported.
    EXPECT_FALSE(CopyPriceList7(source, source, QStringLiteral("Alfa")));
}

TEST_F(PreviousVersionsTest, EachPartNeedsItsModuleRight)
{
    // Access control is on and the current user is the one in slot 1, so slot 1's rights string
    // decides.
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = QStringLiteral("MARIO");
    CurrentUserName = QStringLiteral("MARIO");
    // By these cases, positions 0 to 3 of the rights string govern lists, bills, books and other
    // data, and position 5 the window. A B or N at the position of a requested part refuses with
    // one notice; parts not requested are not checked.
    struct Case
    {
        const char* rights;
        bool lists, bills, books, other;
        bool granted;
    } cases[] = {
        {"LLLLLL", true, true, true, true, true},     {"LLLLLB", true, true, true, true, true},
        {"BLLLLL", true, false, false, false, false}, {"BLLLLL", false, true, true, true, true},
        {"LNLLLL", false, true, false, false, false}, {"LLBLLL", false, false, true, false, false},
        {"LLLBLL", false, false, false, true, false}, {"LLLBLL", true, true, true, false, true},
    };
    for (const Case& c : cases) {
        UserAccounts.Slots[1].Rights = QString::fromLatin1(c.rights);
        DialogHook::ClearMessages();
        // An empty list of names means no price lists are requested.
        OldVersionImport import = Request(6, c.lists ? QStringList{"Alfa"} : QStringList(), c.bills, c.books, c.other);
        EXPECT_EQ(ImportRightsGranted(import), c.granted) << c.rights << c.lists << c.bills << c.books << c.other;
        EXPECT_EQ(MessagesShown(QStringLiteral("notice")).size(), c.granted ? 0 : 1) << c.rights;
    }
    // The window itself needs the utilities' right.
    UserAccounts.Slots[1].Rights = QStringLiteral("LLLLLN");
    DialogHook::ClearMessages();
    // With no utilities right the window is never shown; a single notice is recorded instead.
    ShowImportOldVersion();
    EXPECT_TRUE(ModalWindowsShown().isEmpty());
    EXPECT_EQ(MessagesShown(QStringLiteral("notice")).size(), 1);
}

TEST_F(PreviousVersionsTest, WindowListsTheOldListsAndRunsTheImport)
{
    WriteOldList(QStringLiteral("Alfa"), houseArticles);
    WriteOldList(QStringLiteral("beta"), {houseArticles[2]});
    WriteOld(QStringLiteral("Casa.c6d"), "righe");
    TForm_ImpVers6 window;
    // With only the destination set, the window stays on version 7 and reads lists from its
    // default source folder.
    window.Edit_Dest->setText(destination);
    window.SetSourceVersion();
    EXPECT_EQ(window.RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(window.GroupBox_Orig->title(), QStringLiteral(" Cartella dove leggere i dati della versione 7  "));
    EXPECT_EQ(window.CheckListBox1->count(), 1); // "< Tutti >" alone: no .k7y in the default folder
    EXPECT_TRUE(window.BitBtn2->isEnabled());

    window.RadioGroup1->SetItemIndex(0);
    EXPECT_EQ(window.GroupBox_Orig->title(), QStringLiteral(" Cartella dove leggere i dati della versione 6  "));
    // The source chosen through the file dialog: its folder is taken and the lists found there.
    DialogHook::QueueFileName(Old("Dati"));
    // The queued name need not exist: the window keeps only the folder of the chosen file and
    // reads its lists.
    window.BitBtn_Orig->click();
    EXPECT_EQ(window.Edit_Orig->text(), source);
    ASSERT_EQ(window.CheckListBox1->count(), 3);
    EXPECT_EQ(window.CheckListBox1->item(0)->text(), QStringLiteral("< Tutti >"));
    EXPECT_EQ(window.CheckListBox1->item(1)->text(), QStringLiteral("Alfa"));
    EXPECT_EQ(window.CheckListBox1->item(2)->text(), QStringLiteral("beta")); // not re-capitalised
    EXPECT_EQ(window.CheckListBox1->item(0)->checkState(), Qt::Checked);

    // While "< Tutti >" is ticked no single row stays ticked.
    window.CheckListBox1->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(window.CheckListBox1->item(2)->checkState(), Qt::Unchecked);
    // Once "< Tutti >" is unticked, single rows stay ticked and the request names only them.
    window.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    window.CheckListBox1->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(window.Request().PriceLists, QStringList{"beta"});
    // Bills stay ticked by default, so Casa.c6d is the one file counted in the final notice.
    window.CheckBox_lmis->setChecked(false);
    window.CheckBox_dati->setChecked(false);

    window.BitBtn2->click();
    EXPECT_EQ(MessagesShown(QStringLiteral("notice")), QStringList{"Importazione terminata.\nImportati 1 E. P. e 1 file."});
    EXPECT_EQ(window.ReportLines(), (QStringList{" > > > > > > Inizio Importazione", "- Importarzione di 1 E. P.",
                                                 "1 - beta", "Importati 1 E. P.", "- Computi metrici", "1 - Casa",
                                                 " > > > > > >   F i n e   < < < < < <"}));
    // The progress bar is hidden again once a run has finished.
    EXPECT_TRUE(window.ProgressBar1->isHidden());
    EXPECT_TRUE(QFileInfo::exists(New("beta.k7y")));
    // Alfa was not ticked, so it is not converted.
    EXPECT_FALSE(QFileInfo::exists(New("Alfa.k7y")));

    // Without either folder nothing can be imported.
    window.Edit_Dest->clear();
    // With the destination cleared the import button is disabled.
    EXPECT_FALSE(window.BitBtn2->isEnabled());
}

// A run that brings nothing over says why instead of announcing the end of an import.
TEST_F(PreviousVersionsTest, AnImportOfNothingIsNotReportedAsDone)
{
    struct Case
    {
        const char* name;
        QString sourceFolder;
        bool sameAsDestination;
        QString error;
    };
    WriteOld(QStringLiteral("Casa.c6d"), "righe");
    // This folder is never created.
    const QString missing = programFolder.FilePath(QStringLiteral("Vemo7/Dati/"));
    const QString empty = programFolder.FilePath(QStringLiteral("vuota/"));
    QDir(programFolder.Path()).mkpath(QStringLiteral("vuota"));
    const Case cases[] = {
        {"missing folder", missing, false, "Errore: Cartella inesistente: " + missing},
        {"nothing to import", empty, false,
         "Errore: Nessun dato importato: la cartella " + empty + QString::fromUtf8(" non contiene elenchi prezzi né elaborati da importare.")},
        {"every copy onto itself", source, true, "Errore: Nessun dato importato da " + source + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::ClearMessages();
        TForm_ImpVers6 window;
        // In the third case the destination is the source itself, so every copy would be onto
        // itself.
        window.Edit_Dest->setText(c.sameAsDestination ? c.sourceFolder : destination);
        window.Edit_Orig->setText(c.sourceFolder);
        // Reads the source's lists as entering the folder would, since no key is pressed here.
        window.FillOldPriceLists();
        // The button is enabled in every case, so the refusal comes from the run itself, as an
        // error and not as the usual notice.
        ASSERT_TRUE(window.BitBtn2->isEnabled());
        window.BitBtn2->click();
        EXPECT_TRUE(MessagesShown(QStringLiteral("notice")).isEmpty());
        EXPECT_EQ(MessagesShown(QStringLiteral("error")), QStringList{c.error});
        // Only the missing-folder refusal may leave the progress bar shown.
        EXPECT_TRUE(window.ProgressBar1->isHidden() || c.error.contains("Cartella inesistente"));
    }
}

TEST_F(PreviousVersionsTest, CommandOpensTheWindowOnTheDataFolder)
{
    // Even with a working folder set in mode 3, the window must show DocumentsFolder() as its
    // destination, as checked after the call.
    WorkingFolderMode = 3;
    WorkingFolder = destination;
    // A help file whose text the window shows in its report area before any import.
    programFolder.WriteFile(QStringLiteral("Help/ImpEpVers6.rtf"), "{\\rtf1\\ansi Come importare\\par}");
    QString shownDestination;
    // The queued action runs on the modal window once it is shown: it checks the initial state,
    // records the destination and presses BitBtn1.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* window = static_cast<TForm_ImpVers6*>(dialog);
        EXPECT_EQ(window->objectName(), QStringLiteral("Form_ImpVers6"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Importazione dati dalle Versioni precedenti di Vemo"));
        shownDestination = window->Edit_Dest->text();
        EXPECT_EQ(window->Edit_Orig->text(), DefaultOldDataFolder(7));
        EXPECT_FALSE(window->ProgressBar1->isHidden());
        EXPECT_EQ(window->ProgressBar1->value(), 0);
        EXPECT_EQ(window->ReportLines().first(), QStringLiteral("Come importare"));
        window->BitBtn1->click();
    });
    ShowImportOldVersion();
    EXPECT_EQ(shownDestination, DocumentsFolder());
}

} // namespace

// A list imported over the one open in a slot is what the slot then shows, and what a sort of the
// slot writes back: the old index in memory must never reach the new files. Nothing of the old list
// (categories, search groups, parameters) stays beside the new one.
TEST_F(PreviousVersionsTest, AListImportedOverTheOpenListReplacesItWhole)
{
    // Both lists use distinct codes so that any old article left in the slot or the files shows in
    // the comparisons.
    const std::vector<OldArticle> oldArticles = {
        {1, "OLD.1", "mq", 1.0, "vecchio uno", 0, 0, 0},
        {2, "OLD.2", "mq", 2.0, "vecchio due", 0, 0, 0},
    };
    const std::vector<OldArticle> newArticles = {
        {10, "NEW.10", "m", 10.0, "nuovo dieci", 0, 0, 0},
        {20, "NEW.20", "m", 20.0, "nuovo venti", 0, 0, 0},
        {30, "NEW.30", "m", 30.0, "nuovo trenta", 0, 0, 0},
    };
    // The scenario runs once per source version, each pass rebuilding both folders and freeing
    // slot 1.
    for (int version : {6, 7}) {
        SCOPED_TRACE(version);
        DialogHook::Reset();
        FreeArticleIndex(1);
        QDir(destination).removeRecursively();
        QDir(source).removeRecursively();
        QDir().mkpath(destination);
        QDir().mkpath(source);
        // The list open in the program: the old articles, with categories, groups and parameters.
        WriteOldList(QStringLiteral("Prezzi"), oldArticles);
        ASSERT_TRUE(ConvertPriceList6(source, destination, QStringLiteral("Prezzi")));
        // A search-group file beside the open list, which the import must not leave beside the new
        // one.
        programFolder.WriteFile(QStringLiteral("new/Prezzi.tvw"), "01.\r\n");
        OpenPriceList(New("Prezzi"), 1);
        ASSERT_EQ(CountNodes(ArticleIndex[1].Head), 2);

        // The folder of the earlier version holds a list of that name with no categories or parameters.
        QDir(source).removeRecursively();
        QDir().mkpath(source);
        WriteOldList(QStringLiteral("Prezzi"), newArticles);
        QFile::remove(Old("Prezzi.cat"));
        QFile::remove(Old("Prezzi.d6t"));
        // A version-7 source must hold version-7 files: the list is converted into a staging
        // folder, which then takes the source's place.
        if (version == 7) {
            const QString staging = programFolder.FilePath(QStringLiteral("staging/"));
            QDir().mkpath(staging);
            ASSERT_TRUE(ConvertPriceList6(source, staging, QStringLiteral("Prezzi")));
            QDir(source).removeRecursively();
            ASSERT_TRUE(QDir().rename(staging, source));
        }

        ImportThroughTheWindow(version, false);
        EXPECT_EQ(MessagesShown(QStringLiteral("notice")),
                  QStringList{"Importazione terminata.\nImportati 1 E. P. e 0 file."});

        // Read from the open slot without reopening: the import must have replaced the slot's
        // index in memory.
        QStringList shown;
        for (TArticleIndexNode* n = ArticleIndex[1].Head; n; n = n->Next)
            shown << n->ItemCode;
        EXPECT_EQ(shown, (QStringList{"NEW.10", "NEW.20", "NEW.30"}));
        // "Ordina" of the active list, by code: it writes the slot's index back to the file.
        SortIndexNodes(1, PriceListSortKey(SortByItemCode), false, {});
        RewriteAndReloadIndex(1);
        FreeArticleIndex(1);
        const auto articles = ReadBack(QStringLiteral("Prezzi"));
        ASSERT_EQ(articles.size(), 3u);
        // Sorting by code keeps NEW.10, NEW.20, NEW.30 in list order, so the comparison is
        // positional.
        for (size_t k = 0; k < articles.size(); ++k) {
            EXPECT_EQ(articles[k].code, QString::fromLatin1(newArticles[k].code));
            EXPECT_EQ(articles[k].shortText, QString::fromUtf8(newArticles[k].shortText));
        }
        // None of the old list's categories, groups or parameters remain beside the new list.
        for (const char* extension : {"cat", "tvw", "d7t"})
            EXPECT_FALSE(QFileInfo::exists(New(QStringLiteral("Prezzi.") + QLatin1String(extension)))) << extension;
        // The fixture's parameters are no real ones; the import itself tells nothing.
        const QStringList errors = MessagesShown(QStringLiteral("error"));
        // Every error shown must concern loading parameters; any other would come from the import.
        EXPECT_EQ(errors.filter(QStringLiteral("LoadParametriArch")).size(), errors.size())
            << errors.join("\n").toStdString();
    }
}

// A version-6 file that already is the one the import would write (the list imported into its own
// folder, or a destination file linked to the source's) stays as it is: it is the imported list's.
TEST_F(PreviousVersionsTest, AFileAlreadyTheImportedOneStays)
{
    const struct
    {
        const char* name;
        bool sameFolder;
    } cases[] = {{"into its own folder", true}, {"beside categories linked to the source's", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::Reset();
        QDir(source).removeRecursively();
        QDir(programFolder.FilePath(QStringLiteral("new"))).removeRecursively();
        QDir().mkpath(source);
        WriteOldList(QStringLiteral("Prezzi6"), houseArticles);
        // In the first case the destination is the source folder itself.
        destination = c.sameFolder ? source : programFolder.FilePath(QStringLiteral("new/"));
        QDir().mkpath(destination);
        if (!c.sameFolder) {
            // A hard link makes the destination's .cat the same file as the source's; the import
            // must neither empty nor remove it.
            ASSERT_EQ(::link(QFile::encodeName(Old("Prezzi6.cat")).constData(),
                             QFile::encodeName(New("Prezzi6.cat")).constData()),
                      0);
        }

        ImportThroughTheWindow(6, false);
        EXPECT_EQ(MessagesShown(QStringLiteral("notice")),
                  QStringList{"Importazione terminata.\nImportati 1 E. P. e 0 file."});
        // Through either name the categories still read as written.
        EXPECT_EQ(Read(New("Prezzi6.cat")), QByteArray("categorie\r\n"));
        EXPECT_EQ(Read(Old("Prezzi6.cat")), QByteArray("categorie\r\n"));
        // The parameters are still converted to .d7t beside the list.
        EXPECT_EQ(Read(New("Prezzi6.d7t")), QByteArray("parametri\r\n"));
        EXPECT_EQ(ReadBack(QStringLiteral("Prezzi6")).size(), houseArticles.size());
    }
}

// Every file that could not be copied is named at the end: a count alone would read as a success.
TEST_F(PreviousVersionsTest, AFileThatCouldNotBeCopiedIsNamed)
{
    WriteOld(QStringLiteral("Casa.c6d"), "righe casa");
    WriteOld(QStringLiteral("Casa.c6t"), "riepilogo casa");
    QDir(destination).mkpath(QStringLiteral("Casa.c6d")); // a folder where the bill would go
    ImportThroughTheWindow(7, true);
    EXPECT_TRUE(MessagesShown(QStringLiteral("notice")).isEmpty());
    // The failed file is named with native separators after the counts, and the whole message is
    // an error, not a notice.
    EXPECT_EQ(MessagesShown(QStringLiteral("error")),
              QStringList{"Errore: Importazione terminata.\nImportati 0 E. P. e 1 file.\nFile non importati: " +
                          QDir::toNativeSeparators(New("Casa.c6d"))});
    // The bill's other file is still copied after the first one fails.
    EXPECT_EQ(Read(New("Casa.c6t")), QByteArray("riepilogo casa"));
}

// A bill imported over the current bill of the same name is what the program then holds: its next
// save writes the imported lines, not the ones read before the import.
TEST_F(PreviousVersionsTest, ABillImportedOverTheCurrentOneIsReadAgain)
{
    // Writes a bill of one line whose item code marks which bill is read later.
    const auto writeBill = [](const QString& path, const char* code) {
        MeasurementLine line;
        line.ItemCode = QString::fromLatin1(code);
        line.Text[0] = QStringLiteral("riga ") + QString::fromLatin1(code);
        ASSERT_TRUE(WriteLineFile(path, &line, 0, 12, 12, 12, false, QString()));
    };
    // The destination holds the current bill with the old line, and the source holds the one to
    // import under the same name.
    writeBill(New("Casa.c6d"), "VECCHIA");
    writeBill(Old("Casa.c6d"), "IMPORTATA");
    CurrentBillPath = New("Casa");
    ASSERT_TRUE(LoadBill(CurrentBillDocument(), false));
    ASSERT_EQ(BillLines.Head->ItemCode, QStringLiteral("VECCHIA"));

    ImportThroughTheWindow(7, true);
    ASSERT_EQ(MessagesShown(QStringLiteral("notice")),
              QStringList{"Importazione terminata.\nImportati 0 E. P. e 1 file."});

    // After the import the program's lines are the imported ones, read again from the copied file.
    ASSERT_NE(BillLines.Head, nullptr);
    EXPECT_EQ(BillLines.Head->ItemCode, QStringLiteral("IMPORTATA"));
    // Saving and then reading the file straight from disk checks that the save writes the imported
    // lines, not the ones loaded before.
    ASSERT_TRUE(SaveBillLines());
    MeasurementLineList lines;
    int column = 0, price = 0, amount = 0, quantity = 0;
    QString list;
    bool safety = false;
    ReadLineFile(New("Casa.c6d"), lines.Head, lines.Tail, column, price, amount, quantity, list, safety, true);
    ASSERT_NE(lines.Head, nullptr);
    EXPECT_EQ(lines.Head->ItemCode, QStringLiteral("IMPORTATA"));
    // Frees the list read here, and ResetCurrentDocuments clears the current bill so later tests
    // do not find it loaded.
    FreeLineList(lines.Head, lines.Tail);
    ResetCurrentDocuments();
}
