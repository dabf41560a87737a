/*
 * Reads and writes the program's plain-text settings files, in which each line holds one value and
 * a value is known only by its position. A layout is a list of SettingsLine entries, each pairing
 * a line kind with the address of the variable it fills. SystemLayout and SessionLayout rebuild
 * their lists on each call, and the same list drives both ReadSettingsFile and SettingsLines, so
 * reading and writing agree only while the order is the same for both. Each Load function resets
 * its defaults, reads the file, then corrects values: backup folder names, format codes and the
 * economy values in use. The owner header lines and the numbered column-width files are read and
 * written line by line in the same manner.
 */
#include "core/settings.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "sitecosts/currentsite.h"

#include <algorithm>
#include <climits>
#include <vector>

// These are the stores the layouts point into. The Set...Defaults functions reset them by
// assigning a fresh value, and constinit makes them ready before any dynamic initialisation runs.
constinit SystemSettingsData SystemSettingsState;
SystemSettingsTexts SystemSettingsText;
StartPriceValues StartPriceState;
constinit SessionSettingsData SessionSettingsState;
constinit EconomyListSettings EconomyValuesInUse;

// These older names are references bound to fields of the grouped settings, so writing through
// either name changes the same storage. The bindings never change after static initialisation.
int& TextReportFontSize = TextReportSettings.FontSize;
int& TextReportPortraitWidth = TextReportSettings.PortraitWidth;
int& TextReportInterline = TextReportSettings.Interline;
bool& TextReportHorizontalRules = TextReportSettings.HorizontalRules;
bool& TextReportTruncateWords = TextReportSettings.CutWords;
bool& TextReportVerticalRules = TextReportSettings.VerticalRules;
bool& TextReportMinimiseWidth = TextReportSettings.MinimiseWidth;
int& TextReportLandscapeWidth = TextReportSettings.LandscapeWidth;
int& TextReportExtraRows = TextReportSettings.ExtraLines;
bool& ExportFixedWidth = GridExportSettings.FixedWidth;
bool& ExportFieldNames = GridExportSettings.ExportFieldNames;
bool& ExportSameFileName = GridExportSettings.SameFileName;
int& ExportDelimiterIndex = GridExportSettings.DelimiterIndex;
int& ExportQuoteIndex = GridExportSettings.QualifierIndex;
QString& ExportColumnMask = GridExportSettings.ExportColumnMask;
QString& ExportFolder = GridExportSettings.ExportFolder;
QString& ExportFileName = GridExportSettings.ExportFileName;
QString& ExportParameterFileName = ExportLayoutFile;
bool& BillCoverChecked = BillPreviewCover;
bool& AccountingCoverChecked = AccountingPreviewCover;
bool& PrintAllSalItems = PrintAllItems;
bool& AutoRecalculateHours = AutoRecalcHours;
bool& ShowStaffNamesInOvertime = ShowStaffNames;
int& LabourPanelHeight = WorkOrderPanelHeight;
bool& CodeDescriptionToNote = CopyCodeDescriptions;
int& AnalysisLabelMode = ChartLabelMode;
bool& AnalysisDivideAmounts = DivideChartAmounts;
double& AnalysisDivisor = ChartDivisor;
double& DefaultDailyHours = MaxHoursPerDay;

// Holds the eight owner lines, read from and written to StudioHeaderFile one per line.
std::array<QString, 8> StudioHeaderLines;
// Holds one width per line of a LarColN.DAT file, 31 in all; zero means no width was read.
std::array<int, 31> ColumnWidthTable = {};

namespace {

// How one line of a settings file is written and read.
enum class LineKind {
    Text,            // TrimPrintable on writing, the whole line on reading
    Integer,         // decimal
    Boolean,         // "1" true, "0" false; true when the number read is above 0
    InvertedBoolean, // "0" true, "1" false; true when the number read is 0
    Real,            // FormatNumber code 17; read back by ParseRealOrScientific
    ReservedNumber,  // written as 12, read and ignored
    ReservedText,    // written empty, ignored
};

// The target's real type must match the kind, because reading and writing cast the void pointer
// according to the kind. For example, a Real entry pointing at an int would be written through as
// a double.
struct SettingsLine
{
    LineKind kind;
    void* target;
    // The range an integer setting may take; a value read outside it is clamped into it.
    int low = INT_MIN;
    // The range applies only on reading; SettingsLines writes an integer as it stands. For
    // example, Int(BackupHour, 0, 23) turns a stored 30 into 23.
    int high = INT_MAX;
};

// These helpers keep the address of the variable they are given, so the variable must outlive the
// layout that holds it.
SettingsLine Text(QString& v)
{
    return {LineKind::Text, &v};
}
SettingsLine Int(int& v)
{
    return {LineKind::Integer, &v};
}
SettingsLine Int(int& v, int low, int high)
{
    return {LineKind::Integer, &v, low, high};
}
SettingsLine Bool(bool& v)
{
    return {LineKind::Boolean, &v};
}
SettingsLine Inverted(bool& v)
{
    return {LineKind::InvertedBoolean, &v};
}
SettingsLine Real(double& v)
{
    return {LineKind::Real, &v};
}
// Reserved entries have a null target. The MaxDescriptionChars check in ReadSettingsFile compares
// addresses, and a null target never matches it.
SettingsLine ReservedNumber()
{
    return {LineKind::ReservedNumber, nullptr};
}
SettingsLine ReservedText()
{
    return {LineKind::ReservedText, nullptr};
}

using SettingsLayout = std::vector<SettingsLine>;

// The order of this list is the file format. Inserting, removing or moving an entry shifts every
// later line, so existing files would then be read into the wrong variables. The reserved entries
// keep the positions of lines that are no longer used.
SettingsLayout SystemLayout()
{
    SettingsLayout l = {ReservedNumber(),
                        ReservedNumber(),
                        ReservedNumber(),
                        Int(BillQuantityCode),
                        Int(BillAmountCode),
                        Int(BookQuantityCode),
                        Int(BookAmountCode),
                        Int(RebarNumberCode),
                        Int(RebarLengthCode),
                        Int(RebarWeightCode),
                        Int(PercentCode),
                        Int(CodePriority, 0, 2),
                        Int(CodePrintMode, 0, 2),
                        ReservedText(),
                        ReservedText(),
                        ReservedText(),
                        Bool(FourDigitYears),
                        Bool(PrintOwnerFirstLine),
                        Bool(UseLocalRounding),
                        Int(PreviewResolution, 500, 2500),
                        Bool(SpaceThousandsSeparator),
                        Bool(ShowFilePath),
                        Int(BillUnitPriceCode),
                        Bool(BillSafetyApart),
                        Int(BookUnitPriceCode),
                        Bool(BookSafetyApart),
                        Bool(AlwaysShowSearchedItem),
                        Real(ReservedSystemReal),
                        Int(LireTotalCode),
                        Bool(OpenSameJobInBoth),
                        Bool(NewDocumentInEditor),
                        Int(PrinterFontDelta, -5, 5),
                        Inverted(PublicBodiesAccounting),
                        Int(DecimalsInWordsStyle, 0, 3),
                        Int(SpreadsheetFontSize),
                        Text(SpreadsheetFontName),
                        Int(SpreadsheetFontColour),
                        Inverted(AutoSearchPriceList),
                        Int(ScheduleCode),
                        Int(WorkingFolderMode, 0, 3),
                        Text(WorkingFolder),
                        Inverted(BackupEnabled),
                        Bool(BackupConfirm),
                        Inverted(BackupNewerOnly),
                        Inverted(BackupFolder3Monthly),
                        Inverted(BackupFolderOn[1]),
                        Inverted(BackupFolderOn[2]),
                        Inverted(BackupFolderOn[3]),
                        Bool(BackupAtStart),
                        Inverted(BackupAtExit),
                        Bool(BackupAtTime),
                        Int(BackupHour, 0, 23),
                        Int(BackupMinute, 0, 59),
                        Int(BackupPeriodDays[1], 0, 9999),
                        Int(BackupPeriodDays[2], 0, 9999),
                        Int(BackupPeriodDays[3], 0, 9999),
                        Text(BackupFolders[1]),
                        Text(BackupFolders[2]),
                        Text(BackupFolders[3]),
                        Inverted(AutoFontReduction),
                        Int(GridCellLeftMargin, -20, 50),
                        Int(HoursCode),
                        Bool(ShowDocumentCovers),
                        Int(MaxDescriptionChars, INT_MIN, 9999)};
    return l;
}

// Appends the ten lines of one print block. SessionLayout calls this twice, work orders first and
// fortnight lists second, so the two blocks lie back to back in the file.
void AddPrintSettings(SettingsLayout& l, TEconomyPrintSettings& s)
{
    l.insert(l.end(),
             {Int(s.LeftMargin), Int(s.RightMargin), Int(s.TopMargin), Int(s.BottomMargin), Int(s.Copies),
              Int(s.LineColour), Int(s.TextColour), Real(s.Interline), Int(s.BlockSpacing), Int(s.ScreenFontSize)});
}

// The session file is laid out positionally like the system file, but it is longer and partly
// built by loops, so the count and order of each loop are part of the format too.
SettingsLayout SessionLayout()
{
    TEconomyPrintSettings& wo = WorkOrderPrintSettings;
    TEconomyPrintSettings& fl = FortnightListPrintSettings;
    TTextReportSettings& tr = TextReportSettings;
    TGridExportSettings& ge = GridExportSettings;
    // The program's own economy values, never those of the list read last.
    EconomyListSettings& ec = SessionSettingsState.Economy;
    SettingsLayout l = {
        Text(CurrentBillPath),      Text(CurrentBookPath),  Text(PriceListBaseName[1]), Bool(AutoShortDescription),
        Bool(KeepLastInsertedData), Bool(AutoArticleCodes), Int(ShortDescHeadChars),    Text(CurrentRebarBookPath),
        Bool(AdvancedSearchOnly),   Bool(SearchThenPicker), Int(ShortDescTailChars),    Bool(PickerFullDescription),
        Bool(ShowFullDescription),  Int(MainTabTag)};
    // The recent lists are interleaved rather than stored one after another. For i = 0 the file
    // holds bill, book and price list, then the same three for i = 1, and so on: 30 lines in all.
    for (int i = 0; i < 10; ++i)
        l.insert(l.end(), {Text(RecentBills[i]), Text(RecentMeasurementBooks[i]), Text(RecentPriceLists[i])});
    l.insert(l.end(), {Bool(PickerSinglePick), Real(ec.OrdinaryHoursFrom), Real(ec.OrdinaryHoursTo)});
    // These are rows 1 to 6 with three codes each, 18 lines in all; row 0 of DefaultLabourCodes
    // has no line in the file.
    for (int r = 1; r <= 6; ++r)
        l.insert(l.end(), {Text(ec.DefaultLabourCodes[r][0]), Text(ec.DefaultLabourCodes[r][1]),
                           Text(ec.DefaultLabourCodes[r][2])});
    l.insert(l.end(), {Real(MaxHoursPerDay), Bool(AutoRecalcHours), Int(WorkOrderPanelHeight)});
    // Fields 1 to 8 each contribute a name line followed by a value line, 16 lines in all; index 0
    // is not stored.
    for (int f = 1; f <= 8; ++f)
        l.insert(l.end(), {Text(DefaultEconomyFieldNames[f]), Text(DefaultEconomyFieldValues[f])});
    AddPrintSettings(l, wo);
    AddPrintSettings(l, fl);
    l.insert(l.end(), {Int(wo.Orientation),
                       Int(fl.Orientation),
                       Real(ec.LunchBreakFrom),
                       Real(ec.LunchBreakTo),
                       Int(wo.PrinterFontSize),
                       Int(fl.PrinterFontSize),
                       Bool(CostCodesByDescription),
                       Bool(CopyCodeDescriptions),
                       Bool(LockCostSheet),
                       Int(tr.FontSize),
                       Bool(UseDefaultCostCodes),
                       Text(CurrentSite),
                       Int(SummaryDescriptionChars),
                       Int(ChartLabelMode),
                       Real(ChartDivisor),
                       Bool(DivideChartAmounts),
                       Int(tr.PortraitWidth),
                       Text(CurrentScheduleFile),
                       Int(tr.Interline),
                       Bool(PickerLowerCaseDescriptions),
                       Bool(JustifyDescriptions),
                       ReservedText(),
                       Bool(HorizontalMenu),
                       Bool(VerticalMenu),
                       Bool(tr.HorizontalRules),
                       Bool(tr.CutWords),
                       Bool(tr.VerticalRules),
                       Bool(tr.MinimiseWidth),
                       Int(tr.LandscapeWidth),
                       Int(tr.ExtraLines),
                       Text(GridReportModeFlags)});
    // Writes one line per mask from MaskCostSheet through MaskWorksSchedule inclusive. The editor,
    // picker, search and SAL masks come later, each at its own place.
    for (int m = MaskCostSheet; m <= MaskWorksSchedule; ++m)
        l.push_back(Text(GridReportColumnMasks[m]));
    l.insert(l.end(), {Bool(FortnightPickerListTab),
                       Text(LastVersionDate),
                       Text(ImportLayoutFile),
                       Text(ExportLayoutFile),
                       Int(SideBarPage),
                       Bool(CalculatorScientific),
                       Bool(ShowAboutAtStart),
                       Text(GridReportColumnMasks[MaskBillEditor]),
                       Text(GridReportColumnMasks[MaskBookEditor]),
                       Text(PriceListBaseName[0]),
                       Int(ArticlePrintLeftMargin),
                       Int(ArticlePrintDescription),
                       Text(ArticlePrintColumns),
                       Bool(CategorySearchQuickPick),
                       Bool(ReservedSessionFlag),
                       Real(TotalUsageTime),
                       Int(ColourSchemeIndex),
                       Int(CalculatorDecimals),
                       Bool(ec.NetOrdinaryHours),
                       Inverted(PrintAllItems),
                       Inverted(HighlightCostRows),
                       Inverted(ge.FixedWidth),
                       Inverted(ge.ExportFieldNames),
                       Inverted(ge.SameFileName),
                       Bool(PickerShowAllData),
                       Int(ge.DelimiterIndex),
                       Int(ge.QualifierIndex),
                       Int(LastBackupDay[1]),
                       Int(LastBackupDay[2]),
                       Int(LastBackupDay[3]),
                       Text(ge.ExportColumnMask),
                       Text(ge.ExportFolder),
                       Text(ge.ExportFileName),
                       Text(GridReportColumnMasks[MaskArticlePicker]),
                       Text(GridReportColumnMasks[MaskPriceListSearch]),
                       Text(CurrentUserName),
                       Bool(AccessControlOnCopy),
                       Int(AutoFitLastColumn[1]),
                       Int(AutoFitLastColumn[2]),
                       Int(AutoFitLastColumn[3]),
                       Inverted(AutoColumnWidths[1]),
                       Inverted(AutoColumnWidths[2]),
                       Inverted(AutoColumnWidths[3]),
                       Bool(ec.ShowStaffNames)});
    // Writes one line per element of DefaultCoverModels in array order, so the array's size fixes
    // how many lines follow.
    for (QString& model : DefaultCoverModels)
        l.push_back(Text(model));
    l.insert(l.end(), {Bool(UseWindowsFileDialogs), Int(ConfigPickerFontSize), Bool(BillPreviewCover),
                       Bool(AccountingPreviewCover), Text(GridReportColumnMasks[MaskSalSummary])});
    return l;
}

// The name is placed by ProgramFilePath and then passed through ResolveCaseInsensitive before any
// open or write.
QString SettingsFilePath(const QString& name)
{
    return ResolveCaseInsensitive(ProgramFilePath(name));
}

// Reads the lines in order into their variables. False when the file cannot be opened (the
// values are then left as they are). Numbers that do not read give 0 and one message at the end.
bool ReadSettingsFile(const QString& name, const SettingsLayout& layout)
{
    TextFileReader reader;
    if (!reader.Open(SettingsFilePath(name)))
        return false;
    // A settings line is a number or nothing, never a formula to evaluate.
    const bool allowExpressions = AllowExpressions;
    // The flag is switched off for the whole loop and put back at the end; the function has no
    // early return past this point.
    AllowExpressions = false;
    // This flag is shared by every parse in the file, so many bad numbers still produce a single
    // message.
    bool failed = false;
    for (const SettingsLine& line : layout) {
        const QString text = reader.ReadLine();
        switch (line.kind) {
        case LineKind::Text:
            *static_cast<QString*>(line.target) = text;
            break;
        case LineKind::Integer:
            *static_cast<int*>(line.target) = std::clamp(ParseInteger(text, failed), line.low, line.high);
            break;
        case LineKind::Boolean:
            *static_cast<bool*>(line.target) = ParseInteger(text, failed) > 0;
            break;
        case LineKind::InvertedBoolean:
            *static_cast<bool*>(line.target) = ParseInteger(text, failed) == 0;
            break;
        case LineKind::Real:
            *static_cast<double*>(line.target) = ParseRealOrScientific(text, failed);
            break;
        case LineKind::ReservedNumber:
            // The number is still parsed, so a bad value here counts towards the error message
            // even though it is discarded.
            ParseInteger(text, failed);
            break;
        case LineKind::ReservedText:
            break;
        }
        // This runs after every line but only acts on the MaxDescriptionChars entry. Its range
        // allows any value up to 9999, so 0 or a negative value is replaced here by 30.
        if (line.target == &MaxDescriptionChars && MaxDescriptionChars < 1)
            MaxDescriptionChars = 30;
    }
    AllowExpressions = allowExpressions;
    ShowNumericDataError(failed, name);
    return true;
}

QStringList SettingsLines(const SettingsLayout& layout)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(layout.size()));
    // Each entry produces exactly one line, so the written file has as many lines as the layout
    // has entries and reads back position for position.
    for (const SettingsLine& line : layout) {
        switch (line.kind) {
        case LineKind::Text:
            lines.append(TrimPrintable(*static_cast<const QString*>(line.target)));
            break;
        case LineKind::Integer:
            lines.append(QString::number(*static_cast<const int*>(line.target)));
            break;
        case LineKind::Boolean:
            lines.append(*static_cast<const bool*>(line.target) ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case LineKind::InvertedBoolean:
            lines.append(*static_cast<const bool*>(line.target) ? QStringLiteral("0") : QStringLiteral("1"));
            break;
        case LineKind::Real:
            // Code 17 is the FormatNumber code whose output ParseRealOrScientific reads back when
            // loading.
            lines.append(FormatNumber(17, false, *static_cast<const double*>(line.target)));
            break;
        case LineKind::ReservedNumber:
            // The value 12 is written only to keep the line's position; reading parses it and
            // drops it.
            lines.append(QStringLiteral("12"));
            break;
        case LineKind::ReservedText:
            lines.append(QString());
            break;
        }
    }
    return lines;
}

// The old file stays whole when the new one cannot be written, and the user is told.
bool WriteSettingsFile(const QString& name, const QStringList& lines)
{
    QString error;
    if (WriteTextFileLines(SettingsFilePath(name), lines, &error))
        return true;
    // The writer's own error text is shown when it gives one; otherwise a generic message names
    // the file.
    ReportError(error.isEmpty() ? QStringLiteral("Errore nella scrittura del file ") + name : error);
    return false;
}

// Replaces a code that IsAcceptedFormatCode rejects with the given default and leaves an accepted
// code untouched.
void ApplyFormatCodeDefault(int& code, int defaultCode)
{
    if (!IsAcceptedFormatCode(code))
        code = defaultCode;
}

} // namespace

// ---- system settings ----

void SetSystemDefaults()
{
    // Both structs are reset whole by assignment. The assignments that follow then set four values
    // explicitly.
    SystemSettingsState = SystemSettingsData{};
    SystemSettingsText = SystemSettingsTexts{};
    FourDigitYears = true;
    SpaceThousandsSeparator = true;
    HoursCode = 10;
    GridCellTextShift = 3;
}

void LoadSystemSettings()
{
    SetSystemDefaults();
    // These runs only when the file opened. Otherwise GridCellTextShift keeps its default of 3,
    // and ReportCodePrintMode is left as it was. For example, a margin of 5 gives a shift of -2,
    // and a margin of 0 gives 3.
    if (ReadSettingsFile(QLatin1String(SystemSettingsFile), SystemLayout())) {
        GridCellTextShift = 3 - GridCellLeftMargin;
        ReportCodePrintMode = CodePrintMode;
    }
    // This runs whether or not the file was read. Blank entries 1 to 3 become ".Salva1", ".Salva2"
    // and ".Salva3"; entry 0 is left alone.
    for (int k = 1; k <= 3; ++k)
        if (IsBlank(BackupFolders[k]))
            BackupFolders[k] = QStringLiteral(".Salva") + QString::number(k);
    // A code the formatter cannot take must never reach a document, whoever reloads the file.
    ValidateFormatCodes();
}

bool SaveSystemSettings()
{
    // Writes the current values as they are, without clamping or validating them.
    return WriteSettingsFile(QLatin1String(SystemSettingsFile), SettingsLines(SystemLayout()));
}

bool IsAcceptedFormatCode(int code)
{
    // 19 lies inside 10..28 but is no code in use: it neither rounds nor shows decimals.
    return (code >= 0 && code <= 4) || (code >= 10 && code <= 28 && code != 19) || code <= -2;
}

int& SystemRoundingCode(int index)
{
    // The index is not checked, so it must lie from 0 to SystemRoundingCodeCount minus 1. The
    // caller gets a reference, so it can change the code itself.
    static int* const codes[SystemRoundingCodeCount] = {
        &BillUnitPriceCode, &BillAmountCode,   &BookUnitPriceCode, &BookAmountCode,  &ScheduleCode,
        &LireTotalCode,     &BillQuantityCode, &BookQuantityCode,  &RebarNumberCode, &RebarLengthCode,
        &RebarWeightCode,   &PercentCode,      &HoursCode};
    return *codes[index];
}

void ValidateFormatCodes()
{
    // Each rejected code falls back by group: amounts and the schedule to 12, unit prices to 24,
    // quantities, hours and percentages to 10, rebar weight to 13, and the last two codes to 1.
    // For example, a BillAmountCode of 19 becomes 12.
    ApplyFormatCodeDefault(BillAmountCode, 12);
    ApplyFormatCodeDefault(BookAmountCode, 12);
    ApplyFormatCodeDefault(ScheduleCode, 12);
    ApplyFormatCodeDefault(BillUnitPriceCode, 24);
    ApplyFormatCodeDefault(BookUnitPriceCode, 24);
    ApplyFormatCodeDefault(PriceFormatCodes[0], 24);
    ApplyFormatCodeDefault(PriceFormatCodes[1], 24);
    ApplyFormatCodeDefault(BillQuantityCode, 10);
    ApplyFormatCodeDefault(BookQuantityCode, 10);
    ApplyFormatCodeDefault(RebarNumberCode, 10);
    ApplyFormatCodeDefault(RebarLengthCode, 10);
    ApplyFormatCodeDefault(HoursCode, 10);
    ApplyFormatCodeDefault(PercentCode, 10);
    ApplyFormatCodeDefault(RebarWeightCode, 13);
    ApplyFormatCodeDefault(PriceFormatCodes[2], 1);
    ApplyFormatCodeDefault(LireTotalCode, 1);
}

// ---- session settings ----

void SetDefaultCoverModels(int which)
{
    // Entries 0 to 9 are the estimate covers and entries 10 to 18 are the accounting covers.
    static const char* const names[19] = {
        "Preventivazione-03B",      "Preventivazione-03B",        "Preventivazione-03B",       "Preventivazione-03B",
        "Preventivazione-01B",      "Preventivazione-01B",        "Preventivazione-01B",       "Preventivazione-01B",
        "Preventivazione-01B",      "Preventivazione-03B",        "C_Libretto_Misure-01",      "C_Sal-01",
        "C_Sal_finale-01",          "C_Certificato_Pagamento-01", "C_Registro_Contabilita-01", "C_Sommario_Registro-01",
        "C_Riepilogo_Categorie-01", "C_Libretto_Ferri-01",        "C_Lavori_in_Economia-01"};
    for (int i = 0; i < 19; ++i) {
        const bool estimate = i <= 9;
        // A which of 0 or below sets only the estimate covers, 1 sets all 19, and 2 or above sets
        // only the accounting covers.
        if ((estimate && which <= 1) || (!estimate && which >= 1))
            DefaultCoverModels[i] = QLatin1String(names[i]);
    }
}

void SetSessionDefaults()
{
    // The text report's orientation comes from the printer, not from the file.
    const bool landscape = TextReportSettings.Landscape;
    // The struct is reset whole, and the saved orientation is then put back on top of it.
    SessionSettingsState = SessionSettingsData{};
    TextReportSettings.Landscape = landscape;
    SetDefaultCoverModels(1);
    // Every current path and both price-list names start from the same default base.
    const QString base = DefaultPriceListBase();
    CurrentBillPath = base;
    CurrentBookPath = base;
    CurrentRebarBookPath = base;
    CurrentScheduleFile = base;
    PriceListBaseName = {base, base};
    CurrentSite.clear();
    RecentBills = {};
    RecentMeasurementBooks = {};
    RecentPriceLists = {};
    // The in-use economy values follow the program's own defaults, not those of any list loaded
    // earlier.
    EconomyValuesInUse = SessionSettingsState.Economy;
}

void LoadSessionSettings()
{
    SetSessionDefaults();
    // The result is ignored: without a file, the defaults set just above remain.
    ReadSettingsFile(QLatin1String(SessionSettingsFile), SessionLayout());
    // This value is forced off after reading whatever the file held, so every session starts with
    // it off.
    AdvancedSearchOnly = false;
    // Copies the economy values just read, so the values in use match the file.
    EconomyValuesInUse = SessionSettingsState.Economy;
}

bool SaveSessionSettings()
{
    return WriteSettingsFile(QLatin1String(SessionSettingsFile), SettingsLines(SessionLayout()));
}

// ---- owner lines ----

void LoadStudioHeaderLines()
{
    // The lines are cleared first, so a missing file leaves all eight empty.
    StudioHeaderLines = {};
    TextFileReader reader;
    if (!reader.Open(SettingsFilePath(QLatin1String(StudioHeaderFile))))
        return;
    for (QString& line : StudioHeaderLines)
        line = reader.ReadLine();
    // Only the first line is trimmed of blanks; the other seven are kept as read.
    StudioHeaderLines[0] = TrimBlanks(StudioHeaderLines[0]);
}

bool SaveStudioHeaderLines()
{
    QStringList lines;
    for (const QString& line : StudioHeaderLines)
        lines.append(TrimPrintable(line));
    return WriteSettingsFile(QLatin1String(StudioHeaderFile), lines);
}

// ---- column widths ----

QString ColumnWidthFileName(int n)
{
    // For example, n = 2 gives "LarCol2.DAT".
    return QStringLiteral("LarCol") + QString::number(n) + QStringLiteral(".DAT");
}

void ClearColumnWidths()
{
    ColumnWidthTable.fill(0);
}

bool LoadColumnWidths(int n)
{
    // The table is cleared first, so a missing file leaves every width at 0 and returns false.
    ClearColumnWidths();
    const QString name = ColumnWidthFileName(n);
    TextFileReader reader;
    if (!reader.Open(SettingsFilePath(name)))
        return false;
    bool failed = false;
    // Exactly 31 lines are read, one per entry, and all bad numbers share a single message.
    for (int& width : ColumnWidthTable)
        width = ParseInteger(reader.ReadLine(), failed);
    ShowNumericDataError(failed, name);
    return true;
}

bool SaveColumnWidths(int n)
{
    QStringList lines;
    for (int width : ColumnWidthTable)
        lines.append(QString::number(width));
    return WriteSettingsFile(ColumnWidthFileName(n), lines);
}

int CountTextFileLines(const QString& path)
{
    QStringList lines;
    // Both a missing file and an empty one give 0, so the result cannot tell them apart.
    if (!ReadTextFileLines(ResolveCaseInsensitive(path), lines))
        return 0;
    return static_cast<int>(lines.size());
}
