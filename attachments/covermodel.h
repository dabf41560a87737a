#pragma once
// The cover model: data items, free texts, shapes and bitmaps placed in millimetres on a sheet,
// kept one per text file "<name>.pcp" in the program folder; the program holds one at a time.
#include <QString>
#include <QStringList>

#include <array>

// One item, printable at two places, each with its own font and box.
struct RecParDoc2
{
    QString Cart1, Cart2;          // font names
    qint32 Alln1 = 0, Alln2 = 0;   // mod 100: 0 default, 1 left, 2 centred, 3 right; +100 label in front
    qint32 Styl1t = 0, Styl2t = 0; // 0 regular, 1 bold, 2 italic, 3 bold italic, 4 underlined
    qint32 Size1 = 0, Size2 = 0;
    qint32 Colr1 = 0, Colr2 = 0; // red in the low byte; negative prints black
    double Lung1 = 0, Lung2 = 0; // box widths, mm
    double x1 = 0, x2 = 0;       // left side of the box, mm
    double y1 = 0, y2 = 0;       // vertical centre of the box, mm
    bool DisParamOk = false;     // disabled
    QString Prefisso, Suffisso;
};

// Largest font size a cover prints, in points.
inline constexpr qint32 CoverMaxFontSize = 999;

using CoverShapeKind = qint32; // 0 none, 1..6 as ShapeKindName
struct CoverShape
{
    CoverShapeKind Kind = 0;
    qint32 LineColour = 0;
    qint32 FillColour = 0;
    qint32 Thickness = 1;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct CoverImage
{
    bool Insert = false;
    QString FileName;
    qint32 x1 = 0, x2 = 0, y1 = 0, y2 = 0; // x2, y2 = 0: automatic
    bool CentreHorizontally = true;
    bool CentreVertically = true;
};

inline constexpr int CoverHeaderCount = 8;
inline constexpr int CoverRowCount = 60;
inline constexpr int CoverConstantCount = 240;
inline constexpr int CoverShapeCount = 180;
inline constexpr int CoverImageCount = 4;

// The groups of items and the first code of each (an item's code is base + row).
enum class CoverItemGroup { General, Various, Dates, ProgressStatement, Custom, Constants, Header };
int CoverGroupBase(CoverItemGroup group);

struct TCoverModel
{
    QString Note;
    qint32 SheetHeight = 0; // below 2: A4 proportion
    qint32 SheetWidth = 0;
    qint32 InitialSpace = 0;
    qint32 LeftSpace = 0;
    bool FooterPlaced = false;
    qint32 FooterX = 1;
    qint32 FooterY = 279;
    bool StretchDraw = false;
    bool OwnHeader = false;
    qint32 FontSizeDelta = 0;
    std::array<RecParDoc2, CoverHeaderCount> HeaderItems;
    std::array<QString, CoverHeaderCount> HeaderTexts;
    // [row][group]: general, various, dates, progress statement, custom.
    std::array<std::array<RecParDoc2, 5>, CoverRowCount> DataItems;
    std::array<RecParDoc2, CoverConstantCount> Constants;
    std::array<QString, CoverConstantCount> ConstantTexts;
    std::array<QString, CoverShapeCount> ShapeNotes;
    std::array<CoverShape, CoverShapeCount> Shapes;
    std::array<CoverImage, CoverImageCount> Images;
    qint32 MaxMultiLineChars = 50;

    // The item of a code (101-160, 201-260, 301-360, 401-460, 501-560, 601-608, 1001-1240);
    // null for any other code.
    RecParDoc2* Item(int code);
    const RecParDoc2* Item(int code) const;
    // Sheet height used for drawing: the A4 proportion of the width when the height is below 2.
    int EffectiveSheetHeight() const;
    bool HasSheetSize() const { return SheetWidth > 0 && SheetHeight > 0; }
};

extern TCoverModel CoverModel;

inline const QString CoverModelHeaderLine = QStringLiteral("File parametri copertine per Vemo");
inline const QString CoverModelExtension = QStringLiteral("pcp");

void ResetCoverModel();
void ClearCoverItem(RecParDoc2& item);
void ResetCoverShape(CoverShape& shape);
bool IsCoverItemActive(const RecParDoc2& item);
QString ShapeKindName(CoverShapeKind kind);

// The file's lines for a model, and the reading of lines into a model (reset first). False when
// the header line is wrong (the model is then the defaults); badNumber tells of a bad number.
QStringList CoverModelLines(const TCoverModel& model);
bool ReadCoverModelLines(const QStringList& lines, TCoverModel& model, bool& badNumber);

// Into CoverModel: a missing file leaves the defaults silently; a wrong header reports "File
// parametri errato"; bad numbers are reported once with the path after the whole file is read.
void LoadCoverModel(const QString& path);
// Written atomically: the old file survives a failure, which is returned as false with the
// reason in `error` (the caller decides whether to tell the user).
bool SaveCoverModel(const QString& path, QString* error = nullptr);
