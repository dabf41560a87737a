/*
 * Reorders a price list's index nodes in memory by item number, code or description, or gives the
 * articles new numbers and codes in their present order, and runs the dialog that chooses between
 * the two. SortPriceList opens TForm4 modally for a list that has articles. Run either sorts with
 * SortIndexNodes and then writes and reloads the index with RewriteAndReloadIndex, or, once the
 * user confirms, calls RenumberArticles. A sort moves each node's content between nodes and leaves
 * the nodes and their links where they are. Renumbering patches an in-memory copy of the article
 * file and saves it together with the index, putting the old numbers back into the nodes when the
 * save is not made.
 */
#include "pricelist/pricelistsort.h"

#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "pricelist/articleindex.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A whole number's text (digits after a minus, no separators), cut to `limit` characters and
// written into the text's own storage.
void SetDigitsText(QString& text, int32_t value, int limit)
{
    char digits[16];
    // to_chars writes at most 11 characters for any int32_t ("-2147483648"), so the 16-byte buffer
    // never runs short. The count is then cut to limit, keeping the leading characters: 1234567
    // with a limit of 6 gives "123456".
    const int length = std::min<int>(int(std::to_chars(digits, digits + sizeof digits, value).ptr - digits), limit);
    text.resize(length);
    // Non-const data() detaches a shared string first, so the characters written here reach only
    // this string.
    QChar* out = text.data();
    for (int i = 0; i < length; ++i)
        out[i] = QLatin1Char(digits[i]);
}

// Sets the Qt object name and hands the same pointer back, so a widget can be created, named and
// stored in one expression.
template <typename T> T* NamedSortControl(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The fields of a node that mirror its index record: what moves when two nodes change places.
struct IndexContent
{
    int32_t ItemNumber;
    int32_t ArticleRecNo;
    QString ItemCode;
    uint8_t WorksBody, Category, SubCategory;
    QString Unit;
    std::array<double, 3> Prices;
    QString DescriptionStart;
};

// Each node's content is taken once, so it moves out rather than being copied.
IndexContent TakeContent(TArticleIndexNode& node)
{
    // The initializers follow IndexContent's field order. The three strings are left moved-from in
    // the node until PutContent fills it again.
    return {node.ItemNumber,      node.ArticleRecNo, std::move(node.ItemCode),
            node.WorksBody,       node.Category,     node.SubCategory,
            std::move(node.Unit), node.Prices,       std::move(node.DescriptionStart)};
}

// Writes only the mirrored fields, so any node field outside IndexContent, including the Next
// link, keeps its value through a sort.
void PutContent(TArticleIndexNode& node, IndexContent&& content)
{
    node.ItemNumber = content.ItemNumber;
    node.ArticleRecNo = content.ArticleRecNo;
    node.ItemCode = std::move(content.ItemCode);
    node.WorksBody = content.WorksBody;
    node.Category = content.Category;
    node.SubCategory = content.SubCategory;
    node.Unit = std::move(content.Unit);
    node.Prices = content.Prices;
    node.DescriptionStart = std::move(content.DescriptionStart);
}

struct SortEntry
{
    // Codes and descriptions as stored bytes, in one buffer for all: memcmp order is the 8-bit order.
    qsizetype at = 0;
    qsizetype length = 0;
    int32_t number = 0;
    // Index into the collected node vector. After sorting, entries[k].position names the node
    // whose content goes to the k-th node of the list.
    int position = 0;
};

} // namespace

void SortIndexNodes(int slot, PriceListSortKey key, bool alignRight, const SortProgress& progress)
{
    if (slot < 0 || slot >= PriceListSlotCount)
        return;
    // The vector holds the nodes in list order, so position i is the i-th node from Head.
    std::vector<TArticleIndexNode*> nodes;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        nodes.push_back(node);
    const int count = int(nodes.size());
    std::vector<SortEntry> entries(count);
    std::vector<char> texts;
    for (int i = 0; i < count; ++i) {
        SortEntry& entry = entries[i];
        entry.position = i;
        const auto addText = [&](const QString& text) {
            // Offsets rather than pointers are stored, since texts may reallocate as later entries
            // grow it, and data() is read only after the resize for the same reason. One byte is
            // reserved per UTF-16 unit of the text.
            entry.at = qsizetype(texts.size());
            entry.length = text.size();
            texts.resize(texts.size() + size_t(text.size()));
            EncodeCp1252(text, text.size(), texts.data() + entry.at);
        };
        // Only the chosen key's field is filled. The others stay zero and are never read by the
        // matching comparison.
        switch (key) {
        case SortByItemNumber:
            entry.number = nodes[i]->ItemNumber;
            break;
        case SortByItemCode:
            addText(alignRight ? SortableCode(nodes[i]->ItemCode) : nodes[i]->ItemCode);
            break;
        case SortByDescription:
            addText(nodes[i]->DescriptionStart);
            break;
        }
    }
    // stable_sort keeps nodes with equal keys in their list order.
    if (key == SortByItemNumber)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SortEntry& a, const SortEntry& b) { return a.number < b.number; });
    else
        std::stable_sort(entries.begin(), entries.end(), [&texts](const SortEntry& a, const SortEntry& b) {
            const auto common = size_t(std::min(a.length, b.length));
            // memcmp compares bytes as unsigned char, so bytes above 127 order after ASCII. It is
            // skipped for a zero length, since texts.data() may be null when every text is empty.
            const int order = common ? std::memcmp(texts.data() + a.at, texts.data() + b.at, common) : 0;
            // On an equal common prefix the shorter text comes first: "AB" against "ABC" has 2
            // equal bytes, then 2 < 3 puts "AB" first.
            return order != 0 ? order < 0 : a.length < b.length;
        });

    // Every node's content is taken before any is put back, because putting in place would
    // overwrite content that a later entry still has to move.
    std::vector<IndexContent> contents;
    contents.reserve(count);
    for (const SortEntry& entry : entries)
        contents.push_back(TakeContent(*nodes[entry.position]));
    for (int i = 0; i < count; ++i) {
        PutContent(*nodes[i], std::move(contents[i]));
        if (progress)
            progress(i + 1, count);
    }
    // Contents changed under their nodes, so the slot's article lookup is invalidated once the
    // last one is in place.
    InvalidateArticleLookup(slot);
}

bool RenumberArticles(int slot, const RenumberRequest& request, const SortProgress& progress)
{
    if (slot < 0 || slot >= PriceListSlotCount)
        return false;
    // Closing first lets the journal complete against a file no handle holds. Reopening then
    // yields the record count and path of the finished file.
    CloseArticleFile();
    // A change left in the journal reaches the records before they are read here.
    CompletePriceListJournal(slot);
    // When the file cannot be opened, the index is still rewritten and reloaded as it stands, and
    // false is returned.
    if (!OpenArticleFile(slot)) {
        RewriteAndReloadIndex(slot);
        return false;
    }
    const int size = ArticleFile.RecordCount();
    const QString path = ArticleFile.Path();
    // Closed again: the records are read whole through QFile and later replaced as a file, not
    // through the record handle.
    CloseArticleFile();

    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    // One check covers a failed open, a read error and a short file. The bytes must hold size
    // whole records, with the product taken in 64 bits.
    if (file.error() != QFileDevice::NoError || data.size() < qint64(size) * TArticleRecord::Size) {
        ReportError(QStringLiteral("Errore di lettura [") + QDir::toNativeSeparators(path) + QStringLiteral("]: ") +
                    file.errorString());
        RewriteAndReloadIndex(slot);
        return false;
    }
    file.close();

    // Numbers stay below 999999: a start that would pass it is lowered by what the file could
    // need. 64 bits, since the spin boxes have no limits.
    const int64_t span = int64_t(size) * request.Increment;
    // Example: 500 records, increment 10 and start 998000 give a span of 5000. Since 1003000
    // passes the limit, numbering starts at 994999 instead.
    int64_t current = request.Start + span > 999999 ? 999999 - span : request.Start;

    // What the nodes held, to give it back if the change cannot be saved: the old codes go one
    // after the other into one buffer, so that a whole list is renumbered without a text
    // allocated or freed per article.
    std::vector<int32_t> oldNumbers;
    // oldCodes holds every old code back to back. oldCodeEnds[i] is where the i-th node's code
    // ends, and that code starts where the previous one ends (0 for the first).
    std::vector<char16_t> oldCodes;
    std::vector<qsizetype> oldCodeEnds;
    int count = 0;
    for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        ++count;
    oldNumbers.reserve(count);
    oldCodeEnds.reserve(count);
    // The number and code fields lie side by side in the record.
    constexpr int fieldsAt = ArticleRecordOffsets::ItemNumber;
    constexpr int fieldsSize = ArticleRecordOffsets::Prices - fieldsAt;
    // The comparison below covers the bytes from the number up to the prices. That covers only
    // number and code when the 4-byte number is directly followed by the code.
    static_assert(ArticleRecordOffsets::ItemCode == fieldsAt + 4);
    bool changed = false;
    int done = 0;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        ++done;
        // Progress is given out of the record count, while done counts index nodes.
        if (progress)
            progress(done, size);
        const auto value = static_cast<int32_t>(
            std::clamp<int64_t>(current, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        oldNumbers.push_back(node->ItemNumber);
        oldCodes.insert(oldCodes.end(), node->ItemCode.utf16(), node->ItemCode.utf16() + node->ItemCode.size());
        oldCodeEnds.push_back(qsizetype(oldCodes.size()));
        if (request.Numeric)
            node->ItemNumber = value;
        if (request.Alphanumeric)
            SetDigitsText(node->ItemCode, value, ArticleRecordOffsets::ItemCodeChars);
        // Record 0 is the header; a node pointing there or past the end has no record to change.
        if (node->ArticleRecNo >= 1 && node->ArticleRecNo < size) {
            const int offset = node->ArticleRecNo * TArticleRecord::Size;
            char before[fieldsSize];
            // Snapshot of the record's number-and-code bytes before the writes, used to tell
            // whether this record really changed.
            std::memcpy(before, data.constData() + offset + fieldsAt, fieldsSize);
            PutInt32(data, offset + ArticleRecordOffsets::ItemNumber, node->ItemNumber);
            PutShortString(data, offset + ArticleRecordOffsets::ItemCode, ArticleRecordOffsets::ItemCodeChars,
                           node->ItemCode);
            changed = changed || std::memcmp(before, data.constData() + offset + fieldsAt, fieldsSize) != 0;
        }
        current += request.Increment;
    }
    if (!changed)
        return RewriteAndReloadIndex(slot);
    // The new numbers reach the records and the index in one change.
    const QString base = QFileInfo(PriceListBaseName[slot]).absoluteFilePath();
    QString error;
    // The article bytes patched above and the index bytes built from the renumbered nodes go out
    // as one change, with the outcome Saved, Pending or NotMade.
    const ListSaveResult saved = SavePriceListFilesTogether(
        PriceListSaveManifest(PriceListBaseName[slot]),
        {{path, QString(), data}, {PriceListFileName(QStringLiteral("k7y"), slot), QString(), IndexFileBytes(slot)}},
        error);
    if (saved == ListSaveResult::NotMade) {
        ReportError(QStringLiteral("Nuova numerazione non eseguita, articoli e indice restano quelli precedenti [") +
                    QDir::toNativeSeparators(base) + QStringLiteral("]: ") + error);
        // The index is still written, in its present order with the old numbers.
        size_t i = 0;
        for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next, ++i) {
            // Slice of the back-to-back buffer: codes "A1" and "B22" give "A1B22" with ends 2 and
            // 5, so the second node takes 3 units from offset 2. The walk relies on the list
            // having the same order and length as when the buffers were filled.
            const qsizetype from = i ? oldCodeEnds[i - 1] : 0;
            node->ItemNumber = oldNumbers[i];
            node->ItemCode = QString(reinterpret_cast<const QChar*>(oldCodes.data() + from), oldCodeEnds[i] - from);
        }
        RewriteAndReloadIndex(slot);
        return false;
    }
    // Set for both the Saved and the Pending outcome.
    IndexRewritten = true;
    // A pending save is reported and the index is still reloaded, but the function returns false.
    if (saved == ListSaveResult::Pending)
        ReportError(QStringLiteral("Nuova numerazione salvata; articoli e indice saranno completati alla prossima "
                                   "apertura della lista [") +
                    QDir::toNativeSeparators(base) + QStringLiteral("]: ") + error);
    LoadPriceListIndex(slot);
    return saved == ListSaveResult::Saved;
}

bool RewriteAndReloadIndex(int slot)
{
    // The reload runs whether or not the write succeeded. The return value reports only the write.
    const bool written = RewriteIndexFile(slot);
    LoadPriceListIndex(slot);
    return written;
}

// ---- The window ----

TForm4::TForm4(int slot, QWidget* parent) : QDialog(parent), slot_(slot)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Ordina Prezzario"));
    // Only the maximize button is removed from the window's default flags.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);

    RadioGroup1 = NamedSortControl(new RadioGroup(QStringLiteral("Ordinare per ..."), this), "RadioGroup1");
    RadioGroup1->SetItems({QStringLiteral("codice numerico"), QStringLiteral("codice alfanumerico"),
                           QStringLiteral("descrizione"), QStringLiteral("altro ...")});
    RadioGroup1->SetItemIndex(0);

    GroupBox1 = NamedSortControl(new QGroupBox(QStringLiteral(" Nuova numerazione codice articolo ..."), this), "GroupBox1");
    auto makeSpin = [this](const char* name) {
        auto* spin = NamedSortControl(new QSpinBox(GroupBox1), name);
        // The spin boxes accept any int. RenumberArticles computes in 64 bits and lowers the start
        // itself.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spin->setValue(1);
        return spin;
    };
    SpinEdit1 = makeSpin("SpinEdit1");
    SpinEdit2 = makeSpin("SpinEdit2");
    CheckBox1 = NamedSortControl(new QCheckBox(QStringLiteral("numerico"), GroupBox1), "CheckBox1");
    // The checkbox defaults match RenumberRequest's: numeric on, alphanumeric off.
    CheckBox1->setChecked(true);
    CheckBox2 = NamedSortControl(new QCheckBox(QStringLiteral("alfanumerico"), GroupBox1), "CheckBox2");
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(new QLabel(QStringLiteral("valore iniziale"), GroupBox1));
    startRow->addWidget(SpinEdit1);
    startRow->addWidget(new QLabel(QStringLiteral("incremento"), GroupBox1));
    startRow->addWidget(SpinEdit2);
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(CheckBox1);
    checkRow->addWidget(CheckBox2);
    groupLayout->addLayout(startRow);
    groupLayout->addLayout(checkRow);

    CheckBox3 = NamedSortControl(new QCheckBox(QStringLiteral("Allinea codice alfanumerico a destra"), this), "CheckBox3");

    Panel1 = NamedSortControl(new QWidget(this), "Panel1");
    Gauge1 = NamedSortControl(new QProgressBar(Panel1), "Gauge1");
    Label3 = NamedSortControl(new QLabel(Panel1), "Label3");
    auto* progressLayout = new QHBoxLayout(Panel1);
    progressLayout->addWidget(Gauge1, 1);
    progressLayout->addWidget(Label3);

    Panel1n = NamedSortControl(new GradientPanel(this), "Panel1n");
    BitBtn1n = MakeNamedButton(Panel1n, "BitBtn1n", QStringLiteral("Ordina"));
    BitBtn2n = MakeNamedButton(Panel1n, "BitBtn2n", QStringLiteral("&Annulla"));
    BitBtn3n = MakeNamedButton(Panel1n, "BitBtn3n", QStringLiteral("&Help"));
    auto* panelLayout = new QHBoxLayout(Panel1n);
    panelLayout->addStretch();
    panelLayout->addWidget(BitBtn1n);
    panelLayout->addWidget(BitBtn2n);
    panelLayout->addWidget(BitBtn3n);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(GroupBox1);
    layout->addWidget(CheckBox3);
    layout->addWidget(Panel1);
    layout->addWidget(Panel1n);

    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, &TForm4::UpdateForKey);
    connect(BitBtn1n, &QPushButton::clicked, this, &TForm4::Run);
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3n, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("elencoP\\ordina_ep.html")); });
    InstallInterfaceColours(this);
    CentreOnMainWindowWhenShown(this);
    // The progress row stays hidden until Run starts the work.
    Panel1->setVisible(false);
    // The signal is connected after SetItemIndex(0), so the first visibilities come from this
    // direct call.
    UpdateForKey();
}

void TForm4::UpdateForKey()
{
    const int key = RadioGroup1->ItemIndex();
    // Index 3, "altro ...", is not a PriceListSortKey. It stands for renumbering, which shows the
    // numbering group and relabels the button.
    GroupBox1->setVisible(key == 3);
    CheckBox3->setVisible(key == SortByItemCode);
    BitBtn1n->setText(key == 3 ? QStringLiteral("Nuova numerazione") : QStringLiteral("Ordina"));
}

void TForm4::ShowProgress(int count, int total)
{
    // Updates only on every hundredth of the total. For 250 items the step is 2 and only even
    // counts repaint, and below 200 items every count shows. When the total is not a multiple of
    // the step, the final count is not shown: 1055 ends at 1050.
    const int step = std::max(1, total / 100);
    if (count % step != 0)
        return;
    Gauge1->setRange(1, std::max(1, total));
    Gauge1->setValue(count);
    Label3->setText(QString::number(count) + QStringLiteral(" / ") + QString::number(total));
    // repaint() paints at once, since the work runs without returning to the event loop.
    repaint();
}

void TForm4::Run()
{
    Panel1->setVisible(true);
    const int key = RadioGroup1->ItemIndex();
    const auto progress = [this](int count, int total) { ShowProgress(count, total); };
    // Renumbering runs only after the user confirms the warning about losing links to associated
    // documents.
    if (key == 3) {
        RenumberRequest request;
        request.Start = SpinEdit1->value();
        request.Increment = SpinEdit2->value();
        request.Numeric = CheckBox1->isChecked();
        request.Alphanumeric = CheckBox2->isChecked();
        // Refused, the index is still written in its present order.
        if (AskYesNo(QString::fromUtf8("La nuova numerazione dell'elenco prezzi può comportare la perdita del "
                                       "collegamento agli articoli degli elaborati ad esso associati. "
                                       "Confermi numerazione?")))
            RenumberArticles(slot_, request, progress);
        else
            RewriteAndReloadIndex(slot_);
    } else {
        // With no item selected (-1), nothing is sorted and the index is only rewritten. Otherwise
        // the cast is 0 to 2, since 3 took the branch above.
        if (key >= 0)
            SortIndexNodes(slot_, PriceListSortKey(key), key == SortByItemCode && CheckBox3->isChecked(), progress);
        // The sort changed only memory. This call writes the new order to the index file and
        // reloads it.
        RewriteAndReloadIndex(slot_);
    }
    // The dialog closes whatever the work returned.
    accept();
}

void SortPriceList(int slot)
{
    if (slot < 0 || slot >= PriceListSlotCount)
        return;
    // An empty list gets a message instead of the dialog.
    if (!ArticleIndex[slot].Head) {
        ReportError(QStringLiteral("Elenco Prezzi senza articoli"));
        return;
    }
    // The form lives on the stack for the modal run, parented to the active window.
    TForm4 form(slot, QApplication::activeWindow());
    DialogHook::ExecModal(&form);
}
