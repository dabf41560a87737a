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

// The numbers and flags of the system file, constant-initialised (the names below are bound at
// compile time, so no static initialiser anywhere sees them unset).
struct SystemSettingsData
{
    // FormatCodeSettings: the rounding codes of the system (HoursCode is in core/numberformat.h;
    // the bill's and the book's codes and safety flags are the current documents', below).
    int RebarNumberCode = 10;
    int RebarLengthCode = 10;
    int RebarWeightCode = 13;
    int PercentCode = 10;
    int LireTotalCode = 1;
    int ScheduleCode = 12;

    int CodePriority = 2;        // 0 numeric, 1 alphanumeric, 2 both
    int CodePrintMode = 1;       // 0 numeric, 1 alphanumeric, 2 both
    int ReportCodePrintMode = 1; // how the reports print codes; follows CodePrintMode on load
    bool PrintOwnerFirstLine = true;
    bool UseLocalRounding = true;
    int PreviewResolution = 900;
    bool ShowFilePath = false;
    bool AlwaysShowSearchedItem = false;
    double ReservedSystemReal = 0;
    bool OpenSameJobInBoth = true;
    bool NewDocumentInEditor = true;
    int PrinterFontDelta = 0;
    bool PublicBodiesAccounting = false;
    int DecimalsInWordsStyle = 0;
    int SpreadsheetFontSize = 0;
    int SpreadsheetFontColour = 0;
    bool AutoSearchPriceList = true;
    int WorkingFolderMode = 3; // 0 "Origine", 1 "No", 2 "Default", 3 "Si"
    bool AutoFontReduction = true;
    int GridCellLeftMargin = 0;
    bool ShowDocumentCovers = true;
    int MaxDescriptionChars = 30;

    // BackupSettings (with LastBackupDay of the session file), folders numbered 1..3.
    bool BackupEnabled = true;
    bool BackupConfirm = true;
    bool BackupNewerOnly = true;
    bool BackupFolder3Monthly = true;
    std::array<bool, 4> BackupFolderOn = {false, true, true, true};
    bool BackupAtStart = false;
    bool BackupAtExit = true;
    bool BackupAtTime = false;
    int BackupHour = 13;
    int BackupMinute = 30;
    std::array<int, 4> BackupPeriodDays = {0, 1, 7, 15};
};
extern SystemSettingsData SystemSettingsState;
// The rounding codes and safety flags of the current bill and book, which the settings file also
// keeps, live in the two current documents (documents/currentdocuments.h).
constinit inline int& RebarNumberCode = SystemSettingsState.RebarNumberCode;
constinit inline int& RebarLengthCode = SystemSettingsState.RebarLengthCode;
constinit inline int& RebarWeightCode = SystemSettingsState.RebarWeightCode;
constinit inline int& PercentCode = SystemSettingsState.PercentCode;
constinit inline int& LireTotalCode = SystemSettingsState.LireTotalCode;
constinit inline int& ScheduleCode = SystemSettingsState.ScheduleCode;
constinit inline int& CodePriority = SystemSettingsState.CodePriority;
constinit inline int& CodePrintMode = SystemSettingsState.CodePrintMode;
constinit inline int& ReportCodePrintMode = SystemSettingsState.ReportCodePrintMode;
constinit inline bool& PrintOwnerFirstLine = SystemSettingsState.PrintOwnerFirstLine;
constinit inline bool& UseLocalRounding = SystemSettingsState.UseLocalRounding;
constinit inline int& PreviewResolution = SystemSettingsState.PreviewResolution;
constinit inline bool& ShowFilePath = SystemSettingsState.ShowFilePath;
constinit inline bool& AlwaysShowSearchedItem = SystemSettingsState.AlwaysShowSearchedItem;
constinit inline double& ReservedSystemReal = SystemSettingsState.ReservedSystemReal;
constinit inline bool& OpenSameJobInBoth = SystemSettingsState.OpenSameJobInBoth;
constinit inline bool& NewDocumentInEditor = SystemSettingsState.NewDocumentInEditor;
constinit inline int& PrinterFontDelta = SystemSettingsState.PrinterFontDelta;
constinit inline bool& PublicBodiesAccounting = SystemSettingsState.PublicBodiesAccounting;
constinit inline int& DecimalsInWordsStyle = SystemSettingsState.DecimalsInWordsStyle;
constinit inline int& SpreadsheetFontSize = SystemSettingsState.SpreadsheetFontSize;
constinit inline int& SpreadsheetFontColour = SystemSettingsState.SpreadsheetFontColour;
constinit inline bool& AutoSearchPriceList = SystemSettingsState.AutoSearchPriceList;
constinit inline int& WorkingFolderMode = SystemSettingsState.WorkingFolderMode;
constinit inline bool& AutoFontReduction = SystemSettingsState.AutoFontReduction;
constinit inline int& GridCellLeftMargin = SystemSettingsState.GridCellLeftMargin;
constinit inline bool& ShowDocumentCovers = SystemSettingsState.ShowDocumentCovers;
constinit inline int& MaxDescriptionChars = SystemSettingsState.MaxDescriptionChars;
constinit inline bool& BackupEnabled = SystemSettingsState.BackupEnabled;
constinit inline bool& BackupConfirm = SystemSettingsState.BackupConfirm;
constinit inline bool& BackupNewerOnly = SystemSettingsState.BackupNewerOnly;
constinit inline bool& BackupFolder3Monthly = SystemSettingsState.BackupFolder3Monthly;
constinit inline std::array<bool, 4>& BackupFolderOn = SystemSettingsState.BackupFolderOn;
constinit inline bool& BackupAtStart = SystemSettingsState.BackupAtStart;
constinit inline bool& BackupAtExit = SystemSettingsState.BackupAtExit;
constinit inline bool& BackupAtTime = SystemSettingsState.BackupAtTime;
constinit inline int& BackupHour = SystemSettingsState.BackupHour;
constinit inline int& BackupMinute = SystemSettingsState.BackupMinute;
constinit inline std::array<int, 4>& BackupPeriodDays = SystemSettingsState.BackupPeriodDays;

// The texts of the system file whose defaults are not empty. Qt builds such texts only at run time,
// so they sit apart and the numbers above stay constant-initialised; the names are bound at compile
// time all the same.
struct SystemSettingsTexts
{
    QString SpreadsheetFontName = QStringLiteral("MS Sans Serif");
    QString WorkingFolder = QStringLiteral(".Lavori"); // a leading "." stands for the program folder
    std::array<QString, 4> BackupFolders = {QString(), QStringLiteral(".Salva1"), QStringLiteral(".Salva2"),
                                            QStringLiteral(".Salva3")};
};
extern SystemSettingsTexts SystemSettingsText;
constinit inline QString& SpreadsheetFontName = SystemSettingsText.SpreadsheetFontName;
constinit inline QString& WorkingFolder = SystemSettingsText.WorkingFolder;
constinit inline std::array<QString, 4>& BackupFolders = SystemSettingsText.BackupFolders;

// Start-up values that are no file lines; a price list's own parameters replace them.
struct StartPriceValues
{
    std::array<int, 3> PriceFormatCodes = {12, 12, 12};
    std::array<QString, 3> PriceCurrencyNames = {QStringLiteral("euro "), QStringLiteral("euro "),
                                                 QStringLiteral("lire ")};
};
extern StartPriceValues StartPriceState;
constinit inline std::array<int, 3>& PriceFormatCodes = StartPriceState.PriceFormatCodes;
constinit inline std::array<QString, 3>& PriceCurrencyNames = StartPriceState.PriceCurrencyNames;

// ---- SessionSettings ----
// (CurrentBillPath, CurrentBookPath and CurrentRebarBookPath are in documents/currentdocuments.h,
// CurrentSite in sitecosts/currentsite.h; PriceListBaseName, the recent lists and
// CurrentScheduleFile in core/globaldata.h.)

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

// The values of works in economy that a fortnightly list also stores beside its days.
struct EconomyListSettings
{
    double OrdinaryHoursFrom = 7;
    double OrdinaryHoursTo = 22;
    // DefaultLabourCodes[row 1..6][kind]: kind 0 ordinary, 1 overtime, 2 holiday work.
    std::array<std::array<QString, 3>, 7> DefaultLabourCodes;
    double LunchBreakFrom = 12;
    double LunchBreakTo = 13;
    bool NetOrdinaryHours = true;
    bool ShowStaffNames = false;
};

// The values of the session file, constant-initialised like the system numbers.
struct SessionSettingsData
{
    std::array<int, 4> LastBackupDay = {0, 0, 0, 0}; // PackedDate of the last backup, 0 = never
    bool AutoShortDescription = true;
    bool KeepLastInsertedData = false;
    bool AutoArticleCodes = true;
    int ShortDescHeadChars = 100;
    bool AdvancedSearchOnly = false;
    bool SearchThenPicker = true;
    int ShortDescTailChars = 50;
    bool PickerFullDescription = false;
    bool ShowFullDescription = true;
    int MainTabTag = 2;
    bool PickerSinglePick = true;

    // Works in economy. Economy holds the program's own settings, which a new list of a job
    // without lists starts from; a list read leaves them alone (see EconomyValuesInUse).
    EconomyListSettings Economy;
    double MaxHoursPerDay = 8;
    bool AutoRecalcHours = true;
    int WorkOrderPanelHeight = 169;
    // EconomyDataFields[f], f = 1..8: the label and the value of each works-in-economy data field.
    std::array<QString, 9> DefaultEconomyFieldNames;
    std::array<QString, 9> DefaultEconomyFieldValues;
    TEconomyPrintSettings WorkOrderPrintSettings;
    TEconomyPrintSettings FortnightListPrintSettings = {6, 6, 10, 10, 1, 32768, 0, 1.2, 2, 10, 1, 10};

    // Site costs and statistics.
    bool CostCodesByDescription = true;
    bool CopyCodeDescriptions = true;
    bool LockCostSheet = false;
    bool UseDefaultCostCodes = true;
    int SummaryDescriptionChars = 15;
    int ChartLabelMode = 1; // 0 codes, 1 whole descriptions, 2 descriptions of limited length
    double ChartDivisor = 1;
    bool DivideChartAmounts = false;
    bool HighlightCostRows = true;
    TTextReportSettings TextReportSettings;
    TGridExportSettings GridExportSettings;

    bool PickerLowerCaseDescriptions = true;
    bool JustifyDescriptions = true;
    bool HorizontalMenu = false;
    bool VerticalMenu = true;
    QString GridReportModeFlags;
    std::array<QString, GridReportMaskCount> GridReportColumnMasks;

    bool FortnightPickerListTab = false;
    QString LastVersionDate;
    QString ImportLayoutFile;
    QString ExportLayoutFile;
    int SideBarPage = 1;
    bool CalculatorScientific = true;
    bool ShowAboutAtStart = true;
    int ArticlePrintLeftMargin = 10;
    int ArticlePrintDescription = 0; // 0 "intera", 1 "ridotta"
    QString ArticlePrintColumns;
    bool CategorySearchQuickPick = false;
    bool ReservedSessionFlag = false;
    double TotalUsageTime = 0; // days
    int ColourSchemeIndex = 0;
    int CalculatorDecimals = 1;
    bool PrintAllItems = true;
    bool PickerShowAllData = false;
    QString CurrentUserName;
    bool AccessControlOnCopy = false;
    std::array<int, 4> AutoFitLastColumn = {0, 0, 0, 0};             // 1 bill, 2 measurement book, 3 rebar book
    std::array<bool, 4> AutoColumnWidths = {true, true, true, true}; // 1 bill, 2 measurement book, 3 rebar book
    std::array<QString, 19> DefaultCoverModels;
    bool UseWindowsFileDialogs = false;
    int ConfigPickerFontSize = 0;
    bool BillPreviewCover = true;
    bool AccountingPreviewCover = true;
};
extern SessionSettingsData SessionSettingsState;
// What the work orders and the list shown compute with and a list's save writes: the settings at
// the start, then the values of the list read or started last. The names below are these.
extern EconomyListSettings EconomyValuesInUse;
constinit inline std::array<int, 4>& LastBackupDay = SessionSettingsState.LastBackupDay;
constinit inline bool& AutoShortDescription = SessionSettingsState.AutoShortDescription;
constinit inline bool& KeepLastInsertedData = SessionSettingsState.KeepLastInsertedData;
constinit inline bool& AutoArticleCodes = SessionSettingsState.AutoArticleCodes;
constinit inline int& ShortDescHeadChars = SessionSettingsState.ShortDescHeadChars;
constinit inline bool& AdvancedSearchOnly = SessionSettingsState.AdvancedSearchOnly;
constinit inline bool& SearchThenPicker = SessionSettingsState.SearchThenPicker;
constinit inline int& ShortDescTailChars = SessionSettingsState.ShortDescTailChars;
constinit inline bool& PickerFullDescription = SessionSettingsState.PickerFullDescription;
constinit inline bool& ShowFullDescription = SessionSettingsState.ShowFullDescription;
constinit inline int& MainTabTag = SessionSettingsState.MainTabTag;
constinit inline bool& PickerSinglePick = SessionSettingsState.PickerSinglePick;
constinit inline double& OrdinaryHoursFrom = EconomyValuesInUse.OrdinaryHoursFrom;
constinit inline double& OrdinaryHoursTo = EconomyValuesInUse.OrdinaryHoursTo;
constinit inline std::array<std::array<QString, 3>, 7>& DefaultLabourCodes = EconomyValuesInUse.DefaultLabourCodes;
constinit inline double& MaxHoursPerDay = SessionSettingsState.MaxHoursPerDay;
constinit inline bool& AutoRecalcHours = SessionSettingsState.AutoRecalcHours;
constinit inline int& WorkOrderPanelHeight = SessionSettingsState.WorkOrderPanelHeight;
constinit inline std::array<QString, 9>& DefaultEconomyFieldNames = SessionSettingsState.DefaultEconomyFieldNames;
constinit inline std::array<QString, 9>& DefaultEconomyFieldValues = SessionSettingsState.DefaultEconomyFieldValues;
constinit inline double& LunchBreakFrom = EconomyValuesInUse.LunchBreakFrom;
constinit inline double& LunchBreakTo = EconomyValuesInUse.LunchBreakTo;
constinit inline bool& NetOrdinaryHours = EconomyValuesInUse.NetOrdinaryHours;
constinit inline bool& ShowStaffNames = EconomyValuesInUse.ShowStaffNames;
constinit inline TEconomyPrintSettings& WorkOrderPrintSettings = SessionSettingsState.WorkOrderPrintSettings;
constinit inline TEconomyPrintSettings& FortnightListPrintSettings = SessionSettingsState.FortnightListPrintSettings;
constinit inline bool& CostCodesByDescription = SessionSettingsState.CostCodesByDescription;
constinit inline bool& CopyCodeDescriptions = SessionSettingsState.CopyCodeDescriptions;
constinit inline bool& LockCostSheet = SessionSettingsState.LockCostSheet;
constinit inline bool& UseDefaultCostCodes = SessionSettingsState.UseDefaultCostCodes;
constinit inline int& SummaryDescriptionChars = SessionSettingsState.SummaryDescriptionChars;
constinit inline int& ChartLabelMode = SessionSettingsState.ChartLabelMode;
constinit inline double& ChartDivisor = SessionSettingsState.ChartDivisor;
constinit inline bool& DivideChartAmounts = SessionSettingsState.DivideChartAmounts;
constinit inline bool& HighlightCostRows = SessionSettingsState.HighlightCostRows;
constinit inline TTextReportSettings& TextReportSettings = SessionSettingsState.TextReportSettings;
constinit inline TGridExportSettings& GridExportSettings = SessionSettingsState.GridExportSettings;
constinit inline bool& PickerLowerCaseDescriptions = SessionSettingsState.PickerLowerCaseDescriptions;
constinit inline bool& JustifyDescriptions = SessionSettingsState.JustifyDescriptions;
constinit inline bool& HorizontalMenu = SessionSettingsState.HorizontalMenu;
constinit inline bool& VerticalMenu = SessionSettingsState.VerticalMenu;
constinit inline QString& GridReportModeFlags = SessionSettingsState.GridReportModeFlags;
constinit inline std::array<QString, GridReportMaskCount>& GridReportColumnMasks =
    SessionSettingsState.GridReportColumnMasks;
constinit inline bool& FortnightPickerListTab = SessionSettingsState.FortnightPickerListTab;
constinit inline QString& LastVersionDate = SessionSettingsState.LastVersionDate;
constinit inline QString& ImportLayoutFile = SessionSettingsState.ImportLayoutFile;
constinit inline QString& ExportLayoutFile = SessionSettingsState.ExportLayoutFile;
constinit inline int& SideBarPage = SessionSettingsState.SideBarPage;
constinit inline bool& CalculatorScientific = SessionSettingsState.CalculatorScientific;
constinit inline bool& ShowAboutAtStart = SessionSettingsState.ShowAboutAtStart;
constinit inline int& ArticlePrintLeftMargin = SessionSettingsState.ArticlePrintLeftMargin;
constinit inline int& ArticlePrintDescription = SessionSettingsState.ArticlePrintDescription;
constinit inline QString& ArticlePrintColumns = SessionSettingsState.ArticlePrintColumns;
constinit inline bool& CategorySearchQuickPick = SessionSettingsState.CategorySearchQuickPick;
constinit inline bool& ReservedSessionFlag = SessionSettingsState.ReservedSessionFlag;
constinit inline double& TotalUsageTime = SessionSettingsState.TotalUsageTime;
constinit inline int& ColourSchemeIndex = SessionSettingsState.ColourSchemeIndex;
constinit inline int& CalculatorDecimals = SessionSettingsState.CalculatorDecimals;
constinit inline bool& PrintAllItems = SessionSettingsState.PrintAllItems;
constinit inline bool& PickerShowAllData = SessionSettingsState.PickerShowAllData;
constinit inline QString& CurrentUserName = SessionSettingsState.CurrentUserName;
constinit inline bool& AccessControlOnCopy = SessionSettingsState.AccessControlOnCopy;
constinit inline std::array<int, 4>& AutoFitLastColumn = SessionSettingsState.AutoFitLastColumn;
constinit inline std::array<bool, 4>& AutoColumnWidths = SessionSettingsState.AutoColumnWidths;
constinit inline std::array<QString, 19>& DefaultCoverModels = SessionSettingsState.DefaultCoverModels;
constinit inline bool& UseWindowsFileDialogs = SessionSettingsState.UseWindowsFileDialogs;
constinit inline int& ConfigPickerFontSize = SessionSettingsState.ConfigPickerFontSize;
constinit inline bool& BillPreviewCover = SessionSettingsState.BillPreviewCover;
constinit inline bool& AccountingPreviewCover = SessionSettingsState.AccountingPreviewCover;

extern int& TextReportFontSize;
extern int& TextReportPortraitWidth;
extern int& TextReportInterline;
extern bool& TextReportHorizontalRules;
extern bool& TextReportTruncateWords;
extern bool& TextReportVerticalRules;
extern bool& TextReportMinimiseWidth;
extern int& TextReportLandscapeWidth;
extern int& TextReportExtraRows;
extern bool& ExportFixedWidth;
extern bool& ExportFieldNames;
extern bool& ExportSameFileName;
extern int& ExportDelimiterIndex;
extern int& ExportQuoteIndex;
extern QString& ExportColumnMask;
extern QString& ExportFolder;
extern QString& ExportFileName;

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
// The thirteen rounding codes that the system parameters edit, in the order of its fields: bill
// and book unit prices and amounts, schedule, lire total, bill and book quantities, rebar numbers,
// lengths and weights, percentages, hours. The bill's and the book's are the current documents'.
inline constexpr int SystemRoundingCodeCount = 13;
int& SystemRoundingCode(int index);
// Both put the economy values in use back to the settings.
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
