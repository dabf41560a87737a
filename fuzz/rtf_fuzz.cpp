// libFuzzer target for the RTF reader: any bytes must read without a crash, a hang,
// a leak or a sanitizer report.
#include "platform/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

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
    return 0;
}
