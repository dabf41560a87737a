/*
 * Keeps the current report type and its settings in two globals, fills those settings with
 * per-type defaults, and saves and loads them as a line-per-field text file next to a separate
 * notes file. ReportTypes maps each type code to the four-letter code that names its files and to
 * its default title. SetDefaultReportSettings must run before reading: ReadReportSettingsLines
 * overwrites fields only while every line so far has parsed, so a short or broken file leaves the
 * defaults in the remaining fields. ReportSettingsLines and ReadReportSettingsLines must keep the
 * same field order, one line per value.
 */
#include "reports/reportsettings.h"

#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/textfile.h"

#include <cmath>

// The type code that picks the file code, the default title, the title slot and the defaults in
// SetDefaultReportSettings.
int ReportType = 0;
TReportSettings ReportSettings;

namespace {

struct ReportTypeRow
{
    int code;
    const char* fileCode;
    const char* title;
};

// Codes need not be unique in fileCode: 0 and 35 both write to "Cmet" files, so they share saved
// settings and notes.
const ReportTypeRow ReportTypes[] = {
    {0, "Cmet", "Computo Metrico Estimativo"},
    {1, "CmQt", "Computo Metrico"},
    {2, "CmSm", "Sommario del Computo Metrico"},
    {3, "CmSL", "Stima dei Lavori"},
    {4, "Eprz", "Elenco Prezzi"},
    {5, "Edes", "Elenco Descrittivo"},
    {6, "Lcat", "Lista Categorie di Lavoro"},
    {7, "Scat", "Offerta Lavori"},
    {8, "Qcon", "Quadro Comparativo"},
    {9, "Rxic", "Riepilogo per Corpi d'opera"},
    {10, "Rxnc", "Riepilogo per Categorie"},
    {11, "Rxsc", "Riepilogo per Sub-Categorie"},
    {30, "Lmis", "Libretto delle Misure"},
    {31, "Dsal", "DEFAULT (lo crea il programma)"},
    {32, "Cpag", "Certificato di Pagamento"},
    {33, "Rcon", "Registro di Contabilita'"},
    {34, "Somm", "Sommario del Registro di Contabilita'"},
    {35, "Cmet", "Fogli da vidimare"},
    {36, "Rxil", "Riepilogo per Corpi d'opera"},
    {37, "Rxnl", "Riepilogo per Categorie"},
    {38, "Rxsl", "Riepilogo per Sub-Categorie"},
    {45, "Lfer", "Libretto dei Ferri"},
};

// Linear search; nullptr for a code not in the table, which callers turn into "Cmet" or an empty
// title.
const ReportTypeRow* FindType(int code)
{
    for (const ReportTypeRow& row : ReportTypes)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The remainder is shifted into 0..5 because % keeps the sign in C++: type 33 gives slot 3, and -1
// gives -1 + 6 = 5.
int TitleSlot()
{
    const int slot = ReportType % 6;
    return slot < 0 ? slot + 6 : slot;
}

// Widths are set by position; a zero or negative entry skips its column, which keeps the 1 from
// the default fill. With {5, 5, 0, 0, 0, 0, 0, 9, 13}, columns 2 to 6 stay 1.
void SetWidths(std::initializer_list<int> widths)
{
    int i = 0;
    for (int w : widths) {
        if (w > 0)
            ReportSettings.ColumnWidths[i] = w;
        ++i;
    }
}

void Off(std::array<bool, 20>& options, std::initializer_list<int> indexes)
{
    for (int i : indexes)
        options[i] = false;
}

// Line readers: a missing line reads as 0 / false / empty; a line that is no number stops.
int ReadInt(TextFileReader& reader, bool& ok)
{
    // The line is read even after a failure so that each field still uses up its own line.
    const QString line = reader.ReadLine().trimmed();
    if (!ok)
        return 0;
    // An empty line is read as 0 and does not end the read.
    if (line.isEmpty())
        return 0;
    bool good = false;
    const int n = line.toInt(&good);
    if (!good)
        ok = false;
    return good ? n : 0;
}

double ReadReal(TextFileReader& reader, bool& ok)
{
    // As ReadInt: the line is always consumed, and a blank line reads as 0 without failing.
    const QString line = reader.ReadLine().trimmed();
    if (!ok || line.isEmpty())
        return 0;
    bool failed = false;
    const double x = ParseRealOrScientific(line, failed);
    if (failed)
        ok = false;
    return failed ? 0 : x;
}

// Assigns only while the file is still good, so a broken line leaves the rest at the defaults.
template <typename T> void Take(T& field, T value, bool ok)
{
    if (ok)
        field = value;
}

} // namespace

QString GetReportTitle()
{
    return ReportSettings.ReportTitles[size_t(TitleSlot())];
}

void SetReportTitle(const QString& text)
{
    ReportSettings.ReportTitles[size_t(TitleSlot())] = text;
}

QString GetReportFileCode()
{
    const ReportTypeRow* row = FindType(ReportType);
    // An unknown type falls back to the "Cmet" files.
    return QString::fromLatin1(row ? row->fileCode : "Cmet");
}

QString ReportSettingsStem(bool lastUsed)
{
    // For a four-letter code the result is seven characters long, e.g. "Rcon" + "stL" = "RconstL",
    // so left(12) cuts only longer codes.
    return (GetReportFileCode() + (lastUsed ? QStringLiteral("stL") : QStringLiteral("stD"))).left(12);
}

QString DefaultReportTitle()
{
    const ReportTypeRow* row = FindType(ReportType);
    return row ? QString::fromLatin1(row->title) : QString();
}

QString ReportSettingsFilePath(bool lastUsed)
{
    // "RconstL" becomes "RconstLd.dat" for settings and "RconstLa.dat" for notes.
    return ProgramFilePath(ReportSettingsStem(lastUsed) + "d.dat");
}

QString ReportNotesFilePath(bool lastUsed)
{
    return ProgramFilePath(ReportSettingsStem(lastUsed) + "a.dat");
}

void InitPrintFont(RecFontPrSt& font)
{
    SetPrintFont(font, QStringLiteral("Arial"), 0, 10, 0);
}

void SetPrintFont(RecFontPrSt& font, const QString& name, int style, int size, qint32 colour)
{
    font.Cart = name;
    font.Styl = style;
    font.Size = size;
    font.Colr = colour;
}

void SetDefaultReportSettings()
{
    TReportSettings& s = ReportSettings;
    // Resets every field to its default first; the fills then make all widths 1, all columns shown
    // and all options on, before the per-type changes.
    s = TReportSettings();
    s.ColumnWidths.fill(1);
    s.ColumnShown.fill(true);
    s.ReportOptions.fill(true);
    InitPrintFont(s.DefaultFont);
    SetPrintFont(s.DescriptionFont, QStringLiteral("Arial"), 1, 10, 128);
    SetPrintFont(s.TitleFont, QStringLiteral("Times New Roman"), 3, 14, 8388608);
    // Run after the reset so the title stored in the current type's slot is the table title, or
    // empty for an unknown type.
    SetReportTitle(DefaultReportTitle());

    switch (ReportType) {
    case 4:
    case 5:
        SetWidths({3, 6, 11});
        Off(s.ReportOptions, {5, 6});
        s.SortOrder = 2;
        break;
    case 6:
    case 7:
        SetWidths({13, 26, 13});
        s.FinalSignatures[0] = QStringLiteral("l'Impresa");
        break;
    case 8:
        SetWidths({3, 9, 9, 9, 9, 12, 12, 12, 12});
        break;
    case 9:
    case 10:
    case 11:
    case 36:
    case 37:
    case 38:
        SetWidths({5, 5, 0, 0, 0, 0, 0, 9, 13});
        break;
    case 30:
        SetWidths({3, 5, 10, 6, 7, 7, 7, 9, 3});
        Off(s.ReportOptions, {0, 5, 6});
        s.ColumnShown[8] = false;
        s.PageSignatures[0] = s.FinalSignatures[0] = QStringLiteral("il Direttore dei Lavori");
        s.PageSignatures[1] = s.FinalSignatures[1] = QStringLiteral("l'Appaltatore");
        break;
    case 31:
        SetWidths({4, 7, 1, 9, 11, 13});
        Off(s.ReportOptions, {5, 6});
        for (int i = 5; i <= 8; ++i)
            s.ColumnShown[size_t(i)] = false;
        s.FinalSignatures[0] = QStringLiteral("il Direttore dei Lavori");
        s.FinalSignatures[1] = QStringLiteral("l'Impresa");
        break;
    case 32:
        SetWidths({5, 11, 12, 3, 13, 13});
        s.PageNumberPosition = 0;
        break;
    case 33:
        SetWidths({3, 5, 10, 3, 4, 8, 10, 13, 13});
        Off(s.ReportOptions, {5, 6});
        s.PageSignatures[0] = QStringLiteral("il Direttore dei Lavori");
        s.PageSignatures[1] = QStringLiteral("l'Impresa");
        s.FinalSignatures[0] = QStringLiteral("il Direttore dei Lavori");
        s.FinalSignatures[1] = QStringLiteral("l'Amministrazione");
        break;
    case 34:
        SetWidths({4, 7, 1, 5, 8, 11, 13});
        Off(s.ReportOptions, {5, 6});
        for (int i = 6; i <= 8; ++i)
            s.ColumnShown[size_t(i)] = false;
        s.FinalSignatures[0] = QStringLiteral("il Tecnico");
        break;
    case 45:
        SetWidths({4, 3, 6, 7, 6, 9, 9, 3});
        break;
    // Types 0 to 3 and any code without its own case get these widths and options.
    default:
        SetWidths({3, 5, 6, 7, 7, 7, 8, 9, 12});
        Off(s.ReportOptions, {0, 1, 7, 8, 11});
        s.FinalSignatures[0] = QStringLiteral("il Tecnico");
        break;
    }
}

QString FormatSettingsReal(double x)
{
    if (!std::isfinite(x))
        x = 0;
    // The magnitude is formatted on its own so the sign can go in a separate leading column: a
    // space or '-'.
    QString e = QString::number(std::fabs(x), 'e', 14); // 1.10000000000000e+00
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    const QString mantissa = e.left(at);
    const int exponent = e.mid(at + 1).toInt();
    // The exponent gets its own sign and four digits: 1.1 gives " 1.10000000000000E+0000" and
    // -0.025 gives "-2.50000000000000E-0002".
    return QString(x < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + mantissa + QLatin1Char('E') +
           (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1").arg(std::abs(exponent), 4, 10, QLatin1Char('0'));
}

bool ReadSettingsFlag(TextFileReader& reader, bool& ok)
{
    // Only a positive number is true; 0, a negative number and a blank line are false.
    return ReadInt(reader, ok) > 0;
}

void WriteSettingsFlag(TextFileWriter& writer, bool flag)
{
    writer.WriteBool(flag);
}

void ReadPrintFont(TextFileReader& reader, RecFontPrSt& font, bool& ok)
{
    RecFontPrSt f;
    f.Cart = reader.ReadLine();
    // The font's four lines are read even when the file has already failed, so the lines after it
    // stay in step.
    const bool before = ok;
    f.Styl = ReadInt(reader, ok);
    f.Size = ReadInt(reader, ok);
    f.Colr = ReadInt(reader, ok);
    if (!before)
        return;
    // A blank name resets the font to Arial 10, even if its numbers failed to parse.
    if (IsBlank(f.Cart)) {
        InitPrintFont(font);
        return;
    }
    // When one of the numbers fails, only the name is taken and the old style, size and colour are
    // kept.
    if (ok)
        font = f;
    else
        font.Cart = f.Cart;
}

void WritePrintFont(TextFileWriter& writer, const RecFontPrSt& font)
{
    writer.WriteLine(font.Cart);
    writer.WriteInt(font.Styl);
    writer.WriteInt(font.Size);
    writer.WriteInt(font.Colr);
}

QStringList ReportSettingsLines(const TReportSettings& s)
{
    TextFileWriter w;
    for (int v : {s.LeftMargin, s.RightMargin, s.TopMargin, s.BottomMargin})
        w.WriteInt(v);
    for (int v : s.ColumnWidths)
        w.WriteInt(v);
    for (bool v : s.ColumnShown)
        WriteSettingsFlag(w, v);
    for (bool v : s.ReportOptions)
        WriteSettingsFlag(w, v);
    WriteSettingsFlag(w, s.DescriptionReduced);
    WriteSettingsFlag(w, s.DescriptionLineLimit);
    w.WriteInt(s.DescriptionMaxLines);
    w.WriteInt(s.FirstPageNumber);
    w.WriteInt(s.PageNumberPosition);
    w.WriteInt(s.LineThickness);
    w.WriteInt(s.LabelColour);
    w.WriteInt(s.LineColour);
    w.WriteInt(s.NegativeColour);
    WriteSettingsFlag(w, s.PrintInColour);
    w.WriteLine(FormatSettingsReal(s.Interline));
    w.WriteInt(s.FromNumber);
    w.WriteInt(s.ToNumber);
    WriteSettingsFlag(w, s.NumberRangeOn);
    WriteSettingsFlag(w, s.PrintWorkNotes);
    // A reserved line, always "0" here, which the reader skips.
    w.WriteLine(QStringLiteral("0"));
    w.WriteInt(s.SortOrder);
    WriteSettingsFlag(w, s.Renumber);
    WriteSettingsFlag(w, s.Ascending);
    WriteSettingsFlag(w, s.SummaryOnNewPage);
    WriteSettingsFlag(w, s.NotesOnNewPage);
    w.WriteInt(s.NotesPosition);
    w.WriteLine(s.DateText);
    w.WriteLine(s.PlaceText);
    for (const QString& t : s.PageSignatures)
        w.WriteLine(t);
    for (const QString& t : s.FinalSignatures)
        w.WriteLine(t);
    for (const QString& t : s.ReportTitles)
        w.WriteLine(t);
    WriteSettingsFlag(w, s.FitColumnsToFont);
    WriteSettingsFlag(w, s.PrintPageSignatures);
    WriteSettingsFlag(w, s.PrintFinalSignatures);
    WriteSettingsFlag(w, s.PrintTitle);
    w.WriteInt(s.DiameterFrom);
    w.WriteInt(s.DiameterTo);
    WriteSettingsFlag(w, s.PrintPlaceDate);
    WriteSettingsFlag(w, s.Justify);
    w.WriteInt(s.HighlightColour);
    WriteSettingsFlag(w, s.LireTotal);
    WriteSettingsFlag(w, s.LumpSumOnNewPage);
    w.WriteInt(s.EmptyRowsAfterLumpSum);
    w.WriteInt(s.PrintCategoryLevel);
    WriteSettingsFlag(w, s.HighlightLumpSum);
    WritePrintFont(w, s.DefaultFont);
    WritePrintFont(w, s.DescriptionFont);
    WritePrintFont(w, s.TitleFont);
    return w.Lines();
}

bool ReadReportSettingsLines(TextFileReader& r, TReportSettings& s)
{
    // Stays false after the first line that is not a number, and from then on Take leaves each
    // field unchanged.
    bool ok = true;
    auto integer = [&](int& field) {
        const int v = ReadInt(r, ok);
        Take(field, v, ok);
    };
    auto flag = [&](bool& field) {
        const bool v = ReadSettingsFlag(r, ok);
        Take(field, v, ok);
    };
    // A text line never fails, but it is still dropped once an earlier line has failed.
    auto text = [&](QString& field) {
        const QString v = r.ReadLine();
        Take(field, v, ok);
    };
    integer(s.LeftMargin);
    integer(s.RightMargin);
    integer(s.TopMargin);
    integer(s.BottomMargin);
    for (int& v : s.ColumnWidths)
        integer(v);
    for (bool& v : s.ColumnShown)
        flag(v);
    for (bool& v : s.ReportOptions)
        flag(v);
    flag(s.DescriptionReduced);
    flag(s.DescriptionLineLimit);
    integer(s.DescriptionMaxLines);
    integer(s.FirstPageNumber);
    integer(s.PageNumberPosition);
    integer(s.LineThickness);
    integer(s.LabelColour);
    integer(s.LineColour);
    integer(s.NegativeColour);
    flag(s.PrintInColour);
    const double interline = ReadReal(r, ok);
    Take(s.Interline, interline, ok);
    integer(s.FromNumber);
    integer(s.ToNumber);
    flag(s.NumberRangeOn);
    flag(s.PrintWorkNotes);
    // Read whatever it holds so the fields after it stay aligned with the writer.
    r.ReadLine(); // reserved
    integer(s.SortOrder);
    flag(s.Renumber);
    flag(s.Ascending);
    flag(s.SummaryOnNewPage);
    flag(s.NotesOnNewPage);
    integer(s.NotesPosition);
    text(s.DateText);
    text(s.PlaceText);
    for (QString& t : s.PageSignatures)
        text(t);
    for (QString& t : s.FinalSignatures)
        text(t);
    for (QString& t : s.ReportTitles)
        text(t);
    flag(s.FitColumnsToFont);
    flag(s.PrintPageSignatures);
    flag(s.PrintFinalSignatures);
    flag(s.PrintTitle);
    integer(s.DiameterFrom);
    integer(s.DiameterTo);
    flag(s.PrintPlaceDate);
    flag(s.Justify);
    integer(s.HighlightColour);
    flag(s.LireTotal);
    flag(s.LumpSumOnNewPage);
    integer(s.EmptyRowsAfterLumpSum);
    integer(s.PrintCategoryLevel);
    flag(s.HighlightLumpSum);
    ReadPrintFont(r, s.DefaultFont, ok);
    ReadPrintFont(r, s.DescriptionFont, ok);
    ReadPrintFont(r, s.TitleFont, ok);
    // False when some line was not a number; the fields before it have been read and those after
    // it are unchanged.
    return ok;
}

void LoadReportSettings(bool lastUsed)
{
    // The defaults come first so a missing file, or one that breaks partway, leaves defaults
    // wherever nothing was read; a failed read is not reported.
    SetDefaultReportSettings();
    TextFileReader reader;
    if (!reader.Open(ReportSettingsFilePath(lastUsed)))
        return;
    ReadReportSettingsLines(reader, ReportSettings);
}

bool SaveReportSettings(bool lastUsed)
{
    QString error;
    // On failure the writer's error text is shown to the user and false returned.
    if (WriteTextFileLines(ReportSettingsFilePath(lastUsed), ReportSettingsLines(ReportSettings), &error))
        return true;
    ReportError(error);
    return false;
}

void NormalizeColumnWidths()
{
    for (int& w : ReportSettings.ColumnWidths) {
        // The remainder keeps the sign, so negatives are shifted up: 105 gives 4 and -3 gives 98,
        // keeping every width in 0..100.
        w %= 101;
        if (w < 0)
            w += 101;
    }
}

bool WriteNotesFile(const QString& path, const QStringList& lines)
{
    QStringList out;
    bool allBlank = true;
    for (const QString& line : lines) {
        out << TrimPrintable(line);
        if (IsNotBlank(line))
            allBlank = false;
    }
    // When all lines are blank (or there are none), the file is deleted instead of written, and
    // this counts as success.
    if (allBlank) {
        DeleteFileIfExists(path);
        return true;
    }
    return WriteTextFileLines(path, out);
}

QStringList ReadNotesFile(const QString& path)
{
    QStringList lines;
    // A file that cannot be read gives no notes, the same as a missing one.
    if (!ReadTextFileLines(path, lines))
        return {};
    return lines;
}

bool WriteReportNotes(bool lastUsed, const QStringList& lines)
{
    const QString path = ReportNotesFilePath(lastUsed);
    if (WriteNotesFile(path, lines))
        return true;
    ReportError(QStringLiteral("Impossibile scrivere il file ") + path);
    return false;
}

QStringList ReadReportNotes(bool lastUsed)
{
    return ReadNotesFile(ReportNotesFilePath(lastUsed));
}
