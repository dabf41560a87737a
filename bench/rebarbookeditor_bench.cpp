// The rebar book editor on a book of 5,000 lines as a hand works in it: a cursor move with the arrow
// keys, and the end of an edit (a length typed and left with an arrow), each up to the summary shown
// after it, with " Calcola " on "totali" and on "parziali". Neither may cost more as the book grows
// than the row it touches and one pass over the rows' lengths.
#include "benchmain.h"

#include "core/settings.h"
#include "documents/rebarbook.h"
#include "documents/rebarbookeditor.h"
#include "documents/rebarbookgrid.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int LineCount = 5000;

void Key(QWidget* widget, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The editor shown on a book of LineCount lines of a few diameters, the cursor on a length halfway.
class OpenEditor
{
public:
    explicit OpenEditor(bool partial)
    {
        DialogHook::SetScripted(true);
        book_.Path = dir_.filePath(QStringLiteral("ferri"));
        SetDefaultDiameterTable(book_.DiameterTable);
        for (int i = 0; i < LineCount; ++i) {
            RLfer* line = AppendRebarLine(book_.Lines);
            line->Struttura6 = QStringLiteral("Trave T%1").arg(i / 10 + 1);
            line->Diametro = 8 + 2 * (i % 6);
            line->Psimili = 1 + i % 3;
            line->Lungh = 2.5 + (i % 17) * 0.25;
            line->Puguali = 2 + i % 5;
            ComputeRebarProduct(book_, *line);
        }
        SaveRebarBook(book_);
        form_ = RebarBookEditorForm();
        form_->Prepare(book_);
        form_->show();
        form_->RadioGroup1->SetItemIndex(partial ? 0 : 1);
        grid()->setFocus();
        grid()->SetCurrentCell(RebarLengthCol, LineCount / 2);
    }
    ~OpenEditor()
    {
        form_->hide();
        form_->AfterClose();
        FreeRebarBookEditorForm();
        FreeRebarLines(book_.Lines);
    }
    StringGrid* grid() const { return form_->StringGrid1; }

private:
    QTemporaryDir dir_;
    RebarBookDocument book_;
    TForm34* form_ = nullptr;
};

void BM_RebarCursorMove(benchmark::State& state)
{
    OpenEditor editor(state.range(0) == 1);
    bool down = true;
    for (auto _ : state) {
        Key(editor.grid(), down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
    }
}
BENCHMARK(BM_RebarCursorMove)->ArgName("parziali")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RebarEditEnd(benchmark::State& state)
{
    OpenEditor editor(state.range(0) == 1);
    bool down = true;
    for (auto _ : state) {
        Key(editor.grid(), Qt::Key_7, QStringLiteral("7"));
        QLineEdit* typed = editor.grid()->InplaceEditor();
        if (!typed) {
            state.SkipWithError("typing opened no editor");
            break;
        }
        Key(typed, down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
    }
}
BENCHMARK(BM_RebarEditEnd)->ArgName("parziali")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
