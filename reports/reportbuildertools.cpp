#include "reports/reportbuildertools.h"

void ReportDescription::Refill()
{
    while (!stopped && next < Pieces->size()) {
        const auto& piece = (*Pieces)[next];
        if (text.size() + piece.first.size() + 1 >= 250)
            break;
        text += piece.first;
        ++next;
        if (piece.second) {
            text += QLatin1Char(' ');
            ++lines;
            if (LineLimit && lines >= MaxLines) {
                if (next < Pieces->size())
                    text += QStringLiteral("...");
                stopped = true;
            }
        }
    }
}

QString HeadingNumberText(int number)
{
    return number >= 1 && number <= 999999998 ? QString::number(number) : QString();
}

QString ArticleCodeText(int number, const QString& code, int codePrintMode)
{
    if (number > 999999998 && code.trimmed().isEmpty())
        return {};
    QString text;
    switch (codePrintMode) {
    case 1:
        text = code;
        break;
    case 2:
        text = HeadingNumberText(number) + QStringLiteral(" / ") + code;
        break;
    default:
        text = HeadingNumberText(number);
        break;
    }
    return text + QLatin1Char(')');
}
