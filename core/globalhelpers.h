#pragma once
#include <QString>
#include <QtGlobal>
#include <array>

// Small routines that windows of every subsystem call: category codes, date texts, text
// shaping, ordinal words, colours for grids and charts, a column-width allocator and the
// texts of sort commands.

// ---- category codes: works body * 1000000 + category * 1000 + sub-category ----
using PackedCategoryCode = int;
int PackCategoryCode(int worksBody, int category, int subCategory);
int WorksBodyOf(int code);
int CategoryOf(int code);
int SubCategoryOf(int code);
int CategoryLevelOf(int level, int code); // 1 category, 2 sub-category, other works body

// ---- dates ----
void SplitPackedDate(int packed, int& day, int& month, int& year);
QString PackedDateText(int packed);
QString PackedDateWithWeekday(int packed);
int ParsePackedDate(const QString& text);
int CountDaysUntil(int from, int to, int max);
QString FormatDateWithWeekday(int day, int month, int year);
QString FormatDateOrDefault(int day, int month, int year);
QString MonthYearCaption(int month, int year);
QString PadDateText(const QString& text);
QString ReverseDateText(const QString& text);
QString WeekdayName(int day, int month, int year);
void GetToday(int& day, int& month, int& year);
void DecodeToday(int& day, int& month, int& year);
QString CurrentDateText();
QString CurrentDatePrefix();

// ---- texts ----
QString DeleteBlanks(const QString& text);
int CountBlanks(const QString& text);
QString SentenceCase(const QString& text);
bool TrimmedTextsEqual(const QString& a, const QString& b);
QString AppendIfNotBlank(const QString& text, const QString& suffix);
QString PrependIfNotBlank(const QString& prefix, const QString& text);
QString TextOrDots(const QString& text);
QString ModifiedSuffix(bool modified);
QString ControlCharsToBlanks(const QString& text);
QString CenterText(const QString& text, int width);
QString SortableCode(const QString& code);
QString CodeKey(const QString& code);
QString KeepWordChars(const QString& text);
void SplitHead(QString& text, const QString& separator, QString& head);
void SplitAtBar(QString& text, QString& head);
QString TextAfterFirstWord(const QString& text);
QString ReplaceFirst(const QString& text, const QString& find, const QString& replacement);
QString OrdinalFeminine(int n);

// ---- numbers and flags ----
bool RealsDiffer(double a, double b);
int MaxInt(int a, int b);
int AtLeast(int a, int b);
int MinInt(int a, int b);
int DefaultIfBelow(int value, int minimum, int defaultValue);
QString BoolDigit(bool flag);
bool IsMaskFlagSet(const QString& mask, int index);

// ---- prices ----
// " - " separated prices of an article as the article card shows them, by the current price
// parameters (PriceCurrencyNames, PriceFormatCodes); CurrentArticlePricesText passes the
// three prices of CurrentArticle.
QString ArticlePricesText(double price1, double price2, double price3);
QString CurrencyOfPriceInUse();
// The currency name of one of an article's three prices, with its trailing blank; empty outside 0..2.
QString CurrencyOfPrice(int column);

// ---- colours (red + 256 * green + 65536 * blue) ----
extern const std::array<qint32, 24> ChartColours;
qint32 RgbColour(int red, int green, int blue);
void ColourToRgb(qint32 colour, int& red, int& green, int& blue);
qint32 NextChartColour();
qint32 BalanceColour(const QString& numberText);

// ---- layout and captions ----
void BeginColumnLayout(int totalWidth);
int TakeColumnWidth(double fraction);
int RemainingColumnWidth();
int RowHeightForFontSize(int fontSize);
int ScreenWidthCapped();
QString CaptionForWidth(const QString& shortCaption, const QString& longCaption, int width);
QString SortMenuCaption(const QString& caption, int max);
QString SortByColumnCaption(const QString& columnName);
bool IsLongSortDeclined(int rowCount);
