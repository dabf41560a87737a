/*
 * Reads and writes the program's line files as Windows-1252 text. SplitTextLines counts the line
 * breaks first, then cuts the bytes into a list sized once. TextFileReader keeps every line of a
 * file and hands them out in order, with empty lines past the end. CheckedLineReader takes its
 * lines from a TextFileReader and parses numbers from text trimmed of blanks, remembering only the
 * first line that fails. The writers join lines with CR LF and save the file atomically.
 */
#include "platform/textfile.h"

#include "platform/atomicsave.h"
#include "platform/cp1252.h"

#include <QFile>
#include <charconv>
#include <cmath>
#include <string>

QStringList SplitTextLines(const QByteArray& bytes)
{
    // The list is sized once and an empty line makes no text: grown line by line, a list of many
    // short lines (a row clipboard holds mostly empty ones) spends its time moving them.
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype count = 0;
    // A CR LF pair counts once, at its LF: "a\r\nb\rc\n" counts 3 breaks, and the reserve of count
    // + 1 leaves room for a last line with no break.
    for (qsizetype i = 0; i < n; ++i)
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == n || data[i + 1] != '\n')))
            ++count;
    QStringList lines;
    lines.reserve(count + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lines.append(i > start ? FromCp1252(data + start, static_cast<int>(i - start)) : QString());
        // Skips the LF of a CR LF pair, so the pair does not make a second, empty line.
        if (data[i] == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // After a final line break, start equals n, so no empty line is added.
    if (start < n)
        lines.append(FromCp1252(data + start, static_cast<int>(n - start)));
    return lines;
}

bool ReadTextFileLines(const QString& path, QStringList& lines)
{
    // A pipe or a device in the file's place is refused, never waited on.
    QFile file;
    if (!OpenRegularFileForReading(file, path))
        return false;
    lines = SplitTextLines(file.readAll());
    // A read error after a successful open still fails the read, though the lines split so far are
    // kept.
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
        // Counting past the end keeps LineNumber growing, so a failure after a short file's end
        // names a line beyond its last.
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

namespace {

// Blanks and control characters around a value do not count.
QString TrimBlanksAround(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit below 33 counts as a blank: the space and the control characters.
    while (begin < end && text.at(begin).unicode() < 33)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() < 33)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

bool ParsePlainInteger(const QString& text, int& n)
{
    bool ok = false;
    const int value = TrimBlanksAround(text).toInt(&ok);
    if (ok)
        n = value;
    return ok;
}

bool ParsePlainReal(const QString& text, double& x)
{
    const std::string s = TrimBlanksAround(text).toStdString();
    double value = 0;
    const auto [stop, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // "1.5x" stops parsing before the x and is refused; "inf" parses but is not finite, so it is
    // refused too.
    if (s.empty() || ec != std::errc() || stop != s.data() + s.size() || !std::isfinite(value))
        return false;
    x = value;
    return true;
}

CheckedLineReader::CheckedLineReader(TextFileReader& reader, RealParser real, IntegerParser integer, bool stopAtFailure)
    : reader_(reader), real_(real ? real : ParsePlainReal), integer_(integer ? integer : ParsePlainInteger),
      stopAtFailure_(stopAtFailure)
{
}

void CheckedLineReader::Fail()
{
    // Called just after ReadLine, so LineNumber is the 1-based number of the line that failed.
    if (!failed_)
        failedLine_ = reader_.LineNumber();
    failed_ = true;
}

bool CheckedLineReader::Integer(int& n)
{
    const QString text = reader_.ReadLine();
    // The line is read even after a failure, so later calls keep their place in the file.
    if (failed_ && stopAtFailure_)
        return false;
    int value = 0;
    if (!TrimBlanksAround(text).isEmpty() && !integer_(text, value)) {
        Fail();
        return false;
    }
    n = value;
    return true;
}

bool CheckedLineReader::Real(double& x)
{
    const QString text = reader_.ReadLine();
    if (failed_ && stopAtFailure_)
        return false;
    double value = 0;
    // The file's own parser may return a value that is not finite, so the value is checked again
    // here.
    if (!TrimBlanksAround(text).isEmpty() && (!real_(text, value) || !std::isfinite(value))) {
        Fail();
        return false;
    }
    x = value;
    return true;
}

int CheckedLineReader::Integer()
{
    int n = 0;
    return Integer(n) ? n : 0;
}

double CheckedLineReader::Real()
{
    double x = 0;
    return Real(x) ? x : 0;
}
