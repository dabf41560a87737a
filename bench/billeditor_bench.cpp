// Opening a 10,000-line bill in the line editor against a list of 50,000 articles: the lines
// read, every row's article looked up, the grid filled and every row recomputed with the sums,
// the grid turned back into lines and saved. Next to it the same file only read and written
// again; the counter "ratio" is the editor's time over that. The same for a measurement book of
// 10,000 dated lines, a third of them printed in the register.
// Then the bill editor's window on a bill of 10,000 lines: its opening, the copy of every row to
// the row clipboard and the paste of them back over themselves, each in processor time (the Time
// column).
#include "benchmain.h"
#include "generatedpricelist.h"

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

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>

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

// The line editor's window. The bill's articles change every fifth line (2,000 changes down the
// bill, the rows between them "ditto"), and its own list holds them all: a copy of the generated
// list, so that no opening copies articles into it.
QString EditorBillPath()
{
    static const QString path = [] {
        const QString base = List().dir.filePath(QStringLiteral("editore"));
        MeasurementLineList lines;
        for (int i = 0; i < LineCount; ++i) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = (i / 5 * 7919) % GeneratedArticleCount() + 1;
            line.ItemCode =
                QStringLiteral("%1.%2").arg(line.ItemNumber / 100, 3, 10, QLatin1Char('0')).arg(line.ItemNumber % 100);
            SetLineComment(line, QStringLiteral("Misura della riga %1").arg(i));
            SetLineNumberFormula(line, QStringLiteral("2"));
            line.Parts = 2;
            line.UnitPrice = 12.34;
        }
        const LineDocument& doc = CurrentBillDocument();
        WriteLineFile(base + QStringLiteral(".c6d"), lines.Head, 0, doc.priceCode, doc.amountCode, doc.quantityCode,
                      true, List().base);
        FreeLineList(lines.Head, lines.Tail);
        for (const char* extension : {".d7s", ".e7p", ".k7y"})
            QFile::copy(List().base + QLatin1String(extension), base + QLatin1String(extension));
        return base;
    }();
    return path;
}

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Opens the editor on the bill, built anew, and runs `work` on it once shown.
void InEditor(const std::function<void(TForm11*)>& work)
{
    DialogHook::SetScripted(true);
    FreeBillEditorForm();
    CurrentBillPath = EditorBillPath();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        work(static_cast<TForm11*>(dialog));
        dialog->done(QDialog::Rejected);
    });
    ShowBillEditor();
    DialogHook::Reset();
}

void CopyAllRows(TForm11* form)
{
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* range = static_cast<TForm3*>(dialog);
        range->CheckBox1->setChecked(true); // "Tutte"
        range->BitBtn1->click();
    });
    form->CopyRangeToClipboard(false);
}

void PasteAtFirstRow(TForm11* form)
{
    form->StringGrid1->SetCurrentCell(2, 1);
    DialogHook::QueueAnswer(AnswerYes); // "Confermi riscrittura riga"
    form->PasteClipboardRows();
}

void BM_LineEditorOpening(benchmark::State& state)
{
    EditorBillPath();
    for (auto _ : state) {
        const double start = ProcessorSeconds();
        double shown = start;
        InEditor([&](TForm11*) { shown = ProcessorSeconds(); });
        state.SetIterationTime(shown - start);
    }
}
BENCHMARK(BM_LineEditorOpening)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_LineEditorCopyAllRows(benchmark::State& state)
{
    for (auto _ : state)
        InEditor([&](TForm11* form) {
            const double start = ProcessorSeconds();
            CopyAllRows(form);
            state.SetIterationTime(ProcessorSeconds() - start);
        });
}
BENCHMARK(BM_LineEditorCopyAllRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_LineEditorPasteAllRows(benchmark::State& state)
{
    for (auto _ : state)
        InEditor([&](TForm11* form) {
            CopyAllRows(form);
            const double start = ProcessorSeconds();
            PasteAtFirstRow(form);
            state.SetIterationTime(ProcessorSeconds() - start);
        });
}
BENCHMARK(BM_LineEditorPasteAllRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
