#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>

// Windows-1252, both ways, for every byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so any byte
// read from a file comes back unchanged when written again.

QChar Cp1252ToChar(unsigned char byte);
// A character the code page cannot hold becomes '?'.
char CharToCp1252(QChar ch);
QString FromCp1252(const QByteArray& bytes);
QString FromCp1252(const char* data, int length);
// The same into `text`, in the storage it has when that is its own and large enough.
void AssignFromCp1252(QString& text, const char* data, int length);
QByteArray ToCp1252(const QString& text);
// True when every character of the text has a byte of its own in the code page.
bool IsCp1252Representable(const QString& text);

// Code-value comparison in the code page the texts are stored in (an en dash, 0x96, before an e acute, 0xE9), a
// prefix before the longer text: the order the stored files' sorts have always had.
bool Cp1252Less(const QString& a, const QString& b);
