/*
 * Turns rows of grid text into the bytes of an export file, and handles the export wizard's
 * parameter file and the output file's path and checks. BuildGridExport serves the "Esporta"
 * window, with a delimiter and a qualifier chosen by index. BuildWizardExport serves the wizard,
 * whose ExportParameters also set each field's length and alignment and which of the first ten
 * columns go out. Both read cells through CellOf, so short or ragged rows read as empty text. Both
 * enclose fields through QuoteExportField and encode through ToCp1252. ExportParameterLines and
 * ReadExportParameterFile share one section layout, so a change to one must be made in the other.
 */
#include "reports/gridexport.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Highest column index BuildGridExport writes, so at most 101 columns go out; columns past index
// 100 are left out even when ticked.
constexpr int MaxExportColumn = 100;
const QString LineEnd = QStringLiteral("\r\n");
// Each parameter-file section ends with SectionFiller lines of "0" and then this marker. The
// reader skips everything up to the marker, so the filler lines are never read as values.
const QString SectionEnd = QStringLiteral("#Fine#");
constexpr int SectionFiller = 30;

// A row or column out of range, a negative one included, gives empty text, so rows of different
// lengths export as if padded with blanks.
QString CellOf(const GridRowsText& rows, int col, int row)
{
    if (row < 0 || row >= rows.size())
        return QString();
    const QStringList& cells = rows.at(row);
    return col >= 0 && col < cells.size() ? cells.at(col) : QString();
}

bool RowIsBlank(const QStringList& cells)
{
    for (const QString& c : cells)
        if (IsNotBlank(c))
            return false;
    return true;
}

} // namespace

// Index 0 is the empty delimiter, so fields run together; any index outside 0-11 also gives empty
// text. Here index 5 is a space, unlike in the wizard's list.
QString GridExportDelimiter(int index)
{
    static const char* const delimiters[] = {"", ",", "\t", ";", ":", " ", "$", "#", "@", "|", "*"};
    if (index == 11)
        return LineEnd;
    return index >= 0 && index <= 10 ? QString::fromLatin1(delimiters[index]) : QString();
}

QString ExportQualifier(int index)
{
    if (index == 1)
        return QStringLiteral("'");
    if (index == 2)
        return QStringLiteral("\"");
    return QString();
}

// With qualifier "'" the field it's becomes 'it''s'. Without a qualifier and with ";" as
// delimiter, a;b becomes "a;b" and ab stays as it is. An empty delimiter skips the delimiter test.
QString QuoteExportField(const QString& field, const QString& qualifier, const QString& delimiter)
{
    if (!qualifier.isEmpty()) {
        QString inner = field;
        inner.replace(qualifier, qualifier + qualifier);
        return qualifier + inner + qualifier;
    }
    const bool needsQuotes = (!delimiter.isEmpty() && field.contains(delimiter)) || field.contains(QLatin1Char('"')) ||
                             field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return field;
    QString inner = field;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Row 0 holds the field names, so it is written only with ExportFieldNames. The delimiter follows
// every written field, the last one on the line too: ticked cells "x" and "y" with ";" give x;y;
// and then CR LF. With index 11 the delimiter is itself CR LF, so each field lands on its own line
// and no extra line end is added.
QByteArray BuildGridExport(const GridRowsText& rows, const QList<bool>& ticked, const TGridExportSettings& settings)
{
    const int firstRow = settings.ExportFieldNames ? 0 : 1;
    const int lastRow = int(rows.size()) - 1;
    const int lastColumn = qMin(int(ticked.size()) - 1, MaxExportColumn);
    const QString delimiter = GridExportDelimiter(settings.DelimiterIndex);
    const bool lineEndDelimiter = settings.DelimiterIndex == 11;
    const QString qualifier = settings.FixedWidth ? QString() : ExportQualifier(settings.QualifierIndex);

    // Widths start at 3 and grow to the longest cell among the rows actually written, in ticked
    // columns only. If a column's longest cell is "ab", the column stays 3 wide and "ab" gets one
    // trailing space.
    QList<int> widths(lastColumn + 1, 3);
    if (settings.FixedWidth)
        for (int row = firstRow; row <= lastRow; ++row)
            for (int c = 0; c <= lastColumn; ++c)
                if (ticked.at(c))
                    widths[c] = qMax(widths[c], int(CellOf(rows, c, row).size()));

    QString out;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int c = 0; c <= lastColumn; ++c) {
            if (!ticked.at(c))
                continue;
            const QString cell = CellOf(rows, c, row);
            out += settings.FixedWidth ? PadRight(cell, widths[c]) : QuoteExportField(cell, qualifier, delimiter);
            out += delimiter;
        }
        if (!lineEndDelimiter)
            out += LineEnd;
    }
    return ToCp1252(out);
}

ExportAlignment ExportAlignmentOf(const QString& text)
{
    const QChar c = text.isEmpty() ? QChar() : text.at(0).toUpper();
    if (c == QLatin1Char('D'))
        return ExportAlignment::Right;
    if (c == QLatin1Char('C'))
        return ExportAlignment::Centre;
    return ExportAlignment::Left;
}

// Index 5 is ";" here, which BuildWizardExport treats as the csv choice.
QString ExportWizardDelimiter(int index, const QString& other)
{
    static const char* const delimiters[] = {"", ",", "\t", ";", ":", ";", "$", "#", "@", "|", "*"};
    if (index == 11)
        return other;
    return index >= 0 && index <= 10 ? QString::fromLatin1(delimiters[index]) : QString();
}

// Only the first ExportWizardFields columns can go out, and only those present in the longest row.
// Each written row ends with CR LF and is then passed to progress; rows dropped as blank are not
// passed.
QByteArray BuildWizardExport(const GridRowsText& rows, const ExportParameters& p,
                             const std::function<void(int row)>& progress)
{
    const bool delimited = p.Layout == 0;
    const bool anyLength = delimited && p.AnyLength;
    const bool csv = p.DelimiterIndex == 5;
    const QString delimiter = ExportWizardDelimiter(p.DelimiterIndex, p.OtherDelimiter);
    const QString qualifier = ExportQualifier(p.QualifierIndex);
    int columnCount = 0;
    for (const QStringList& r : rows)
        columnCount = qMax(columnCount, int(r.size()));

    std::array<ExportAlignment, ExportWizardFields> align{};
    std::array<bool, ExportWizardFields> exported{};
    for (int f = 0; f < ExportWizardFields; ++f) {
        // AnyLength applies only to the delimited layout. With it every field is left-aligned and
        // so written as is; in fixed width the Lengths always apply.
        align[f] = anyLength ? ExportAlignment::Left : ExportAlignmentOf(p.Alignments[f]);
        exported[f] = f < columnCount && (p.All || p.Export[f]);
    }

    QString out;
    const int firstRow = p.NamesInFirstRow ? 0 : 1;
    for (int row = firstRow; row < rows.size(); ++row) {
        if (p.DropEmptyRows && RowIsBlank(rows.at(row)))
            continue;
        for (int f = 0; f < ExportWizardFields; ++f) {
            if (!exported[f])
                continue;
            QString field = CellOf(rows, f, row);
            // Each field is cut to its length first. With length 5, "abcdefg" becomes "abcde", and
            // a right-aligned "ab" becomes three spaces then "ab". A left-aligned field is padded
            // only in the fixed layout. A negative length counts as 0, which gives empty text.
            if (!anyLength) {
                const int length = qMax(0, p.Lengths[f]);
                field = field.left(length);
                if (align[f] == ExportAlignment::Right)
                    field = PadLeft(field, length);
                else if (align[f] == ExportAlignment::Centre)
                    field = CenterText(field, length);
                else if (!delimited)
                    field = PadRight(field, length);
            }
            QString q = qualifier;
            // With the csv choice, a field holding ";" is enclosed in double quotes whatever
            // qualifier was picked: with the single quote, a;b becomes "a;b" instead of 'a;b'.
            if (csv && field.contains(QLatin1Char(';')) && q != QLatin1String("\""))
                q = QStringLiteral("\"");
            // In the fixed layout without a qualifier the padded field is not enclosed. With a
            // qualifier it is enclosed and grows by two characters; the delimiter still follows
            // it.
            if (delimited || !q.isEmpty())
                field = QuoteExportField(field, q, delimiter);
            out += field;
            out += delimiter;
        }
        out += LineEnd;
        if (progress)
            progress(row);
    }
    return ToCp1252(out);
}

QString ExportParameterFilePath(const QString& name)
{
    QString file = NativePath(TrimBlanks(name));
    if (file.isEmpty())
        file = QStringLiteral("EsportaDati");
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".fpe");
    // Any relative path is resolved by ProgramFilePath, a name with a subfolder included. The
    // extension is added before this, so a blank name becomes EsportaDati.fpe there.
    if (QFileInfo(file).isRelative())
        file = ProgramFilePath(file);
    return file;
}

// Writes five sections, each closed by 30 "0" lines and SectionEnd. They hold, in order: the file
// name and the Altro text; the ten alignments; the ten lengths; three flags, ten export ticks and
// AutoSave, AnyLength, All; and Layout, delimiter index and qualifier index. That is 41 values
// plus 155 closing lines, 196 lines in all.
QStringList ExportParameterLines(const ExportParameters& p)
{
    QStringList lines;
    auto endSection = [&lines] {
        for (int i = 0; i < SectionFiller; ++i)
            lines << QStringLiteral("0");
        lines << SectionEnd;
    };
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    lines << p.OutputFileName << p.OtherDelimiter;
    endSection();
    for (const QString& a : p.Alignments)
        lines << a;
    endSection();
    for (int n : p.Lengths)
        lines << QString::number(n);
    endSection();
    lines << flag(p.NamesInFirstRow) << flag(p.DropEmptyRows) << flag(p.CollapseDoubleSpaces);
    for (bool e : p.Export)
        lines << flag(e);
    lines << flag(p.AutoSave) << flag(p.AnyLength) << flag(p.All);
    endSection();
    lines << QString::number(p.Layout) << QString::number(p.DelimiterIndex) << QString::number(p.QualifierIndex);
    endSection();
    return lines;
}

// Reads in the order ExportParameterLines writes, into a copy that replaces parameters only at the
// end.
bool ReadExportParameterFile(const QString& path, ExportParameters& p, bool& badNumber)
{
    TextFileReader in;
    if (!in.Open(path))
        return false;
    auto endSection = [&in] {
        // Consumes lines up to and including the marker, or up to the end of the file.
        while (!in.AtEnd() && in.ReadLine() != SectionEnd) {
        }
    };
    auto number = [&] { return ParseInteger(in.ReadLine(), badNumber); };
    // Any number above 0 counts as ticked, so "1" and "2" both tick, while "0" and negatives do
    // not.
    auto tick = [&] { return number() > 0; };
    ExportParameters r = p;
    r.OutputFileName = in.ReadLine();
    r.OtherDelimiter = in.ReadLine();
    endSection();
    for (QString& a : r.Alignments)
        a = in.ReadLine();
    endSection();
    for (int& n : r.Lengths)
        n = number();
    endSection();
    r.NamesInFirstRow = tick();
    r.DropEmptyRows = tick();
    r.CollapseDoubleSpaces = tick();
    for (bool& e : r.Export)
        e = tick();
    r.AutoSave = tick();
    r.AnyLength = tick();
    r.All = tick();
    endSection();
    r.Layout = number();
    r.DelimiterIndex = number();
    r.QualifierIndex = number();
    p = r;
    return true;
}

bool WriteExportParameterFile(const QString& path, const ExportParameters& p, QString* error)
{
    return WriteTextFileLines(path, ExportParameterLines(p), error);
}

QString ExportOutputFolder(const QString& documentFolder)
{
    const QString folder = DialogInitialFolder(QString(), documentFolder, documentFolder);
    // A blank result from DialogInitialFolder falls back to the documents folder.
    return IsNotBlank(folder) ? folder : DocumentsFolder();
}

QString ExportOutputPath(const QString& folder, const QString& name)
{
    // Not wherever the program happens to run.
    const bool whole = QFileInfo(NativePath(name)).isAbsolute();
    return ResolveCaseInsensitive(whole ? name : CombinePath(folder, name));
}

QString ExportFinishedText(const QString& path)
{
    return QStringLiteral("Esportazione dati terminata nel file ") + path;
}

// False when the path has no file name part, or its folder is missing or not writable. An existing
// target must be a regular, writable file, so a folder with that name is refused.
bool CanCreateExportFile(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (file.fileName().isEmpty() || !folder.isDir() || !folder.isWritable())
        return false;
    return !file.exists() || (file.isFile() && file.isWritable());
}

bool CheckExportFileCanBeCreated(const QString& path)
{
    if (CanCreateExportFile(path))
        return true;
    ReportError(QStringLiteral("Impossibile creare il file ") + path);
    return false;
}

bool WriteExportFile(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (SaveFileAtomically(path, bytes, &error))
        return true;
    ReportError(error);
    return false;
}
