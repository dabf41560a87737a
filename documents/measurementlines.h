#pragma once
// The measurement lines of a bill of quantities or a measurement book: the line node, its packed
// comment and factor texts, the quantity and total computations, ordering and small utilities.
#include <QString>

#include <array>
#include <cstdint>

// The fields a line file stores (611 bytes there); kept apart so that a sort can swap them whole.
struct MeasurementLineFields
{
    int32_t ItemNumber = 0;
    QString ItemCode; // TCodAlf6, up to 24 characters
    double Quantity = 0;
    double UnitPrice = 0;
    double Parts = 0;
    double Length = 0;
    double Width = 0;
    double HeightWeight = 0;
    std::array<uint8_t, 5> TextPartLengths{};
    std::array<QString, 2> Text; // each up to 240 characters
    std::array<uint8_t, 4> FormulaFlags{};
    uint32_t CategoryCode = 0;
    uint8_t Reserved1 = 0;
    int32_t RegisterRow = 0;
    int32_t BookPage = 0;
    int32_t BookNumber = 0;
    int32_t FigureNumber = 0;
    std::array<uint16_t, 3> MeasureDate{};  // day, month, year
    std::array<uint16_t, 3> RegisterDate{}; // day, month, year
    uint8_t Reserved2 = 0;
    uint8_t LumpSum = 0;
    float LabourPercent = 0;
    float SafetyPercent = 0;
};

struct MeasurementLine : MeasurementLineFields
{
    int32_t OrderNumber = 0;
    QString SortText;
    int32_t SortKey = 0;
    int32_t SalNumber = 0;
    uint8_t Selected = 0;
    MeasurementLine* Next = nullptr;
    MeasurementLine* Prev = nullptr;
};

// A list of lines owned through its head and tail.
struct MeasurementLineList
{
    MeasurementLine* Head = nullptr;
    MeasurementLine* Tail = nullptr;
};

inline constexpr int LineTextStringChars = 240;
inline constexpr int LineTextMaxChars = 2 * LineTextStringChars;
inline constexpr int LineTextPieceMaxChars = 255;

// Line utilities.
void ClearLine(MeasurementLine& line);
bool IsBlankLine(const MeasurementLine& line);
int CountLines(const MeasurementLine* tail);
void FreeLineList(MeasurementLine*& head, MeasurementLine*& tail);
// A new node appended at the tail (cleared, memory-only fields zero).
MeasurementLine* AppendLine(MeasurementLine*& head, MeasurementLine*& tail);
void NumberLineGroups(MeasurementLine* head);
bool HasMeasuredLines(const MeasurementLine* head);
bool HasLumpSumLines(const MeasurementLine* head);
QString RowClipboardPath();
QString RemoveFirstChar(const QString& text, QChar ch);

// Packed text.
QString GetLineComment(const MeasurementLine& line);
QString GetLineNumberFormula(const MeasurementLine& line);
QString GetLineLengthFormula(const MeasurementLine& line);
QString GetLineWidthFormula(const MeasurementLine& line);
QString GetLineHeightFormula(const MeasurementLine& line);
// The five at once, in that order: comment, "Num.", "Lungh.", "Largh.", "H/Peso".
std::array<QString, 5> GetLinePieces(const MeasurementLine& line);
// The five texts (comment and factors) as a line keeps them (see below).
std::array<QString, 5> KeptLinePieces(const std::array<QString, 5>& pieces);
// A piece is cut to 255 characters; where the five pieces exceed 480 characters the excess is
// dropped from the end and the lengths say what was kept.
void SetLineComment(MeasurementLine& line, const QString& text);
void SetLineNumberFormula(MeasurementLine& line, const QString& text);
void SetLineLengthFormula(MeasurementLine& line, const QString& text);
void SetLineWidthFormula(MeasurementLine& line, const QString& text);
void SetLineHeightFormula(MeasurementLine& line, const QString& text);

// Factor texts.
double EvaluateFactorText(const QString& text, int code, bool& error, bool& isFormula);
QString FormatFactorText(const QString& text, int code, bool blankIfZero);

// Computations.
// The product of the factors that are not zero once rounded by the quantity code; used is false
// when none is. The editor and the line loader both multiply with it, so that a row shows the
// quantity its line is saved with.
double MultiplyFactors(const std::array<double, 4>& factors, int code, bool& used);
// The rounding codes and the safety option that a document's lines are computed with: the
// document's own when it carries them, else the program's (see LineDocument).
struct LineRounding
{
    int Quantity = 10;
    int Price = 24;
    int Amount = 12;
    bool SafetyApart = true;
};
struct LineDocument;
LineRounding RoundingOf(const LineDocument& doc);
void ComputeLineQuantity(MeasurementLine& line, const LineRounding& rounding, double defaultPrice);
void ComputeAllLineQuantities(MeasurementLine* head, const LineRounding& rounding);
double TotalLineAmounts(MeasurementLine* head, int quantityCode, int priceCode, int amountCode, double& safetyTotal,
                        bool safetyApart);

// Ordering. The keys of the line sort.
inline constexpr int LineSortNumber = 1;
inline constexpr int LineSortCode = 2;
inline constexpr int LineSortMeasureDate = 3;
inline constexpr int LineSortRegisterDate = 4;
inline constexpr int LineSortWorksBody = 5;
inline constexpr int LineSortCategory = 6;
inline constexpr int LineSortSubCategory = 7;
inline constexpr int LineSortLumpSum = 8;
inline constexpr int LineSortWholeCategoryCode = 9; // works body, then category, then sub-category
void SetLineSortTexts(MeasurementLine* head);
void SetLineSortKeys(int key, MeasurementLine* head);
void SortLines(int key, MeasurementLine* head, MeasurementLine* tail, bool ascending);
