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
    QString ReadLine(); // "" past the end
    bool AtEnd() const { return next_ >= lines_.size(); }
    int LineNumber() const { return next_; } // lines read so far
    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
    qsizetype next_ = 0;
};

// Reads the values of a text file in order and checks every number: a blank line (a short
// file) reads as 0, a line that is no finite number fails the reader, which remembers the
// line and reads every later number as 0. The parsers are the file's own where it has them;
// by default integers are plain ones and reals the plain or scientific form.
class CheckedLineReader
{
public:
    using RealParser = bool (*)(const QString& text, double& x);
    using IntegerParser = bool (*)(const QString& text, int& n);
    // A reader that does not stop at a failure goes on reading numbers after it (the failure
    // is still reported once, for the first bad line).
    explicit CheckedLineReader(TextFileReader& reader, RealParser real = nullptr, IntegerParser integer = nullptr,
                               bool stopAtFailure = true);

    QString Text() { return reader_.ReadLine(); }
    QString ReadLine() { return reader_.ReadLine(); }
    bool AtEnd() const { return reader_.AtEnd(); }
    int Integer();
    bool Boolean() { return Integer() > 0; }
    double Real();
    // Assign only when the line read well, so a broken line leaves the field as it was.
    bool Integer(int& n);
    bool Real(double& x);
    bool Failed() const { return failed_; }
    int FailedLine() const { return failedLine_; } // 1-based, 0 while nothing failed
    TextFileReader& Lines() { return reader_; }

private:
    void Fail();
    TextFileReader& reader_;
    RealParser real_;
    IntegerParser integer_;
    bool stopAtFailure_;
    bool failed_ = false;
    int failedLine_ = 0;
};

// The default parsers of `CheckedLineReader`.
bool ParsePlainInteger(const QString& text, int& n);
bool ParsePlainReal(const QString& text, double& x);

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
