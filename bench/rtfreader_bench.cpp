/*
 * Measures how fast ReadRtf fills a QTextDocument from a generated estimate description of 100 and
 * of 2,000 paragraphs, with throughput reported in bytes of RTF.
 */
#include "platform/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// A long estimate description: many formatted paragraphs, a table and accented text.
QByteArray GeneratedRtf(int paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                     "{\\colortbl;\\red255\\green0\\blue0;}";
    for (int i = 0; i < paragraphs; ++i) {
        rtf += "\\pard\\qj\\li567\\sa120 Fornitura e posa in opera di calcestruzzo {\\b classe C25/30} per "
               "opere di fondazione, compreso il getto e la vibratura, {\\cf1\\i escluse} le casseforme; "
               "quantit\\'e0 misurata in m{\\super 3} \\u8364\\'80 123,45\\tab fine\\par\n";
        // Since i starts at 0, a table row comes before the first paragraph and then after every
        // 50, so 100 paragraphs carry 2 tables and 2,000 carry 40.
        if (i % 50 == 0)
            rtf += "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl Voce\\cell 12,50\\cell 1.250,00\\cell\\row\n";
    }
    rtf += "}";
    return rtf;
}

// Fonts need a GUI application; nothing is shown.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "rtfreader_bench";
    static char* argv[] = {name, nullptr};
    // The platform must be set before the application is built; being static, it is built once for
    // every run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

void BM_ReadRtf(benchmark::State& state)
{
    EnsureApplication();
    const QByteArray rtf = GeneratedRtf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh document each round, so every read starts from empty.
        QTextDocument document;
        ReadRtf(rtf, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * rtf.size());
}
BENCHMARK(BM_ReadRtf)->Arg(100)->Arg(2000);

} // namespace

BENCHMARK_MAIN();
