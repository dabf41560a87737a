#pragma once
#include <QString>
#include <array>

// The configuration kept in plain text files of the program folder, one value per line:
// SystemSettings "vemopsys.dat" (64 lines), SessionSettings "UltimaSL.DAT" (209 lines), the
// owner lines "Intestatario.dat" (8 lines) and the column-width files "LarCol<n>.DAT".
// Every value is a global variable. Arrays whose entries the files number from 1 keep
// entry 0 unused. SpaceThousandsSeparator and HoursCode (core/numberformat.h) and
// FourDigitYears (core/dates.h) are loaded here too.

inline constexpr const char* SystemSettingsFile = "vemopsys.dat";
inline constexpr const char* SessionSettingsFile = "UltimaSL.DAT";
inline constexpr const char* StudioHeaderFile = "Intestatario.dat";

// ---- SystemSettings ----

// FormatCodeSettings: the rounding codes of the system (HoursCode is in core/numberformat.h).
extern int BillQuantityCode;
extern int BillAmountCode;
extern int BookQuantityCode;
extern int BookAmountCode;
extern int RebarNumberCode;
extern int RebarLengthCode;
extern int RebarWeightCode;
extern int PercentCode;
extern int BillUnitPriceCode;
extern int BookUnitPriceCode;
extern int LireTotalCode;
extern int ScheduleCode;

extern int CodePriority;        // 0 numeric, 1 alphanumeric, 2 both
extern int CodePrintMode;       // 0 numeric, 1 alphanumeric, 2 both
extern int ReportCodePrintMode; // how the reports print codes; follows CodePrintMode on load
extern bool PrintOwnerFirstLine;
extern bool UseLocalRounding;
extern int PreviewResolution;
extern bool ShowFilePath;
extern bool BillSafetyApart;
extern bool BookSafetyApart;
extern bool AlwaysShowSearchedItem;
extern double ReservedSystemReal;
extern bool OpenSameJobInBoth;
extern bool NewDocumentInEditor;
extern int PrinterFontDelta;
extern bool PublicBodiesAccounting;
extern int DecimalsInWordsStyle;
extern int SpreadsheetFontSize;
extern QString SpreadsheetFontName;
extern int SpreadsheetFontColour;
extern bool AutoSearchPriceList;
extern int WorkingFolderMode; // 0 "Origine", 1 "No", 2 "Default", 3 "Si"
extern QString WorkingFolder; // a leading "." stands for the program folder
extern bool AutoFontReduction;
extern int GridCellLeftMargin;
extern bool ShowDocumentCovers;
extern int MaxDescriptionChars;

// BackupSettings (with LastBackupDay of the session file), folders numbered 1..3.
extern bool BackupEnabled;
extern bool BackupConfirm;
extern bool BackupNewerOnly;
extern bool BackupFolder3Monthly;
extern std::array<bool, 4> BackupFolderOn;
extern bool BackupAtStart;
extern bool BackupAtExit;
extern bool BackupAtTime;
extern int BackupHour;
extern int BackupMinute;
extern std::array<int, 4> BackupPeriodDays;
extern std::array<QString, 4> BackupFolders;
extern std::array<int, 4> LastBackupDay; // PackedDate of the last backup, 0 = never

// Start-up values that are no file lines; a price list's own parameters replace them.
extern std::array<int, 3> PriceFormatCodes;
extern std::array<QString, 3> PriceCurrencyNames;

// ---- SessionSettings ----
// (CurrentBillPath, CurrentBookPath, CurrentRebarBookPath, PriceListBaseName, the recent
// lists, CurrentSite and CurrentScheduleFile are declared in core/globaldata.h.)

extern bool AutoShortDescription;
extern bool KeepLastInsertedData;
extern bool AutoArticleCodes;
extern int ShortDescHeadChars;
extern bool AdvancedSearchOnly;
extern bool SearchThenPicker;
extern int ShortDescTailChars;
extern bool PickerFullDescription;
extern bool ShowFullDescription;
extern int MainTabTag;
extern bool PickerSinglePick;

// Works in economy.
extern double OrdinaryHoursFrom;
extern double OrdinaryHoursTo;
// DefaultLabourCodes[row 1..6][kind]: kind 0 ordinary, 1 overtime, 2 holiday work.
extern std::array<std::array<QString, 3>, 7> DefaultLabourCodes;
extern double MaxHoursPerDay;
extern bool AutoRecalcHours;
extern int WorkOrderPanelHeight;
// EconomyDataFields[f], f = 1..8: the label and the value of each works-in-economy data field.
extern std::array<QString, 9> DefaultEconomyFieldNames;
extern std::array<QString, 9> DefaultEconomyFieldValues;
extern double LunchBreakFrom;
extern double LunchBreakTo;
extern bool NetOrdinaryHours;
extern bool ShowStaffNames;

// Print settings of the work order and of the fortnightly list.
struct TEconomyPrintSettings
{
    int LeftMargin = 6;
    int RightMargin = 6;
    int TopMargin = 10;
    int BottomMargin = 10;
    int Copies = 1;
    int LineColour = 32768;
    int TextColour = 0;
    double Interline = 1.1;
    int BlockSpacing = 2;
    int ScreenFontSize = 9;
    int Orientation = 0; // of the preview: 0 portrait, 1 landscape
    int PrinterFontSize = 10;
};
extern TEconomyPrintSettings WorkOrderPrintSettings;
extern TEconomyPrintSettings FortnightListPrintSettings;

// Site costs and statistics.
extern bool CostCodesByDescription;
extern bool CopyCodeDescriptions;
extern bool LockCostSheet;
extern bool UseDefaultCostCodes;
extern int SummaryDescriptionChars;
extern int ChartLabelMode; // 0 codes, 1 whole descriptions, 2 descriptions of limited length
extern double ChartDivisor;
extern bool DivideChartAmounts;
extern bool HighlightCostRows;

// The text grid report ("Landscape" is taken from the printer and not stored).
struct TTextReportSettings
{
    int PortraitWidth = 210;
    int LandscapeWidth = 297;
    bool Landscape = false;
    int FontSize = 9;
    int Interline = 1;
    int ExtraLines = 1;
    bool CutWords = false;
    bool HorizontalRules = false;
    bool VerticalRules = false;
    bool MinimiseWidth = false;
};
extern TTextReportSettings TextReportSettings;
extern int& TextReportFontSize;
extern int& TextReportPortraitWidth;
extern int& TextReportInterline;
extern bool& TextReportHorizontalRules;
extern bool& TextReportTruncateWords;
extern bool& TextReportVerticalRules;
extern bool& TextReportMinimiseWidth;
extern int& TextReportLandscapeWidth;
extern int& TextReportExtraRows;

// Grid export, the last choices of "Esporta".
struct TGridExportSettings
{
    bool FixedWidth = false;
    bool ExportFieldNames = false;
    bool SameFileName = false;
    int DelimiterIndex = 2;
    int QualifierIndex = 0;
    QString ExportColumnMask;
    QString ExportFolder;
    QString ExportFileName;
};
extern TGridExportSettings GridExportSettings;
extern bool& ExportFixedWidth;
extern bool& ExportFieldNames;
extern bool& ExportSameFileName;
extern int& ExportDelimiterIndex;
extern int& ExportQuoteIndex;
extern QString& ExportColumnMask;
extern QString& ExportFolder;
extern QString& ExportFileName;

extern bool PickerLowerCaseDescriptions;
extern bool JustifyDescriptions;
extern bool HorizontalMenu;
extern bool VerticalMenu;
extern QString GridReportModeFlags;

// The printed-column masks ("S"/"N" per column, empty = all) of the windows that keep theirs.
enum GridReportMask {
    MaskCostSheet = 0,
    MaskMonthlyBalances,
    MaskPostingSearch,
    MaskBalanceSheet,
    MaskCostAnalysis,
    MaskWorksSchedule,
    MaskBillEditor,
    MaskBookEditor, // the measurement-book and the rebar-book editors
    MaskArticlePicker,
    MaskPriceListSearch,
    MaskSalSummary,
    GridReportMaskCount
};
extern std::array<QString, GridReportMaskCount> GridReportColumnMasks;

extern bool FortnightPickerListTab;
extern QString LastVersionDate;
extern QString ImportLayoutFile;
extern QString ExportLayoutFile;
extern int SideBarPage;
extern bool CalculatorScientific;
extern bool ShowAboutAtStart;
extern int ArticlePrintLeftMargin;
extern int ArticlePrintDescription; // 0 "intera", 1 "ridotta"
extern QString ArticlePrintColumns;
extern bool CategorySearchQuickPick;
extern bool ReservedSessionFlag;
extern double TotalUsageTime; // days
extern int ColourSchemeIndex;
extern int CalculatorDecimals;
extern bool PrintAllItems;
extern bool PickerShowAllData;
extern QString CurrentUserName;
extern bool AccessControlOnCopy;
extern std::array<int, 4> AutoFitLastColumn; // 1 bill, 2 measurement book, 3 rebar book
extern std::array<bool, 4> AutoColumnWidths; // 1 bill, 2 measurement book, 3 rebar book
extern std::array<QString, 19> DefaultCoverModels;
extern bool UseWindowsFileDialogs;
extern int ConfigPickerFontSize;
extern bool BillPreviewCover;
extern bool AccountingPreviewCover;

// The same values under the names the report, works-in-economy and site-cost windows use.
extern QString& ExportParameterFileName; // ExportLayoutFile
extern bool& BillCoverChecked;           // BillPreviewCover
extern bool& AccountingCoverChecked;     // AccountingPreviewCover
extern bool& PrintAllSalItems;           // PrintAllItems
extern bool& AutoRecalculateHours;       // AutoRecalcHours
extern bool& ShowStaffNamesInOvertime;   // ShowStaffNames
extern int& LabourPanelHeight;           // WorkOrderPanelHeight
extern bool& CodeDescriptionToNote;      // CopyCodeDescriptions
extern int& AnalysisLabelMode;           // ChartLabelMode
extern bool& AnalysisDivideAmounts;      // DivideChartAmounts
extern double& AnalysisDivisor;          // ChartDivisor
extern double& DefaultDailyHours;        // MaxHoursPerDay

// ---- owner lines and column widths ----
extern std::array<QString, 8> StudioHeaderLines;
extern std::array<int, 31> ColumnWidthTable;

// ---- routines ----
void SetSystemDefaults();
// Defaults, then the file; resets format codes outside the accepted set.
void LoadSystemSettings();
// Writes the whole file atomically; false (and the user told) when it cannot be written.
bool SaveSystemSettings();
// A code is accepted when it is 0..4, 10..18, 20..28 or a multiple -n with n >= 2.
bool IsAcceptedFormatCode(int code);
void ValidateFormatCodes();
void SetSessionDefaults();
void LoadSessionSettings();
bool SaveSessionSettings();
void LoadStudioHeaderLines();
bool SaveStudioHeaderLines();
// which 0: the estimate documents (0-9); 2: the accounting documents (10-18); 1: all.
void SetDefaultCoverModels(int which);
void ClearColumnWidths();
bool LoadColumnWidths(int n);
bool SaveColumnWidths(int n);
QString ColumnWidthFileName(int n);
int CountTextFileLines(const QString& path);
