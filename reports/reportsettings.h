#pragma once
#include <QString>
#include <QStringList>
#include <array>

class TextFileReader;
class TextFileWriter;

// The printed document in hand (not saved): 0-11 bill reports, 30-38 accounting reports,
// 45 rebar book, 46 works in economy.
extern int ReportType;

// One print font; Styl 0 normal, 1 bold, 2 italic, 3 bold and italic, 4 underline; Colr is
// red + 256 x green + 65536 x blue.
struct RecFontPrSt
{
    QString Cart;
    int Styl = 0;
    int Size = 10;
    qint32 Colr = 0;
};

struct TReportSettings
{
    int LeftMargin = 5;
    int RightMargin = 5;
    int TopMargin = 5;
    int BottomMargin = 7;
    std::array<int, 9> ColumnWidths{};
    std::array<bool, 9> ColumnShown{};
    std::array<bool, 20> ReportOptions{};
    bool DescriptionReduced = true;
    bool DescriptionLineLimit = false;
    int DescriptionMaxLines = 100;
    int FirstPageNumber = 1;
    int PageNumberPosition = 1;
    int LineThickness = 1;
    qint32 LabelColour = 32896;
    qint32 LineColour = 32768;
    qint32 NegativeColour = 255;
    bool PrintInColour = true;
    double Interline = 1.1;
    int FromNumber = 0;
    int ToNumber = 999999999;
    bool NumberRangeOn = false;
    bool PrintWorkNotes = true;
    int SortOrder = 0;
    bool Renumber = false;
    bool Ascending = true;
    bool SummaryOnNewPage = true;
    bool NotesOnNewPage = true;
    int NotesPosition = 2;
    QString DateText;
    QString PlaceText;
    std::array<QString, 3> PageSignatures;
    std::array<QString, 6> FinalSignatures;
    std::array<QString, 6> ReportTitles;
    bool FitColumnsToFont = true;
    bool PrintPageSignatures = false;
    bool PrintFinalSignatures = false;
    bool PrintTitle = true;
    int DiameterFrom = 5;
    int DiameterTo = 42;
    bool PrintPlaceDate = false;
    bool Justify = true;
    qint32 HighlightColour = 16711680;
    bool LireTotal = false;
    bool LumpSumOnNewPage = false;
    int EmptyRowsAfterLumpSum = 100;
    int PrintCategoryLevel = 1;
    bool HighlightLumpSum = false;
    RecFontPrSt DefaultFont;
    RecFontPrSt DescriptionFont;
    RecFontPrSt TitleFont;
};

// The one layout record of the report in hand; loaded per ReportType before every use.
extern TReportSettings ReportSettings;

QString GetReportTitle();
void SetReportTitle(const QString& text);
QString GetReportFileCode();
// The code followed by "stL" (last used) or "stD" (saved configuration).
QString ReportSettingsStem(bool lastUsed);
QString DefaultReportTitle();
// Paths in the program folder: stem + "d.dat" (settings) and stem + "a.dat" (notes).
QString ReportSettingsFilePath(bool lastUsed);
QString ReportNotesFilePath(bool lastUsed);

void InitPrintFont(RecFontPrSt& font);
void SetPrintFont(RecFontPrSt& font, const QString& name, int style, int size, qint32 colour);
void SetDefaultReportSettings();
// Defaults, then the file when it can be read. A line that is no number stops the reading
// there: what was read stays, the rest keeps the defaults.
void LoadReportSettings(bool lastUsed);
// The old file survives a failed write, which is told: false then. The report engines read the
// settings of the last use from this file, so a print must not start on one not written.
bool SaveReportSettings(bool lastUsed);
// Each width made to lie in 0..100, negative ones too.
void NormalizeColumnWidths();

// The 107 lines of the settings file, and reading them back (false at a line that is no number).
QStringList ReportSettingsLines(const TReportSettings& settings);
bool ReadReportSettingsLines(TextFileReader& reader, TReportSettings& settings);

// Line helpers of the settings files.
bool ReadSettingsFlag(TextFileReader& reader, bool& ok);
void WriteSettingsFlag(TextFileWriter& writer, bool flag);
void ReadPrintFont(TextFileReader& reader, RecFontPrSt& font, bool& ok);
void WritePrintFont(TextFileWriter& writer, const RecFontPrSt& font);
// A real as the settings files hold it: 23 characters, " 1.10000000000000E+0000".
QString FormatSettingsReal(double x);

// The notes memo of a report type: lines trimmed; a memo of blank lines leaves no file. False when
// the file could not be written.
bool WriteNotesFile(const QString& path, const QStringList& lines);
// Every line of the file; none when it cannot be read.
QStringList ReadNotesFile(const QString& path);
// The notes the report engines print, told when they cannot be written (false then).
bool WriteReportNotes(bool lastUsed, const QStringList& lines);
QStringList ReadReportNotes(bool lastUsed);
