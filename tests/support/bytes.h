#pragma once
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <string>

// Builds bytes from a readable dump such as "01 ff 'abc' 00*4".
QByteArray Bytes(const std::string& dump);
// Empty when equal; otherwise the first differing offset with a few bytes of both sides.
std::string FirstDifference(const QByteArray& actual, const QByteArray& expected);
QByteArray ReadWholeFile(const QString& path);
bool WriteWholeFile(const QString& path, const QByteArray& data);
