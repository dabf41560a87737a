/*
 * Turns a QImage into the bytes of an uncompressed Windows bitmap at a chosen depth. The image is
 * first converted to a Qt format whose scan lines can be copied or repacked directly: Mono for 1
 * bit, Indexed8 for 8 bits and RGB32 for 16 and 32 bits. The buffer holds a 14-byte file header, a
 * 40-byte info header, a palette for the indexed depths, and then the pixel rows from bottom to
 * top, each padded to a multiple of 4 bytes. WriteBmpFile hands the finished bytes to
 * SaveFileAtomically.
 */
#include "platform/bmpwriter.h"

#include "platform/atomicsave.h"

#include <QtEndian>

namespace {

// No bounds check: every offset used is inside the fixed headers of a buffer already sized to the
// whole file.
void Put16(QByteArray& out, int offset, quint16 v)
{
    qToLittleEndian<quint16>(v, out.data() + offset);
}
void Put32(QByteArray& out, int offset, quint32 v)
{
    qToLittleEndian<quint32>(v, out.data() + offset);
}

} // namespace

QByteArray EncodeBmp(const QImage& source, int bitsPerPixel)
{
    // A null image or any other depth gives an empty array, which WriteBmpFile treats as failure.
    if (source.isNull() || (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32))
        return {};
    QImage image;
    QList<QRgb> palette;
    if (bitsPerPixel == 1) {
        image = source.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
        // Index 0 black, 1 white, whatever order the conversion chose.
        const QList<QRgb> table = image.colorTable();
        // If the conversion put the lighter colour at index 0, inverting every pixel bit makes the
        // pixels match the fixed black-then-white palette written below.
        const bool swapped = table.size() == 2 && qGray(table.at(0)) > qGray(table.at(1));
        if (swapped)
            image.invertPixels();
        palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else if (bitsPerPixel == 8) {
        image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        palette = image.colorTable();
        // The header declares palette.size() colours. Padding to 256 gives every possible index an
        // entry; an 8-bit file's palette then takes 1024 bytes.
        while (palette.size() < 256)
            palette.append(qRgb(0, 0, 0));
    } else {
        image = source.convertToFormat(QImage::Format_RGB32);
    }
    const int width = image.width();
    const int height = image.height();
    // Rows are padded to whole 32-bit words. A width of 10 gives (10 + 31) / 32 * 4 = 4 bytes at 1
    // bit, 12 bytes at 8 bits and 20 bytes at 16 bits.
    const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    const int paletteBytes = int(palette.size()) * 4;
    // The 14-byte file header plus the 40-byte info header, then 4 bytes per palette entry. At 8
    // bits this is 54 + 1024 = 1078.
    const int dataOffset = 14 + 40 + paletteBytes;
    const qint64 total = qint64(dataOffset) + qint64(rowBytes) * height;
    // QByteArray sizes are int, so a file past 2 GiB cannot be built and gives an empty result.
    if (total > 0x7fffffff)
        return {};
    // The zero fill leaves the row padding, the reserved header fields and each fourth colour byte
    // at zero without further writes.
    QByteArray out(int(total), '\0');
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, quint32(total));
    Put32(out, 10, quint32(dataOffset));
    Put32(out, 14, 40);
    Put32(out, 18, quint32(width));
    // A positive height tells a reader that the rows are stored bottom-up.
    Put32(out, 22, quint32(height));
    Put16(out, 26, 1);
    Put16(out, 28, quint16(bitsPerPixel));
    Put32(out, 30, 0); // BI_RGB
    Put32(out, 34, quint32(rowBytes) * quint32(height));
    // The resolution is taken from the source in pixels per metre; a negative value is written as
    // 0.
    Put32(out, 38, quint32(qMax(0, source.dotsPerMeterX())));
    Put32(out, 42, quint32(qMax(0, source.dotsPerMeterY())));
    Put32(out, 46, quint32(palette.size()));
    Put32(out, 50, 0);
    for (int i = 0; i < palette.size(); ++i) {
        const QRgb c = palette.at(i);
        char* p = out.data() + 54 + 4 * i;
        p[0] = char(qBlue(c));
        p[1] = char(qGreen(c));
        p[2] = char(qRed(c));
        p[3] = 0;
    }
    for (int y = 0; y < height; ++y) {
        // Image row y goes to file row height - 1 - y, so the top scan line ends up last in the
        // file.
        char* row = out.data() + dataOffset + qint64(rowBytes) * (height - 1 - y);
        const uchar* line = image.constScanLine(y);
        if (bitsPerPixel == 1 || bitsPerPixel == 8) {
            // Format_Mono is MSB first, as the bitmap file wants.
            memcpy(row, line, size_t((width * bitsPerPixel + 7) / 8));
        } else if (bitsPerPixel == 16) {
            const QRgb* px = reinterpret_cast<const QRgb*>(line);
            for (int x = 0; x < width; ++x) {
                // Each channel keeps its top 5 bits, with red in bits 10 to 14 and bit 15 left
                // clear. For example, qRgb(255, 128, 0) gives 31 << 10 | 16 << 5 | 0 = 0x7E00.
                const quint16 v =
                    quint16(((qRed(px[x]) >> 3) << 10) | ((qGreen(px[x]) >> 3) << 5) | (qBlue(px[x]) >> 3));
                qToLittleEndian<quint16>(v, row + 2 * x);
            }
        } else {
            const QRgb* px = reinterpret_cast<const QRgb*>(line);
            for (int x = 0; x < width; ++x) {
                // Each pixel is written as blue, green, red and a zero fourth byte, whatever alpha
                // the source had.
                row[4 * x] = char(qBlue(px[x]));
                row[4 * x + 1] = char(qGreen(px[x]));
                row[4 * x + 2] = char(qRed(px[x]));
                row[4 * x + 3] = 0;
            }
        }
    }
    return out;
}

bool WriteBmpFile(const QImage& image, int bitsPerPixel, const QString& path)
{
    // An image that cannot be encoded changes no file, since nothing reaches SaveFileAtomically.
    const QByteArray data = EncodeBmp(image, bitsPerPixel);
    if (data.isEmpty())
        return false;
    return SaveFileAtomically(path, data);
}
