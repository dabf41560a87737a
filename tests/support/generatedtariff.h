#pragma once
// A regional tariff as it arrives, generated: semicolon CSV with a heading line, every field
// quoted, descriptions of 1 to 6 lines of up to 2,000 characters with accents, apostrophes,
// doubled quotes and the delimiter inside, decimal commas. Columns: code; description; unit;
// price; labour %. The same seed always gives the same text.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <random>

struct GeneratedTariffRow
{
    QString code;
    QStringList lines; // the description's lines in the source
    QString unit;
    double price = 0;
    int labour = 0;
    // The description as the import stores it, blanks aside: the lines joined by a blank, each
    // doubled quote read as an apostrophe.
    QString Description() const { return lines.join(QLatin1Char(' ')).replace(QLatin1Char('"'), QLatin1Char('\'')); }
};

inline QList<GeneratedTariffRow> GeneratedTariffRows(int rows, unsigned seed = 46)
{
    static const char* const words[] = {"scavo",    "sbancamento", "calcestruzzo", "classe",   "Rck",       "compreso",
                                        "l'onere",  "casseforme",  "armatura",     "getto",    "vibratura", "è",
                                        "già",      "più",         "perché",       "qualità",  "fornitura", "posa",
                                        "in",       "opera",       "di",           "conforme", "UNI",       "EN",
                                        "spessore", "mm",          "larghezza",    "fino",     "a",         "regola",
                                        "d'arte",   "Ø",           "16;",          "\"tipo\""};
    static const char* const units[] = {"mc", "mq", "m", "kg", "cad", "h", "t", "corpo"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lineCount(1, 6);
    std::uniform_int_distribution<int> wordCount(3, 60);
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    QList<GeneratedTariffRow> result;
    for (int row = 1; row <= rows; ++row) {
        GeneratedTariffRow r;
        r.code = QStringLiteral("%1.%2.%3")
                     .arg(QChar(u'A' + row / 10000 % 26))
                     .arg(row / 100 % 100, 2, 10, QLatin1Char('0'))
                     .arg(row % 100, 3, 10, QLatin1Char('0'));
        const int count = lineCount(random);
        for (int l = 0; l < count; ++l) {
            QString line = QStringLiteral("Voce");
            const int n = wordCount(random);
            for (int w = 0; w < n; ++w)
                line += QLatin1Char(' ') + QString::fromUtf8(words[word(random)]);
            // A doubled quote closing a quoted field reads as the closing quote itself.
            if (line.endsWith(QLatin1Char('"')))
                line += QStringLiteral(" posa");
            r.lines << line;
        }
        // Every hundredth description has a line of 2,000 characters.
        if (row % 100 == 0) {
            QString& last = r.lines.last();
            while (last.size() < 2000 - 20)
                last += QStringLiteral(" ") + QString::fromUtf8(words[word(random)]);
            last = last.left(2000 - 20) + QStringLiteral(" calcestruzzo Rck 40");
        }
        r.unit = QString::fromLatin1(units[row % 8]);
        r.price = (row % 5000) + (row % 100) / 100.0;
        r.labour = row % 70;
        result << r;
    }
    return result;
}

// The CSV of the rows, every field quoted (quotes doubled inside), encoded UTF-8.
inline QByteArray GeneratedTariffCsv(const QList<GeneratedTariffRow>& rows)
{
    const auto quoted = [](QString field) {
        return QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    QString text = QStringLiteral("\"Codice\";\"Descrizione\";\"U.M.\";\"Prezzo\";\"Manodopera\"\r\n");
    for (const GeneratedTariffRow& r : rows) {
        const QString price = QString::number(r.price, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        text += quoted(r.code) + QLatin1Char(';') + quoted(r.lines.join(QStringLiteral("\r\n"))) + QLatin1Char(';') +
                quoted(r.unit) + QLatin1Char(';') + quoted(price) + QLatin1Char(';') + quoted(QString::number(r.labour)) +
                QStringLiteral("\r\n");
    }
    return text.toUtf8();
}
