// Opening a 10,000-line bill in the line editor against a list of 50,000 articles: the lines
// read, every row's article looked up, the grid filled and every row recomputed with the sums,
// the grid turned back into lines and saved. Next to it the same file only read and written
// again; the counter "ratio" is the editor's time over that. The same for a measurement book of
// 10,000 dated lines, a third of them printed in the register.
// Then the bill editor's window in the program as a user meets it, on a bill of 10,000 lines shaped
// as a real one: its opening, the copy and the paste of every row, its opening again and the paste
// of the rows into a new bill, each in processor time up to the grid painted after it, each session
// the program started anew (see EditorBill).
#include "benchmain.h"
#include "generatedpricelist.h"
#include "regionallist.h"

#include "app/commands.h"
#include "app/mainwindow.h"
#include "core/firstframe.h"
#include "core/globalhelpers.h"
#include "core/messagebox.h"
#include "core/messages.h"
#include "core/programstyle.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/windowpositions.h"
#include "documents/billeditorwindow.h"
#include "documents/bookeditor.h"
#include "documents/currentdocuments.h"
#include "documents/documentdialogs.h"
#include "documents/documentstate.h"
#include "documents/lineeditor.h"
#include "documents/lineeditorwindow.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"
#include "platform/wheelrule.h"
#include "pricelist/pricelistfiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
    // As the editor refreshes its rows: the articles they take from the active list join the
    // document's own list as one change, then each list's files are opened once for every lookup.
    std::vector<ArticleKeys> keys;
    for (int r = 1; r <= LineCount; ++r)
        keys.push_back({grid.Cells(codes.Numeric, r).toInt(), grid.Cells(codes.Alpha, r)});
    CopyArticlesToOwnList(kind.IsBill ? CurrentBillDocument() : CurrentBookDocument(), keys);
    const ArticleLookupScope lookups;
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

// The editor's round on a document, the current one of its kind as in the editor, timed once more
// against the plain read and write.
void EditAndCompare(benchmark::State& state, const LineDocumentKind& kind, const QString& path)
{
    if (kind.IsBill)
        SetCurrentBill(path);
    else
        SetCurrentBook(path);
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

// The line editor's window as a user meets it, on a bill shaped as a real one: 10,000 lines of
// about 2,000 articles of the regional-shaped list (regionallist.h), whose descriptions run from a
// few words to thousands of characters, one to nine lines an article, with comments and factors as
// typed. The bill's own list holds the articles it took, as the program leaves it.
//
// Each session is the program started anew in a process of its own (this bench run again with
// --editor-session), as the program starts: its style, its settings read from a program folder
// whose last-run settings name the regional list as the active list, its main window shown and
// painted. The editor's window is built at its first use, as in the program, and a process's
// first opening finds its memory not yet touched: both belong to what the user waits for.
// In each session, each figure the processor time from the command to the grid painted after it:
// - "Opening": the main window's "Apri e Visualizza", the bill chosen in the file dialog;
// - "Copy of every row": "Copia in appunti da .. a" with "Tutte";
// - "Paste of every row": "Incolla da appunti" at the first row of the emptied rows (a paste over
//   the same texts would change no cell);
// - "Opening again": the editor closed and opened once more with "Visualizza";
// - "Paste into a new bill": "Nuovo" bill, and the 10,000 copied rows pasted into it: its own list,
//   empty, takes the ~2,000 articles from the active list; beside the processor time the wall time
//   and the steps of saving (each write, flush to the disk and rename) up to the painted grid: one
//   change of the own list takes as many as the copy of a single article.
// - "Enter": a figure typed into "Num." of a row in the middle of the bill, then Enter, which
//   computes the row, sums the totals and moves on; "Press": a figure typed the same way, then a
//   press on the row below (with the small move a hand makes), which takes it the way Enter does.
//   Each the median of several in the session, beside the passes over every row that summed the
//   totals for each (the window active, as a hand finds it: its focus moves as on a desktop).
// The screen is 2560 x 1440 pixels, the editor as large as a user leaves it there. Five sessions
// after one unmeasured; goals: opening <= 300 ms, paste <= 250 ms, copy <= 100 ms, a gesture within
// one frame (16 ms).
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
    }
};

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Counts the paints of the line editor's grid, in whichever window of the editor it is, from the
// moment it is made: a window built by the command itself has no grid to watch before.
class GridPaints : public QObject
{
public:
    GridPaints() { qApp->installEventFilter(this); }
    ~GridPaints() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && qobject_cast<StringGrid*>(widget->parentWidget()) &&
                qobject_cast<LineEditorWindow*>(widget->window()))
                ++paints;
        }
        return false;
    }
};

// Processes events until the grid was painted once more than `before` (a ceiling of rounds keeps
// a grid that never paints from hanging the bench).
void UntilPainted(const GridPaints& grid, int before)
{
    for (int round = 0; round < 1000 && grid.paints <= before; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (grid.paints <= before)
        std::fprintf(stderr, "the grid was not painted\n");
}

QAction* EditAction(TForm11* form, const QString& caption)
{
    for (QAction* action : form->Menu(QStringLiteral("&Modifica"))->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// "Copia in appunti da .. a" with "Tutte"; the time until its events were processed (nothing in
// the grid changes).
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

void WriteTextFile(const QString& path, const char* text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// Steps of saving made in this process (each write, flush to the disk and rename).
int SaveSteps = 0;

void CountSaveStep()
{
    ++SaveSteps;
}

struct PasteTimes
{
    double processor = 0;
    double wall = 0;
    int saveSteps = 0;
};

// "Incolla da appunti" on the first row; the times until the grid was painted after it.
PasteTimes PasteAtFirstRow(TForm11* form, const GridPaints& grid)
{
    form->StringGrid1->SetCurrentCell(2, 1);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const int before = grid.paints;
    const int steps = SaveSteps;
    const double wall = WallSeconds();
    const double start = ProcessorSeconds();
    EditAction(form, QStringLiteral("Incolla da appunti"))->trigger();
    UntilPainted(grid, before);
    return {ProcessorSeconds() - start, WallSeconds() - wall, SaveSteps - steps};
}

struct GestureTimes
{
    double enter = 0;
    double press = 0;
    double enterPasses = 0;
    double pressPasses = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Enter and a press on another row after a figure typed into "Num.", each timed up to the grid
// painted after it, on rows from the middle of the bill.
GestureTimes TimeGestures(TForm11* form, const GridPaints& grid)
{
    constexpr int Rounds = 9;
    StringGrid* cells = form->StringGrid1;
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form, 5000))
        std::fprintf(stderr, "the editor did not become active\n");
    std::vector<double> enter, press;
    int enterPasses = 0, pressPasses = 0;
    const auto typeFigure = [&](int row, const char* figure) {
        // The rows worked on stay away from the grid's edges, where a press with a move scrolls it.
        cells->SetTopRow(row - 10);
        cells->SetCurrentCell(4, row);
        cells->setFocus();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QTest::keyClicks(cells, QString::fromLatin1(figure)); // the first key opens the cell's editor
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
    for (int k = 0; k < Rounds; ++k) {
        const int row = LineCount / 2 + 2 * k;
        typeFigure(row, k % 2 ? "3" : "4");
        int before = grid.paints;
        int passes = form->TotalsPasses();
        double start = ProcessorSeconds();
        if (QLineEdit* editor = cells->InplaceEditor())
            QTest::keyClick(editor, Qt::Key_Return);
        UntilPainted(grid, before);
        enter.push_back((ProcessorSeconds() - start) * 1000);
        enterPasses += form->TotalsPasses() - passes;

        typeFigure(row + 1, k % 2 ? "5" : "6");
        const QPoint at = cells->viewport()->mapFrom(cells, cells->CellRect(4, row + 2).center());
        before = grid.paints;
        passes = form->TotalsPasses();
        start = ProcessorSeconds();
        QTest::mousePress(cells->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(cells->viewport(), at + QPoint(2, 1));
        QTest::mouseRelease(cells->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
        UntilPainted(grid, before);
        press.push_back((ProcessorSeconds() - start) * 1000);
        pressPasses += form->TotalsPasses() - passes;
    }
    return {Median(enter), Median(press), double(enterPasses) / Rounds, double(pressPasses) / Rounds};
}

// A main-window command that opens the editor; `work` runs in the editor once its grid is painted,
// and the editor is closed afterwards. Gives the processor time from the command to that paint.
double OpenEditor(const QString& command, const std::function<void(TForm11*, const GridPaints&)>& work)
{
    GridPaints grid;
    double start = 0;
    double painted = 0;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = static_cast<TForm11*>(dialog);
        UntilPainted(grid, 0);
        painted = ProcessorSeconds();
        work(form, grid);
        dialog->done(QDialog::Rejected);
    });
    start = ProcessorSeconds();
    MainForm()->MenuItem(command)->trigger();
    return painted - start;
}

int OwnListArticles()
{
    int articles = 0;
    for (const TArticleIndexNode* node = ArticleIndex[DocumentPriceListSlot].Head; node; node = node->Next)
        ++articles;
    return articles;
}

// One session (the child process): prints one line per figure, "<name> <milliseconds>...".
void RunEditorSession(const QString& bill, const QString& newBill)
{
    // What the program runs after its first frame (the menus' items, the pages not shown) is done
    // before the user's first command.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    DialogHook::SetScripted(true);
    SetSaveStepHook(CountSaveStep);
    DialogHook::QueueFileName(bill);
    const double opened = OpenEditor(QStringLiteral("Apri_Cmet"), [](TForm11* form, const GridPaints& grid) {
        std::printf("copy %.3f\n", CopyAllRows(form) * 1000);
        GridData& cells = form->StringGrid1->Data();
        cells.ClearRange(2, 1, form->StringGrid1->ColCount() - 1, form->StringGrid1->RowCount() - 1);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::printf("paste %.3f\n", PasteAtFirstRow(form, grid).processor * 1000);
    });
    std::printf("opening %.3f\n", opened * 1000);
    GestureTimes gestures;
    const double again = OpenEditor(QStringLiteral("Visualizza2"), [&gestures](TForm11* form, const GridPaints& grid) {
        gestures = TimeGestures(form, grid);
    });
    std::printf("again %.3f\n", again * 1000);
    std::printf("enter %.3f %.2f\n", gestures.enter, gestures.enterPasses);
    std::printf("press %.3f %.2f\n", gestures.press, gestures.pressPasses);
    DialogHook::QueueFileName(newBill);
    OpenEditor(QStringLiteral("Nuovo_Cmet"), [](TForm11* form, const GridPaints& grid) {
        const PasteTimes times = PasteAtFirstRow(form, grid);
        std::printf("newbill %.3f %.3f %d %d\n", times.processor * 1000, times.wall * 1000, times.saveSteps,
                    OwnListArticles());
    });
    // Anything the program said besides the file dialogs' choices (an error, a question) is told.
    for (const DialogHook::ShownMessage& message : DialogHook::Messages())
        if (!message.kind.endsWith(QLatin1String("dialog")))
            std::fprintf(stderr, "%s: %s %s\n", qPrintable(message.kind), qPrintable(message.caption),
                         qPrintable(message.text));
}

int RunEditorSessionProcess(int argc, char** argv)
{
    QApplication application(argc, argv);
    // As the program's main and its start (app/main.cpp, RunVemo).
    UseMessageBoxes();
    InstallDialogPlacement();
    InstallWheelRule();
    InstallCommandLayer();
    InstallQtItalianTranslations(application);
    application.setStyle(NewProgramStyle(QApplication::style()->name()));
    StartupOptions startup;
    startup.ProgramFolder = QString::fromLocal8Bit(argv[2]);
    QMainWindow* window = StartProgram(startup);
    if (!window)
        return 1;
    const QString bill = QString::fromLocal8Bit(argv[3]);
    const QString newBill = QString::fromLocal8Bit(argv[4]);
    WhenFirstPainted(window, [&] {
        RunEditorSession(bill, newBill);
        QCoreApplication::exit(0);
    });
    application.exec();
    std::fflush(stdout);
    // The program's closing steps would write its settings into the folder the next session reads.
    std::_Exit(0);
}

struct SessionFigures
{
    std::map<std::string, std::vector<std::vector<double>>> runs; // figure -> one row of values a session
    bool failed = false;
};

constexpr int Sessions = 5;

const SessionFigures& EditorSessions()
{
    static const SessionFigures figures = [] {
        SessionFigures result;
        static EditorBill bill;
        static QTemporaryDir folder;
        SetProgramFolder(folder.path() + QLatin1Char('/'));
        LoadSessionSettings();
        CurrentBillPath = bill.path;
        PriceListBaseName[ActivePriceListSlot] = bill.active.base;
        ShowAboutAtStart = false;
        SaveSessionSettings();
        // A screen of 2560 x 1440 pixels, and the editor as large as the user left it on it.
        const QString screen = QDir(folder.path()).filePath(QStringLiteral("screen.json"));
        WriteTextFile(screen, "{\"screens\": [{\"name\": \"Desk\", \"x\": 0, \"y\": 0, \"width\": 2560, "
                              "\"height\": 1440, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n");
        WriteFormPositionFile(QStringLiteral("Form11"), 2540, 1400, 20, 10);
        for (int session = 0; session <= Sessions; ++session) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screen);
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
            process.setProcessEnvironment(environment);
            const QString newBill = QDir(folder.path()).filePath(QStringLiteral("nuovo%1.c6d").arg(session));
            process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--editor-session"), folder.path(),
                                                                    bill.path + QStringLiteral(".c6d"), newBill});
            if (!process.waitForFinished(600000) || process.exitCode() != 0) {
                result.failed = true;
                break;
            }
            if (session == 0)
                continue; // the files into the system's cache, the program's own files written
            for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.size() < 2)
                    continue;
                std::vector<double> values;
                for (qsizetype i = 1; i < fields.size(); ++i)
                    values.push_back(fields[i].toDouble());
                result.runs[fields[0].toStdString()].push_back(values);
            }
        }
        return result;
    }();
    return figures;
}

// The values at `column` of the sessions' rows of `figure`.
std::vector<double> Column(const char* figure, size_t column)
{
    std::vector<double> values;
    const auto found = EditorSessions().runs.find(figure);
    if (found != EditorSessions().runs.end())
        for (const std::vector<double>& row : found->second)
            if (column < row.size())
                values.push_back(row[column]);
    std::sort(values.begin(), values.end());
    return values;
}

// Min, median and max of a figure's values as counters, printed with the goal when there is one.
void Report(benchmark::State& state, const char* what, const char* figure, size_t column, const char* counter,
            const char* unit, double goal = 0)
{
    const std::vector<double> values = Column(figure, column);
    if (values.empty()) {
        state.SkipWithError("the sessions gave no figures");
        return;
    }
    const double median = values[values.size() / 2];
    state.counters[std::string("min_") + counter] = values.front();
    state.counters[std::string("median_") + counter] = median;
    state.counters[std::string("max_") + counter] = values.back();
    if (goal > 0)
        state.counters["goal_ms"] = goal;
    std::printf("%s: min %.1f, median %.1f, max %.1f %s over %zu sessions", what, values.front(), median, values.back(),
                unit, values.size());
    if (goal > 0)
        std::printf(" (goal <= %.0f%s)", goal, values.back() > goal ? ", MISSED" : "");
    std::printf("\n");
}

void ReportEditorFigure(benchmark::State& state, const char* what, const char* figure, double goal)
{
    for (auto _ : state) {
        if (EditorSessions().failed) {
            state.SkipWithError("a session of the program failed");
            return;
        }
        const std::vector<double> values = Column(figure, 0);
        state.SetIterationTime(values.empty() ? 0 : values[values.size() / 2] / 1000);
    }
    Report(state, what, figure, 0, "ms", "ms of processor time", goal);
}

void BM_LineEditorOpening(benchmark::State& state)
{
    ReportEditorFigure(state, "Opening", "opening", 300);
}
BENCHMARK(BM_LineEditorOpening)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LineEditorCopyAllRows(benchmark::State& state)
{
    ReportEditorFigure(state, "Copy of every row", "copy", 100);
}
BENCHMARK(BM_LineEditorCopyAllRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LineEditorPasteAllRows(benchmark::State& state)
{
    ReportEditorFigure(state, "Paste of every row", "paste", 250);
}
BENCHMARK(BM_LineEditorPasteAllRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LineEditorOpeningAgain(benchmark::State& state)
{
    ReportEditorFigure(state, "Opening again", "again", 300);
}
BENCHMARK(BM_LineEditorOpeningAgain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LineEditorEnter(benchmark::State& state)
{
    ReportEditorFigure(state, "Enter after a figure typed", "enter", 16);
    Report(state, "Enter, passes over every row", "enter", 1, "passes", "passes");
}
BENCHMARK(BM_LineEditorEnter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LineEditorPressOnAnotherRow(benchmark::State& state)
{
    ReportEditorFigure(state, "Press on another row after a figure typed", "press", 16);
    Report(state, "Press on another row, passes over every row", "press", 1, "passes", "passes");
}
BENCHMARK(BM_LineEditorPressOnAnotherRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LineEditorPasteIntoNewBill(benchmark::State& state)
{
    ReportEditorFigure(state, "Paste into a new bill", "newbill", 250);
    Report(state, "Paste into a new bill, wall", "newbill", 1, "wall_ms", "ms of wall time");
    Report(state, "Paste into a new bill, steps of saving", "newbill", 2, "save_steps", "steps");
    Report(state, "Paste into a new bill, own list", "newbill", 3, "articles", "articles");
}
BENCHMARK(BM_LineEditorPasteIntoNewBill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--editor-session") == 0) {
        return RunEditorSessionProcess(argc, argv);
    }
    return RunBenchmarksInApplication(argc, argv);
}
