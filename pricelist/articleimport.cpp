/*
 * Reads articles from a text source by an import layout, either importing them into a price list
 * or only checking them, and writes every error found to Appunti.txt in the program folder. An
 * ImportLayout keeps its settings as numbered radio buttons, spins and check boxes: IsFieldRead
 * tells which control switches a field on, and FieldPosition tells which spin gives its position.
 * ImportRun opens the source through ImportSource and reads one article after another. In
 * delimiter mode an article is one logical line, or several joined, and each field is cut from it
 * by position. In line mode every field is a line of its own. Run opens the source, then the list,
 * then the error file, and frees them in reverse order. The unit conversion table and the layout
 * file are plain text line files; each block of the layout file is closed by filler lines and
 * "#Fine#".
 */
#include "pricelist/articleimport.h"

#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "pricelist/articlecardtools.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/importsourcetext.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistparams.h"
#include "pricelist/unitsofmeasure.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

ImportLayout::ImportLayout()
{
    RadioButton[1] = true;  // short description up to its end text
    RadioButton[3] = true;  // full description up to its end text
    RadioButton[6] = true;  // item number from a counter
    RadioButton[7] = true;  // item code read
    RadioButton[10] = true; // short description made from the full one
    // Defaults for SpinEdit[0..27]. Index 0 is never written or read by the layout file, whose
    // loops run from 1 to 27.
    const int spins[28] = {0, 1, 1, 0, 0, 0, 1, 2, 0, 0, 2, 3, 0, 4, 0, 0, 1, 5, 0, 0, 0, 1, 1, 1, 0, 18, 0, 1};
    for (int i = 0; i < 28; ++i)
        SpinEdit[i] = spins[i];
    for (int i : {1, 3, 5, 7, 13, 14, 20, 21})
        CheckBox[i] = true;
}

QStringList DelimiterItemCaptions()
{
    // Item order matches the table in DelimiterOfItem, so a caption's index is the item passed
    // there and stored in RadioGroup4.
    return {QStringLiteral("niente"),        QStringLiteral(", virgola"),
            QStringLiteral("  tabulazione"), QStringLiteral("; punto e virgola"),
            QStringLiteral(": due punti"),   QStringLiteral("spazio"),
            QStringLiteral("$ dollaro"),     QStringLiteral("# cancelletto"),
            QStringLiteral("@ chiocciola"),  QStringLiteral("|  barra"),
            QStringLiteral("* asterisco"),   QStringLiteral("invio")};
}

QString DelimiterOfItem(int item)
{
    static const char* const delimiters[] = {"", ",", "\t", ";", ":", " ", "$", "#", "@", "|", "*", "\t"};
    // Any item outside 0..LineModeDelimiterItem gives no delimiter, as item 0 ("niente") does.
    // With no delimiter, a field runs to the end of the text.
    if (item < 0 || item > LineModeDelimiterItem)
        return QString();
    return QString::fromLatin1(delimiters[item]);
}

bool IsFieldRead(const ImportLayout& l, ImportField field)
{
    // Which control turns reading on for each field. Any field not listed here is never read.
    switch (field) {
    case FieldItemNumber:
        return l.RadioButton[5];
    case FieldItemCode:
        return l.RadioButton[7];
    case FieldShortDescription:
        return l.RadioButton[9];
    case FieldFullDescription:
        return l.CheckBox[1];
    case FieldUnit:
        return l.CheckBox[5];
    case FieldWorksBody:
        return l.CheckBox[6];
    case FieldCategory:
        return l.CheckBox[22];
    case FieldSubCategory:
        return l.CheckBox[23];
    case FieldPrice1:
        return l.CheckBox[7];
    case FieldPrice2:
        return l.CheckBox[8];
    case FieldPrice3:
        return l.CheckBox[9];
    case FieldLabour:
        return l.CheckBox[21];
    case FieldSafety:
        return l.CheckBox[24];
    default:
        return false;
    }
}

int FieldPosition(const ImportLayout& l, ImportField field)
{
    // For each ImportField, in enum order, the SpinEdit index that holds its 1-based position. A
    // field outside the enum gives 0, which is no position.
    static const int spin[ImportFieldCount] = {7, 21, 9, 10, 11, 12, 18, 19, 13, 14, 15, 17, 20};
    return field >= 0 && field < ImportFieldCount ? l.SpinEdit[spin[field]] : 0;
}

int GreatestReadPosition(const ImportLayout& l)
{
    // With CheckBox[20] ("Leggi tutte le posizioni"), SpinEdit[24] sets the lowest value the last
    // position can take. For example, fields at 2 and 5 with SpinEdit[24] = 8 give 8, so positions
    // 6 to 8 are still walked.
    int greatest = l.CheckBox[20] ? l.SpinEdit[24] : 0;
    for (int f = 0; f < ImportFieldCount; ++f)
        if (IsFieldRead(l, ImportField(f)))
            greatest = std::max(greatest, FieldPosition(l, ImportField(f)));
    return greatest;
}

bool LayoutReadsAnyField(const ImportLayout& l)
{
    // A field counts only when it is switched on and has a position of 1 or more. Run refuses a
    // layout with none, because such a layout would read nothing at all.
    for (int f = 0; f < ImportFieldCount; ++f)
        if (IsFieldRead(l, ImportField(f)) && FieldPosition(l, ImportField(f)) >= 1)
            return true;
    return false;
}

namespace {

QChar SeparatorChar(int item)
{
    // Item 1 is the double quote, item 2 the single quote. Any other item gives a null char, which
    // means no separator.
    return item == 1 ? QLatin1Char('"') : item == 2 ? QLatin1Char('\'') : QChar();
}

// Where the current field of `text` ends (-1: it runs to the end) and how long the end mark is;
// a quoted CSV field loses its opening quote (`quoted` tells).
int FindFieldEnd(QString& text, const QString& delimiter, bool csv, int& markLength, bool& quoted)
{
    // In a quoted CSV field the end mark becomes quote + delimiter, so delimiters inside the
    // quotes are passed over. For example, `"a,b",c` with ',' loses its first quote, and `",` is
    // then found at 3 with a mark of 2, giving the field `a,b`.
    QString pattern = delimiter;
    quoted = csv && text.startsWith(QLatin1Char('"'));
    if (quoted) {
        text.remove(0, 1);
        pattern = QLatin1Char('"') + delimiter;
    }
    markLength = static_cast<int>(pattern.size());
    if (delimiter.isEmpty())
        return -1;
    return static_cast<int>(text.indexOf(pattern));
}

// The text separator encloses a field: inside it, the same character is text ("dell'armatura").
QString StripSeparator(QString field, QChar separator)
{
    if (separator.isNull())
        return field;
    field = field.trimmed();
    if (field.startsWith(separator))
        field.remove(0, 1);
    if (field.endsWith(separator))
        field.chop(1);
    return field;
}

void FixDoubledQuotes(QString& text)
{
    // Triple quotes are collapsed first. Otherwise the `""` inside `"""` would turn into an
    // apostrophe followed by a stray quote. The doubled quotes left over, such as
    // `dell""armatura`, become `dell'armatura`.
    while (text.contains(QLatin1String("\"\"\"")))
        text.replace(QLatin1String("\"\"\""), QLatin1String("\""));
    while (text.contains(QLatin1String("\"\"")))
        text.replace(QLatin1String("\"\""), QLatin1String("'"));
}

// Two lines of one quoted field: the line end between them parts two words.
void AppendContinuationLine(QString& text, const QString& next)
{
    // A blank is added only when neither side already has white space at the join.
    if (!text.isEmpty() && !next.isEmpty() && !text.back().isSpace() && !next.front().isSpace())
        text += QLatin1Char(' ');
    text += next;
}

} // namespace

QString ExtractField(QString text, int n, const QString& delimiter, bool csv, int separatorItem)
{
    // Positions start at 1, so 0 or a negative position gives an empty field.
    if (n < 1)
        return QString();
    int mark = 0;
    bool quoted = false;
    // Drops the first n - 1 fields. When one of them has no end mark, nothing is left, and every
    // later field is empty.
    for (int i = 1; i < n && !text.isEmpty(); ++i) {
        const int end = FindFieldEnd(text, delimiter, csv, mark, quoted);
        // Example: `x;"y;z";w` with ';' and n = 2: the first pass leaves `"y;z";w`, and the final
        // FindFieldEnd strips the quote and finds `";` at 3, so the field is `y;z`.
        text = end >= 0 ? text.mid(end + mark) : QString();
    }
    const int end = FindFieldEnd(text, delimiter, csv, mark, quoted);
    QString field = end >= 0 ? text.left(end) : text;
    // The last field of a line has no delimiter after its closing quote.
    if (quoted && end < 0) {
        while (!field.isEmpty() && field.back().isSpace())
            field.chop(1);
        if (field.endsWith(QLatin1Char('"')))
            field.chop(1);
    }
    return StripSeparator(field, SeparatorChar(separatorItem));
}

QString FixCsvQuotes(QString line, const QString& delimiter)
{
    // An empty quoted field ("" between delimiters) is no doubled quote: it stays as it is.
    const auto fieldStart = [&](qsizetype at) {
        // A `""` counts as an empty field only when it stands right after the line start or a
        // delimiter, and right before a delimiter or the line end. For example, `a;"";b` keeps its
        // `""`.
        return at == 0 || (!delimiter.isEmpty() && at >= delimiter.size() &&
                           QStringView(line).sliced(at - delimiter.size(), delimiter.size()) == delimiter);
    };
    const auto fieldEnd = [&](qsizetype at) {
        return at == line.size() || (!delimiter.isEmpty() && QStringView(line).sliced(at).startsWith(delimiter));
    };
    QString result;
    qsizetype done = 0;
    for (qsizetype at = line.indexOf(QLatin1String("\"\"")); at >= 0; at = line.indexOf(QLatin1String("\"\""), at + 1)) {
        // `at < done` skips a match that overlaps one already kept: the search goes on from at +
        // 1, so inside `"""` it can find a second pair.
        if (at < done || !fieldStart(at) || !fieldEnd(at + 2))
            continue;
        QString part = line.mid(done, at - done);
        FixDoubledQuotes(part);
        result += part + QLatin1String("\"\"");
        done = at + 2;
    }
    QString rest = line.mid(done);
    FixDoubledQuotes(rest);
    return result + rest;
}

QStringList SplitArticleTexts(const QStringList& lines, const ImportLayout& l, int limit)
{
    // Splits lines into article texts in the same way ImportRun reads a source: CSV records joined
    // across lines, blank lines skipped with CheckBox[18], and SpinEdit[26] logical lines joined
    // with CheckBox[25]. It gives at most `limit` texts, and none when `limit` is 0 or less.
    const QString delimiter = DelimiterOfItem(l.RadioGroup4);
    qsizetype next = 0;
    const auto record = [&] {
        QString text = lines.value(next++);
        if (!l.CheckBox_csv)
            return text;
        text = FixCsvQuotes(text, delimiter);
        // An odd count of quotes means a quoted field is still open, so the next line is joined to
        // this one. The join stops when the lines run out.
        while (text.count(QLatin1Char('"')) % 2 == 1 && next < lines.size())
            AppendContinuationLine(text, FixCsvQuotes(lines.value(next++), delimiter));
        return text;
    };
    const auto logical = [&] {
        QString text;
        if (l.CheckBox[18]) {
            // A line counts as empty when nothing but blanks is left after every delimiter is
            // removed. For example, ";;;" with ';' is empty.
            const auto empty = [&](QString t) {
                if (!delimiter.isEmpty())
                    t.remove(delimiter);
                return IsBlank(t);
            };
            // `text` starts empty, so at least one record is read while lines remain. When every
            // remaining line is empty, the last blank one is returned.
            while (next < lines.size() && empty(text))
                text = record();
        } else if (next < lines.size()) {
            text = record();
        }
        return text;
    };
    QStringList texts;
    while (next < lines.size() && texts.size() < limit) {
        QString text = logical();
        // SpinEdit[26] = 3 joins one logical line and two more, with nothing between them.
        if (l.CheckBox[25] && l.SpinEdit[26] > 1)
            for (int i = 1; i < l.SpinEdit[26]; ++i)
                text += logical();
        texts << text;
    }
    return texts;
}

QString SubItemLetterSuffix(int n)
{
    // 1 to 26 give A to Z.
    if (n >= 1 && n <= 26)
        return QString(QChar(u'A' + (n - 1)));
    if (n >= 27 && n <= 255) {
        static const char firsts[] = "ABCDEFGHJ";
        const int group = (n - 27) / 26;
        return QString(QLatin1Char(firsts[group])) + QChar(u'A' + (n - 27) % 26);
    }
    return QString();
}

// ---- Unit conversion table ----

QString UnitConversionFile()
{
    // The table lies in the program folder, and its name is looked up without regard to case.
    return ResolveCaseInsensitive(ProgramFilePath(QStringLiteral("TabConUM.Tab")));
}

bool LoadUnitConversionTable(const QString& path, UnitConversionTable& table)
{
    // The table is emptied first, so a file that cannot be read leaves it empty and returns false.
    table.clear();
    QStringList lines;
    if (!ReadTextFileLines(path, lines))
        return false;
    // Lines alternate between the text read and the unit assigned to it. An odd last line pairs
    // with an empty assignment.
    for (int i = 0; i < lines.size(); i += 2)
        table.append({lines[i], lines.value(i + 1)});
    return true;
}

bool SaveUnitConversionTable(const QString& path, const UnitConversionTable& table, QString* error)
{
    // Rows after the last one with a non-blank read text are the grid's spare rows, and they are
    // not written.
    int last = -1;
    for (int i = 0; i < table.size(); ++i)
        if (IsNotBlank(table[i].Read))
            last = i;
    QStringList lines;
    for (int i = 0; i <= last; ++i) {
        // Only rows with both cells blank are skipped. A row before the last that has only an
        // assignment is kept.
        if (IsBlank(table[i].Read) && IsBlank(table[i].Assign))
            continue;
        lines << table[i].Read << table[i].Assign;
    }
    return WriteTextFileLines(path, lines, error);
}

QString ConvertUnitOfMeasure(const QString& text, UnitConversionTable& table, bool update, bool onlyLonger,
                             const QStringList& units, QString& appendToDescription)
{
    if (IsBlank(text))
        return text;
    const QString key = CodeKey(text);
    int row = 0;
    // The search compares CodeKeys and stops at the first row with an empty read text, so the rows
    // in use end there. `row` is left at the match, at that empty row, or at the table size.
    while (row < table.size() && !table[row].Read.isEmpty() && CodeKey(table[row].Read) != key)
        ++row;
    if (row < table.size() && !table[row].Read.isEmpty() && CodeKey(table[row].Read) == key &&
        !table[row].Assign.isEmpty()) {
        const QString assign = table[row].Assign;
        // An assignment beginning with '#' gives the unit after the '#', trimmed, and hands the
        // read text back to be added to the description. For example, {"metri quadri", "#mq"}
        // gives "mq" and "metri quadri".
        if (!assign.startsWith(QLatin1Char('#')))
            return assign;
        appendToDescription = table[row].Read;
        return TrimBlanks(assign.mid(1));
    }
    // A text that is not found, or found with an empty assignment, is written to `row` with the
    // unit FindUnitInUnits proposes, but only with `update` set. With `onlyLonger` set, this
    // happens only when the text is longer than UnitOfMeasureChars. The text itself is returned
    // unchanged.
    if (update && (!onlyLonger || text.size() > UnitOfMeasureChars)) {
        // The grid keeps spare rows below the last one written.
        if (row >= table.size() - 1)
            table.resize(row + 15);
        table[row] = {text, FindUnitInUnits(units, text)};
    }
    return text;
}

// ---- Layout file ----

QString ImportLayoutFilePath(const QString& name)
{
    // A blank name gives the default layout "ImportaPrez" in the program folder, and the "fpi"
    // extension is added by AddOwnExtension.
    const QString base = IsBlank(name) ? QStringLiteral("ImportaPrez") : name;
    return CombinePathKeepFolder(ProgramFolder(), AddOwnExtension(base, QStringLiteral("fpi")));
}

namespace {

// Closes every block of the layout file, as the reader skips forward to it.
const QString EndMarker = QStringLiteral("#Fine#");

void WriteFiller(QStringList& lines)
{
    // The reader skips everything up to the marker, so these zeros are never read as values.
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("0");
    lines << EndMarker;
}

void SkipToMarker(TextFileReader& reader)
{
    // Reads through the marker line itself. Without a marker the rest of the file is used up, and
    // every later ReadInt sets `failed`.
    while (!reader.AtEnd() && reader.ReadLine() != EndMarker) {
    }
}

// A line past the end of the file is no number.
int ReadInt(TextFileReader& reader, bool& failed)
{
    // `failed` is set here when no line is left; ParseInteger is handed the same flag for the line
    // it reads.
    if (reader.AtEnd())
        failed = true;
    return ParseInteger(reader.ReadLine(), failed);
}

bool ReadFlag(TextFileReader& reader, bool& failed)
{
    // Any positive number switches the flag on.
    return ReadInt(reader, failed) > 0;
}

} // namespace

QStringList ImportLayoutLines(const ImportLayout& l)
{
    // The blocks in order: target and source, the five edits, radio buttons 1 to 10, spins 1 to
    // 27, check boxes 1 to 27 and the four named flags, then a zero, the separator group and the
    // delimiter group. LoadImportLayoutFile reads the same order, so the two must change together.
    QStringList lines;
    lines << l.TargetDisplay << l.SourceFile;
    WriteFiller(lines);
    lines << l.Edit1 << l.Edit2 << l.Edit4 << l.Edit7 << l.Edit8;
    WriteFiller(lines);
    for (int i = 1; i <= 10; ++i)
        lines << QString::number(l.RadioButton[i] ? 1 : 0);
    WriteFiller(lines);
    for (int i = 1; i <= 27; ++i)
        lines << QString::number(l.SpinEdit[i]);
    WriteFiller(lines);
    for (int i = 1; i <= 27; ++i)
        lines << QString::number(l.CheckBox[i] ? 1 : 0);
    for (bool flag : {l.CheckBox_UsaTabConv, l.CheckBox_AggTabConv, l.CheckBox_csv, l.CheckBox_MaggMax})
        lines << QString::number(flag ? 1 : 0);
    WriteFiller(lines);
    lines << QStringLiteral("0") << QString::number(l.RadioGroup_Sep) << QString::number(l.RadioGroup4);
    WriteFiller(lines);
    return lines;
}

bool SaveImportLayoutFile(const QString& path, const ImportLayout& layout, QString* error)
{
    return WriteTextFileLines(path, ImportLayoutLines(layout), error);
}

bool LoadImportLayoutFile(const QString& path, ImportLayout& l, bool& badNumber)
{
    TextFileReader reader;
    // The only false return: a file that cannot be opened leaves `l` unchanged.
    if (!reader.Open(ResolveCaseInsensitive(path)))
        return false;
    bool failed = false;
    const QString target = reader.ReadLine();
    const QString source = reader.ReadLine();
    // The saved source file is taken only when the saved target matches the layout's current
    // target.
    if (target == l.TargetDisplay)
        l.SourceFile = source;
    SkipToMarker(reader);
    l.Edit1 = reader.ReadLine();
    l.Edit2 = reader.ReadLine();
    l.Edit4 = reader.ReadLine();
    l.Edit7 = reader.ReadLine();
    l.Edit8 = reader.ReadLine();
    SkipToMarker(reader);
    for (int i = 1; i <= 10; ++i)
        l.RadioButton[i] = ReadFlag(reader, failed);
    SkipToMarker(reader);
    for (int i = 1; i <= 27; ++i)
        l.SpinEdit[i] = ReadInt(reader, failed);
    SkipToMarker(reader);
    for (int i = 1; i <= 27; ++i)
        l.CheckBox[i] = ReadFlag(reader, failed);
    l.CheckBox_UsaTabConv = ReadFlag(reader, failed);
    l.CheckBox_AggTabConv = ReadFlag(reader, failed);
    l.CheckBox_csv = ReadFlag(reader, failed);
    l.CheckBox_MaggMax = ReadFlag(reader, failed);
    SkipToMarker(reader);
    // The zero written before the separator group is read and dropped.
    ReadInt(reader, failed);
    // Both groups are clamped into their item ranges, so a damaged file cannot pick an item that
    // does not exist.
    l.RadioGroup_Sep = std::clamp(ReadInt(reader, failed), 0, 2);
    l.RadioGroup4 = std::clamp(ReadInt(reader, failed), 0, LineModeDelimiterItem);
    // `badNumber` is only ever set, never cleared, so a caller starting with false learns of a bad
    // number in any of several loads.
    badNumber = badNumber || failed;
    return true;
}

// ---- Source text ----

QString DecodeImportText(const QByteArray& bytes)
{
    const ImportTextEncoding encoding = ImportTextEncodingOf(bytes);
    // A UTF-8 mark takes 3 bytes, and they are not decoded.
    const qsizetype mark = encoding == ImportTextEncoding::Utf8WithMark ? 3 : 0;
    return DecodeImportBytes(bytes.constData() + mark, bytes.size() - mark, encoding);
}

namespace {

// The source as lines, read at CR LF, LF or a lone CR.
class ImportSource
{
public:
    bool Open(const QString& path)
    {
        // The whole source is decoded in memory. The reading position only moves forward.
        QFile file(ResolveCaseInsensitive(path));
        // A blank path fails even where the resolved name could be opened.
        if (path.trimmed().isEmpty() || !file.open(QIODevice::ReadOnly))
            return false;
        text_ = DecodeImportText(file.readAll());
        // `lastNonBlank_` is the index of the last character above 32, or -1 when there is none;
        // RestIsBlank compares against it.
        lastNonBlank_ = static_cast<int>(text_.size()) - 1;
        while (lastNonBlank_ >= 0 && text_.at(lastNonBlank_).unicode() <= 32)
            --lastNonBlank_;
        lines_ = 0;
        // An LF ends a line, and so does a CR not followed by LF; a last line without an end
        // counts once more. For example, "a\r\nb\rc" has 3 lines.
        for (int i = 0; i < text_.size(); ++i) {
            const QChar c = text_.at(i);
            if (c == QLatin1Char('\n') ||
                (c == QLatin1Char('\r') && (i + 1 >= text_.size() || text_.at(i + 1) != QLatin1Char('\n'))))
                ++lines_;
        }
        if (!text_.isEmpty() && text_.back() != QLatin1Char('\n') && text_.back() != QLatin1Char('\r'))
            ++lines_;
        return true;
    }
    bool AtEnd() const { return position_ >= text_.size(); }
    // Nothing but blanks and line ends left.
    bool RestIsBlank() const { return position_ > lastNonBlank_; }
    void SkipToEnd() { position_ = static_cast<int>(text_.size()); }
    int LineCount() const { return lines_; }
    QString ReadLine()
    {
        const int size = static_cast<int>(text_.size());
        int end = position_;
        while (end < size && text_.at(end) != QLatin1Char('\n') && text_.at(end) != QLatin1Char('\r'))
            ++end;
        // The line without its end. At the end of the text this is empty.
        const QString line = text_.mid(position_, end - position_);
        position_ = end;
        if (position_ < size && text_.at(position_) == QLatin1Char('\r'))
            ++position_;
        else if (position_ < size)
            ++position_; // a lone LF
        else
            return line;
        // A CR followed by LF is one line end. An LF followed by CR is two, with an empty line
        // between them.
        if (text_.at(position_ - 1) == QLatin1Char('\r') && position_ < size &&
            text_.at(position_) == QLatin1Char('\n'))
            ++position_;
        return line;
    }

private:
    QString text_;
    int position_ = 0;
    int lastNonBlank_ = -1;
    int lines_ = 0;
};

// Indexed by error kind. Kinds 0 and 13 are empty here: kind 13 gets its text in ItemCodeStep, and
// the summary lists kinds 1 to 15.
const char* const ErrorTexts[16] = {"",
                                    "Controllare spaziatura",
                                    "Iniziale descrizione minuscolo",
                                    "Codice articolo numerico errato",
                                    "Codice articolo numerico fuori intervallo",
                                    "Codice Articolo Alfanumerico errato",
                                    "Codice articolo alfanumerico fuori intervallo",
                                    "Unità di misura errata",
                                    "Categoria articolo errata",
                                    "Prezzo articolo errato",
                                    "Incidenza manodopera errata",
                                    "Incidenza Sicurezza errata",
                                    "Descrizione corta",
                                    "",
                                    "prezzo non decimale",
                                    "prezzo uguale a zero"};

constexpr int HighestItemNumber = 999999998; // NoValue means "no number"
// Each of the three category levels lies in 0..180.
constexpr int HighestCategoryLevel = 180;

// The number reading of the run takes numbers only, whatever the windows around it allow.
bool ParsePlainNumber(const QString& text, double& x, FormatCode code)
{
    return ParseNumber(text, x, code, false);
}

class ImportRun
{
public:
    ImportRun(const ImportLayout& layout, UnitConversionTable& table, int slot, const ImportProgress& progress,
              int batchArticles)
        : l_(layout), table_(table), slot_(slot), progress_(progress), batchArticles_(batchArticles)
    {
        // With RadioGroup1 other than 1 the run only checks: articles are read and errors logged,
        // but nothing is written to the list.
        importMode_ = layout.RadioGroup1 == 1;
        lineMode_ = layout.RadioGroup4 == LineModeDelimiterItem;
        delimiter_ = DelimiterOfItem(layout.RadioGroup4);
        separator_ = SeparatorChar(layout.RadioGroup_Sep);
        maxPosition_ = GreatestReadPosition(layout);
        for (int f = 0; f < ImportFieldCount; ++f)
            if (IsFieldRead(layout, ImportField(f)) && FieldPosition(layout, ImportField(f)) >= 1)
                reads_.emplace_back(FieldPosition(layout, ImportField(f)), ImportField(f));
        // Stable sort, so fields at one position keep their order of reads_ (ImportField order).
        std::stable_sort(reads_.begin(), reads_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    ImportResult Run();

private:
    QString ReadRecord();
    QString ReadLogicalLine();
    QString ReadField();
    void ReadOneArticle();
    void ItemNumberStep(bool read);
    void ItemCodeStep(bool read);
    void ReadDescription(bool full);
    void ReadUnit();
    void ReadCategoryLevel(int level);
    void ReadPrice(int index);
    void ReadPercent(bool labour);
    void AppendUnitToDescription();
    void LogError(int kind, const QString& text);
    void WriteLine(const QString& line = QString());
    void ShowBar();
    bool StopSeen();
    void ReadFieldOf(ImportField field);

    const ImportLayout& l_;
    UnitConversionTable& table_;
    int slot_;
    const ImportProgress& progress_;
    bool importMode_ = false;
    bool lineMode_ = false;
    QString delimiter_;
    QChar separator_;
    int maxPosition_ = 0;
    std::vector<std::pair<int, ImportField>> reads_; // by position, then in field order
    // The 1-based position being read, which ExtractField uses in delimiter mode.
    int position_ = 0;
    // How many articles the appender takes per batch; it is handed on to the PriceListAppender.
    int batchArticles_ = PriceListAppender::DefaultBatchArticles;
    std::unique_ptr<PriceListAppender> appender_;

    ImportSource source_;
    QFile errors_;
    QStringList units_;
    ImportResult result_;
    // Counts source lines read through ReadRecord, which are the line numbers in the log and the
    // bar.
    int lineCount_ = 0;
    int barPosition_ = 0;
    std::array<int, 16> kindCounts_{};
    std::array<QString, 16> kindTexts_;
    // The article's text in delimiter mode. It is written under each error with CheckBox[26].
    QString articleText_;
    // Set at the start of each article, so that the first ReadField reads the article's text.
    bool newArticle_ = false;
    QString currentField_;
    // The last field read, which ItemCodeStep takes as the code when it does not read one itself.
    QString lastField_;
    double numberCounter_ = 0;
    double codeCounter_ = 0;
    // How many times the current code has come in a row; 2 gives the suffix "B".
    int letterCount_ = 1;
    QString previousCode_;
    // The read unit text that ConvertUnitOfMeasure hands back when an assignment begins with '#'.
    QString unitToDescription_;
    // Whether the number and the code were stepped while reading positions. If not, ReadOneArticle
    // steps them afterwards.
    bool numberHandled_ = false;
    bool codeHandled_ = false;
};

void ImportRun::WriteLine(const QString& line)
{
    // The log is written in code page 1252 with CR LF line ends.
    errors_.write(ToCp1252(line) + "\r\n");
}

void ImportRun::LogError(int kind, const QString& text)
{
    // The empty fields of an article cut by a stop are no errors of the source.
    if (result_.Stopped)
        return;
    const QString rule(61, QLatin1Char('-'));
    // The header is written before the first error only, so a run without errors leaves the file
    // empty.
    if (result_.Errors == 0) {
        WriteLine(QStringLiteral(" * * * * *    ERRORI  rilevati durante la lettura "));
        WriteLine(QStringLiteral(" del prezzario : ") + PriceListBaseName[slot_]);
        WriteLine(QStringLiteral(" dal file testo ") + l_.SourceFile);
        WriteLine();
        WriteLine(PadLeft(QStringLiteral("N."), 6) + PadLeft(QStringLiteral("N. rigo"), 8) +
                  QStringLiteral("   Tipo di errore"));
        WriteLine(rule);
    }
    ++result_.Errors;
    // Each line holds the running error number, the source line reached, the error text and the
    // field in parentheses.
    WriteLine(PadLeft(QString::number(result_.Errors), 6) + PadLeft(QString::number(lineCount_), 8) +
              QStringLiteral(" * ") + text + QStringLiteral(" (") + currentField_ + QStringLiteral(")"));
    if (l_.CheckBox[26]) {
        WriteLine(rule);
        WriteLine(articleText_);
        WriteLine(rule);
    }
    ++kindCounts_[kind];
    // The last text of each kind is kept for the summary, as kind 13's text depends on Edit4.
    kindTexts_[kind] = text;
}

void ImportRun::ShowBar()
{
    const int total = source_.LineCount();
    // A percentage of the lines counted at opening. For example, 250 of 1000 give 25. The bar only
    // moves forward, and the callback is called only when the value grows.
    const int position = total == 0 ? 0 : static_cast<int>(std::lround(lineCount_ * 100.0 / total));
    if (position > barPosition_) {
        barPosition_ = std::clamp(position, 0, 100);
        if (progress_.Bar)
            progress_.Bar(barPosition_);
    }
}

QString ImportRun::ReadRecord()
{
    QString text = source_.ReadLine();
    // Physical lines are counted, so a CSV record spread over three lines counts 3.
    ++lineCount_;
    if (!l_.CheckBox_csv)
        return text;
    text = FixCsvQuotes(text, delimiter_);
    qsizetype quotes = text.count(QLatin1Char('"'));
    // A quoted field may span lines.
    while (quotes % 2 == 1 && !source_.AtEnd()) {
        const QString next = FixCsvQuotes(source_.ReadLine(), delimiter_);
        ++lineCount_;
        quotes += next.count(QLatin1Char('"'));
        AppendContinuationLine(text, next);
    }
    return text;
}

// "Stop" is asked for at every line as well as between articles: a far position or an end text
// that never comes can make one article read the rest of a large source. A stop drops what is
// left of the source, and the article being read with it.
bool ImportRun::StopSeen()
{
    if (!result_.Stopped && progress_.Stop && progress_.Stop()) {
        result_.Stopped = true;
        source_.SkipToEnd();
    }
    return result_.Stopped;
}

QString ImportRun::ReadLogicalLine()
{
    QString text;
    // After a stop every field read is empty.
    if (StopSeen())
        return text;
    if (l_.CheckBox[18]) {
        const auto emptyText = [this](QString t) {
            if (!delimiter_.isEmpty())
                t.remove(delimiter_);
            return IsBlank(t);
        };
        // As in SplitArticleTexts: records are read until one holds something other than
        // delimiters and blanks.
        while (!source_.RestIsBlank() && emptyText(text))
            text = ReadRecord();
        // Blank lines at the end are skipped too, so the source reaches its end.
        if (source_.RestIsBlank())
            source_.SkipToEnd();
    } else if (!source_.AtEnd()) {
        text = ReadRecord();
    }
    ShowBar();
    return text;
}

QString ImportRun::ReadField()
{
    QString field;
    if (lineMode_) {
        // In line mode each field is a whole logical line, with its separator stripped.
        field = StripSeparator(ReadLogicalLine(), separator_);
    } else {
        if (newArticle_) {
            newArticle_ = false;
            articleText_ = ReadLogicalLine();
            // With CheckBox[25], SpinEdit[26] logical lines are joined with nothing between them
            // into one article text, stopping at the end of the source.
            if (l_.CheckBox[25] && l_.SpinEdit[26] > 1)
                for (int i = 1; i < l_.SpinEdit[26] && !source_.AtEnd(); ++i)
                    articleText_ += ReadLogicalLine();
        }
        // Every field of the article is cut from the same text by its position.
        field = ExtractField(articleText_, position_, delimiter_, l_.CheckBox_csv, l_.RadioGroup_Sep).trimmed();
    }
    field = KeepPrintable(field.trimmed());
    currentField_ = field;
    lastField_ = field;
    // The spacing check: a field of over 20 characters with at most one blank per 42 characters is
    // logged. For example, 50 characters with 1 blank are logged (42 ≤ 50), but with 2 blanks they
    // are not (84 > 50).
    if (l_.CheckBox[3] && field.size() > 20 && CountBlanks(field) * 42 <= field.size())
        LogError(1, QString::fromUtf8(ErrorTexts[1]));
    return field;
}

void ImportRun::ItemNumberStep(bool read)
{
    numberHandled_ = true;
    double value = 0;
    if (read) {
        const QString field = RemoveSpaces(ReadField());
        double parsed = 0;
        // More than 9 characters, or anything that is not a number, is error 3, and 0 is used
        // instead.
        if (field.size() > 9 || !ParsePlainNumber(field, parsed, 0))
            LogError(3, QString::fromUtf8(ErrorTexts[3]));
        else
            value = parsed;
    }
    // The counter replaces any number read. It starts at SpinEdit[1] and grows by SpinEdit[2], so
    // 10 and 5 give 10, 15, 20.
    if (l_.RadioButton[6]) {
        value = numberCounter_;
        numberCounter_ += l_.SpinEdit[2];
    }
    value = std::round(value);
    // After rounding, the number must lie in 0..HighestItemNumber; any other value is error 4 and
    // becomes 0.
    if (value < 0 || value > HighestItemNumber) {
        LogError(4, QString::fromUtf8(ErrorTexts[4]));
        value = 0;
    }
    CurrentArticle.ItemNumber = static_cast<int32_t>(value);
}

void ImportRun::ItemCodeStep(bool read)
{
    codeHandled_ = true;
    // Without reading, the code is the last field read for this article, or empty once a position
    // cleared it.
    QString code = lastField_;
    if (read) {
        code = ReadField();
        if (l_.CheckBox[2])
            code = RemoveSpaces(code);
        code = UpperCaseAscii(TrimBlanks(code));
        if (code.isEmpty() || code.size() > 24)
            LogError(5, QString::fromUtf8(ErrorTexts[5]));
    }
    // With the counter the code is the counter's value as text. Outside 0..999999999 the value is
    // error 6 and the code is left as it was.
    if (l_.RadioButton[8]) {
        const double value = codeCounter_;
        codeCounter_ += l_.SpinEdit[23];
        if (value > 999999999 || value < 0)
            LogError(6, QString::fromUtf8(ErrorTexts[6]));
        else
            code = FormatNumber(1, false, value);
    } else if (l_.CheckBox[12]) {
        // A code equal to the previous one gets a letter. For example, X, X, X give X, XB, XC; a
        // different code starts again at 1.
        if (!previousCode_.isEmpty() && previousCode_ == code) {
            ++letterCount_;
            code += SubItemLetterSuffix(letterCount_);
        } else {
            letterCount_ = 1;
            previousCode_ = code.left(24);
        }
    }
    // With CheckBox[15] every code must contain Edit4, else error 13 is logged with the text it
    // misses.
    if (l_.CheckBox[15] && !code.contains(l_.Edit4))
        LogError(13, QStringLiteral("\"") + l_.Edit4 + QStringLiteral("\" non in cod. alfanumerico"));
    CurrentArticle.ItemCode = code.left(24);
}

void ImportRun::ReadDescription(bool full)
{
    TDescriptionPieceNode*& head = full ? CurrentArticle.FullHead : CurrentArticle.ShortHead;
    TDescriptionPieceNode*& tail = full ? CurrentArticle.FullTail : CurrentArticle.ShortTail;
    // Only an import builds the description; a check only reads and validates the fields.
    const auto append = [&](const QString& text) {
        if (importMode_)
            AppendDescriptionText(head, tail, text);
    };
    const auto checkCapital = [&](const QString& field) {
        if (full && l_.CheckBox[4] && !field.isEmpty() && field.at(0) >= QLatin1Char('a') &&
            field.at(0) <= QLatin1Char('z'))
            LogError(2, QString::fromUtf8(ErrorTexts[2]));
    };
    const bool byText = full ? l_.RadioButton[3] : l_.RadioButton[1];
    const bool byCount = full ? l_.RadioButton[4] : l_.RadioButton[2];
    const int count = full ? l_.SpinEdit[6] : l_.SpinEdit[5];
    QString accumulated;
    // A full description in line mode, by count only, takes exactly `count` lines, or fewer when
    // the source ends after the first. Each line goes on as a line of its own.
    if (full && lineMode_ && byCount && !byText) {
        // Past the end of the source every field is empty: those lines are not added.
        for (int i = 0; i < count && (i == 0 || !source_.AtEnd()); ++i) {
            const QString field = ReadField();
            if (i == 0)
                checkCapital(field);
            accumulated += field;
            append(field);
        }
    } else {
        const QString endText = TrimBlanks(full ? l_.Edit2 : l_.Edit1);
        QString field = ReadField();
        checkCapital(field);
        if (full && l_.CheckBox[10])
            accumulated = field;
        // At the end of the source the loop is never entered, so a non-blank first field is
        // appended here instead.
        if (source_.AtEnd() && IsNotBlank(field))
            append(field);
        int i = 0;
        bool done = false;
        while (!source_.AtEnd() && !done) {
            // Goes on while the end text has not come (by text) or fewer than `count` fields were
            // taken (by count). A field equal to the end text ends the loop without being
            // appended.
            if (!((byText && field != endText) || (byCount && i < count)))
                break;
            // In delimiter mode the description is one field, so only the first is appended.
            if (!lineMode_) {
                done = true;
            } else if (field.contains(endText)) {
                done = true;
                field = field.left(field.indexOf(endText));
            }
            append(field);
            ++i;
            if (!done) {
                field = ReadField();
                // `accumulated` counts every field read, the one that closes the description
                // included.
                accumulated += field;
            }
        }
    }
    // With CheckBox[10], a full description shorter than SpinEdit[25] characters is error 12, and
    // the log shows the whole text.
    if (full && l_.CheckBox[10] && accumulated.size() < l_.SpinEdit[25]) {
        currentField_ = accumulated;
        LogError(12, QString::fromUtf8(ErrorTexts[12]));
    }
}

void ImportRun::ReadUnit()
{
    unitToDescription_.clear();
    QString unit = ReadField();
    // With the table, the unit is converted and may hand back text for the description; without
    // it, only a final '.' is dropped.
    if (l_.CheckBox_UsaTabConv)
        unit =
            ConvertUnitOfMeasure(unit, table_, l_.CheckBox_AggTabConv, l_.CheckBox_MaggMax, units_, unitToDescription_);
    else if (unit.endsWith(QLatin1Char('.')))
        unit.chop(1);
    // A unit longer than UnitOfMeasureChars is error 7 and is cut to that length.
    if (unit.size() > UnitOfMeasureChars)
        LogError(7, QString::fromUtf8(ErrorTexts[7]));
    CurrentArticle.Unit = unit.left(UnitOfMeasureChars);
}

void ImportRun::ReadCategoryLevel(int level)
{
    const QString field = RemoveSpaces(ReadField());
    double value = 0;
    // At most 6 characters, a number, and a rounded value in 0..180. Otherwise the level keeps the
    // default set at the start of the article.
    if (field.size() >= 7 || !ParsePlainNumber(field, value, 0) || std::round(value) < 0 ||
        std::round(value) > HighestCategoryLevel) {
        LogError(8, QString::fromUtf8(ErrorTexts[8]));
        return;
    }
    const int code = CurrentArticle.CategoryCode;
    // The other two levels are unpacked from the code and packed again with the new one: 0 is the
    // works body, 1 the category, 2 the subcategory.
    int levels[3] = {WorksBodyOf(code), CategoryOf(code), SubCategoryOf(code)};
    levels[level] = static_cast<int>(std::round(value));
    CurrentArticle.CategoryCode = PackCategoryCode(levels[0], levels[1], levels[2]);
}

void ImportRun::ReadPrice(int index)
{
    QString field = ReadField();
    // Backticks and '%' become blanks, and RemoveSpaces then drops them.
    field.replace(QLatin1Char('`'), QLatin1Char(' '));
    field.replace(QLatin1Char('%'), QLatin1Char(' '));
    field = RemoveSpaces(field);
    // With no comma the dots become commas, so "12.50" reads as "12,50".
    if (!field.contains(QLatin1Char(',')))
        field.replace(QLatin1Char('.'), QLatin1Char(','));
    double value = 0;
    if (!ParsePlainNumber(field, value, PriceFormatCodes[index]) || field.size() > 24)
        LogError(9, QString::fromUtf8(ErrorTexts[9]));
    // With CheckBox[11], a non-zero price without a decimal sign is error 14, unless the unit is
    // "%".
    if (l_.CheckBox[11] && value != 0 && CurrentArticle.Unit != QLatin1String("%") &&
        !field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('.')))
        LogError(14, QString::fromUtf8(ErrorTexts[14]));
    // With CheckBox[16], a price within 0.00005 of zero is error 15.
    if (l_.CheckBox[16] && std::abs(value) <= 0.00005)
        LogError(15, QString::fromUtf8(ErrorTexts[15]));
    // The price is stored whether or not it parsed.
    CurrentArticle.Prices[index] = value;
}

void ImportRun::ReadPercent(bool labour)
{
    QString field = ReadField();
    field.replace(QLatin1Char('%'), QLatin1Char(' '));
    field = RemoveSpaces(field);
    double value = 0;
    if (field.size() > 24 || !ParsePlainNumber(field, value, PercentCode))
        LogError(labour ? 10 : 11, QString::fromUtf8(ErrorTexts[labour ? 10 : 11]));
    (labour ? CurrentArticle.LabourPercent : CurrentArticle.SafetyPercent) = static_cast<float>(value);
}

// The unit found as a last line of the full description, then the lines re-joined into
// paragraphs; the join puts the one blank between the text and the unit.
void ImportRun::AppendUnitToDescription()
{
    QStringList lines = DescriptionLines(CurrentArticle.FullHead);
    lines << TrimBlanks(unitToDescription_);
    SetDescriptionFromLines(CurrentArticle.FullHead, CurrentArticle.FullTail, ReflowLines(lines, NoValue));
}

void ImportRun::ReadFieldOf(ImportField field)
{
    switch (field) {
    case FieldItemNumber:
        ItemNumberStep(true);
        break;
    case FieldItemCode:
        ItemCodeStep(true);
        break;
    case FieldShortDescription:
        ReadDescription(false);
        break;
    case FieldFullDescription:
        ReadDescription(true);
        break;
    case FieldUnit:
        ReadUnit();
        break;
    case FieldWorksBody:
        ReadCategoryLevel(0);
        break;
    case FieldCategory:
        ReadCategoryLevel(1);
        break;
    case FieldSubCategory:
        ReadCategoryLevel(2);
        break;
    case FieldPrice1:
        ReadPrice(0);
        break;
    case FieldPrice2:
        ReadPrice(1);
        break;
    case FieldPrice3:
        ReadPrice(2);
        break;
    case FieldLabour:
        ReadPercent(true);
        break;
    case FieldSafety:
        ReadPercent(false);
        break;
    default:
        break;
    }
}

void ImportRun::ReadOneArticle()
{
    newArticle_ = true;
    ResetCurrentArticle(false);
    // Nothing of the article read, edited or imported before may pass into this one.
    CurrentArticle.SafetyPercent = 0;
    CurrentArticle.LumpSum = 0;
    CurrentArticle.NotPrinted = 0;
    numberHandled_ = false;
    codeHandled_ = false;
    unitToDescription_.clear();
    const auto level = [](int value) { return std::clamp(value, 0, HighestCategoryLevel); };
    // Category levels not read keep these defaults from SpinEdit[3], SpinEdit[4] and SpinEdit[8],
    // clamped to 0..180.
    CurrentArticle.CategoryCode = PackCategoryCode(level(l_.SpinEdit[3]), level(l_.SpinEdit[4]), level(l_.SpinEdit[8]));
    const int linesAtStart = lineCount_;

    // In line mode with "Leggi tutte le posizioni" every position drops a line of the source when
    // it reads none, and past the end gives an empty field; otherwise positions that read no field
    // are skipped. Either way a far position costs no more than the lines there are.
    const bool linePerPosition = lineMode_ && l_.CheckBox[20];
    // Wider than a position: a layout may name the largest int.
    std::size_t next = 0;
    for (qint64 at = 1; at <= maxPosition_;) {
        // Once no field is left to read, the position past maxPosition_ ends the walk. With line
        // per position, the lines of the positions left are still dropped first.
        const qint64 readAt = next < reads_.size() ? reads_[next].first : qint64(maxPosition_) + 1;
        if (at < readAt) {
            if (linePerPosition)
                for (; at < readAt && !source_.AtEnd(); ++at)
                    ReadField();
            if (at < readAt) {
                // A position that reads no field leaves no current field. With line per position
                // the last field is cleared too, so the code cannot be taken from an earlier line.
                currentField_.clear();
                if (linePerPosition)
                    lastField_.clear();
            }
            at = readAt;
            continue;
        }
        position_ = static_cast<int>(at);
        currentField_.clear();
        const int linesBefore = lineCount_;
        for (; next < reads_.size() && reads_[next].first == position_; ++next)
            ReadFieldOf(reads_[next].second);
        // A position whose fields took no line, such as a description with a count of 0, still
        // drops one line.
        if (linePerPosition && lineCount_ == linesBefore)
            ReadField();
        ++at;
    }
    // With CheckBox[19], SpinEdit[16] lines after each article are dropped in line mode.
    if (lineMode_ && l_.CheckBox[19] && l_.SpinEdit[16] > 0)
        for (int i = 0; i < l_.SpinEdit[16] && !source_.AtEnd(); ++i)
            ReadField();
    // An article cut by "Stop" is left out.
    if (result_.Stopped)
        return;
    // A layout that takes no line for an article would repeat it for ever.
    if (lineCount_ == linesAtStart && !source_.AtEnd()) {
        result_.TookNoLine = true;
        return;
    }
    // The number and the code are always set: when not read, from the counters or from the last
    // field.
    if (!numberHandled_)
        ItemNumberStep(false);
    if (!codeHandled_)
        ItemCodeStep(false);

    if (importMode_) {
        // The steps keep this order: the unit goes into the full description, the full description
        // is reflowed, the short one is built from the result, and that is then reflowed.
        if (l_.CheckBox_UsaTabConv && IsNotBlank(unitToDescription_))
            AppendUnitToDescription();
        if (l_.CheckBox[14])
            ReflowDescription(CurrentArticle.FullHead, CurrentArticle.FullTail, NoValue);
        if (l_.RadioButton[10])
            BuildShortDescription();
        if (l_.CheckBox[13])
            ReflowDescription(CurrentArticle.ShortHead, CurrentArticle.ShortTail, NoValue);
        CurrentArticleNode[slot_] = nullptr;
        if (!appender_->Add(CurrentArticle)) {
            result_.WriteFailed = true;
            return;
        }
    }
    // In a check this counts the articles read; an import later replaces it with the appender's
    // committed count.
    ++result_.Articles;
    if (progress_.Article)
        progress_.Article(lineCount_, result_.Errors,
                          ArticleNumberText(CurrentArticle.ItemNumber) + QStringLiteral(" / ") +
                              CurrentArticle.ItemCode);
}

ImportResult ImportRun::Run()
{
    // The word used in the messages depends on whether the run imports or only checks.
    const QString notRun = importMode_ ? QStringLiteral("importazione non eseguita") : QStringLiteral("controllo non eseguito");
    if (!LayoutReadsAnyField(l_)) {
        result_.Refused = true;
        ReportError(QStringLiteral("Il tracciato non legge alcun campo: importazione non eseguita"));
        return result_;
    }
    ReadUnitsOfMeasure(units_);
    // No list is opened and no log is touched while the source cannot be opened.
    if (!source_.Open(l_.SourceFile)) {
        ReportError(QStringLiteral("File di testo non aperto [") + QDir::toNativeSeparators(l_.SourceFile) +
                    QStringLiteral("]: ") + notRun);
        return result_;
    }
    result_.SourceOpened = true;
    result_.TotalLines = source_.LineCount();

    // The list first: a run that cannot write leaves the error list of the previous run alone.
    bool listOpen = false;
    if (importMode_) {
        listOpen = OpenPriceListFiles(slot_);
        if (!listOpen) {
            result_.ListFailed = true;
            ReportError(QStringLiteral("Importazione non eseguita: elenco prezzi non aperto [") +
                        QDir::toNativeSeparators(PriceListBaseName[slot_]) + QStringLiteral("]"));
            return result_;
        }
        appender_ = std::make_unique<PriceListAppender>(slot_, batchArticles_);
    }
    errors_.setFileName(ProgramFilePath(QStringLiteral("Appunti.txt")));
    if (!errors_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ReportError(QStringLiteral("Apertura file errori"));
        if (listOpen)
            ClosePriceListFiles();
        appender_.reset();
        result_.ListFailed = true;
        return result_;
    }
    numberCounter_ = l_.SpinEdit[1];
    codeCounter_ = l_.SpinEdit[22];
    // With CheckBox[27], SpinEdit[27] lines at the start are dropped as header lines and are not
    // counted by lineCount_.
    if (l_.CheckBox[27])
        for (int i = 0; i < l_.SpinEdit[27] && !source_.AtEnd(); ++i)
            source_.ReadLine();
    if (progress_.Bar)
        progress_.Bar(0);
    // Reading ends at the end of the source, at a failed write, at an article that took no line,
    // or at a stop.
    while (!source_.AtEnd() && !result_.WriteFailed && !result_.TookNoLine && !StopSeen())
        ReadOneArticle();
    if (appender_) {
        // What a stop leaves queued is written too: every article read before it is kept.
        if (!result_.WriteFailed && !appender_->Commit())
            result_.WriteFailed = true;
        // The count reported in an import is what the appender committed.
        result_.Articles = appender_->Committed();
        appender_.reset();
    }
    if (listOpen)
        ClosePriceListFiles();
    if (result_.WriteFailed)
        // What reached the index file is the list; nodes whose records did not go in leave memory.
        LoadPriceListIndex(slot_);

    if (result_.Errors > 0) {
        WriteLine();
        WriteLine(QStringLiteral(" Tipo di errori rilevati:"));
        WriteLine();
        // A summary of how many errors of each kind were found, with each kind's last text.
        for (int kind = 1; kind <= 15; ++kind)
            if (kindCounts_[kind] > 0)
                WriteLine(PadLeft(QString::number(kindCounts_[kind]), 8) + QStringLiteral(" --> ") + kindTexts_[kind]);
    }
    errors_.close();
    if (progress_.Bar)
        progress_.Bar(100);

    const QString inserted = FormatInteger(result_.Articles) +
                             (importMode_ ? QStringLiteral(" articoli inseriti nell'elenco prezzi")
                                          : QStringLiteral(" articoli letti"));
    const QString errors = result_.Errors > 0 ? QStringLiteral(", rilevati ") +
                                                    FormatIntegerBlankIfZero(result_.Errors) + QStringLiteral(" errori")
                                              : QString();
    // Only one message is shown: a failed write comes first, then an article that took no line,
    // then a stop, then errors.
    if (result_.WriteFailed)
        ReportError(QStringLiteral("Importazione interrotta: ") + inserted + errors);
    else if (result_.TookNoLine)
        ReportError((importMode_ ? QStringLiteral("Importazione interrotta") : QStringLiteral("Controllo interrotto")) +
                    QStringLiteral(" alla riga ") + QString::number(lineCount_) +
                    QStringLiteral(": il tracciato non legge alcuna riga del file di testo; ") + inserted + errors);
    else if (result_.Stopped)
        ReportError((importMode_ ? QStringLiteral("Importazione interrotta") : QStringLiteral("Controllo interrotto")) +
                    QStringLiteral(" dall'utente alla riga ") + QString::number(lineCount_) +
                    QStringLiteral(": ") + inserted + errors);
    else if (result_.Errors == 0)
        ShowNotice(importMode_ ? QStringLiteral("Importazione terminata") : QStringLiteral("Controllo terminato"));
    else
        ReportError(QStringLiteral("Rilevati ") + FormatIntegerBlankIfZero(result_.Errors) + QStringLiteral(" errori"));
    return result_;
}

} // namespace

ImportResult ImportArticles(const ImportLayout& layout, UnitConversionTable& table, int slot,
                            const ImportProgress& progress, int batchArticles)
{
    // A slot out of range gives an empty result, with no message and no file opened.
    if (slot < 0 || slot >= PriceListSlotCount)
        return {};
    ImportRun run(layout, table, slot, progress, batchArticles);
    return run.Run();
}
