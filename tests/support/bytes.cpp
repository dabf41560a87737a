/*
 * Test helpers for raw bytes: Bytes builds an array from a readable dump, FirstDifference tells
 * where two arrays part, and the last two read or write a whole file through QFile.
 */
#include "bytes.h"

#include <QFile>
#include <sstream>

QByteArray Bytes(const std::string& dump)
{
    QByteArray out;
    size_t i = 0;
    while (i < dump.size()) {
        const char c = dump[i];
        // Blanks, newlines and commas only separate items and add no bytes.
        if (c == ' ' || c == '\n' || c == ',') {
            ++i;
            continue;
        }
        // A quoted run is copied as it stands up to the next quote, so 'abc' adds three bytes.
        if (c == '\'') {
            const size_t end = dump.find('\'', i + 1);
            out += QByteArray::fromStdString(dump.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const int byte = std::stoi(dump.substr(i, 2), nullptr, 16);
        i += 2;
        int count = 1;
        // A "*n" after the two hex digits repeats the byte n times, so "00*4" adds four zero
        // bytes.
        if (i < dump.size() && dump[i] == '*') {
            size_t used = 0;
            count = std::stoi(dump.substr(i + 1), &used);
            i += 1 + used;
        }
        out += QByteArray(count, static_cast<char>(byte));
    }
    return out;
}

std::string FirstDifference(const QByteArray& actual, const QByteArray& expected)
{
    const qsizetype n = std::min(actual.size(), expected.size());
    qsizetype at = 0;
    while (at < n && actual[at] == expected[at])
        ++at;
    // When one array is a prefix of the other, the offset reported is the shorter size: sizes 3
    // and 5 report offset 3.
    if (at == n && actual.size() == expected.size())
        return {};
    std::ostringstream out;
    out << "first difference at offset " << at << " (sizes " << actual.size() << " and " << expected.size()
        << "): actual " << actual.mid(at, 8).toHex(' ').toStdString() << ", expected "
        << expected.mid(at, 8).toHex(' ').toStdString();
    return out.str();
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
