#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The rebar book ("Libretto dei Ferri") of the job: its lines, the diameter table with the
// weight per metre of each diameter, and its text file <CurrentRebarBookPath>.LdF.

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
extern RebarLineList RebarLines;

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
extern std::array<TRebarDiameterRow, RebarDiameterRows + 1> RebarDiameterTable; // rows 1..36
extern std::array<TRebarDiameterRow, PrintDiameterRows + 1> PrintDiameterTable; // rows 1..7

inline constexpr const char* RebarBookExtension = "LdF";

void ResetRebarBookState();
void FreeRebarLines();
void FreeRebarLines(RebarLineList& lines);
int CountRebarLines(const RLfer* tail);
void RenumberRebarLines(RebarLineList& lines);
void RenumberRebarLines();
// A new line at the tail; its NumProg is the new count.
RLfer* AppendRebarLine();
RLfer* AppendRebarLine(RebarLineList& lines);
// Copies the data of a line, links excepted.
void CopyRebarLineContents(RLfer& destination, const RLfer& source);
// The 36 built-in rows, accumulated lengths 0.
void SetDefaultDiameterTable();

// Reads <CurrentRebarBookPath>.LdF. A missing file gives an empty book with the built-in
// table. A value that is no number stops the read there, with a message; what was read stays.
void LoadRebarBook();
// Appends the lines of a rebar book file (the full path) to lines; with takeCodesAndTable its
// codes and diameter table become the current ones. False when the file cannot be opened.
bool ReadRebarBookFile(const QString& file, RebarLineList& lines, bool takeCodesAndTable);
// Writes the book (the previous file moved to its backup name first); when no line is worth
// writing the file is removed. False when the file could not be written: the user has been told
// and the previous file is back in place.
bool SaveRebarBook();

int FindRebarDiameter(int diameter, bool report);
double RebarUnitWeight(int diameter);
void AddRebarLength(int diameter, double length);
void ClearRebarLengths();
void ClearPrintDiameters(bool all);
void SortDiameterTable();
void ComputeRebarProduct(RLfer& line);
// Sorts the given lines (ascending or not; renumbered after when renumber).
void SortRebarLines(RebarLineList& lines, int key, bool ascending, bool renumber);
// The book's lines by the report's sort options.
void SortRebarLines(int key);
