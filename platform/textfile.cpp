#include "platform/textfile.h"

#include "platform/atomicsave.h"
#include "platform/cp1252.h"

#include <QFile>

QStringList SplitTextLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(FromCp1252(bytes.constData() + start, static_cast<int>(i - start)));
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        lines.append(FromCp1252(bytes.constData() + start, static_cast<int>(n - start)));
    return lines;
}

bool ReadTextFileLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines = SplitTextLines(file.readAll());
    return file.error() == QFileDevice::NoError;
}

bool WriteTextFileLines(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += ToCp1252(line);
        bytes += "\r\n";
    }
    return SaveFileAtomically(path, bytes, error);
}

bool TextFileReader::Open(const QString& path)
{
    lines_.clear();
    next_ = 0;
    return ReadTextFileLines(path, lines_);
}

QString TextFileReader::ReadLine()
{
    if (next_ >= lines_.size()) {
        ++next_;
        return QString();
    }
    return lines_.at(next_++);
}

QByteArray TextFileWriter::Bytes() const
{
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes += ToCp1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool TextFileWriter::Save(const QString& path, QString* error) const
{
    return SaveFileAtomically(path, Bytes(), error);
}
