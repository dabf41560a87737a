#pragma once
#include <QString>
#include <QStringList>

// The program's text files: Windows-1252, one value per line, written with CR LF and read
// with CR LF or LF. Reading past the last line gives empty lines, as short files are read.

class TextFileReader
{
public:
    TextFileReader() = default;
    explicit TextFileReader(const QStringList& lines) : lines_(lines) {}
    // False when the file cannot be opened; the reader then holds no line.
    bool Open(const QString& path);
    QString ReadLine();  // "" past the end
    bool AtEnd() const { return next_ >= lines_.size(); }
    int LineNumber() const { return next_; }  // lines read so far
    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
    qsizetype next_ = 0;
};

class TextFileWriter
{
public:
    void WriteLine(const QString& line = QString()) { lines_.append(line); }
    void WriteInt(long long value) { lines_.append(QString::number(value)); }
    void WriteBool(bool value) { lines_.append(value ? QStringLiteral("1") : QStringLiteral("0")); }
    const QStringList& Lines() const { return lines_; }
    QByteArray Bytes() const;
    // Atomic: the old file survives a failure, reported through `error`.
    bool Save(const QString& path, QString* error = nullptr) const;

private:
    QStringList lines_;
};

// Splits Windows-1252 bytes into lines at CR LF, LF or a lone CR; a final line break
// does not make an extra empty line.
QStringList SplitTextLines(const QByteArray& bytes);
bool ReadTextFileLines(const QString& path, QStringList& lines);
bool WriteTextFileLines(const QString& path, const QStringList& lines, QString* error = nullptr);
