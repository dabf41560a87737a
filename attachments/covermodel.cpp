/*
 * Holds the single cover model the program uses, maps item codes to its slots, and turns a model
 * into its text file's lines and back. CoverModelLines writes a fixed sequence: the header line,
 * the sheet settings, the header items with their texts, the data items row by row, the constants
 * with their texts, the shapes, the images, and finally the multi-line width. ReadCoverModelLines
 * reads that sequence in exactly the same order, so a field added to one must be added at the same
 * place in the other. A number that does not parse reads as 0 and sets a flag shared by the whole
 * read; LoadCoverModel reports it once.
 */
#include "attachments/covermodel.h"

#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/textfile.h"

#include <algorithm>

// The one model the loader fills, the saver writes and the editor window edits in place.
TCoverModel CoverModel;

// The bases match the code ranges TCoverModel::Item decodes, for example General 100 gives codes
// 101-160. A value outside the listed ones gives 0, which no item code starts from.
int CoverGroupBase(CoverItemGroup group)
{
    switch (group) {
    case CoverItemGroup::General:
        return 100;
    case CoverItemGroup::Various:
        return 200;
    case CoverItemGroup::Dates:
        return 300;
    case CoverItemGroup::ProgressStatement:
        return 400;
    case CoverItemGroup::Custom:
        return 500;
    case CoverItemGroup::Header:
        return 600;
    case CoverItemGroup::Constants:
        return 1000;
    }
    return 0;
}

// Delegates to the const overload so the code-to-slot mapping lives in one place.
RecParDoc2* TCoverModel::Item(int code)
{
    return const_cast<RecParDoc2*>(static_cast<const TCoverModel*>(this)->Item(code));
}

// Constants and header codes are tested first because they do not follow the group*100+row scheme.
// For the rest, code 305 gives group 2 and row 5, which is DataItems[4][2]. Code 100 gives row 0
// and code 161 gives row 61, so both return null, as does any code from 700 up that is not a
// constant.
const RecParDoc2* TCoverModel::Item(int code) const
{
    if (code >= 1001 && code <= 1000 + CoverConstantCount)
        return &Constants[code - 1001];
    if (code >= 601 && code <= 600 + CoverHeaderCount)
        return &HeaderItems[code - 601];
    const int group = code / 100 - 1;
    const int row = code % 100;
    if (group >= 0 && group < 5 && row >= 1 && row <= CoverRowCount)
        return &DataItems[row - 1][group];
    return nullptr;
}

// Worked example: width 210 with height 0 gives 297, and width 100 gives 141.43, rounded to 141.
int TCoverModel::EffectiveSheetHeight() const
{
    if (SheetHeight < 2)
        return int(RoundHalfUp(SheetWidth * 297.0 / 210.0));
    return SheetHeight;
}

void ClearCoverItem(RecParDoc2& item)
{
    item = RecParDoc2();
}

void ResetCoverShape(CoverShape& shape)
{
    shape = CoverShape();
}

void ResetCoverModel()
{
    CoverModel = TCoverModel();
}

// Only enabled items with at least one positive box width count as printed; the editor's hit test
// and extent calculation both skip any other item.
bool IsCoverItemActive(const RecParDoc2& item)
{
    return !item.DisParamOk && (item.Lung1 > 0 || item.Lung2 > 0);
}

// Indexed by kind minus one. Anything outside 1..6 gives an empty string, which
// ReadCoverModelLines uses to reset unknown kinds to 0.
QString ShapeKindName(CoverShapeKind kind)
{
    static const char* const names[] = {"1-Rettangolo",
                                        "2-Linea",
                                        "3-Rettangolo arrotondato",
                                        "4-Ellisse",
                                        "5-Rettangolo pieno",
                                        "6-Rettangolo arrotondato pieno"};
    if (kind >= 1 && kind <= 6)
        return QString::fromUtf8(names[kind - 1]);
    return QString();
}

namespace {

// An empty formatting result is written as "0", so every number line in the file holds a figure.
QString RealLine(double x)
{
    const QString text = FormatNumber(FormatFourDecimalsAsNeeded, false, x);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// The field order here must match ModelReader::Item line for line. Alignment and style share one
// integer, alignment*100+style: alignment 102 with style 1 is written as 10201 and split back with
// /100 and %100, so a style must stay below 100 to survive.
void WriteItem(TextFileWriter& w, const RecParDoc2& item)
{
    w.WriteLine(RealLine(item.Lung1));
    w.WriteLine(RealLine(item.Lung2));
    w.WriteLine(TrimPrintable(item.Cart1));
    w.WriteLine(TrimPrintable(item.Cart2));
    w.WriteInt(qint64(item.Alln1) * 100 + item.Styl1t);
    w.WriteInt(qint64(item.Alln2) * 100 + item.Styl2t);
    w.WriteInt(item.Size1);
    w.WriteInt(item.Size2);
    w.WriteInt(item.Colr1);
    w.WriteInt(item.Colr2);
    w.WriteLine(RealLine(item.x1));
    w.WriteLine(RealLine(item.x2));
    w.WriteLine(RealLine(item.y1));
    w.WriteLine(RealLine(item.y2));
    w.WriteBool(item.DisParamOk);
    w.WriteLine(TrimPrintable(item.Prefisso));
    w.WriteLine(TrimPrintable(item.Suffisso));
}

// Reads values line by line; a line that is no number gives 0 and marks the read.
class ModelReader
{
public:
    // bad_ refers to the caller's flag, so every failed number in the whole file lands on that one
    // flag.
    ModelReader(const QStringList& lines, bool& bad) : r_(lines), bad_(bad) {}
    // Untrimmed, so the header line must match exactly.
    QString Raw() { return r_.ReadLine(); }
    QString Text() { return TrimBlanks(r_.ReadLine()); }
    // An empty line is 0 without marking the read; text that is no integer, or a value outside 32
    // bits such as 3000000000, gives 0 and marks it.
    qint32 Int()
    {
        const QString line = TrimBlanks(r_.ReadLine());
        if (line.isEmpty())
            return 0;
        bool ok = false;
        const qint64 v = line.toLongLong(&ok);
        if (!ok || v < INT32_MIN || v > INT32_MAX) {
            bad_ = true;
            return 0;
        }
        return qint32(v);
    }
    // Any positive number reads as true; 0, an empty line or a negative number read as false.
    bool Bool() { return Int() > 0; }
    double Real()
    {
        const QString line = TrimBlanks(r_.ReadLine());
        if (line.isEmpty())
            return 0;
        bool failed = false;
        const double x = ParseRealOrScientific(line, failed);
        if (failed) {
            bad_ = true;
            return 0;
        }
        return x;
    }
    // Reads in WriteItem's order.
    void Item(RecParDoc2& item)
    {
        item.Lung1 = Real();
        item.Lung2 = Real();
        item.Cart1 = Text();
        item.Cart2 = Text();
        const qint32 a1 = Int();
        const qint32 a2 = Int();
        // C++ division truncates toward zero, so 10201 gives alignment 102 and style 1, while a
        // damaged -5 gives alignment 0 and style -5.
        item.Alln1 = a1 / 100;
        item.Styl1t = a1 % 100;
        item.Alln2 = a2 / 100;
        item.Styl2t = a2 % 100;
        item.Size1 = FontSize(Int());
        item.Size2 = FontSize(Int());
        item.Colr1 = Int();
        item.Colr2 = Int();
        item.x1 = Real();
        item.x2 = Real();
        item.y1 = Real();
        item.y2 = Real();
        item.DisParamOk = Bool();
        item.Prefisso = Text();
        item.Suffisso = Text();
    }

    // The sizes the drawing can print (0 stays: an item never given one); anything else only
    // comes from a damaged file.
    static qint32 FontSize(qint32 size) { return size < 0 ? 1 : std::min<qint32>(size, CoverMaxFontSize); }

private:
    TextFileReader r_;
    bool& bad_;
};

} // namespace

// Counts per section: 8 header items each followed by its text, 60 rows of 5 group items, 240
// constants each followed by its text, 180 shapes each preceded by its note, and 4 images.
QStringList CoverModelLines(const TCoverModel& m)
{
    TextFileWriter w;
    w.WriteLine(CoverModelHeaderLine);
    w.WriteLine(TrimPrintable(m.Note));
    w.WriteInt(m.SheetHeight);
    w.WriteInt(m.SheetWidth);
    w.WriteInt(m.InitialSpace);
    w.WriteInt(m.LeftSpace);
    w.WriteBool(m.FooterPlaced);
    w.WriteInt(m.FooterX);
    w.WriteInt(m.FooterY);
    w.WriteBool(m.StretchDraw);
    w.WriteBool(m.OwnHeader);
    w.WriteInt(m.FontSizeDelta);
    for (int i = 0; i < CoverHeaderCount; ++i) {
        WriteItem(w, m.HeaderItems[i]);
        w.WriteLine(TrimPrintable(m.HeaderTexts[i]));
    }
    // Row outer and group inner; the reader loops the same way.
    for (int i = 0; i < CoverRowCount; ++i)
        for (int g = 0; g < 5; ++g)
            WriteItem(w, m.DataItems[i][g]);
    for (int i = 0; i < CoverConstantCount; ++i) {
        WriteItem(w, m.Constants[i]);
        w.WriteLine(TrimPrintable(m.ConstantTexts[i]));
    }
    for (int i = 0; i < CoverShapeCount; ++i) {
        const CoverShape& s = m.Shapes[i];
        w.WriteLine(TrimPrintable(m.ShapeNotes[i]));
        w.WriteInt(s.Kind);
        w.WriteInt(s.LineColour);
        w.WriteInt(s.Thickness);
        w.WriteLine(RealLine(s.x1));
        w.WriteLine(RealLine(s.x2));
        w.WriteLine(RealLine(s.y1));
        w.WriteLine(RealLine(s.y2));
        w.WriteInt(s.FillColour);
    }
    for (const CoverImage& image : m.Images) {
        w.WriteBool(image.Insert);
        w.WriteLine(TrimPrintable(image.FileName));
        w.WriteInt(image.x1);
        w.WriteInt(image.x2);
        w.WriteInt(image.y1);
        w.WriteInt(image.y2);
        w.WriteBool(image.CentreHorizontally);
        w.WriteBool(image.CentreVertically);
    }
    w.WriteInt(m.MaxMultiLineChars);
    return w.Lines();
}

bool ReadCoverModelLines(const QStringList& lines, TCoverModel& m, bool& badNumber)
{
    // The model is reset first, so a wrong header leaves the defaults and a short file leaves
    // defaults for everything after its last line.
    m = TCoverModel();
    ModelReader r(lines, badNumber);
    if (r.Raw() != CoverModelHeaderLine)
        return false;
    m.Note = r.Text();
    m.SheetHeight = r.Int();
    m.SheetWidth = r.Int();
    m.InitialSpace = r.Int();
    m.LeftSpace = r.Int();
    m.FooterPlaced = r.Bool();
    m.FooterX = r.Int();
    m.FooterY = r.Int();
    m.StretchDraw = r.Bool();
    m.OwnHeader = r.Bool();
    // Kept within plus or minus CoverMaxFontSize, so a damaged file cannot push printed sizes past
    // the largest a cover prints.
    m.FontSizeDelta = std::clamp<qint32>(r.Int(), -CoverMaxFontSize, CoverMaxFontSize);
    for (int i = 0; i < CoverHeaderCount; ++i) {
        r.Item(m.HeaderItems[i]);
        m.HeaderTexts[i] = r.Text();
    }
    for (int i = 0; i < CoverRowCount; ++i)
        for (int g = 0; g < 5; ++g)
            r.Item(m.DataItems[i][g]);
    for (int i = 0; i < CoverConstantCount; ++i) {
        r.Item(m.Constants[i]);
        m.ConstantTexts[i] = r.Text();
    }
    for (int i = 0; i < CoverShapeCount; ++i) {
        CoverShape& s = m.Shapes[i];
        m.ShapeNotes[i] = r.Text();
        s.Kind = r.Int();
        if (ShapeKindName(s.Kind).isEmpty())
            s.Kind = 0; // no shape the drawing knows
        s.LineColour = r.Int();
        s.Thickness = r.Int();
        s.x1 = r.Real();
        s.x2 = r.Real();
        s.y1 = r.Real();
        s.y2 = r.Real();
        s.FillColour = r.Int();
        // A blank note on a drawn shape with a positive start is named from its geometry: equal x
        // values make it "Verticale" and equal y values make it "Orizzontale". The editor's
        // TakeCell looks for these words to keep the shape's two ends aligned.
        if (IsBlank(m.ShapeNotes[i]) && s.Thickness > 0 && s.x1 > 0 && s.y1 > 0) {
            if (s.x1 == s.x2)
                m.ShapeNotes[i] = QStringLiteral("Verticale");
            else if (s.y1 == s.y2)
                m.ShapeNotes[i] = QStringLiteral("Orizzontale");
        }
    }
    for (CoverImage& image : m.Images) {
        image.Insert = r.Bool();
        image.FileName = r.Text();
        image.x1 = r.Int();
        image.x2 = r.Int();
        image.y1 = r.Int();
        image.y2 = r.Int();
        image.CentreHorizontally = r.Bool();
        image.CentreVertically = r.Bool();
    }
    m.MaxMultiLineChars = r.Int();
    return true;
}

void LoadCoverModel(const QString& path)
{
    // Reset before reading, so a missing or unreadable file leaves the defaults in place with no
    // message.
    ResetCoverModel();
    QStringList lines;
    if (!ReadTextFileLines(path, lines))
        return;
    bool bad = false;
    if (!ReadCoverModelLines(lines, CoverModel, bad)) {
        ReportError(QStringLiteral("File parametri errato"));
        return;
    }
    // Called after the whole file is read, so several bad numbers produce one report.
    ShowNumericDataError(bad, path);
}

bool SaveCoverModel(const QString& path, QString* error)
{
    // Always writes the global CoverModel, not a model the caller passes.
    return WriteTextFileLines(path, CoverModelLines(CoverModel), error);
}
