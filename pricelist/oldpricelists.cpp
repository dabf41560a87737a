#include "pricelist/oldpricelists.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Every file of a list that an import writes or replaces.
constexpr const char* ImportedListFileKinds[] = {"k7y", "e7p", "d7s", "d7t", "cat", "tvw"};

QString FindFile(const QString& folder, const QString& name);

// The files of one list, read or built in memory and saved into the destination as one change,
// so that a failure or a kill leaves there the old list or the new one, never a mixture.
class ListFilesTogether
{
public:
    explicit ListFilesTogether(const QString& manifestPath) : manifest_(manifestPath) {}

    bool Copy(const QString& source, const QString& target)
    {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        Write(target, std::move(data));
        return true;
    }
    void Write(const QString& target, QByteArray data) { files_.push_back({target, QString(), std::move(data)}); }
    // A target that already is the source's file (the list imported into its own folder, a link)
    // holds what the import brings: it stays as it is.
    void Keep(const QString& target) { kept_.push_back(target); }

    // The list replaced keeps nothing of its own beside the new one: its categories or search
    // groups would describe other articles.
    ListSaveResult Commit(const QString& destinationFolder, const QString& name, QString& error)
    {
        std::vector<QString> removed;
        for (const char* extension : ImportedListFileKinds) {
            const QString file = FindFile(destinationFolder, name + QLatin1Char('.') + QLatin1String(extension));
            if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
                continue;
            const QString fileName = QFileInfo(file).fileName();
            const auto isThisFile = [&fileName](const QString& path) {
                return QFileInfo(path).fileName().compare(fileName, Qt::CaseInsensitive) == 0;
            };
            const bool written = std::any_of(files_.begin(), files_.end(),
                                             [&](const FileSavedTogether& staged) { return isThisFile(staged.Path); });
            if (!written && std::none_of(kept_.begin(), kept_.end(), isThisFile))
                removed.push_back(file);
        }
        return SavePriceListFilesTogether(manifest_, std::move(files_), error, removed);
    }

private:
    QString manifest_;
    std::vector<FileSavedTogether> files_;
    std::vector<QString> kept_;
};

// The file of that name in the folder, found without regard to case.
QString FindFile(const QString& folder, const QString& name)
{
    return ResolveCaseInsensitive(CombinePath(folder, name));
}

bool IsFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool ReportListError(const QString& name, const QString& reason)
{
    ReportError(QStringLiteral("E.P. \"%1\" non importato.\n%2").arg(name, reason));
    return false;
}

QString OpenError(const QString& path)
{
    return QStringLiteral("Nell'apertura del file: ") + path;
}

QString DamagedError(const QString& path)
{
    return QStringLiteral("File danneggiato: ") + path;
}

QString WriteError(const QString& path)
{
    return QStringLiteral("Nella scrittura del file: ") + path;
}

// Saves the list's files together, telling how it went. A list open in a slot shows the new
// articles at once: its index in memory is the replaced list's, and a later save from it (a sort,
// a renumbering, a table edit) would write those stale records over the new ones.
bool CommitList(ListFilesTogether& files, const QString& destinationFolder, const QString& name)
{
    QString error;
    const ListSaveResult saved = files.Commit(destinationFolder, name, error);
    if (saved != ListSaveResult::NotMade) {
        const QString base = CombinePath(destinationFolder, name);
        for (int slot = 0; slot < PriceListSlotCount; ++slot)
            if (IsSamePriceListBase(PriceListBaseName[slot], base)) {
                LoadPriceListIndex(slot);
                IndexRewritten = true;
            }
    }
    switch (saved) {
    case ListSaveResult::Saved:
        return true;
    case ListSaveResult::Pending:
        ReportError(QStringLiteral("E.P. \"%1\" importato: i suoi file saranno completati alla prossima apertura.\n%2")
                        .arg(name, error));
        return true;
    case ListSaveResult::NotMade:
        break;
    }
    return ReportListError(name, QStringLiteral("Nella scrittura del file: ") + error);
}

// Whole records, with a header record: anything else is a damaged record file.
bool HasWholeRecords(const QString& path, int recordSize)
{
    const qint64 size = QFileInfo(path).size();
    return size >= recordSize && size % recordSize == 0;
}

} // namespace

TArticleIndexRecord6 ArticleIndexRecord6FromBytes(const QByteArray& record)
{
    namespace O = ArticleIndexRecord6Offsets;
    TArticleIndexRecord6 r;
    r.ItemNumber = GetInt32(record, O::ItemNumber);
    r.ArticleRecNo = GetInt32(record, O::ArticleRecNo);
    r.ItemCode = GetShortString(record, O::ItemCode, O::ItemCodeChars);
    r.DescriptionStart = GetShortString(record, O::DescriptionStart, O::DescriptionStartChars);
    r.WorksBody = GetUInt8(record, O::WorksBody);
    r.Category = GetUInt8(record, O::Category);
    r.SubCategory = GetUInt8(record, O::SubCategory);
    return r;
}

bool ConvertPriceList6(const QString& sourceFolder, const QString& destinationFolder, const QString& name)
{
    const QString k6y = FindFile(sourceFolder, name + QStringLiteral(".k6y"));
    if (!IsFile(k6y))
        return false;
    const QString e6p = FindFile(sourceFolder, name + QStringLiteral(".e6p"));
    const QString k7y = FindFile(destinationFolder, name + QStringLiteral(".k7y"));
    const QString e7p = FindFile(destinationFolder, name + QStringLiteral(".e7p"));

    PriceListRecordFile index6(TArticleIndexRecord6::Size);
    PriceListRecordFile articles6(TArticleRecord::Size);
    if (!index6.Open(k6y, true))
        return ReportListError(name, OpenError(k6y));
    if (!articles6.Open(e6p, true))
        return ReportListError(name, OpenError(e6p));
    if (!HasWholeRecords(k6y, TArticleIndexRecord6::Size))
        return ReportListError(name, DamagedError(k6y));
    if (QFileInfo(e6p).size() % TArticleRecord::Size != 0)
        return ReportListError(name, DamagedError(e6p));

    ListFilesTogether staged(FindFile(destinationFolder, name + QStringLiteral(".c7m")));
    // The description pieces, the parameters and the categories travel unchanged; a missing one
    // is left out.
    const struct
    {
        const char* from;
        const char* to;
    } copies[] = {{"d6s", "d7s"}, {"d6t", "d7t"}, {"cat", "cat"}};
    for (const auto& copy : copies) {
        const QString from = FindFile(sourceFolder, name + QLatin1Char('.') + QLatin1String(copy.from));
        if (!IsFile(from))
            continue;
        const QString to = FindFile(destinationFolder, name + QLatin1Char('.') + QLatin1String(copy.to));
        if (IsSameFile(from, to)) {
            staged.Keep(to);
            continue;
        }
        if (!staged.Copy(from, to))
            return ReportListError(name, WriteError(to));
    }
    // The articles keep their layout, so the record numbers of the index stay valid.
    if (!staged.Copy(e6p, e7p))
        return ReportListError(name, WriteError(e7p));

    const int articleCount = articles6.RecordCount();
    const int recordCount = index6.RecordCount();
    QByteArray converted;
    converted.reserve(qint64(recordCount) * ArticleIndexRecordOffsets::Size);
    QByteArray record;
    QByteArray articleBytes;
    for (int n = 0; n < recordCount; ++n) {
        if (!index6.ReadRecord(n, record))
            return ReportListError(name, DamagedError(k6y));
        const TArticleIndexRecord6 old = ArticleIndexRecord6FromBytes(record);
        TArticleRecord article;
        if (old.ArticleRecNo >= 1 && old.ArticleRecNo < articleCount) {
            if (!articles6.ReadRecord(old.ArticleRecNo, articleBytes))
                return ReportListError(name, DamagedError(e6p));
            ArticleRecordFromBytes(articleBytes, article);
        }
        TArticleIndexNode node;
        node.ItemNumber = old.ItemNumber;
        node.ArticleRecNo = old.ArticleRecNo;
        node.ItemCode = old.ItemCode;
        node.WorksBody = old.WorksBody;
        node.Category = old.Category;
        node.SubCategory = old.SubCategory;
        node.Unit = article.Unit;
        node.Prices = article.Prices;
        node.DescriptionStart = old.DescriptionStart;
        converted += IndexRecordBytes(node);
    }
    staged.Write(k7y, std::move(converted));
    return CommitList(staged, destinationFolder, name);
}

bool CopyPriceList7(const QString& sourceFolder, const QString& destinationFolder, const QString& name)
{
    const QString k7y = FindFile(sourceFolder, name + QStringLiteral(".k7y"));
    if (!IsFile(k7y))
        return false;
    ListFilesTogether staged(FindFile(destinationFolder, name + QStringLiteral(".c7m")));
    static const char* const extensions[] = {"d7s", "d7t", "cat", "tvw", "e7p", "k7y"};
    for (const char* extension : extensions) {
        const QString from = FindFile(sourceFolder, name + QLatin1Char('.') + QLatin1String(extension));
        if (!IsFile(from))
            continue;
        // Under its own name, which the destination's file of that name, whatever its case, gives way to.
        const QString to = FindFile(destinationFolder, QFileInfo(from).fileName());
        if (IsSameFile(from, to))
            return false;
        if (!staged.Copy(from, to))
            return ReportListError(name, WriteError(to));
    }
    return CommitList(staged, destinationFolder, name);
}

bool ImportPriceListOfVersion(int version, const QString& sourceFolder, const QString& destinationFolder,
                              const QString& name)
{
    return version == 6 ? ConvertPriceList6(sourceFolder, destinationFolder, name)
                        : CopyPriceList7(sourceFolder, destinationFolder, name);
}
