// Opening a 10,000-line bill in the line editor against a list of 50,000 articles: the lines
// read, every row's article looked up, the grid filled and every row recomputed with the sums,
// the grid turned back into lines and saved. Next to it the same file only read and written
// again; the counter "ratio" is the editor's time over that. The same for a measurement book of
// 10,000 dated lines, a third of them printed in the register.
// Then the bill editor's window on a bill of 10,000 lines shaped as a real one: its opening, the
// copy of every row to the row clipboard and the paste of them back over themselves, each in
// processor time up to the grid painted after it (see EditorBill).
#include "benchmain.h"
#include "generatedpricelist.h"
#include "regionallist.h"

#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/settings.h"
#include "documents/billeditorwindow.h"
#include "documents/bookeditor.h"
#include "documents/currentdocuments.h"
#include "documents/documentdialogs.h"
#include "documents/documentstate.h"
#include "documents/lineeditor.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"
#include "pricelist/pricelistfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int LineCount = 10000;

GeneratedList& List()
{
    static GeneratedList list;
    return list;
}

QString WriteDocument(const QString& name, bool isBill)
{
    const QString file = List().dir.filePath(name);
    MeasurementLineList lines;
    for (int i = 0; i < LineCount; ++i) {
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = (i * 7919) % GeneratedArticleCount() + 1;
        line.ItemCode =
            QStringLiteral("%1.%2").arg(line.ItemNumber / 100, 3, 10, QLatin1Char('0')).arg(line.ItemNumber % 100);
        SetLineComment(line, QStringLiteral("Misura della riga %1 con un commento di media lunghezza").arg(i));
        SetLineNumberFormula(line, QStringLiteral("2"));
        SetLineLengthFormula(line, QStringLiteral("1,5+%1").arg(i % 10));
        line.Parts = 2;
        line.Length = 1.5 + i % 10;
        line.UnitPrice = 12.34 + i % 7;
        line.LabourPercent = 25;
        line.SafetyPercent = 2.5f;
        if (!isBill) {
            line.MeasureDate = {uint16_t(1 + i % 28), uint16_t(1 + i / 28 % 12), 2024};
            line.RegisterDate = line.MeasureDate;
            line.BookNumber = 1;
            line.BookPage = 1 + i / 40;
            line.RegisterRow = i % 3 == 0 ? i + 1 : 0;
        }
    }
    const LineDocument& doc = isBill ? CurrentBillDocument() : CurrentBookDocument();
    WriteLineFile(file, lines.Head, 0, doc.priceCode, doc.amountCode, doc.quantityCode, true, List().base);
    FreeLineList(lines.Head, lines.Tail);
    return file;
}

QString BillPath()
{
    static const QString path = WriteDocument(QStringLiteral("computo.c6d"), true);
    return path;
}

QString BookPath()
{
    static const QString path = WriteDocument(QStringLiteral("libretto.L6d"), false);
    return path;
}

template <typename Work> double Seconds(Work work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void ReadAndWrite(const QString& path)
{
    MeasurementLineList lines;
    int column = 0, price = 0, amount = 0, quantity = 0;
    QString priceList;
    bool safety = false;
    ReadLineFile(path, lines.Head, lines.Tail, column, price, amount, quantity, priceList, safety, true);
    WriteLineFile(path, lines.Head, column, price, amount, quantity, safety, priceList);
    FreeLineList(lines.Head, lines.Tail);
}

void OpenComputeAndSave(const LineDocumentKind& kind, const QString& path)
{
    MeasurementLineList lines;
    int column = 0, price = 0, amount = 0, quantity = 0;
    QString priceList;
    bool safety = false;
    ReadLineFile(path, lines.Head, lines.Tail, column, price, amount, quantity, priceList, safety, kind.IsBill);
    GridData grid;
    const CodeColumns codes = CodeColumnsFor(kind, 0);
    const LineRounding rounding{quantity, price, amount, safety};
    FillLineGrid(grid, kind, codes, rounding, lines, 0);
    for (int r = 1; r <= LineCount; ++r) {
        if (kind.IsBill) {
            LookUpBillArticle(grid.Cells(codes.Numeric, r).toInt(), grid.Cells(codes.Alpha, r));
            grid.SetCells(1, r, BillArticleCache.ItemCode);
        } else {
            LookUpBookArticle(grid.Cells(codes.Numeric, r).toInt(), grid.Cells(codes.Alpha, r));
            grid.SetCells(1, r, BookArticleCache.ItemCode);
        }
    }
    RowComputation rows(grid, kind, codes, rounding);
    for (int r = 1; r <= LineCount; ++r)
        rows.ComputeRow(r, false, 0);
    benchmark::DoNotOptimize(rows.ComputeTotals(1));
    RebuildLinesFromGrid(grid, kind, codes, rounding, lines, false, 1);
    WriteLineFile(path, lines.Head, column, price, amount, quantity, safety, priceList);
    FreeLineList(lines.Head, lines.Tail);
}

// The editor's round on a document, timed once more against the plain read and write.
void EditAndCompare(benchmark::State& state, const LineDocumentKind& kind, const QString& path)
{
    const auto edit = [&] { OpenComputeAndSave(kind, path); };
    for (auto _ : state)
        edit();
    const double editor = Seconds(edit, 2);
    const double plain = Seconds([&] { ReadAndWrite(path); }, 2);
    state.counters["ratio"] = editor / plain;
}

void BM_OpenComputeAndSaveBill(benchmark::State& state)
{
    EditAndCompare(state, BillDocumentKind(), BillPath());
}
BENCHMARK(BM_OpenComputeAndSaveBill)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadAndWriteBill(benchmark::State& state)
{
    BillPath();
    for (auto _ : state)
        ReadAndWrite(BillPath());
}
BENCHMARK(BM_ReadAndWriteBill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenComputeAndSaveBook(benchmark::State& state)
{
    EditAndCompare(state, BookDocumentKind(), BookPath());
}
BENCHMARK(BM_OpenComputeAndSaveBook)->Unit(benchmark::kMillisecond)->Iterations(1);

// A sort by measurement date over the whole book (rewriting every date twice) and the register
// lock's watch over a command that empties every row, refused.
void BM_SortAndGuardBook(benchmark::State& state)
{
    MeasurementLineList lines;
    int column = 0, price = 0, amount = 0, quantity = 0;
    QString priceList;
    bool safety = false;
    ReadLineFile(BookPath(), lines.Head, lines.Tail, column, price, amount, quantity, priceList, safety, false);
    GridData grid;
    const CodeColumns codes = CodeColumnsFor(BookDocumentKind(), 0);
    FillLineGrid(grid, BookDocumentKind(), codes, {quantity, price, amount, safety}, lines, 0);
    FreeLineList(lines.Head, lines.Tail);
    for (auto _ : state) {
        SortLineRows(grid, BookDocumentKind(), codes, 2, true);
        SortLineRows(grid, BookDocumentKind(), codes, 9, true);
        RegisterLock lock;
        DialogHook::QueueAnswer(AnswerNo);
        benchmark::DoNotOptimize(ChangeRowsUnderRegisterLock(grid, BookDocumentKind(), lock, 1, LineCount,
                                                             [&] { grid.ClearRange(2, 1, 25, LineCount); }));
    }
}
BENCHMARK(BM_SortAndGuardBook)->Unit(benchmark::kMillisecond)->Iterations(1);

// The line editor's window on a bill shaped as a real one: 10,000 lines of about 2,000 articles
// of the regional-shaped list (regionallist.h), whose descriptions run from a few words to
// thousands of characters, one to nine lines an article, with comments and factors as typed.
// The bill's own list holds the articles it took, as the program leaves it; the regional list is
// the active one, open in its slot as the program opens the last run's list at start. Each
// figure is the processor time from the command to the grid painted after it (the window as the
// program shows it, its events processed): the opening (the bill chosen, the window shown), the
// copy of every row to the row clipboard ("Copia in appunti da .. a", "Tutte") and the paste of
// them into the emptied rows from the first one ("Incolla da appunti"). Five runs of each; the goals
// are opening <= 300 ms, paste <= 250 ms, copy <= 100 ms.
struct EditorBill
{
    RegionalList active;
    std::unique_ptr<RegionalList> own;
    QString path; // without extension, the own list's base name

    EditorBill()
    {
        std::mt19937 random(2024);
        std::uniform_int_distribution<int> article(1, RegionalArticleCount);
        std::uniform_int_distribution<int> linesOfArticle(1, 9);
        const char* const places[] = {"Piano terra - vano scala", "Primo piano - camera 2", "Copertura lato nord",
                                      "Fondazioni plinto P4",     "Muro di confine",        "Bagno piano primo"};
        std::vector<int> numbers;
        MeasurementLineList lines;
        int made = 0;
        while (made < LineCount) {
            const int number = article(random);
            if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
                numbers.push_back(number);
            const int count = std::min(linesOfArticle(random), LineCount - made);
            for (int k = 0; k < count; ++k, ++made) {
                MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
                line.ItemNumber = number;
                line.ItemCode = RegionalCode(number);
                SetLineComment(line, QString::fromLatin1(places[(made + k) % 6]));
                SetLineNumberFormula(line, QStringLiteral("2"));
                SetLineLengthFormula(line, k % 3 == 0 ? QStringLiteral("3,20+1,15") : QStringLiteral("4,50"));
                SetLineWidthFormula(line, QStringLiteral("0,30"));
                if (k % 2 == 0)
                    SetLineHeightFormula(line, QStringLiteral("2,70"));
                line.Parts = 2;
                line.Length = k % 3 == 0 ? 4.35 : 4.5;
                line.Width = 0.3;
                line.HeightWeight = k % 2 == 0 ? 2.7 : 0;
                line.FormulaFlags[1] = k % 3 == 0 ? 1 : 0;
                line.UnitPrice = number * 0.25;
                line.LabourPercent = 30;
                line.SafetyPercent = 2.5f;
                line.CategoryCode = uint32_t(PackCategoryCode(1, 1 + number % 7, 1 + number % 3));
            }
        }
        own = std::make_unique<RegionalList>(QStringLiteral("computo"), numbers);
        path = own->base;
        const LineDocument& doc = CurrentBillDocument();
        WriteLineFile(path + QStringLiteral(".c6d"), lines.Head, 0, doc.priceCode, doc.amountCode, doc.quantityCode,
                      true, active.base);
        FreeLineList(lines.Head, lines.Tail);
        SetProgramFolder(own->dir.path() + QLatin1Char('/'));
    }
};

EditorBill& Bill()
{
    static EditorBill bill;
    return bill;
}

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (widget_)
            widget_->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QPointer<QWidget> widget_;
};

// Processes the window's events until the grid was painted once more than `before` (a ceiling
// of rounds keeps a grid that never paints from hanging the bench), then gives the time.
double PaintedAt(PaintCounter& counter, int before)
{
    for (int round = 0; round < 1000 && counter.paints <= before; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (counter.paints <= before)
        std::fprintf(stderr, "the grid was not painted\n");
    return ProcessorSeconds();
}

struct RunTimes
{
    std::vector<double> ms;
    void Report(benchmark::State& state, const char* what, double goal)
    {
        std::sort(ms.begin(), ms.end());
        if (ms.empty())
            return;
        const double median = ms[ms.size() / 2];
        state.counters["min_ms"] = ms.front();
        state.counters["median_ms"] = median;
        state.counters["max_ms"] = ms.back();
        state.counters["goal_ms"] = goal;
        std::printf("%s: min %.0f ms, median %.0f ms, max %.0f ms of processor time over %zu runs (goal <= %.0f%s)\n",
                    what, ms.front(), median, ms.back(), ms.size(), goal, ms.back() > goal ? ", MISSED" : "");
    }
};

// Opens the editor on the bill as the program does (the bill chosen and made current, the window
// shown modally), runs `work` on it once shown, and gives the processor time from the choice to
// the first painted grid.
double InEditor(const std::function<void(TForm11*)>& work)
{
    EditorBill& bill = Bill();
    DialogHook::SetScripted(true);
    FreeBillEditorForm();
    if (PriceListBaseName[ActivePriceListSlot] != bill.active.base)
        OpenPriceList(bill.active.base, ActivePriceListSlot);
    // The window exists before, as the program makes it at start.
    PaintCounter counter(BillEditorForm()->StringGrid1->viewport());
    double opened = 0;
    const double start = ProcessorSeconds();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = static_cast<TForm11*>(dialog);
        opened = PaintedAt(counter, 0) - start;
        work(form);
        dialog->done(QDialog::Rejected);
    });
    SetCurrentBill(bill.path + QStringLiteral(".c6d"));
    ShowBillEditor();
    DialogHook::Reset();
    return opened;
}

QAction* EditAction(TForm11* form, const QString& caption)
{
    for (QAction* action : form->Menu(QStringLiteral("&Modifica"))->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// "Copia in appunti da .. a" with "Tutte"; the time until the grid was painted after it, or
// until its events were processed when nothing in it changed.
double CopyAllRows(TForm11* form)
{
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* range = static_cast<TForm3*>(dialog);
        range->CheckBox1->setChecked(true); // "Tutte"
        range->BitBtn1->click();
    });
    const double start = ProcessorSeconds();
    EditAction(form, QStringLiteral("Copia in appunti da .. a"))->trigger();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return ProcessorSeconds() - start;
}

// "Incolla da appunti" on the first row of a grid whose rows were emptied (a paste over the same
// texts would change no cell); the time until the grid was painted after it.
double PasteAtFirstRow(TForm11* form)
{
    form->StringGrid1->SetCurrentCell(2, 1);
    form->StringGrid1->Data().ClearRange(2, 1, form->StringGrid1->ColCount() - 1, form->StringGrid1->RowCount() - 1);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    PaintCounter counter(form->StringGrid1->viewport());
    const double start = ProcessorSeconds();
    EditAction(form, QStringLiteral("Incolla da appunti"))->trigger();
    return PaintedAt(counter, 0) - start;
}

constexpr int Runs = 5;

void BM_LineEditorOpening(benchmark::State& state)
{
    Bill();
    InEditor([](TForm11*) {}); // the bill's files read once into the system's cache
    RunTimes times;
    for (auto _ : state)
        for (int run = 0; run < Runs; ++run) {
            const double opened = InEditor([](TForm11*) {});
            times.ms.push_back(opened * 1000);
            state.SetIterationTime(opened);
        }
    times.Report(state, "Opening", 300);
}
BENCHMARK(BM_LineEditorOpening)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LineEditorCopyAllRows(benchmark::State& state)
{
    RunTimes times;
    for (auto _ : state)
        InEditor([&](TForm11* form) {
            for (int run = 0; run < Runs; ++run) {
                const double copied = CopyAllRows(form);
                times.ms.push_back(copied * 1000);
                state.SetIterationTime(copied);
            }
        });
    times.Report(state, "Copy of every row", 100);
}
BENCHMARK(BM_LineEditorCopyAllRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LineEditorPasteAllRows(benchmark::State& state)
{
    RunTimes times;
    for (auto _ : state)
        InEditor([&](TForm11* form) {
            CopyAllRows(form);
            for (int run = 0; run < Runs; ++run) {
                const double pasted = PasteAtFirstRow(form);
                times.ms.push_back(pasted * 1000);
                state.SetIterationTime(pasted);
            }
        });
    times.Report(state, "Paste of every row", 250);
}
BENCHMARK(BM_LineEditorPasteAllRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
