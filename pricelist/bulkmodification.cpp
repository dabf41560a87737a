/*
 * Applies one change to every selected article of a price list slot: a price calculation, a new
 * value for one category level, an edit of the alphanumeric code, field values imported from a
 * text file, or a replacement in the full descriptions. Each function reads the articles into the
 * shared CurrentArticle through one ArticleChangeBatch and writes record and index node back
 * together, so nothing reaches the files until the batch commits; price, category and code changes
 * share WalkSelectedArticles for this. TForm41 gathers the request from the page shown, whose
 * number BulkModification.Mode keeps as 1 to 5, and hands it with a progress callback to the
 * matching function. BulkModifyArticles runs the window modally and keeps its radio choices in
 * BulkModification for the next opening.
 */
#include "pricelist/bulkmodification.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/textfile.h"
#include "pricelist/articlecardtools.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlepicker.h"
#include "pricelist/categories.h"
#include "pricelist/pricelistcopy.h"
#include "pricelist/pricelistfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

// Lives for the program run: the page shown, the five remembered radio choices, the last price
// value and operation, and the codes the last category change could not place.
BulkModificationState BulkModification;

namespace {

template <typename T> T* NamedModifyControl(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Slots run from 0 to PriceListSlotCount - 1.
bool ValidModifySlot(int slot)
{
    return slot >= 0 && slot < PriceListSlotCount;
}

// Rounded to the nearest percent, and 100 when there is nothing to count: 3 of 8 gives 38, 0 of 0
// gives 100.
int Percent(int count, int total)
{
    return total > 0 ? int(std::lround(count * 100.0 / total)) : 100;
}

// Runs the step on `CurrentArticle` and the node of every selected article that has a record;
// the changed records reach the files together at the end.
bool WalkSelectedArticles(int slot, const std::function<void(TArticleIndexNode&)>& step, const BulkProgress& progress)
{
    ArticleChangeBatch batch(slot);
    if (!ValidModifySlot(slot) || !batch.Open())
        return false;
    // Articles whose record number lies outside 1..size-1 are skipped, yet total counts every
    // selected node, so the bar can stop short of 100.
    const int size = batch.ArticleCount();
    const int total = CountSelectedNodes(ArticleIndex[slot].Head);
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        if (!node->Selected || node->ArticleRecNo < 1 || node->ArticleRecNo >= size)
            continue;
        // The step sees the article in CurrentArticle and must bring the node in line with
        // whatever it changes there, since WriteArticle is given the node after the step.
        CurrentArticleNode[slot] = node;
        batch.ReadArticle(node->ArticleRecNo);
        step(*node);
        batch.WriteArticle(*node);
        if (progress)
            progress(Percent(batch.Written(), total));
    }
    return batch.Commit();
}

// Level 0 is the works body, 1 the category, anything else the sub-category; WithLevel numbers
// them the same way.
int LevelValue(int level, int code)
{
    return level == 0 ? WorksBodyOf(code) : level == 1 ? CategoryOf(code) : SubCategoryOf(code);
}

int WithLevel(int code, int level, int value)
{
    int body = WorksBodyOf(code), category = CategoryOf(code), sub = SubCategoryOf(code);
    // A negative or larger value would spill into the next level of the packed code, and the
    // index keeps each level in one byte: the record and its index record must agree.
    value = std::clamp(value, 0, 255);
    (level == 0 ? body : level == 1 ? category : sub) = value;
    // Example: level 1 with value 300 stores 255 as the category and keeps the works body and
    // sub-category as they were.
    return PackCategoryCode(body, category, sub);
}

void AddNotFound(QString& notFound, const QString& text, bool limited)
{
    // Entries end in '/', so the list reads as "A1/B2/". A text already listed is not added again,
    // and with limited set nothing more is added once the list has 120 characters; the digits
    // action passes false and lists every start.
    const QString entry = text + QLatin1Char('/');
    if (notFound.contains(entry) || (limited && notFound.size() >= 120))
        return;
    notFound += entry;
}

} // namespace

bool ApplyPriceChange(int slot, const PriceChangeRequest& request, const BulkProgress& progress)
{
    // Price numbers outside 0..2 are clamped to the nearest of the three prices.
    const int s = std::clamp(request.Source, 0, 2);
    const int d = std::clamp(request.Target, 0, 2);
    return WalkSelectedArticles(
        slot,
        [&](TArticleIndexNode& node) {
            TArticleBuffer& a = CurrentArticle;
            // Articles measured in "%" keep their prices; the step still copies the prices to
            // their node.
            if (a.Unit.trimmed() != QLatin1String("%")) {
                const double from = a.Prices[s];
                double to = from;
                switch (request.Operation) {
                case OperationPercent:
                    // Example: 10 on a price of 200 gives 200 * 1.1 = 220.
                    to = from * (1 + request.Value / 100);
                    break;
                case OperationMultiply:
                    to = from * request.Value;
                    break;
                case OperationDivide:
                    // A zero divisor leaves the price as it was; Apply refuses it before getting
                    // here.
                    to = request.Value != 0 ? from / request.Value : from;
                    break;
                case OperationAdd:
                    to = from + request.Value;
                    break;
                case OperationSubtract:
                    to = from - request.Value;
                    break;
                }
                // Rounded in the target price's format. When source and target differ the source
                // price is untouched, so price 1 can be raised into price 2 while keeping the
                // original.
                a.Prices[d] = RoundByFormatCode(PriceFormatCodes[d], to);
            }
            // All three prices go to the index node for every article, changed or not, so node and
            // record agree.
            node.Prices = a.Prices;
        },
        progress);
}

std::vector<QString> CategoryFirstWords(int slot, int level)
{
    LoadCategoryLists(slot);
    // The level is clamped to 0..2; each level's names are read from index 1 up to CategoryCount.
    const auto& names = CategoryLists[std::clamp(level, 0, 2)];
    int count = CategoryCount;
    // Trailing empty names are dropped: names set only up to 7 give eight entries.
    while (count > 0 && names[count].trimmed().isEmpty())
        --count;
    std::vector<QString> words(count + 1);
    // words[0] stays empty, so words[i] matches category number i. Each entry is the name's first
    // word in ASCII upper case, as the code it is compared with is upper-cased too.
    for (int i = 1; i <= count; ++i)
        words[i] = UpperCaseAscii(FirstWord(names[i]));
    return words;
}

bool ApplyCategoryChange(int slot, const CategoryChangeRequest& request, QString& notFound,
                         const BulkProgress& progress)
{
    std::vector<QString> names;
    // Actions from CategoryFromCodeStart on load the target level's names; when none are defined
    // nothing is walked and the error is shown.
    if (request.Action >= CategoryFromCodeStart) {
        names = CategoryFirstWords(slot, request.TargetLevel);
        if (names.size() <= 1) {
            ReportError(QStringLiteral("Prefisso categorie non definito"));
            return false;
        }
    }
    // Both texts are read once, rounded to whole numbers, whatever action is chosen.
    const int setValue = TextToRoundedInt(request.SetValue);
    const int addValue = TextToRoundedInt(request.AddValue);
    const bool ok = WalkSelectedArticles(
        slot,
        [&](TArticleIndexNode& node) {
            TArticleBuffer& a = CurrentArticle;
            // v starts as the source level's value, which Copy carries unchanged to the target
            // level and Add increases; the other actions replace it.
            int v = LevelValue(request.SourceLevel, a.CategoryCode);
            const QString code = UpperCaseAscii(a.ItemCode);
            switch (request.Action) {
            case CategoryCopy:
                break;
            case CategorySet:
                v = setValue;
                break;
            case CategoryAdd:
                v += addValue;
                break;
            case CategoryFromCodeStart:
                v = 0;
                // The first category whose word equals the start of the code of the same length
                // wins. Example: category 2 named "B1 Murature" gives "B1", and code "B1.05" cut
                // to two characters matches, so v is 2.
                for (int i = 1; i < int(names.size()) && v == 0; ++i)
                    if (!names[i].isEmpty() && code.left(names[i].size()).trimmed() == names[i])
                        v = i;
                // No match writes 0 into the target level and records the code, within the
                // 120-character limit.
                if (v == 0)
                    AddNotFound(notFound, a.ItemCode, true);
                break;
            case CategoryFromCodeFirstWord: {
                const QString word = FirstWord(code);
                v = 0;
                // Unlike the start match, the code's whole first word must equal a category's
                // first word.
                for (int i = 1; i < int(names.size()) && v == 0; ++i)
                    if (!names[i].isEmpty() && names[i] == word)
                        v = i;
                if (v == 0)
                    AddNotFound(notFound, word, true);
                break;
            }
            case CategoryFromCodeDigits: {
                // Takes the first Characters characters of the code as stored and reads them as a
                // whole number: with 2, "03ABC" gives 3.
                const QString start = a.ItemCode.left(std::max(0, request.Characters));
                v = ParseIntegerOrZero(start);
                // A start that reads as 0 or as no number is recorded, without the length limit.
                if (v == 0)
                    AddNotFound(notFound, start, false);
                break;
            }
            }
            // Whatever v is, it is clamped to 0..255 in the target level, and the node gets the
            // same packed code.
            a.CategoryCode = WithLevel(a.CategoryCode, request.TargetLevel, v);
            SetNodeCategory(node, a.CategoryCode);
        },
        progress);
    // One report for the whole walk, not one per article.
    if (!notFound.isEmpty())
        ReportError(QStringLiteral("Categorie non trovate (") + notFound + QLatin1Char(')'));
    return ok;
}

QString ChangedCode(const QString& code, const CodeChangeRequest& request)
{
    QString result = code;
    switch (request.Action) {
    case CodeInsertPrefix:
        // From is the text inserted by both insert actions; To is read only by the two
        // replacements.
        result = request.From + code;
        break;
    case CodeInsertSuffix:
        result = code + request.From;
        break;
    case CodeReplacePrefix:
        // An empty or absent prefix leaves the code as it was. Example: From "A" and To "NP." turn
        // "A12" into "NP.12".
        if (!request.From.isEmpty() && code.startsWith(request.From))
            result = request.To + code.mid(request.From.size());
        break;
    case CodeReplaceCharacters:
        // Repeat chooses between replacing every occurrence and only the first.
        result =
            request.Repeat ? ReplaceAll(code, request.From, request.To) : ReplaceFirst(code, request.From, request.To);
        break;
    }
    // Every result is cut to 24 characters, so a suffix added to a long code can be lost in part.
    return result.left(24);
}

bool ApplyCodeChange(int slot, const CodeChangeRequest& request, const BulkProgress& progress)
{
    const bool ok = WalkSelectedArticles(
        slot,
        [&](TArticleIndexNode& node) {
            CurrentArticle.ItemCode = ChangedCode(CurrentArticle.ItemCode, request);
            // The node takes the same code, keeping the index in line with the record.
            node.ItemCode = CurrentArticle.ItemCode;
        },
        progress);
    // Runs whether or not the walk succeeded, as codes in the index may have changed either way.
    InvalidateArticleLookup(slot);
    return ok;
}

FieldImportResult ImportFieldValues(int slot, int field, const QString& fieldCaption, const QString& path,
                                    bool listNotUpdated, const BulkProgress& progress)
{
    FieldImportResult result;
    // Returns with Started false and nothing written when the slot, the path or the batch fails.
    if (!ValidModifySlot(slot) || path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return result;
    QStringList lines;
    // A file that cannot be read counts as empty: the batch still opens and Started is true, with
    // no line read.
    const bool read = ReadTextFileLines(path, lines);
    ArticleChangeBatch batch(slot);
    if (!batch.Open())
        return result;
    result.Started = true;
    const int size = batch.ArticleCount();
    result.Total = CountSelectedNodes(ArticleIndex[slot].Head);
    QStringList errors;
    // The first error also writes the report's heading; each entry then gives its running number,
    // the line number in the file, and the line's code and value.
    const auto error = [&](const QString& text, const QString& code, const QString& rest) {
        if (errors.isEmpty())
            errors << QStringLiteral(" * * * * *    ERRORI  rilevati durante l'importazione ")
                   << QStringLiteral(" del campo : ") + fieldCaption << QStringLiteral(" dal file testo ") + path
                   << QString()
                   << QStringLiteral("N.").rightJustified(6) + QStringLiteral("N. rigo").rightJustified(8) +
                          QStringLiteral("   Tipo di errore")
                   << QString(61, QLatin1Char('-'));
        ++result.Errors;
        errors << QString::number(result.Errors).rightJustified(6) + QString::number(result.Lines).rightJustified(8) +
                      QStringLiteral(" * ") + text + QStringLiteral(" (") + code + QLatin1Char('-') + rest +
                      QLatin1Char(')');
    };
    std::vector<TArticleIndexNode*> updated;
    for (const QString& line : read ? lines : QStringList()) {
        ++result.Lines;
        // Each line is the code up to the first blank, then the value: "A.01 12,50" gives code
        // "A.01" and value "12,50". A line with no blank has an empty value.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString code = UpperCaseAscii((blank < 0 ? line : line.left(blank)).trimmed());
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
        double value = 0;
        // Every field except the unit needs a number; the unit takes the text as it is.
        if (field != SetUnit && !TryParseReal(rest, FormatFourDecimalsAsNeeded, value)) {
            error(QStringLiteral("Dato numerico errato"), code, rest);
            continue;
        }
        // The first selected node with this code and a usable record is taken. Updated nodes are
        // deselected below, so a second line for the same code is reported as not found.
        TArticleIndexNode* node = ArticleIndex[slot].Head;
        while (node &&
               !(node->Selected && node->ItemCode == code && node->ArticleRecNo >= 1 && node->ArticleRecNo < size))
            node = node->Next;
        if (!node) {
            error(QStringLiteral("Articolo non trovato"), code, rest);
            continue;
        }
        CurrentArticleNode[slot] = node;
        batch.ReadArticle(node->ArticleRecNo);
        TArticleBuffer& a = CurrentArticle;
        switch (field) {
        case SetUnit:
            // The unit is cut to 15 characters.
            a.Unit = rest.left(15);
            break;
        case SetPrice1:
        case SetPrice2:
        case SetPrice3:
            // SetPrice1 to SetPrice3 map to Prices[0] to Prices[2].
            a.Prices[field - SetPrice1] = value;
            break;
        case SetWorksBody:
        case SetCategory:
        case SetSubCategory:
            // The level takes the value rounded half up, then clamped to 0..255 by WithLevel.
            a.CategoryCode = WithLevel(a.CategoryCode, field - SetWorksBody, int(RoundHalfUp(value)));
            break;
        case SetLabour:
        case SetSafety:
            (field == SetLabour ? a.LabourPercent : a.SafetyPercent) = float(value);
            // A percentage of 100 or more is still stored, and reported as an error.
            if (value >= 100)
                error(QStringLiteral("Percentuale errata"), code, rest);
            break;
        }
        // The node is brought in line with unit, prices and category whichever field was imported.
        node->Unit = a.Unit;
        node->Prices = a.Prices;
        SetNodeCategory(*node, a.CategoryCode);
        batch.WriteArticle(*node);
        updated.push_back(node);
        ++result.Updated;
        // Each article is updated at most once; those still selected at the end were not.
        node->Selected = 0;
        if (progress)
            progress(Percent(result.Updated, result.Total));
    }
    if (!batch.Commit()) {
        // Nothing was updated: every article taken is still to be done.
        for (TArticleIndexNode* node : updated)
            node->Selected = 1;
        result.Updated = 0;
    }

    // The report holds the errors with a summary line; then, when asked, the articles still
    // selected, which after the deselecting above are those no line updated.
    QStringList report = errors;
    if (!errors.isEmpty())
        report << QString(61, QLatin1Char('-')) << QString()
               << QStringLiteral("Importazione terminata (aggiornati %1/%2 letti %3)")
                      .arg(result.Updated)
                      .arg(result.Total)
                      .arg(result.Lines)
               << QString();
    if (listNotUpdated && CountSelectedNodes(ArticleIndex[slot].Head) > 0) {
        report << QStringLiteral("Articoli Non Aggiornati") << QString(61, QLatin1Char('-'));
        int n = 0;
        for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
            if (node->Selected)
                report << QString::number(++n).rightJustified(6) + QLatin1Char(' ') + node->ItemCode +
                              QStringLiteral("   ") + QString::number(node->ItemNumber);
        report << QString(61, QLatin1Char('-')) << QString();
    }
    // The report is written to Appunti.txt in the program folder on every import that started.
    if (!WriteTextFileLines(ProgramFilePath(QStringLiteral("Appunti.txt")), report))
        ReportError(QStringLiteral("Apertura file errori"));
    return result;
}

bool ReplaceInDescriptions(int slot, const QString& find, const QString& replacement, bool rebuildShort,
                           const BulkProgress& progress)
{
    ArticleChangeBatch batch(slot);
    // Besides the batch, PartSharedRecordFiles must hold for the slot and the description file
    // must open; on any failure false is returned before anything is committed.
    if (!ValidModifySlot(slot) || !PartSharedRecordFiles(slot) || !batch.Open())
        return false;
    if (!OpenDescriptionFile(slot))
        return false;
    // The new pieces reach the file together before the records point at them.
    DescriptionFile.HoldWrites();
    const int size = batch.ArticleCount();
    const int total = CountSelectedNodes(ArticleIndex[slot].Head);
    // The new descriptions go to pieces no stored record points to; the old ones are freed only
    // once the records pointing at the new ones are in place.
    std::vector<int> oldHeads;
    std::vector<int> keptHeads;
    bool ok = true;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; ok && node; node = node->Next) {
        if (!node->Selected || node->ArticleRecNo < 1 || node->ArticleRecNo >= size)
            continue;
        CurrentArticleNode[slot] = node;
        batch.ReadArticle(node->ArticleRecNo);
        TArticleBuffer& a = CurrentArticle;
        // Both chains are read into the article buffer before the edit; a failed read stops the
        // walk, and then nothing is committed.
        ok = ReadDescriptionChain(a.ShortHead, a.ShortTail, a.ShortDescHead) &&
             ReadDescriptionChain(a.FullHead, a.FullTail, a.FullDescHead);
        if (!ok)
            break;
        // A description where nothing was found may still be stored apart from how the change
        // lays it out; one where something was replaced is written anew without looking.
        const bool found = EditFullDescriptionText(find, replacement, true) && find != replacement;
        if (rebuildShort)
            BuildShortDescription();
        // Descriptions the change leaves as they were stay where they are. Otherwise both move
        // together, as every save writes them: an article's pieces kept side by side are read in
        // one stream by whatever reads the whole list.
        const bool unchanged = !found && DescriptionChainHolds(a.ShortHead, a.ShortDescHead, 1) &&
                               DescriptionChainHolds(a.FullHead, a.FullDescHead, 0);
        // The heads are noted before WriteDescriptionChain, so they are the chains the stored
        // record points to now.
        std::vector<int>& heads = unchanged ? keptHeads : oldHeads;
        heads.push_back(a.ShortDescHead);
        heads.push_back(a.FullDescHead);
        ok = unchanged || (WriteDescriptionChain(a.ShortHead, a.ShortDescHead, 1) &&
                           WriteDescriptionChain(a.FullHead, a.FullDescHead, 0));
        if (!ok)
            break;
        // The index record follows the article, its description start included.
        FillIndexNode(*node, CurrentArticle);
        batch.WriteArticle(*node);
        if (progress)
            progress(Percent(batch.Written(), total));
    }
    // The description pieces are synced before the batch commits, so no committed record points at
    // pieces not yet written.
    if (ok && !DescriptionFile.Sync()) {
        ReportPriceListFileError(DescriptionFile);
        ok = false;
    }
    ok = ok && batch.Commit();
    // Old pieces are freed only after a successful commit; on failure they stay, and the stored
    // records still point at whole descriptions.
    if (ok)
        FreeDescriptionPieces(oldHeads, keptHeads);
    // The description file is closed on every path that opened it.
    CloseDescriptionFile();
    return ok;
}

// ---- The window ----

namespace {

// Shared by the source and target price groups; the item index is the price number 0..2 of
// PriceChangeRequest.
const char* const PriceItems[] = {"prezzo 1", "prezzo 2", "prezzo 3"};
// The three levels in the order LevelValue and WithLevel number them.
const char* const LevelItems[] = {"Corpo d'opera", "Categoria", "Sub-Categoria"};

RadioGroup* MakeRadioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& items)
{
    auto* group = NamedModifyControl(new RadioGroup(caption, parent), name);
    group->SetItems(items);
    return group;
}

// The texts are read as UTF-8, as some hold accented letters.
QStringList Items(std::initializer_list<const char*> texts)
{
    QStringList items;
    for (const char* text : texts)
        items << QString::fromUtf8(text);
    return items;
}

// Uses the percentage format, the one Edit1 is parsed with in Apply.
QString FormattedValue(double value)
{
    QString text;
    RoundAndFormatNumber(value, PercentCode, false, text);
    return text;
}

// Offered by the divide and multiply operations in place of an empty or zero value; see
// OperationChanged.
const char* const MultiplierDefault = "1936,27";

} // namespace

TForm41::TForm41(int slot, QWidget* parent) : QDialog(parent), slot_(slot)
{
    setObjectName(QStringLiteral("TForm41"));
    setWindowTitle(QStringLiteral("Modifica rapida dei dati degli articoli"));

    auto* listBox = new QGroupBox(QStringLiteral(" Elenco prezzi "), this);
    Label1 = NamedModifyControl(new QLabel(listBox), "Label1");
    BitBtn1n = MakeNamedButton(listBox, "BitBtn1n", QStringLiteral("Scegli"));
    auto* listLayout = new QHBoxLayout(listBox);
    listLayout->addWidget(Label1, 1);
    listLayout->addWidget(BitBtn1n);

    auto* articlesBox = new QGroupBox(QStringLiteral(" Articoli da variare "), this);
    Label2 = NamedModifyControl(new QLabel(articlesBox), "Label2");
    BitBtn2n = MakeNamedButton(articlesBox, "BitBtn2n", QStringLiteral("Seleziona"));
    auto* articlesLayout = new QHBoxLayout(articlesBox);
    articlesLayout->addWidget(Label2, 1);
    articlesLayout->addWidget(BitBtn2n);

    // The page order makes page index plus one the Mode that Apply and UpdateApplyCaption switch
    // on: 1 prices, 2 categories, 3 code, 4 import, 5 description.
    PageControl1 = NamedModifyControl(new QTabWidget(this), "PageControl1");

    // "Prezzi"
    auto* prices = NamedModifyControl(new QWidget, "TabSheet1");
    RadioGroup1 = MakeRadioGroup(prices, "RadioGroup1", QStringLiteral(" Partendo dal "),
                                 Items({PriceItems[0], PriceItems[1], PriceItems[2]}));
    auto* applyBox = new QGroupBox(QStringLiteral(" applica "), prices);
    Edit1 = NamedModifyControl(new QLineEdit(applyBox), "Edit1");
    ComboBox1 = NamedModifyControl(new QComboBox(applyBox), "ComboBox1");
    // Each item starts with the character Apply and OperationChanged read as the operation.
    ComboBox1->addItems(
        Items({"% percentuale", "/  divisione", "*  moltiplicazione", "+ addizione", "-  sottrazione"}));
    auto* applyLayout = new QGridLayout(applyBox);
    applyLayout->addWidget(new QLabel(QStringLiteral("valore"), applyBox), 0, 0);
    applyLayout->addWidget(Edit1, 1, 0);
    applyLayout->addWidget(new QLabel(QStringLiteral("operazione"), applyBox), 0, 1);
    applyLayout->addWidget(ComboBox1, 1, 1);
    RadioGroup2 = MakeRadioGroup(prices, "RadioGroup2", QStringLiteral(" e metti il  risultano nel "),
                                 Items({PriceItems[0], PriceItems[1], PriceItems[2]}));
    auto* pricesLayout = new QHBoxLayout(prices);
    pricesLayout->addWidget(RadioGroup1);
    pricesLayout->addWidget(applyBox);
    pricesLayout->addWidget(RadioGroup2);
    PageControl1->addTab(prices, QStringLiteral("Prezzi"));

    // "Categorie"
    auto* categories = NamedModifyControl(new QWidget, "TabSheet2");
    RadioGroup3 = MakeRadioGroup(categories, "RadioGroup3", QStringLiteral(" Partendo da... "),
                                 Items({LevelItems[0], LevelItems[1], LevelItems[2]}));
    // Apply turns the chosen item's index into a CategoryAction, so the items must keep that
    // enum's order.
    RadioGroup5 =
        MakeRadioGroup(categories, "RadioGroup5", QString(),
                       Items({"Copia", "Imposta a", "Somma il valore", "Inizio cod.alf.= prima parola categ. (A1 B1)",
                              "Prima parola cod.alf. = categ. (A1 B1)", "Ricava dai primi car del cod.alf. (01 02)"}));
    Edit2 = NamedModifyControl(new QLineEdit(categories), "Edit2");
    Edit3 = NamedModifyControl(new QLineEdit(categories), "Edit3");
    SpinEdit1 = NamedModifyControl(new QSpinBox(categories), "SpinEdit1");
    // Up to 24 characters, the longest code ChangedCode keeps.
    SpinEdit1->setRange(0, 24);
    SpinEdit1->setValue(2);
    RadioGroup4 =
        MakeRadioGroup(categories, "RadioGroup4", QString(), Items({LevelItems[0], LevelItems[1], LevelItems[2]}));
    auto* valueColumn = new QVBoxLayout;
    valueColumn->addWidget(RadioGroup5);
    valueColumn->addWidget(Edit2);
    valueColumn->addWidget(Edit3);
    valueColumn->addWidget(SpinEdit1);
    auto* categoriesLayout = new QHBoxLayout(categories);
    categoriesLayout->addWidget(RadioGroup3);
    categoriesLayout->addLayout(valueColumn);
    categoriesLayout->addWidget(RadioGroup4);
    PageControl1->addTab(categories, QStringLiteral("Categorie"));

    // "Codice"
    auto* codes = NamedModifyControl(new QWidget, "TabSheet3");
    // Apply reads the chosen item's index as the CodeAction.
    RadioGroup6 = MakeRadioGroup(
        codes, "RadioGroup6", QStringLiteral(" Nel codice alfanumerico "),
        Items({"inserisci prefisso", "inserisci suffisso", "sostituisci prefisso", "sostituisci caratteri"}));
    Label4 = NamedModifyControl(new QLabel(codes), "Label4");
    Edit_Da = NamedModifyControl(new QLineEdit(codes), "Edit_Da");
    Label6 = NamedModifyControl(new QLabel(QStringLiteral("a  "), codes), "Label6");
    Edit_A = NamedModifyControl(new QLineEdit(codes), "Edit_A");
    CheckBox2 = NamedModifyControl(new QCheckBox(QString::fromUtf8("Ripeti sostituzione sullo stesso codice più volte"), codes),
                      "CheckBox2");
    // Typed text is turned to upper case at once, keeping the cursor where it was.
    for (QLineEdit* edit : {Edit_Da, Edit_A})
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const int at = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(at);
        });
    auto* codeFields = new QGridLayout;
    codeFields->addWidget(Label4, 0, 0);
    codeFields->addWidget(Edit_Da, 0, 1);
    codeFields->addWidget(Label6, 1, 0);
    codeFields->addWidget(Edit_A, 1, 1);
    codeFields->addWidget(CheckBox2, 2, 0, 1, 2);
    auto* codesLayout = new QHBoxLayout(codes);
    codesLayout->addWidget(RadioGroup6);
    codesLayout->addLayout(codeFields);
    PageControl1->addTab(codes, QStringLiteral("Codice"));

    // "Importa"
    auto* import = NamedModifyControl(new QWidget, "TabSheet4");
    // The item index is passed to ImportFieldValues as the field, and the item text as its caption
    // in the error report.
    RadioGroup7 = MakeRadioGroup(import, "RadioGroup7", QStringLiteral(" Importa il valore del campo "),
                                 Items({"Unità di misura", "Prezzo 1", "Prezzo 2", "Prezzo 3", "Corpo d'opera",
                                        "Categoria", "Sub-Categoria", "% Manodopera", "% Sicurezza"}));
    RadioGroup7->SetItemIndex(0);
    RadioGroup7->SetColumns(2);
    auto* fileBox =
        new QGroupBox(QStringLiteral(" dal file di testo (codifica: CodiceAlfanumerico CampoDaAggiornare)"), import);
    Edit4 = NamedModifyControl(new QLineEdit(fileBox), "Edit4");
    JvXPButton1 = MakeNamedButton(fileBox, "JvXPButton1", QStringLiteral("Scegli"));
    CheckBox1 = NamedModifyControl(new QCheckBox(QStringLiteral("Segnalare gli articoli non aggiornati"), fileBox), "CheckBox1");
    auto* fileLayout = new QGridLayout(fileBox);
    fileLayout->addWidget(Edit4, 0, 0);
    fileLayout->addWidget(JvXPButton1, 0, 1);
    fileLayout->addWidget(CheckBox1, 1, 0, 1, 2);
    auto* importLayout = new QVBoxLayout(import);
    importLayout->addWidget(RadioGroup7);
    importLayout->addWidget(fileBox);
    PageControl1->addTab(import, QStringLiteral("Importa"));

    // "Descrizione"
    auto* descriptions = NamedModifyControl(new QWidget, "TabSheet5");
    Edit5 = NamedModifyControl(new QLineEdit(descriptions), "Edit5");
    Edit6 = NamedModifyControl(new QLineEdit(descriptions), "Edit6");
    CheckBox3 = NamedModifyControl(
        new QCheckBox(QString::fromUtf8("Crea automaticamente la descrizione ridotta dell’articolo"), descriptions),
        "CheckBox3");
    CheckBox3->setChecked(true);
    auto* descriptionsLayout = new QGridLayout(descriptions);
    descriptionsLayout->addWidget(
        new QLabel(QStringLiteral("Sostituisci parole nella descrizione intera"), descriptions), 0, 0, 1, 2);
    descriptionsLayout->addWidget(new QLabel(QStringLiteral("sostituisci la parola o la frase"), descriptions), 1, 0);
    descriptionsLayout->addWidget(Edit5, 1, 1);
    descriptionsLayout->addWidget(new QLabel(QStringLiteral("con "), descriptions), 2, 0);
    descriptionsLayout->addWidget(Edit6, 2, 1);
    descriptionsLayout->addWidget(CheckBox3, 3, 0, 1, 2);
    PageControl1->addTab(descriptions, QStringLiteral("Descrizione"));

    Panel1n = NamedModifyControl(new GradientPanel(this), "Panel1n");
    ProgressBar1 = NamedModifyControl(new GradientProgressBar(Panel1n), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    BitBtn3n = MakeNamedButton(Panel1n, "BitBtn3n", QStringLiteral("Applica"));
    BitBtn5n = MakeNamedButton(Panel1n, "BitBtn5n", QStringLiteral("&Help"));
    BitBtn4n = MakeNamedButton(Panel1n, "BitBtn4n", QStringLiteral("Annulla"));
    auto* panelLayout = new QHBoxLayout(Panel1n);
    panelLayout->addWidget(ProgressBar1, 1);
    panelLayout->addWidget(BitBtn3n);
    panelLayout->addWidget(BitBtn5n);
    panelLayout->addWidget(BitBtn4n);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listBox);
    layout->addWidget(articlesBox);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel1n);

    connect(BitBtn1n, &QPushButton::clicked, this, &TForm41::ChoosePriceList);
    connect(BitBtn2n, &QPushButton::clicked, this, &TForm41::SelectArticles);
    connect(JvXPButton1, &QPushButton::clicked, this, &TForm41::ChooseImportFile);
    // Switching page sets Mode, which picks both the action Apply runs and the button's caption.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        BulkModification.Mode = index + 1;
        UpdateApplyCaption();
    });
    connect(RadioGroup5, &RadioGroup::itemIndexChanged, this, &TForm41::UpdateVisibilities);
    connect(RadioGroup6, &RadioGroup::itemIndexChanged, this, &TForm41::UpdateVisibilities);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm41::OperationChanged);
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm41::ReformatValue);
    connect(BitBtn3n, &QPushButton::clicked, this, &TForm41::Apply);
    connect(BitBtn5n, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("elencoP\\modifica_prezzi.html")); });
    connect(BitBtn4n, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
    CentreOnMainWindowWhenShown(this);
}

std::array<RadioGroup*, 5> TForm41::RememberedGroups() const
{
    // The five groups Prepare restores and RememberChoices saves, in the order of
    // BulkModification.RadioIndexes.
    return {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4, RadioGroup5};
}

void TForm41::Prepare()
{
    const auto groups = RememberedGroups();
    for (int i = 0; i < 5; ++i)
        groups[i]->SetItemIndex(BulkModification.RadioIndexes[i]);
    AllowExpressions = true;
    BulkModification.OperationKind = 0;
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    // Every opening starts with all articles of the list selected.
    SelectAllArticles(true, slot_);
    ShowSelection();
    Label1->setText(PriceListBaseName[slot_]);
    // With no code action chosen yet, "inserisci suffisso" is taken.
    if (RadioGroup6->ItemIndex() < 0)
        RadioGroup6->SetItemIndex(1);
    UpdateVisibilities();
    Edit1->setText(FormattedValue(BulkModification.LastValue));
    const int mode = BulkModification.Mode;
    // Modes 1 to 4 reopen their page; any other, the description page included, opens the prices
    // page.
    const int page = mode >= 1 && mode <= 4 ? mode - 1 : 0;
    PageControl1->setCurrentIndex(page);
    // Set here as well, since setCurrentIndex on the page already shown emits no currentChanged.
    BulkModification.Mode = page + 1;
    UpdateApplyCaption();
}

void TForm41::ShowSelection()
{
    const TArticleIndexNode* head = ArticleIndex[slot_].Head;
    if (!head)
        Label2->setText(QStringLiteral("Elenco Prezzi Vuoto"));
    else if (CountSelectedNodes(head) == CountNodes(head))
        Label2->setText(QStringLiteral("Tutti"));
    else {
        bool made = false;
        Label2->setText(SelectionLabelText(head, made));
    }
}

void TForm41::UpdateVisibilities()
{
    const int action = RadioGroup5->ItemIndex();
    // Each value field shows only for the action that reads it.
    Edit2->setVisible(action == CategorySet);
    Edit3->setVisible(action == CategoryAdd);
    SpinEdit1->setVisible(action == CategoryFromCodeDigits);
    // Only Copy and Add start from the source level's value; the other actions replace it, so the
    // source group is disabled for them.
    const bool fromLevel = action == CategoryCopy || action == CategoryAdd;
    RadioGroup3->setEnabled(fromLevel);
    RadioGroup4->setTitle(fromLevel ? QStringLiteral(" e metti il risultato in... ")
                                    : QStringLiteral(" il valore del... "));
    const int codeAction = RadioGroup6->ItemIndex();
    // The insert actions ask for the text to insert; both replacements for a "da" text and an "a"
    // text.
    Label4->setText(codeAction == CodeInsertPrefix   ? QStringLiteral("prefisso")
                    : codeAction == CodeInsertSuffix ? QStringLiteral("suffisso")
                                                     : QStringLiteral("da"));
    const bool replacing = codeAction == CodeReplacePrefix || codeAction == CodeReplaceCharacters;
    Label6->setVisible(replacing);
    Edit_A->setVisible(replacing);
    CheckBox2->setVisible(codeAction == CodeReplaceCharacters);
}

void TForm41::UpdateApplyCaption()
{
    static const char* const captions[] = {"Applica", "Modifica", "Modifica", "Importa", "Sostituisci"};
    // Mode is clamped to 1..5 before indexing the captions.
    BitBtn3n->setText(QString::fromLatin1(captions[std::clamp(BulkModification.Mode, 1, 5) - 1]));
}

void TForm41::OperationChanged()
{
    // An empty combo gives '?', which matches no operation.
    const QChar op = ComboBox1->currentText().isEmpty() ? QLatin1Char('?') : ComboBox1->currentText().at(0);
    const QString value = Edit1->text().trimmed();
    // For divide and multiply an empty, zero or default value becomes the default; every other
    // change of operation shows the last value applied. Example: switching from "%" with 0 to "*"
    // shows 1936,27, and back to "%" shows LastValue.
    if ((op == QLatin1Char('/') || op == QLatin1Char('*')) &&
        (value.isEmpty() || value == QLatin1String("0") || value == QLatin1String(MultiplierDefault)))
        Edit1->setText(QString::fromLatin1(MultiplierDefault));
    else
        Edit1->setText(FormattedValue(BulkModification.LastValue));
}

void TForm41::ReformatValue()
{
    QString text;
    // Once editing ends the typed figure is rewritten in the percentage format.
    ReformatNumberText(Edit1->text(), PercentCode, false, text);
    Edit1->setText(text);
}

void TForm41::ChoosePriceList()
{
    QString path = PriceListBaseName[slot_];
    if (!ChoosePriceListFile(QStringLiteral("Elenco prezzi da modificare"), path))
        return;
    // The chosen list is opened into this window's slot, and all its articles are selected again.
    OpenPriceList(path, slot_);
    Label1->setText(PriceListBaseName[slot_]);
    SelectAllArticles(true, slot_);
    ShowSelection();
}

void TForm41::SelectArticles()
{
    PickArticles(false, slot_);
    ShowSelection();
}

void TForm41::ChooseImportFile()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Nome File Testo");
    dialog.Filter = QStringLiteral("File testo   (*.txt)|*.txt|Tutti   (*.*)|*.*");
    // The dialog starts from the list's folder or, failing that, the program folder.
    PrepareOpenDialog(dialog, FileFolderOrProgramFolder(PriceListBaseName[slot_]));
    if (ExecuteOpenDialog(dialog))
        Edit4->setText(dialog.FileName);
}

BulkProgress TForm41::Progress()
{
    // Each call resets and shows the bar; the callback moves it only more than three points at a
    // time, and repaint draws it at once while the change runs without returning to the event
    // loop.
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    return [this](int percent) {
        if (ProgressBar1->value() + 3 < percent) {
            ProgressBar1->setValue(percent);
            repaint();
        }
    };
}

void TForm41::Apply()
{
    switch (BulkModification.Mode) {
    case 1: {
        bool failed = false;
        // A value that does not parse stops here with the window open.
        const double value = ParseReal(Edit1->text(), PercentCode, failed);
        if (failed) {
            ReportError(QStringLiteral("Valore errato"));
            return;
        }
        // The value as typed: a percentage is remembered as such, never as its factor.
        BulkModification.LastValue = value;
        const QString text = ComboBox1->currentText();
        // The operation comes from the first character of the chosen item.
        const QChar op = text.isEmpty() ? QLatin1Char('?') : text.at(0);
        PriceChangeRequest request;
        request.Source = std::max(0, RadioGroup1->ItemIndex());
        request.Target = std::max(0, RadioGroup2->ItemIndex());
        request.Value = value;
        if (op == QLatin1Char('%')) {
            request.Operation = OperationPercent;
        } else if (op == QLatin1Char('*')) {
            request.Operation = OperationMultiply;
            // Multiplying by zero would set every price to 0, so it needs confirming.
            if (value == 0 &&
                !AskYesNo(QStringLiteral("Attenzione: moltiplicatore uguale a zero. Confermi variazione prezzi")))
                return;
        } else if (op == QLatin1Char('+')) {
            request.Operation = OperationAdd;
        } else if (op == QLatin1Char('-')) {
            request.Operation = OperationSubtract;
        } else if (op == QLatin1Char('/')) {
            request.Operation = OperationDivide;
            // Division by zero is refused here, with the window left open.
            if (value == 0) {
                ReportError(QStringLiteral("Divisione per zero"));
                return;
            }
        } else {
            ReportError(QStringLiteral("Operazione non valida"));
            return;
        }
        BulkModification.OperationKind = request.Operation;
        ApplyPriceChange(slot_, request, Progress());
        break;
    }
    case 2: {
        CategoryChangeRequest request;
        request.SourceLevel = std::max(0, RadioGroup3->ItemIndex());
        request.Action = CategoryAction(std::max(0, RadioGroup5->ItemIndex()));
        request.TargetLevel = std::max(0, RadioGroup4->ItemIndex());
        request.SetValue = Edit2->text();
        request.AddValue = Edit3->text();
        request.Characters = SpinEdit1->value();
        // The not-found list starts empty for each change; ApplyCategoryChange reports it.
        BulkModification.CategoriesNotFound.clear();
        ApplyCategoryChange(slot_, request, BulkModification.CategoriesNotFound, Progress());
        break;
    }
    case 3: {
        CodeChangeRequest request;
        request.Action = CodeAction(std::max(0, RadioGroup6->ItemIndex()));
        request.From = Edit_Da->text();
        request.To = Edit_A->text();
        request.Repeat = CheckBox2->isChecked();
        ApplyCodeChange(slot_, request, Progress());
        break;
    }
    case 4: {
        const QString path = Edit4->text();
        // Without an existing file the window closes with nothing imported.
        if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
            break;
        const int field = std::max(0, RadioGroup7->ItemIndex());
        const FieldImportResult result = ImportFieldValues(slot_, field, RadioGroup7->Items().value(field), path,
                                                           CheckBox1->isChecked(), Progress());
        ProgressBar1->setValue(100);
        // No summary when the import could not start; with errors, EditMemoFile follows the error
        // count.
        if (result.Started) {
            if (result.Errors == 0) {
                ShowNotice(QStringLiteral("Importazione terminata (agg %1/%2 letti %3)")
                               .arg(result.Updated)
                               .arg(result.Total)
                               .arg(result.Lines));
            } else {
                ReportError(QStringLiteral("Rilevati %1 errori").arg(result.Errors));
                EditMemoFile();
            }
        }
        ProgressBar1->setVisible(false);
        break;
    }
    case 5:
        ReplaceInDescriptions(slot_, Edit5->text(), Edit6->text(), CheckBox3->isChecked(), Progress());
        break;
    }
    // Every mode that did not return early closes the window, whether or not the change succeeded.
    accept();
}

void TForm41::RememberChoices()
{
    const auto groups = RememberedGroups();
    for (int i = 0; i < 5; ++i)
        BulkModification.RadioIndexes[i] = groups[i]->ItemIndex();
}

void BulkModifyArticles(int slot)
{
    // An invalid slot opens nothing.
    if (!ValidModifySlot(slot))
        return;
    TForm41 form(slot, QApplication::activeWindow());
    form.Prepare();
    DialogHook::ExecModal(&form);
    // Prepare allowed expressions; they are turned off once the window closes.
    AllowExpressions = false;
    // Choices are kept whether the window was applied or cancelled.
    form.RememberChoices();
}
