/*
 * Turns a real into a fixed-width scientific text, and parses such text back with std::from_chars.
 */
#include "documents/standardreal.h"

#include "core/texthelpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

QString StandardRealText(double x)
{
    if (!std::isfinite(x))
        x = 0;
    char buffer[64];
    // The magnitude is printed and the sign added after. 250000 gives "2.50000000000000E+05",
    // exponent 5, then " 2.50000000000000E+0005"; negative zero gets a blank.
    std::snprintf(buffer, sizeof buffer, "%.14E", std::fabs(x));
    // "d.ddddddddddddddE+xx": the exponent widened to four digits.
    std::string s(buffer);
    const std::size_t e = s.find('E');
    const int exponent = std::stoi(s.substr(e + 1));
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    const bool negative = std::signbit(x) && x != 0;
    return QString::fromLatin1((negative ? "-" : " ") + s.substr(0, e) + tail);
}

bool ParseStandardReal(const QString& text, double& x)
{
    const std::string s = TrimBlanks(text).toStdString();
    if (s.empty())
        return false;
    double value = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // The whole trimmed text must be one finite number; on failure x is left unchanged.
    if (ec != std::errc() || stop != end || !std::isfinite(value))
        return false;
    x = value;
    return true;
}
