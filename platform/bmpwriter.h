#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Windows bitmap files at an exact depth: 1 (black and white), 8 (256-colour palette),
// 16 (5-5-5) or 32 bits per pixel, uncompressed, rows bottom-up. Qt's own writer picks its
// depth itself, so the files are written here.
QByteArray EncodeBmp(const QImage& image, int bitsPerPixel);
// Written through a temporary file; false (and no file change) when it cannot be written.
bool WriteBmpFile(const QImage& image, int bitsPerPixel, const QString& path);
