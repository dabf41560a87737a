#include "documents/documentconversion.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/settings.h"
#include "documents/bookeditor.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "documents/measurementlines.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"

#include <QPair>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

struct PendingUpdate
{
    MeasurementLine* line;
    MeasurementLineFields fields;
};

bool FieldsDiffer(const MeasurementLineFields& a, const MeasurementLineFields& b)
{
    return a.UnitPrice != b.UnitPrice || a.CategoryCode != b.CategoryCode || a.ItemNumber != b.ItemNumber ||
           a.ItemCode != b.ItemCode || a.LabourPercent != b.LabourPercent || a.SafetyPercent != b.SafetyPercent;
}

} // namespace

bool ConvertDocument(LineDocument& from, LineDocument& to, const QString& source, const QString& typedTarget)
{
    // Each folder the change looks into is listed once.
    const FolderListingScope listing;
    // A name of a job there in another letter case is that job's: "Crea Computo" of the book reached
    // as "LAVORO" beside Lavoro.L6d writes Lavoro.c6d.
    const QString target = JobDocumentPath(typedTarget);
    bool listAsked = false;
    const std::optional<QString> list = ConfirmListOfNewName(target, to.isBill, source, false, QString(), &listAsked);
    if (!list)
        return false;
    // Whole lists, and none that a change left pending at the target later puts its own over: when
    // such a change cannot be finished nothing is written. Nothing else there goes: the summary,
    // works data, staff list and fortnightly lists of the name are the job's, and the new document
    // reads them as they are.
    const std::optional<std::vector<CompanionCopy>> listCopies = PriceListCopies(*list, target);
    if (!listCopies || (!listAsked && !ConfirmFilesReplacedByConversion(source, target, to.isBill, *listCopies)))
        return false;
    from.path = source;
    LoadDocumentLines(from, true);
    // The target prices its lines from the column the source used.
    const int priceColumn = from.priceColumn;
    FreeLineList(to.lines.Head, to.lines.Tail);
    const QString formerPath = to.path;
    const QString formerList = to.priceListPath;
    const int formerColumn = to.priceColumn;
    to.path = target;
    to.priceListPath = from.priceListPath;
    to.lines = from.lines;
    from.lines = MeasurementLineList();
    to.priceColumn = priceColumn;
    // The lines and the list are one change: a kill leaves the target all old or all new.
    const bool saved = SaveWithCompanions(target, *listCopies, {LinesSavedTogether(to)});
    FreeLineList(to.lines.Head, to.lines.Tail);
    if (!saved) {
        // Nothing was made: the target does not become the current document of its kind.
        to.path = formerPath;
        to.priceListPath = formerList;
        to.priceColumn = formerColumn;
    }
    return saved;
}

bool NeedsArticleData(const UpdateFromPriceListOptions& options)
{
    return options.PriceColumn >= 0 || options.WorksBody || options.Category || options.SubCategory ||
           options.LabourPercent || options.SafetyPercent;
}

int UpdateFindMode(const UpdateFromPriceListOptions& options)
{
    if (options.NumericCode)
        return FindByCode;
    if (options.AlphaCode)
        return FindByNumber;
    return FindByBoth;
}

UpdateFromPriceListResult UpdateDocumentFromPriceList(LineDocument& doc, int slot,
                                                      const UpdateFromPriceListOptions& options,
                                                      const std::function<void(int)>& progress)
{
    UpdateFromPriceListResult result;
    const bool isBill = doc.isBill;
    LoadDocumentLines(doc, true);
    MeasurementLineList& lines = doc.lines;
    result.Lines = CountLines(lines.Tail);
    for (MeasurementLine* line = lines.Head; line; line = line->Next)
        line->Selected = 1;
    const int mode = UpdateFindMode(options);
    const bool articleData = NeedsArticleData(options);
    int shown = 0;
    auto step = [&](int done) {
        const int percent = result.Lines > 0 ? done * 100 / result.Lines : 100;
        if (progress && percent - shown > 3) {
            shown = percent;
            progress(percent);
        }
    };

    if (options.Lines) {
        if (articleData)
            OpenArticleFilesForLookup(slot);
        std::vector<PendingUpdate> updates;
        std::vector<int> registerLines; // 1-based places of the lines printed in the register
        int done = 0;
        for (MeasurementLine* line = lines.Head; line; line = line->Next) {
            step(++done);
            if (!FindArticle(line->ItemCode, line->ItemNumber, mode, slot))
                continue;
            ++result.Found;
            const TArticleIndexNode* node = CurrentArticleNode[slot];
            if (articleData)
                ReadArticleRecord(node->ArticleRecNo);
            MeasurementLineFields fields = *line;
            if (options.PriceColumn >= 0 && options.PriceColumn < 3)
                fields.UnitPrice = CurrentArticle.Prices[std::size_t(options.PriceColumn)];
            const int code = int(line->CategoryCode);
            const int article = CurrentArticle.CategoryCode;
            fields.CategoryCode =
                uint32_t(PackCategoryCode(options.WorksBody ? WorksBodyOf(article) : WorksBodyOf(code),
                                          options.Category ? CategoryOf(article) : CategoryOf(code),
                                          options.SubCategory ? SubCategoryOf(article) : SubCategoryOf(code)));
            if (options.NumericCode)
                fields.ItemNumber = node->ItemNumber;
            if (options.AlphaCode)
                fields.ItemCode = node->ItemCode;
            if (options.LabourPercent)
                fields.LabourPercent = CurrentArticle.LabourPercent;
            if (options.SafetyPercent)
                fields.SafetyPercent = CurrentArticle.SafetyPercent;
            if (!FieldsDiffer(fields, *line))
                continue;
            if (!isBill && line->RegisterRow != 0)
                registerLines.push_back(done);
            updates.push_back({line, fields});
        }
        if (articleData)
            CloseArticleFiles();
        // A book's lines already in the register change only with the user's consent, asked once
        // as the editor asks it for a command over several rows.
        RegisterLock lock;
        const bool registerAllowed = lock.ConfirmLockedRows(registerLines);
        for (PendingUpdate& update : updates) {
            if (!registerAllowed && !isBill && update.line->RegisterRow != 0) {
                ++result.KeptInRegister;
                continue;
            }
            static_cast<MeasurementLineFields&>(*update.line) = update.fields;
            ++result.Changed;
        }
        // The document uses the price refreshed; its header records it with this save.
        if (options.PriceColumn >= 0 && options.PriceColumn < 3)
            SetDocumentPriceColumn(doc, options.PriceColumn);
        if (result.Found > 0)
            result.Saved = SaveDocumentLines(doc);
    }

    if (options.DocumentList) {
        shown = 0;
        // Each article once: the first of the lines that name it.
        QSet<QPair<int, QString>> seen;
        for (MeasurementLine* line = lines.Head; line; line = line->Next) {
            const QPair<int, QString> key(line->ItemNumber, line->ItemCode);
            line->Selected = seen.contains(key) ? 0 : 1;
            seen.insert(key);
        }
        // Every article the selected lines name, rewritten as the active list holds it or added,
        // as one change.
        std::vector<ArticleKeys> keys;
        for (const MeasurementLine* line = lines.Head; line; line = line->Next)
            if (line->Selected)
                keys.push_back({line->ItemNumber, line->ItemCode});
        UpdateArticlesInDocumentList(keys, mode, [&](int done, int total) {
            const int percent = done * 100 / std::max(total, 1);
            if (progress && percent - shown > 3) {
                shown = percent;
                progress(percent);
            }
        });
    }
    if (progress)
        progress(100);
    return result;
}
