#pragma once
// Import of articles from delimited text: the layout that says where each field is, the unit
// conversion table, the layout file (.fpi) and the run that checks a text and appends its
// articles to a price list. Everything here runs without a window; the import wizard
// (articleimportwizard.h) fills a layout from its controls and calls `ImportArticles`.
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

// The parameters of one import, named by the wizard control that holds each of them; the
// arrays are indexed by the control's number (index 0 unused), as the layout file stores them.
struct ImportLayout
{
    QString TargetDisplay;                 // StaticText1: the target list as shown
    QString SourceFile;                    // Edit3
    QString Edit1 = QStringLiteral("%%%"); // end text of the short description
    QString Edit2 = QStringLiteral("\\?"); // end text of the full description
    QString Edit4 = QStringLiteral(".");   // text that must occur in the item code
    QString Edit7;                         // offered labour %, kept in the layout only
    QString Edit8;                         // offered safety %, kept in the layout only
    std::array<bool, 11> RadioButton{};    // 1..10
    std::array<int, 28> SpinEdit{};        // 1..27
    std::array<bool, 28> CheckBox{};       // 1..27
    bool CheckBox_UsaTabConv = false;
    bool CheckBox_AggTabConv = false;
    bool CheckBox_csv = false;
    bool CheckBox_MaggMax = false;
    int RadioGroup_Sep = 0; // 0 none, 1 double quote, 2 apostrophe
    int RadioGroup4 = 2;    // delimiter item; 11 is line mode
    int RadioGroup1 = 0;    // 0 check only, 1 check and import

    ImportLayout();
};

// The items of the delimiter group and the text each gives.
constexpr int LineModeDelimiterItem = 11;
QStringList DelimiterItemCaptions();
QString DelimiterOfItem(int item);

// The fields of an article in the order their readers run.
enum ImportField {
    FieldItemNumber,
    FieldItemCode,
    FieldShortDescription,
    FieldFullDescription,
    FieldUnit,
    FieldWorksBody,
    FieldCategory,
    FieldSubCategory,
    FieldPrice1,
    FieldPrice2,
    FieldPrice3,
    FieldLabour,
    FieldSafety,
    ImportFieldCount
};
bool IsFieldRead(const ImportLayout& layout, ImportField field);
int FieldPosition(const ImportLayout& layout, ImportField field);
// The greatest position of the fields that are read (and of "Leggi tutte le posizioni").
int GreatestReadPosition(const ImportLayout& layout);
// True when at least one field is read from a position of 1 or more.
bool LayoutReadsAnyField(const ImportLayout& layout);

// Field n (from 1) of an article's text.
QString ExtractField(QString text, int n, const QString& delimiter, bool csv, int separatorItem);
// A line of a CSV text with its doubled quotes undone: three become one, two an apostrophe; an
// empty quoted field (two quotes standing alone between delimiters) is kept as it is.
QString FixCsvQuotes(QString line, const QString& delimiter);
// The article texts of a delimited source's lines as the run reads them (blank lines skipped,
// quoted line ends joined, several lines to an article), at most `limit` of them; the heading
// lines to drop are not dropped here.
QStringList SplitArticleTexts(const QStringList& lines, const ImportLayout& layout, int limit);
// "", A..Z, AA..JU (no "I" as first letter), "" above 255.
QString SubItemLetterSuffix(int n);

// One row of the unit conversion table: the unit as found in texts and the unit to store
// (a leading "#" also appends the found unit to the full description).
struct UnitConversionRow
{
    QString Read;
    QString Assign;
};
using UnitConversionTable = QVector<UnitConversionRow>;

QString UnitConversionFile(); // TabConUM.Tab in the program folder
// Rows as the file holds them, two lines a row; false (and no row) when it cannot be opened.
bool LoadUnitConversionTable(const QString& path, UnitConversionTable& table);
// Rows up to the last one with a unit read, skipping rows blank on both sides; false when the
// file could not be written (the old one is then kept).
bool SaveUnitConversionTable(const QString& path, const UnitConversionTable& table, QString* error = nullptr);
// A unit found in a text through the table; `appendToDescription` receives the found unit when
// its row asks for it. With `update`, an unknown unit is added to the table.
QString ConvertUnitOfMeasure(const QString& text, UnitConversionTable& table, bool update, bool onlyLonger,
                             const QStringList& units, QString& appendToDescription);

// The layout file: the name of the wizard's box with the extension fpi, in the program folder
// unless the name holds a folder of its own ("ImportaPrez" for a blank name).
QString ImportLayoutFilePath(const QString& name);
QStringList ImportLayoutLines(const ImportLayout& layout);
// Reads the file into the layout; the source name is taken only when the file was saved for
// the same target. False when the file cannot be opened (the layout is then unchanged);
// `badNumber` is set when an integer could not be read.
bool LoadImportLayoutFile(const QString& path, ImportLayout& layout, bool& badNumber);
bool SaveImportLayoutFile(const QString& path, const ImportLayout& layout, QString* error = nullptr);

// A source text decoded as UTF-8 when it is valid UTF-8, after a byte-order mark as UTF-8 with its
// stray bytes read as Windows-1252 (ImportTextEncoding), else as Windows-1252.
QString DecodeImportText(const QByteArray& bytes);

struct ImportProgress
{
    // After each article: lines read, errors so far, "number / code" of the article.
    std::function<void(int lines, int errors, const QString& article)> Article;
    // The bar, 0 to 100, when it moves.
    std::function<void(int percent)> Bar;
    // Read between articles and at every line read: true stops the run, the article being read
    // left out.
    std::function<bool()> Stop;
};

struct ImportResult
{
    bool Refused = false; // the layout reads no field: nothing was read
    bool SourceOpened = false;
    bool ListFailed = false;  // the list or the error file could not be opened: nothing was read
    bool WriteFailed = false; // a batch of articles could not be saved: the run stopped there
    bool Stopped = false;     // "Stop" was pressed
    bool TookNoLine = false;  // an article took no line of the source: the run stopped there
    int Articles = 0;         // articles read (check) or saved (import)
    int Errors = 0;
    int TotalLines = 0;
};

// One check or import run of the source named by the layout into the slot, with the messages
// the user sees at its end. The error file "Appunti.txt" is rewritten once the run can start
// (a run that cannot open its source or list leaves it alone). Articles are written in batches of
// `batchArticles` (see `PriceListAppender`). `table` may grow when the layout updates it with
// the units read; it is never saved here.
ImportResult ImportArticles(const ImportLayout& layout, UnitConversionTable& table, int slot,
                            const ImportProgress& progress = {}, int batchArticles = 1000);
