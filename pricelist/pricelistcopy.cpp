#include "pricelist/pricelistcopy.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/winfs.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

constexpr int SelectionLabelLimit = 50;

// The three record files of a copy's destination, opened as the slot files are: a missing file
// is created with its zeroed header record.
struct DestinationFiles
{
    PriceListRecordFile Descriptions{TDescriptionPiece::Size};
    PriceListRecordFile Articles{TArticleRecord::Size};
    PriceListRecordFile Index{ArticleIndexRecordOffsets::Size};

    static bool OpenOne(PriceListRecordFile& file, const QString& path)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            // An empty file gets its header first: no copied record may land on record 0.
            if (file.Open(path) && file.EnsureHeader()) {
                LastArchiveIoResult = 0;
                return true;
            }
            LastArchiveIoResult = QFileInfo::exists(path) ? 5 : 2;
            if (attempt == 0 && LastArchiveIoResult == 2) {
                QFile created(path);
                if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    created.write(QByteArray(file.RecordSize(), '\0'));
            }
        }
        ReportError(QStringLiteral("File articoli non trovato [") + QFileInfo(path).absoluteFilePath() +
                    QStringLiteral("]"));
        return false;
    }

    bool Open(const QString& base)
    {
        const auto path = [&base](const char* ext) { return ChangeExtension(base, QString::fromLatin1(ext)); };
        // A change the destination has pending comes first: finished later, it would put its older
        // files over the articles appended here.
        QString error;
        if (!CompletePendingChangeBeforeSaving(path("e7p"), &error)) {
            ReportError(
                QStringLiteral("Articoli non copiati nell'elenco [%1]: %2").arg(QDir::toNativeSeparators(base), error));
            return false;
        }
        if (!OpenOne(Descriptions, path("d7s")))
            return false;
        if (!OpenOne(Articles, path("e7p"))) {
            Descriptions.Close();
            return false;
        }
        if (!OpenOne(Index, path("k7y"))) {
            Articles.Close();
            Descriptions.Close();
            return false;
        }
        return true;
    }

    void Close()
    {
        Descriptions.Close();
        Articles.Close();
        Index.Close();
    }
};

void ReportWriteError(const PriceListRecordFile& file)
{
    ReportError(QStringLiteral("Errore di lettura/scrittura nel file [%1]: %2")
                    .arg(QDir::toNativeSeparators(file.Path()), file.ErrorText()));
}

// Appends a chain at the end of the file, each piece pointing at the next one written.
bool AppendChain(PriceListRecordFile& file, const TDescriptionPieceNode* first, int kind, int32_t& firstRecord)
{
    firstRecord = NoValue;
    int number = file.RecordCount();
    for (const TDescriptionPieceNode* node = first; node; node = node->Next, ++number) {
        TDescriptionPiece piece;
        piece.LineEnd = node->LineEnd;
        piece.Kind = static_cast<uint8_t>(kind);
        piece.Text = node->Text;
        piece.Next = node->Next ? number + 1 : NoValue;
        if (!file.WriteRecord(number, DescriptionPieceBytes(piece))) {
            ReportWriteError(file);
            return false;
        }
        if (firstRecord == NoValue)
            firstRecord = number;
    }
    return true;
}

bool AppendArticleToDestination(DestinationFiles& destination)
{
    CurrentArticle.ShortDescHead = NoValue;
    CurrentArticle.FullDescHead = NoValue;
    TArticleIndexNode node;
    FillIndexNode(node, CurrentArticle);
    node.ArticleRecNo = NoValue;
    int32_t shortHead = NoValue;
    int32_t fullHead = NoValue;
    if (!AppendChain(destination.Descriptions, CurrentArticle.ShortHead, 1, shortHead) ||
        !AppendChain(destination.Descriptions, CurrentArticle.FullHead, 0, fullHead))
        return false;
    CurrentArticle.ShortDescHead = shortHead;
    CurrentArticle.FullDescHead = fullHead;
    const int articleNumber = destination.Articles.RecordCount();
    if (!destination.Articles.WriteRecord(articleNumber, ArticleRecordBytes(CurrentArticle))) {
        ReportWriteError(destination.Articles);
        return false;
    }
    node.ArticleRecNo = articleNumber;
    // Last, so the index never points at an article that is not whole.
    if (!destination.Index.WriteRecord(destination.Index.RecordCount(), IndexRecordBytes(node))) {
        ReportWriteError(destination.Index);
        return false;
    }
    IndexRewritten = true;
    return true;
}

// Banker's rounding of done / total x 100.
int ProgressPercent(int done, int total)
{
    return total > 0 ? int(std::nearbyint(100.0 * done / total)) : 100;
}

// The kinds of file a price list is made of.
constexpr const char* ListKinds[] = {"k7y", "e7p", "d7s", "d7t", "cat"};

} // namespace

bool ChoosePriceListFile(const QString& title, QString& path)
{
    FileDialogSettings dialog;
    dialog.FileName = SafeDialogFileName(path);
    PrepareOpenDialog(dialog, FileFolderOrProgramFolder(PriceListBaseName[ActivePriceListSlot]));
    dialog.Title = title.isEmpty() ? QStringLiteral("Elenco prezzi da aprire") : title;
    dialog.Filter = QStringLiteral("Elenco prezzi|*.e7p");
    dialog.AllowNewFile = true;
    if (!ExecuteOpenDialog(dialog))
        return false;
    // A list's files take its name up to the last dot: beyond its own kinds of file, a dot in the
    // name would make it another list's ("Prezzi.2024" would be "Prezzi").
    const QString chosen = RemoveOwnExtension(dialog.FileName, QStringLiteral("e7p"));
    const QString extension = GetExtension(chosen);
    const auto isListKind = [&extension](const char* kind) {
        return extension.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
    };
    if (!extension.isEmpty() && std::none_of(std::begin(ListKinds), std::end(ListKinds), isListKind)) {
        ReportError(QStringLiteral("Nome di elenco prezzi non valido: \"%1\". Un elenco prende il nome fino "
                                   "all'ultimo punto e sarebbe \"%2\": scegliere un nome senza punti (per esempio "
                                   "\"%3\").")
                        .arg(FileNameOfPath(chosen), FileNameOfPath(RemoveExtension(chosen)),
                             FileNameOfPath(chosen).replace(QLatin1Char('.'), QLatin1Char('_'))));
        return false;
    }
    path = RemoveExtension(chosen);
    return true;
}

void CopyTextFileLineByLine(const QString& source, const QString& destination)
{
    CopyTextFile(source, destination);
}

QString SelectionLabelText(const TArticleIndexNode* first, bool& selectionMade)
{
    selectionMade = false;
    QString text;
    const TArticleIndexNode* node = first;
    for (; node && text.size() < SelectionLabelLimit; node = node->Next) {
        if (!node->Selected)
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(" - ");
        text += ArticleNumberText(node->ItemNumber);
        selectionMade = true;
    }
    if (node && !text.isEmpty())
        text += QStringLiteral(" ...");
    return text;
}

CopyArticleResult CopySelectedArticles(const QString& source, const QString& destination,
                                       const CopyArticleOptions& options, int& nextNumber,
                                       const std::function<void(int percent)>& progress)
{
    CopyArticleResult result;
    constexpr int slot = ActivePriceListSlot;
    const bool duplicate = IsSamePriceListBase(source, destination);
    // The selection lives in the slot's index: it names records of the source only when the
    // slot holds the source. A copy into another list only reads the source.
    if (!IsSamePriceListBase(PriceListBaseName[slot], source) ||
        !(duplicate ? OpenPriceListFiles(slot) : OpenArticleFilesToRead(slot)))
        return result;
    DestinationFiles files;
    if (!duplicate && !files.Open(destination)) {
        ClosePriceListFiles();
        return result;
    }
    result.Started = true;
    result.Selected = CountSelectedNodes(ArticleIndex[slot].Head);

    // Nodes appended while duplicating carry no Selected flag, so the walk passes over them.
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        if (!node->Selected)
            continue;
        CurrentArticleNode[slot] = node;
        if (!LoadArticle(node->ArticleRecNo)) {
            result.Failed = true;
            break;
        }
        if (options.Numeric)
            CurrentArticle.ItemNumber = nextNumber;
        if (options.Alphanumeric)
            CurrentArticle.ItemCode = ArticleNumberText(nextNumber).left(24);
        if (options.ShortDescription)
            BuildShortDescription();
        ++nextNumber;
        bool written = false;
        if (duplicate) {
            CurrentArticle.ShortDescHead = NoValue;
            CurrentArticle.FullDescHead = NoValue;
            CurrentArticleNode[slot] = nullptr;
            written = SaveCurrentArticle(CurrentArticleNode[slot], slot);
        } else {
            written = AppendArticleToDestination(files);
        }
        if (!written) {
            result.Failed = true;
            break;
        }
        ++result.Copied;
        if (progress)
            progress(ProgressPercent(result.Copied, result.Selected));
    }
    if (!duplicate)
        files.Close();
    ClosePriceListFiles();

    if (!duplicate) {
        const QString destinationCategories = ChangeExtension(destination, QStringLiteral("cat"));
        // A link standing there (one to nothing included) is never written through.
        if (!QFileInfo::exists(destinationCategories) && ListFileRefusal(destinationCategories).isEmpty())
            CopyTextFileLineByLine(ChangeExtension(source, QStringLiteral("cat")), destinationCategories);
    }
    return result;
}

void DeletePriceList()
{
    QString path;
    if (!ChoosePriceListFile(QStringLiteral("El. prezzi da *** CANCELLARE ***"), path))
        return;
    // The question names the list the files are, whatever the case the name was typed in. Any file
    // the deletion removes makes the list: one killed part-way leaves only some of them, which the
    // next deletion must still find and remove.
    QString found;
    for (const char* extension : {"e7p", "k7y", "d7s", "d7t", "c7m", "j7p"}) {
        const QString file = PriceListFilePath(path, QString::fromLatin1(extension));
        if (QFileInfo(file).isFile()) {
            found = RemoveExtension(file);
            break;
        }
    }
    if (found.isEmpty()) {
        ReportError(QStringLiteral("Elenco prezzi non trovato: ") + QDir::toNativeSeparators(path));
        return;
    }
    path = found;
    if (!AskYesNo(QStringLiteral("La cancellazione dell'elenco prezzi \"") + path.left(50) + QStringLiteral("\" ") +
                  QStringLiteral("comporta l'annullamento di di tutti gli articoli degli ") +
                  QStringLiteral("elaborati ad esso associati. Confermi cancellazione?")))
        return;
    // Which slots hold the list is told by its files, so it is asked while they are there.
    bool heldBy[PriceListSlotCount];
    for (int slot = 0; slot < PriceListSlotCount; ++slot)
        heldBy[slot] = IsSamePriceListBase(PriceListBaseName[slot], path);
    const QString fallback = DefaultPriceListBase();
    const bool fallbackIsDeleted = IsSamePriceListBase(fallback, path);
    // The list's pending change goes first: left behind, it would be finished into a new list
    // made later under the same name.
    QStringList files = {PriceListSaveManifest(path), PriceListFilePath(path, QStringLiteral("j7p"))};
    for (const char* extension : {"k7y", "e7p", "d7s", "d7t"})
        files.append(PriceListFilePath(path, QString::fromLatin1(extension)));
    ClosePriceListFiles();
    QStringList left;
    for (const QString& file : files)
        if (QFileInfo::exists(file) && !QFile::remove(file))
            left.append(QDir::toNativeSeparators(file));
    if (!left.isEmpty())
        ReportError(QStringLiteral("File non cancellati: ") + left.join(QStringLiteral(", ")));
    // An open slot on the deleted list must not keep pointing at its records, and the deleted list
    // is active no more: a new document would take it and make it again, empty.
    for (int slot = 0; slot < PriceListSlotCount; ++slot) {
        if (!heldBy[slot])
            continue;
        if (slot == ActivePriceListSlot && !fallbackIsDeleted)
            OpenPriceList(fallback, slot);
        else
            LoadPriceListIndex(slot);
    }
}
