#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The rebar book ("Libretto dei Ferri") of the job: its lines, the diameter table with the
// weight per metre of each diameter, and its text file <path>.LdF.

// One rebar line, a node of RebarLines.
struct RLfer
{
    QString Struttura6; // "Struttura e posizione ferri"
    int32_t Diametro = 0;
    int32_t Figura = 0;
    double Lungh = 0;
    double Psimili = 0; // "Pezzi Simili"
    double Puguali = 0; // "N.Ferri Uguali"
    double Quant = 0;   // total length
    int32_t NumProg = 0;
    QString CodOrd; // TCodAlf6 sort key
    double NumOrd = 0;
    bool Valido = false;
    RLfer* Psucc = nullptr;
    RLfer* Pprec = nullptr;
};

struct RebarLineList
{
    RLfer* Head = nullptr;
    RLfer* Tail = nullptr;
};

// A row of the diameter table: diameter in millimetres, kg per metre, and the length the print
// accumulates per diameter.
struct TRebarDiameterRow
{
    int32_t Diameter = 0;
    double Weight = 0;
    double Length = 0;
};
inline constexpr int RebarDiameterRows = 36;
inline constexpr int PrintDiameterRows = 7;
using RebarDiameterTableRows = std::array<TRebarDiameterRow, RebarDiameterRows + 1>; // rows 1..36
using PrintDiameterTableRows = std::array<TRebarDiameterRow, PrintDiameterRows + 1>; // rows 1..7

void FreeRebarLines(RebarLineList& lines);

// A rebar book: its path (without extension), lines, diameter table, rounding codes, and the
// diameters its print shows. The program's current book keeps its codes where the settings file
// keeps them (the rebar rounding codes); any other book owns its own, starting from the
// program's. The lines are freed with the book.
class RebarBookDocument
{
    std::array<int, 3> ownCodes_{10, 10, 13};

public:
    // A book of its own: no path, the program's codes, no lines, a zero table.
    RebarBookDocument();
    // A book whose codes live elsewhere.
    constexpr RebarBookDocument(int& numberCode, int& lengthCode, int& weightCode)
        : NumberCode(numberCode), LengthCode(lengthCode), WeightCode(weightCode)
    {
    }
    ~RebarBookDocument() { FreeRebarLines(Lines); }
    RebarBookDocument(const RebarBookDocument&) = delete;
    RebarBookDocument& operator=(const RebarBookDocument&) = delete;

    // Lines freed, tables zero; the path and codes stay.
    void Clear();

    QString Path;
    int& NumberCode;
    int& LengthCode;
    int& WeightCode;
    RebarLineList Lines;
    RebarDiameterTableRows DiameterTable{};
    PrintDiameterTableRows PrintTable{};
};

// The program's current book and the names its parts are known by: documents/currentdocuments.h.

inline constexpr const char* RebarBookExtension = "LdF";

void ResetRebarBookState();
void FreeRebarLines();
int CountRebarLines(const RLfer* tail);
void RenumberRebarLines(RebarLineList& lines);
void RenumberRebarLines();
// A new line at the tail; its NumProg is the new count.
RLfer* AppendRebarLine();
RLfer* AppendRebarLine(RebarLineList& lines);
// Copies the data of a line, links excepted.
void CopyRebarLineContents(RLfer& destination, const RLfer& source);
// The 36 built-in rows, accumulated lengths 0.
void SetDefaultDiameterTable(RebarDiameterTableRows& table);
void SetDefaultDiameterTable();

// Reads <book.Path>.LdF into the book, its lines freed first. A missing file gives an empty book
// with the built-in table. A value that is no number stops the read there, with a message; what
// was read stays.
void LoadRebarBook(RebarBookDocument& book);
void LoadRebarBook();
// Appends the lines of a rebar book file (the full path) to book's lines, its codes and diameter
// table becoming the book's. False when the file cannot be opened.
bool ReadRebarBookFile(const QString& file, RebarBookDocument& book);
// The same on lines alone; with takeCodesAndTable the file's codes and table become the current
// book's.
bool ReadRebarBookFile(const QString& file, RebarLineList& lines, bool takeCodesAndTable);
// Writes the book to <path>.LdF (the previous file moved to its backup name first); when no line
// is worth writing the file is removed. False when the file could not be written: the user has
// been told and the previous file is back in place. The book itself is left as it was.
bool SaveRebarBookAs(const RebarBookDocument& book, const QString& path);
bool SaveRebarBook(const RebarBookDocument& book);
bool SaveRebarBook();

// The row of a diameter in the table, 0 when missing (said so with report).
int FindRebarDiameter(const RebarDiameterTableRows& table, int diameter, bool report);
int FindRebarDiameter(int diameter, bool report);
double RebarUnitWeight(const RebarBookDocument& book, int diameter);
double RebarUnitWeight(int diameter);
void AddRebarLength(RebarBookDocument& book, int diameter, double length);
void AddRebarLength(int diameter, double length);
void ClearRebarLengths(RebarBookDocument& book);
void ClearRebarLengths();
void ClearPrintDiameters(RebarBookDocument& book, bool all);
void ClearPrintDiameters(bool all);
// The table ordered by diameter, equal diameters keeping their order.
void SortDiameterTable(RebarDiameterTableRows& table);
void SortDiameterTable();
// The line's total length by the book's codes.
void ComputeRebarProduct(const RebarBookDocument& book, RLfer& line);
void ComputeRebarProduct(RLfer& line);
// Sorts the given lines (ascending or not; renumbered after when renumber).
void SortRebarLines(RebarLineList& lines, int key, bool ascending, bool renumber);
// The book's lines by the report's sort options.
void SortRebarLines(int key);
