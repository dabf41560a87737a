#include "core/numberformat.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/winfs.h"
#include "pricelist/articlecard.h"
#include "pricelist/articletableeditor.h"
#include "pricelistfixture.h"
#include "support/dialogs.h"
#include "support/leavingcell.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class ArticleTableEditorTest : public PriceListTest
{
protected:
    // Two articles share the code "X"; a third has its own. All selected.
    void MakeList()
    {
        AddPricedArticle(1, 1, "X", 10, 20, 1, "Scavo di sbancamento in terreno");
        AddPricedArticle(1, 2, "X", 11, 21, 2, "Rinterro");
        AddPricedArticle(1, 3, "Y", 12, 22, 3, "Muratura");
        SelectAllArticles(true, 1);
    }
    // A cell pressed by hand, a text typed into it (keys go to the editor once it is open) and Enter.
    static void TypeIntoCell(StringGrid* grid, int col, int row, const QString& text)
    {
        PressByHand(grid->viewport(), grid->viewport()->mapFrom(grid, grid->CellRect(col, row).center()));
        const auto target = [grid]() -> QWidget* {
            if (QLineEdit* editor = grid->InplaceEditor())
                return editor;
            return grid;
        };
        for (const QChar ch : text)
            QTest::keyClick(target(), ch.toLatin1());
        QTest::keyClick(target(), Qt::Key_Return);
    }
    // Price 1, labour and safety of each article as stored.
    QStringList Stored()
    {
        QStringList items;
        ClosePriceListFiles();
        EXPECT_TRUE(OpenArticleFile(1));
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            ReadArticleRecord(node->ArticleRecNo);
            EXPECT_EQ(node->Prices[0], CurrentArticle.Prices[0]);
            items << QStringLiteral("%1/%2/%3")
                         .arg(CurrentArticle.Prices[0])
                         .arg(CurrentArticle.LabourPercent)
                         .arg(CurrentArticle.SafetyPercent);
        }
        CloseArticleFile();
        return items;
    }
};

TEST_F(ArticleTableEditorTest, EnterMovesThroughTheTickedColumns)
{
    struct Case
    {
        ArticleTableUpdate update;
        int col, row;
        int expectedCol, expectedRow;
    };
    const Case cases[] = {
        {{false, true, false}, TableLabour, 1, TableLabour, 2},
        {{false, true, false}, TableLabour, 3, TableLabour, 3}, // the last row stays
        {{true, false, true}, TablePrice, 1, TableSafety, 1},
        {{true, false, true}, TableSafety, 1, TablePrice, 2},
        {{true, true, false}, TablePrice, 1, TableLabour, 1},
        {{true, true, false}, TableLabour, 1, TablePrice, 2},
        {{false, true, true}, TableSafety, 2, TableLabour, 3},
        {{true, true, true}, TableLabour, 1, TableSafety, 1},
        {{true, true, true}, TableSafety, 3, TableSafety, 3},
    };
    for (const Case& c : cases) {
        int col = c.col;
        int row = c.row;
        ArticleTableNextCell(c.update, 4, col, row);
        EXPECT_EQ(col, c.expectedCol) << c.col << "," << c.row;
        EXPECT_EQ(row, c.expectedRow) << c.col << "," << c.row;
    }
    EXPECT_EQ(ArticleTableFixedColumns({true, false, false}), 2);
    EXPECT_EQ(ArticleTableFixedColumns({false, true, true}), 3);
    EXPECT_EQ(ArticleTableFixedColumns({false, false, true}), 4);
}

TEST_F(ArticleTableEditorTest, EachRowSavesIntoItsOwnArticleAndBadCellsKeepTheirValue)
{
    MakeList();
    GridData grid;
    std::vector<TArticleIndexNode*> rows;
    ASSERT_TRUE(FillArticleTable(1, 10, grid, rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(grid.Cells(TableDescription, 1), "Scavo di ...");
    EXPECT_EQ(grid.Cells(TableCode, 2), "X");
    EXPECT_EQ(grid.Cells(TablePrice, 2), "11,00");
    EXPECT_EQ(grid.Cells(TableLabour, 3), "22");

    grid.SetCells(TablePrice, 1, "10,5");
    grid.SetCells(TablePrice, 2, "dieci"); // no number: the price stays 11
    grid.SetCells(TableLabour, 1, "30");
    grid.SetCells(TableLabour, 2, "31");
    grid.SetCells(TableSafety, 3, "9"); // not ticked: not saved
    QStringList bad;
    ASSERT_TRUE(SaveArticleTable(1, grid, rows, {true, true, false}, bad));
    EXPECT_EQ(bad, QStringList{"X: dieci"});
    EXPECT_EQ(Stored(), (QStringList{"10.5/30/1", "11/31/2", "12/22/3"}));
}

// A list deep in the folders: its path is cut to the room it has, so the buttons stay on a
// 1366 pixel screen, and the whole path is still one hover away.
TEST_F(ArticleTableEditorTest, ALongListPathLeavesTheButtonsOnTheScreen)
{
    QString folder = QStringLiteral("Archivio");
    for (int i = 1; i <= 8; ++i)
        folder += QStringLiteral("/Lavori pubblici del comune lotto %1").arg(i);
    ASSERT_TRUE(QDir(programFolder.Path()).mkpath(folder));
    PriceListBaseName[1] = programFolder.FilePath(folder + QStringLiteral("/Prezzi regionali"));
    MakeList();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormModTab*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_LE(w->minimumSizeHint().width(), 1366);
        w->resize(1000, 480);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Label2->toolTip(), PriceListBaseName[1]);
        EXPECT_LT(w->Label2->text().size(), PriceListBaseName[1].size());
        for (QWidget* button : {static_cast<QWidget*>(w->JvXPButton1), static_cast<QWidget*>(w->BitBtn4n)}) {
            const QRect inWindow(button->mapTo(w, QPoint(0, 0)), button->size());
            EXPECT_TRUE(w->rect().contains(inWindow)) << button->objectName().toStdString();
        }
        w->BitBtn4n->click();
    });
    EditArticlesInTable(1);
}

TEST_F(ArticleTableEditorTest, WindowFillsCopiesWithPlusAndSaves)
{
    MakeList();
    ArticleIndex[1].Tail->Selected = 0;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormModTab*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Data.RowCount(), 3);
        EXPECT_EQ(w->Data.FixedCols(), 3);
        EXPECT_EQ(w->Data.Cells(TableDescription, 1), "Scavo di sbancamento in terreno");
        w->SpinEdit1->setValue(8);
        w->JvXPButton1->click();
        EXPECT_EQ(w->Data.Cells(TableDescription, 1), "Scavo ...");
        w->CheckBox2->setChecked(false);
        EXPECT_FALSE(w->BitBtn3n->isEnabled());
        w->CheckBox2->setChecked(true);
        // "+" and Enter takes the value above and moves down the column.
        w->StringGrid1->setFocus();
        w->StringGrid1->SetCurrentCell(TableLabour, 2);
        w->Data.SetCells(TableLabour, 2, "+");
        QTest::keyClick(w->StringGrid1, Qt::Key_Return);
        EXPECT_EQ(w->Data.Cells(TableLabour, 2), "20");
        EXPECT_EQ(w->StringGrid1->Row(), 2); // the last row
        w->Data.SetCells(TableLabour, 1, "abc");
        w->StringGrid1->SetCurrentCell(TableLabour, 1);
        QTest::keyClick(w->StringGrid1, Qt::Key_Return);
        EXPECT_EQ(w->Data.Cells(TableLabour, 1), "abc");
        EXPECT_EQ(w->StringGrid1->Row(), 2);
        w->BitBtn3n->click();
    });
    EditArticlesInTable(1);
    EXPECT_EQ(MessagesShown("error"), (QStringList{"Errore: dati numerici errati",
                                                   "Errore: dati numerici errati, valori lasciati invariati: X: abc"}));
    EXPECT_EQ(Stored(), (QStringList{"10/20/1", "11/20/2", "12/22/3"}));
    EXPECT_EQ(ArticleTableDescriptionChars, 8);
    EXPECT_FALSE(AllowExpressions);
}

// A price typed and left however the hand leaves it is what Enter makes of it, on the screen and in
// the saved list: "+" takes the price above, a formula its result.
TEST_F(ArticleTableEditorTest, APriceLeftWithoutEnterIsShownAndSavedAsWithEnter)
{
    const struct
    {
        const char* typed;
        const char* shown;
        const char* stored;
    } texts[] = {{"+", "10,00", "10/21/2"}, {"3*4,5", "13,50", "13.5/21/2"}};
    int list = 0;
    for (const auto& t : texts) {
        for (CellLeaving how : EveryCellLeaving) {
            SCOPED_TRACE(std::string(t.typed) + ", left by " + CellLeavingName(how));
            DialogHook::ClearMessages();
            FreeArticleIndex(1);
            PriceListBaseName[1] = programFolder.FilePath(QStringLiteral("Prezzi%1").arg(++list));
            MakeList();
            QString shown;
            DialogHook::QueueModalAction([&](QDialog* d) {
                auto* w = qobject_cast<TFormModTab*>(d);
                ASSERT_NE(w, nullptr);
                PressByHand(w->CheckBox1); // "Prezzi"
                ASSERT_TRUE(w->CheckBox1->isChecked());
                TypeInCellAndLeave(w->StringGrid1, TablePrice, 2, QString::fromLatin1(t.typed), how, 3, w->Label2);
                if (how != CellLeaving::ByTheCommand)
                    shown = w->Data.Cells(TablePrice, 2);
                PressByHand(w->BitBtn3n); // "Salva"
            });
            EditArticlesInTable(1);
            if (how != CellLeaving::ByTheCommand) {
                EXPECT_EQ(shown, QString::fromLatin1(t.shown));
            }
            EXPECT_EQ(Stored(), (QStringList{"10/20/1", QString::fromLatin1(t.stored), "12/22/3"}));
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
        }
    }
}

// The table shows prices and percentages rounded by their codes and saves only what was typed: with
// every column ticked, one price typed, the other figures keep their decimals.
TEST_F(ArticleTableEditorTest, FiguresLeftAloneAreSavedWhole)
{
    AddPricedArticle(1, 1, "X", 10.005, 20.125f, 1.375f, "Scavo di sbancamento");
    AddPricedArticle(1, 2, "Y", 11.3333, 21.5f, 2, "Rinterro");
    SelectAllArticles(true, 1);
    const QStringList before = Stored();
    ASSERT_EQ(before, (QStringList{"10.005/20.125/1.375", "11.3333/21.5/2"}));
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TFormModTab*>(d);
        ASSERT_NE(w, nullptr);
        PressByHand(w->CheckBox1); // "Prezzi"
        PressByHand(w->CheckBox3); // "% Sicurezza"
        EXPECT_EQ(w->Data.Cells(TablePrice, 1), "10,01");
        TypeIntoCell(w->StringGrid1, TablePrice, 2, "12");
        PressByHand(w->BitBtn3n); // "Salva"
    });
    EditArticlesInTable(1);
    EXPECT_EQ(Stored(), (QStringList{"10.005/20.125/1.375", "12/21.5/2"}));
}

// Another routine may load the index while the table is open: each row still saves into the
// article it shows, not into the one its node holds after the load.
TEST_F(ArticleTableEditorTest, AnIndexLoadedUnderTheTableSavesEachRowIntoItsArticle)
{
    MakeList();
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* w = qobject_cast<TFormModTab*>(d);
        ASSERT_NE(w, nullptr);
        w->CheckBox1->setChecked(true);
        w->Data.SetCells(TablePrice, 1, "50");
        ReloadIndexReversed(1);
        w->BitBtn3n->click();
    });
    EditArticlesInTable(1);
    // In the order of the index as it is now: the last article first.
    EXPECT_EQ(Stored(), (QStringList{"12/22/3", "11/21/2", "50/20/1"}));
}

// Another routine may load the table's list into its slot again while the table is open. Under a
// name whose files are hard links of the list's own files it is the same list, and the price typed
// goes to its article; another list takes nothing of the table, and the save says so and leaves the
// table open with what was typed, never dropping it without a word.
TEST_F(ArticleTableEditorTest, ASaveAfterTheListIsLoadedAgainNeverDropsWhatWasTyped)
{
    const auto base = [this](const char* name) { return programFolder.FilePath(QString::fromLatin1(name)); };
    PriceListBaseName[1] = base("Altro");
    AddPricedArticle(1, 7, "B.07", 5, 0, 0, "Intonaco civile");
    FreeArticleIndex(1);
    PriceListBaseName[1] = base("Prezzi");
    for (int i = 1; i <= 5; ++i)
        AddPricedArticle(1, i, QStringLiteral("A.0%1").arg(i), 1.5, 20, 1, QStringLiteral("Voce %1").arg(i));
    ASSERT_TRUE(HardLinkListFiles(base("Prezzi"), base("Copia")));
    const QStringList untouched = {"1.5/20/1", "1.5/20/1", "1.5/20/1", "1.5/20/1", "1.5/20/1"};
    const struct
    {
        const char* loaded;
        bool saved;
    } cases[] = {{"Altro", false}, {"Copia", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        OpenPriceList(base("Prezzi"), 1);
        SelectAllArticles(true, 1);
        DialogHook::Reset();
        bool stayed = false;
        QString kept;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = qobject_cast<TFormModTab*>(d);
            ASSERT_NE(w, nullptr);
            PressByHand(w->CheckBox1); // "Prezzi"
            ASSERT_TRUE(w->CheckBox1->isChecked());
            ASSERT_EQ(w->Data.Cells(TableCode, 3), "A.03");
            TypeIntoCell(w->StringGrid1, TablePrice, 3, "999");
            OpenPriceList(base(c.loaded), 1);
            PressByHand(w->BitBtn3n);
            stayed = w->isVisible();
            kept = w->Data.Cells(TablePrice, 3);
            if (stayed)
                PressByHand(w->BitBtn4n); // "Annulla"
        });
        EditArticlesInTable(1);
        const QStringList errors = MessagesShown("error");
        OpenPriceList(base(c.loaded), 1);
        if (c.saved) {
            EXPECT_FALSE(stayed);
            EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
            EXPECT_EQ(Stored(), (QStringList{"1.5/20/1", "1.5/20/1", "999/20/1", "1.5/20/1", "1.5/20/1"}));
        } else {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(kept, "999,00");
            ASSERT_EQ(errors.size(), 1) << errors.join('|').toStdString();
            EXPECT_TRUE(errors[0].startsWith("Errore: Dati non salvati: articoli non più presenti nell'indice "
                                             "dell'elenco prezzi"));
            EXPECT_TRUE(errors[0].contains("A.01, A.02, A.03, A.04, A.05")) << errors[0].toStdString();
            EXPECT_EQ(Stored(), QStringList{"5/0/0"});
            OpenPriceList(base("Prezzi"), 1);
            EXPECT_EQ(Stored(), untouched);
        }
    }
}

} // namespace

namespace {

// A list whose three files have a second name each (hard links): a save of the table puts new
// files in place under the list's name, and parts it from the other name with every record file at
// once. Descriptions written through either name afterwards never reach the other's articles.
TEST_F(ArticleTableEditorTest, ASaveOfAHardLinkedListLeavesEachNameItsOwnFiles)
{
    const auto base = [this](const char* name) { return programFolder.FilePath(QString::fromLatin1(name)); };
    AddPricedArticle(1, 1, "A.01", 10, 0, 0, "Scavo di sbancamento");
    AddPricedArticle(1, 2, "A.02", 11, 0, 0, "Rinterro con materiale di risulta");
    AddPricedArticle(1, 3, "A.03", 12, 0, 0, "Trasporto a discarica");
    ASSERT_TRUE(HardLinkListFiles(base("Prezzi"), base("Copia")));
    const auto shared = [&] {
        QStringList files;
        for (const char* extension : {"e7p", "d7s", "k7y"})
            if (IdentityOfFile(base("Prezzi") + "." + extension) == IdentityOfFile(base("Copia") + "." + extension))
                files << extension;
        return files;
    };

    // "Tabelle" on Prezzi: A.02's price.
    OpenPriceList(base("Prezzi"), 1);
    SelectAllArticles(true, 1);
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormModTab*>(d);
        ASSERT_NE(w, nullptr);
        PressByHand(w->CheckBox1); // "Prezzi"
        ASSERT_EQ(w->Data.Cells(TableCode, 2), "A.02");
        TypeIntoCell(w->StringGrid1, TablePrice, 2, "99");
        PressByHand(w->BitBtn3n);
    });
    EditArticlesInTable(1);
    EXPECT_EQ(shared(), QStringList{});

    // The card: a description typed for one article through each name.
    const auto typeDescription = [&](const char* list, const char* code, const QString& text) {
        OpenPriceList(base(list), 1);
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next)
            node->Selected = node->ItemCode == QLatin1String(code);
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* card = static_cast<TForm5*>(dialog);
            ASSERT_EQ(card->Edit2->text(), QLatin1String(code));
            card->Memo2->setFocus();
            QTest::keyClick(card->Memo2, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(card->Memo2, text);
            PressByHand(card->BitBtnSalva);
        });
        EXPECT_TRUE(ModifyArticle(1));
        FreeArticleCardForm();
    };
    typeDescription("Prezzi", "A.01", "Scavo a sezione obbligata");
    typeDescription("Copia", "A.03", "Trasporto e conferimento a impianto autorizzato");
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();

    const auto articles = [&](const char* list) {
        OpenPriceList(base(list), 1);
        QStringList texts;
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            CurrentArticleNode[1] = node;
            LoadCurrentArticle(1);
            texts << QStringLiteral("%1 %2 %3")
                         .arg(node->ItemCode)
                         .arg(CurrentArticle.Prices[0])
                         .arg(DescriptionText(CurrentArticle.FullHead).trimmed());
        }
        return texts;
    };
    EXPECT_EQ(articles("Prezzi"),
              (QStringList{"A.01 10 Scavo a sezione obbligata", "A.02 99 Rinterro con materiale di risulta",
                           "A.03 12 Trasporto a discarica"}));
    EXPECT_EQ(articles("Copia"),
              (QStringList{"A.01 10 Scavo di sbancamento", "A.02 11 Rinterro con materiale di risulta",
                           "A.03 12 Trasporto e conferimento a impianto autorizzato"}));
}

} // namespace
