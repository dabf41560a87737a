/*
 * Loads, saves and edits the rebar book: a doubly linked list of RLfer bar lines, a diameter table
 * of unit weights, a print table and the book's rounding codes. In the file, an optional version
 * line "1" is followed by three codes and 27 reserved lines. Next come RebarDiameterRows diameter
 * and weight pairs, then each bar line as a marker line and seven values. Most operations come in
 * pairs, one on a given book or list and one on the current book or the RebarLines global. Helpers
 * compute a line's quantity, accumulate lengths per diameter and sort lines while keeping the list
 * links intact.
 */
#include "documents/rebarbook.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/sortoptions.h"
#include "documents/standardreal.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <algorithm>
#include <vector>

// NumberCode, LengthCode and WeightCode of the current book start from the program's rebar codes.
// CurrentRebarBookPath is another name for its Path.
constinit RebarBookDocument CurrentRebarBook(RebarNumberCode, RebarLengthCode, RebarWeightCode);
constinit QString& CurrentRebarBookPath = CurrentRebarBook.Path;

namespace {

// Placeholder lines that follow the three codes: written as "0" and skipped unchecked on reading.
constexpr int ReservedLines = 27;

struct BuiltInDiameter
{
    int diameter;
    double weight;
};

// The built-in weights per metre, in table order (no 31 and no 41).
constexpr BuiltInDiameter BuiltInDiameters[RebarDiameterRows] = {
    {5, 0.154}, {6, 0.222}, {7, 0.302}, {8, 0.395}, {9, 0.499}, {10, 0.617}, {11, 0.746}, {12, 0.888}, {13, 1.04},
    {14, 1.21}, {15, 1.39}, {16, 1.58}, {17, 1.78}, {18, 2.0},  {19, 2.23},  {20, 2.47},  {21, 2.72},  {22, 2.98},
    {23, 3.26}, {24, 3.55}, {25, 3.85}, {26, 4.17}, {27, 4.49}, {28, 4.83},  {29, 5.19},  {30, 5.55},  {32, 6.31},
    {33, 6.71}, {34, 7.13}, {35, 7.55}, {36, 7.99}, {37, 8.44}, {38, 8.9},   {39, 9.38},  {40, 9.86},  {42, 10.9},
};

// The file's values, reals in the standard form.
class RebarFileReader : public CheckedLineReader
{
public:
    // The reading code checks Failed only after a group of reads, so it relies on a failure
    // staying set.
    explicit RebarFileReader(TextFileReader& reader) : CheckedLineReader(reader, ParseStandardReal) {}
};

// The book's path with the rebar extension appended after a dot.
QString RebarBookFilePath(const QString& path)
{
    return path + QLatin1Char('.') + QLatin1String(RebarBookExtension);
}

// A code the program does not accept leaves the setting at its earlier value, such as the
// constructor default.
void TakeFileCode(int& setting, int code)
{
    if (IsAcceptedFormatCode(code))
        setting = code;
}

// Compares the unsigned Windows-1252 bytes, not the Unicode text. For example, "é" (0xE9) sorts
// after "z" (0x7A).
bool RebarTextBefore(const QString& a, const QString& b)
{
    const QByteArray x = ToCp1252(a);
    const QByteArray y = ToCp1252(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return uchar(p) < uchar(q); });
}

// The lines of the file appended to lines; the codes and the table into codesAndTable when given.
bool ReadRebarBookLines(const QString& file, RebarLineList& lines, RebarBookDocument* codesAndTable)
{
    const bool takeCodesAndTable = codesAndTable != nullptr;
    const QString path = ResolveCaseInsensitive(NativePath(file));
    TextFileReader text;
    // Returns false only when the file cannot be opened. A bad value is reported with its line,
    // and true is still returned with the lines read before it kept.
    if (!text.Open(path))
        return false;
    RebarFileReader reader(text);
    auto reportFailure = [&] {
        ReportError(QStringLiteral("Valore numerico errato nel file ") + path + QStringLiteral(" alla riga ") +
                    QString::number(reader.FailedLine()));
    };
    // A first line other than "1" is consumed and ignored, and the diameter table is read from the
    // next line on.
    if (TrimBlanks(text.ReadLine()) == QLatin1String("1")) {
        const int numberCode = reader.Integer();
        const int lengthCode = reader.Integer();
        const int weightCode = reader.Integer();
        if (reader.Failed()) {
            reportFailure();
            // A bad code stops reading before the table and the lines, so the list is left
            // unchanged.
            return true;
        }
        // The book's own codes, whatever UseLocalRounding says; a code the program cannot use is left out.
        if (takeCodesAndTable) {
            TakeFileCode(codesAndTable->NumberCode, numberCode);
            TakeFileCode(codesAndTable->LengthCode, lengthCode);
            TakeFileCode(codesAndTable->WeightCode, weightCode);
        }
        for (int i = 0; i < ReservedLines; ++i)
            text.ReadLine();
    }
    // The table rows are always read to move past them, but stored only when asked. A failure part
    // way through leaves the later rows as they were before.
    for (int row = 1; row <= RebarDiameterRows && !reader.Failed(); ++row) {
        const int diameter = reader.Integer();
        const double weight = reader.Real();
        if (!reader.Failed() && takeCodesAndTable)
            codesAndTable->DiameterTable[size_t(row)] = {diameter, weight, 0};
    }
    // A line with a bad value is dropped, together with everything after it.
    while (!text.AtEnd() && !reader.Failed()) {
        RLfer line;
        text.ReadLine(); // line marker
        line.Struttura6 = reader.Text();
        line.Diametro = reader.Integer();
        line.Figura = reader.Integer();
        line.Lungh = reader.Real();
        line.Psimili = reader.Real();
        line.Puguali = reader.Real();
        line.Quant = reader.Real();
        if (reader.Failed())
            break;
        // Copying the contents would overwrite the number given by the append, so it is kept and
        // restored. Numbers therefore follow the order of lines in the file.
        RLfer* node = AppendRebarLine(lines);
        const int32_t number = node->NumProg;
        CopyRebarLineContents(*node, line);
        node->NumProg = number;
    }
    if (reader.Failed())
        reportFailure();
    return true;
}

} // namespace

// The code references refer to the book's own array, which starts from the program's rebar codes.
RebarBookDocument::RebarBookDocument()
    : ownCodes_{RebarNumberCode, RebarLengthCode, RebarWeightCode}, NumberCode(ownCodes_[0]), LengthCode(ownCodes_[1]),
      WeightCode(ownCodes_[2])
{
}

// Frees the lines and zeroes both tables. The codes and Path are kept.
void RebarBookDocument::Clear()
{
    FreeRebarLines(Lines);
    DiameterTable = {};
    PrintTable = {};
}

void ResetRebarBookState()
{
    CurrentRebarBook.Clear();
}

void FreeRebarLines()
{
    FreeRebarLines(RebarLines);
}

// Deletes backward from Tail through Pprec, then resets the list to its empty value.
void FreeRebarLines(RebarLineList& lines)
{
    RLfer* line = lines.Tail;
    while (line) {
        RLfer* previous = line->Pprec;
        delete line;
        line = previous;
    }
    lines = RebarLineList();
}

// Counts from the given node back to the head. From the tail this gives the total, and from any
// other node its position.
int CountRebarLines(const RLfer* tail)
{
    int n = 0;
    for (const RLfer* line = tail; line; line = line->Pprec)
        ++n;
    return n;
}

void RenumberRebarLines()
{
    RenumberRebarLines(RebarLines);
}

void RenumberRebarLines(RebarLineList& lines)
{
    int n = 0;
    for (RLfer* line = lines.Head; line; line = line->Psucc)
        line->NumProg = ++n;
}

RLfer* AppendRebarLine()
{
    return AppendRebarLine(RebarLines);
}

// The new line takes its predecessor's number plus one, so after a tail numbered 7 it gets 8, and
// it gets 1 in an empty list.
RLfer* AppendRebarLine(RebarLineList& lines)
{
    auto* line = new RLfer;
    line->Pprec = lines.Tail;
    if (lines.Tail)
        lines.Tail->Psucc = line;
    else
        lines.Head = line;
    lines.Tail = line;
    line->NumProg = line->Pprec ? line->Pprec->NumProg + 1 : 1;
    return line;
}

// Copies every field except the two links, so contents can move between nodes without breaking the
// list.
void CopyRebarLineContents(RLfer& destination, const RLfer& source)
{
    RLfer* next = destination.Psucc;
    RLfer* previous = destination.Pprec;
    destination = source;
    destination.Psucc = next;
    destination.Pprec = previous;
}

// Row 0 is cleared and left unused. Rows 1.. take the built-in diameters and weights in table
// order.
void SetDefaultDiameterTable(RebarDiameterTableRows& table)
{
    table[0] = TRebarDiameterRow();
    for (int i = 0; i < RebarDiameterRows; ++i)
        table[i + 1] = {BuiltInDiameters[i].diameter, BuiltInDiameters[i].weight, 0};
}

void SetDefaultDiameterTable()
{
    SetDefaultDiameterTable(RebarDiameterTable);
}

// The lines are freed and the built-in table set even when there is no path or the file cannot be
// read. Such a book is empty and uses the built-in weights.
void LoadRebarBook(RebarBookDocument& book)
{
    FreeRebarLines(book.Lines);
    SetDefaultDiameterTable(book.DiameterTable);
    if (book.Path.isEmpty())
        return;
    ReadRebarBookFile(RebarBookFilePath(book.Path), book);
}

void LoadRebarBook()
{
    LoadRebarBook(CurrentRebarBook);
}

bool ReadRebarBookFile(const QString& file, RebarBookDocument& book)
{
    return ReadRebarBookLines(file, book.Lines, &book);
}

// With takeCodesAndTable, the codes and table go into CurrentRebarBook, whichever list is being
// filled.
bool ReadRebarBookFile(const QString& file, RebarLineList& lines, bool takeCodesAndTable)
{
    return ReadRebarBookLines(file, lines, takeCodesAndTable ? &CurrentRebarBook : nullptr);
}

bool SaveRebarBook()
{
    return SaveRebarBook(CurrentRebarBook);
}

bool SaveRebarBook(const RebarBookDocument& book)
{
    return SaveRebarBookAs(book, book.Path);
}

// An empty path writes nothing and returns false. The layout matches what ReadRebarBookLines
// expects.
bool SaveRebarBookAs(const RebarBookDocument& book, const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString file = RebarBookFilePath(path);
    TextFileWriter writer;
    writer.WriteLine(QStringLiteral("1"));
    writer.WriteInt(book.NumberCode);
    writer.WriteInt(book.LengthCode);
    writer.WriteInt(book.WeightCode);
    for (int i = 0; i < ReservedLines; ++i)
        writer.WriteLine(QStringLiteral("0"));
    for (int row = 1; row <= RebarDiameterRows; ++row) {
        writer.WriteInt(book.DiameterTable[size_t(row)].Diameter);
        writer.WriteLine(StandardRealText(book.DiameterTable[size_t(row)].Weight));
    }
    int written = 0;
    for (const RLfer* line = book.Lines.Head; line; line = line->Psucc) {
        // Lines without bars survive only as the heading of a new structure.
        const bool heading =
            !line->Struttura6.isEmpty() && (!line->Pprec || line->Struttura6 != line->Pprec->Struttura6);
        if (!IsNonZero(line->Quant) && !heading)
            continue;
        writer.WriteLine(QStringLiteral("0"));
        writer.WriteLine(line->Struttura6);
        writer.WriteInt(line->Diametro);
        writer.WriteInt(line->Figura);
        writer.WriteLine(StandardRealText(line->Lungh));
        writer.WriteLine(StandardRealText(line->Psimili));
        writer.WriteLine(StandardRealText(line->Puguali));
        writer.WriteLine(StandardRealText(line->Quant));
        ++written;
    }
    if (written == 0) {
        // The content survives in the backup.
        RenameToOld(file);
        DeleteFileIfExists(file);
        return true;
    }
    // Writes the accumulated bytes to the book file. The result is false when the write fails.
    return SaveDocumentFile(file, writer.Bytes());
}

int FindRebarDiameter(int diameter, bool report)
{
    return FindRebarDiameter(RebarDiameterTable, diameter, report);
}

// Returns the first row, numbered from 1, whose diameter matches, or 0 when there is none. A
// diameter below 1 returns 0 without a report.
int FindRebarDiameter(const RebarDiameterTableRows& table, int diameter, bool report)
{
    if (diameter < 1)
        return 0;
    for (int row = 1; row <= RebarDiameterRows; ++row) {
        if (table[size_t(row)].Diameter == diameter)
            return row;
    }
    if (report)
        ReportError(QStringLiteral("Diametro (") + QString::number(diameter) +
                    QStringLiteral(") inesistente in tabella"));
    return 0;
}

double RebarUnitWeight(int diameter)
{
    return RebarUnitWeight(CurrentRebarBook, diameter);
}

// An unknown diameter weighs 0.
double RebarUnitWeight(const RebarBookDocument& book, int diameter)
{
    const int row = FindRebarDiameter(book.DiameterTable, diameter, false);
    return row > 0 ? book.DiameterTable[size_t(row)].Weight : 0;
}

void AddRebarLength(int diameter, double length)
{
    AddRebarLength(CurrentRebarBook, diameter, length);
}

// A length whose diameter is not in the table is dropped without a message.
void AddRebarLength(RebarBookDocument& book, int diameter, double length)
{
    const int row = FindRebarDiameter(book.DiameterTable, diameter, false);
    if (row > 0)
        book.DiameterTable[size_t(row)].Length += length;
}

void ClearRebarLengths()
{
    ClearRebarLengths(CurrentRebarBook);
}

// Clears the accumulated length of every row, including row 0.
void ClearRebarLengths(RebarBookDocument& book)
{
    for (auto& row : book.DiameterTable)
        row.Length = 0;
}

void ClearPrintDiameters(bool all)
{
    ClearPrintDiameters(CurrentRebarBook, all);
}

// With all false, only the lengths are cleared and the chosen diameters and weights stay. With all
// true, the rows are emptied.
void ClearPrintDiameters(RebarBookDocument& book, bool all)
{
    for (auto& row : book.PrintTable) {
        row.Length = 0;
        if (all) {
            row.Diameter = 0;
            row.Weight = 0;
        }
    }
}

void SortDiameterTable()
{
    SortDiameterTable(RebarDiameterTable);
}

// Sorts rows 1.. by diameter and leaves row 0 in place. Rows with equal diameters keep their
// order, and empty rows with diameter 0 come first.
void SortDiameterTable(RebarDiameterTableRows& table)
{
    std::stable_sort(table.begin() + 1, table.end(),
                     [](const TRebarDiameterRow& a, const TRebarDiameterRow& b) { return a.Diameter < b.Diameter; });
}

void ComputeRebarProduct(RLfer& line)
{
    ComputeRebarProduct(CurrentRebarBook, line);
}

// Each factor is rounded first: the two counts by the number code and the length by the length
// code. Zero factors are skipped rather than zeroing the result. For example, counts 2 and 0 with
// length 3.5 give 7 (when the codes keep those values). All factors zero give 0.
void ComputeRebarProduct(const RebarBookDocument& book, RLfer& line)
{
    const double factors[] = {RoundByFormatCode(book.NumberCode, line.Psimili),
                              RoundByFormatCode(book.LengthCode, line.Lungh),
                              RoundByFormatCode(book.NumberCode, line.Puguali)};
    double product = 1;
    bool any = false;
    for (const double factor : factors) {
        if (IsNonZero(factor)) {
            product *= factor;
            any = true;
        }
    }
    line.Quant = any ? RoundByFormatCode(book.LengthCode, product) : 0;
}

void SortRebarLines(int key)
{
    SortRebarLines(RebarLines, key, ReportSortAscending, ReportRenumberAfterSort);
}

// Keys 0 and 1 sort by the first 24 characters of the structure, 3 by length, 4 by quantity, 5 by
// figure, and any other key by diameter. The sort works on copies whose contents are then written
// back into the nodes in order, so the nodes and their links stay. NumProg travels with the
// contents, so without renumber each line keeps its number.
void SortRebarLines(RebarLineList& lines, int key, bool ascending, bool renumber)
{
    if (!lines.Head)
        return;
    const bool byText = key == 0 || key == 1;
    std::vector<RLfer> contents;
    for (RLfer* line = lines.Head; line; line = line->Psucc) {
        if (byText) {
            // The sort key is stored on the node before the copy is made, so the copy carries it
            // into the comparison.
            line->CodOrd = line->Struttura6.left(24);
        } else {
            switch (key) {
            case 3:
                line->NumOrd = line->Lungh;
                break;
            case 4:
                line->NumOrd = line->Quant;
                break;
            case 5:
                line->NumOrd = line->Figura;
                break;
            default:
                line->NumOrd = line->Diametro;
                break;
            }
        }
        contents.push_back(*line);
    }
    // A stable sort with a strict test orders exactly as the bubble sort of the lists does.
    std::stable_sort(contents.begin(), contents.end(), [&](const RLfer& a, const RLfer& b) {
        if (byText)
            return ascending ? RebarTextBefore(a.CodOrd, b.CodOrd) : RebarTextBefore(b.CodOrd, a.CodOrd);
        return ascending ? a.NumOrd < b.NumOrd : b.NumOrd < a.NumOrd;
    });
    std::size_t i = 0;
    for (RLfer* line = lines.Head; line; line = line->Psucc)
        CopyRebarLineContents(*line, contents[i++]);
    if (renumber)
        RenumberRebarLines(lines);
}
