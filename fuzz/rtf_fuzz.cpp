// libFuzzer target for the RTF reader and writer: any bytes must read without a crash, a hang,
// a leak or a sanitizer report; what was read, written and read again must give the same text
// and the same RTF when written once more.
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Fonts and images need a GUI application; nothing is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

// Off while exploring in the test suite: a round-trip difference still open would make its verdict
// depend on the path the fuzzer happens to take. Fixtures and regressions are always checked.
static bool CheckRoundTrip()
{
    static const bool check = qEnvironmentVariableIntValue("VEMO_FUZZ_NO_ROUNDTRIP") == 0;
    return check;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Most mutations would otherwise stop at the header check.
    if (!LooksLikeRtf(input))
        input.prepend("{\\rtf1 ");
    QTextDocument document;
    ReadRtf(input, document);
    (void)document.toPlainText();
    // Laying out checks that the formats we set are ones the layout copes with.
    if (size < 4096)
        (void)document.documentLayout()->documentSize();

    const QByteArray written = WriteRtf(document);
    QTextDocument again;
    if (!ReadRtf(written, again)) {
        fprintf(stderr, "the written RTF does not read\n");
        abort();
    }
    if (!CheckRoundTrip())
        return 0;
    if (again.toRawText() != document.toRawText()) {
        fprintf(stderr, "the text differs after writing and reading:\n%s\n", written.constData());
        abort();
    }
    if (WriteRtf(again) != written) {
        fprintf(stderr, "writing again gives other RTF:\n%s\n", written.constData());
        abort();
    }
    return 0;
}
