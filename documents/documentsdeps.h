#pragma once
// Routines and settings this folder takes from core units that are not merged yet (dates, global
// data, settings files, common dialogs); until then they are provided here in their documented
// form. This header is the one place to switch over.
#include <QString>
#include <QStringList>

namespace DocumentsDeps {

// Rounding codes of the documents (members of the settings' format codes).
struct DocumentFormatCodes
{
    int BillQuantityCode = 10;
    int BillAmountCode = 12;
    int BillUnitPriceCode = 24;
    int BookQuantityCode = 10;
    int BookAmountCode = 12;
    int BookUnitPriceCode = 24;
    int PercentCode = 10;
};
DocumentFormatCodes& FormatCodeSettings();

// "Utilizzare gli arrotondamenti locali degli elaborati".
bool& UseLocalRounding();
// "Inizializzare i dati contabili per gli Enti".
bool& PublicBodiesAccounting();
// The owner's eight heading lines.
QStringList& StudioHeaderLines();

// The open documents, paths without extension.
QString& CurrentBillPath();
QString& CurrentBookPath();
QString CurrentDocumentFolder(bool bill);
QString DisplayPath(const QString& path);

// Dates.
bool ParseDate(const QString& text, int& day, int& month, int& year);
QString FormatDate(int day, int month, int year);
int DateSortKey(int day, int month, int year);
void AddDaysToDate(int& day, int& month, int& year, int days);
void NormalizeDateTextOrWarn(const QString& text, QString& result);
void DateDifferenceText(const QString& first, const QString& second, int unit, QString& result);
QString PeriodUnitName(int unit);
QString CurrentDatePrefix();

// Category codes and texts.
int WorksBodyOf(int code);
int CategoryOf(int code);
int SubCategoryOf(int code);
int CategoryLevelOf(int level, int code);
QString SortableCode(const QString& code);
QString SentenceCase(const QString& text);

// Common dialogs.
void ShowHelpTopic(const QString& topic);
// The field-name input; hideCheck shows "Non visualizzare il campo". Confirmed is false when
// cancelled; a hidden field comes back as "[...]".
QString InputString(const QString& caption, const QString& prompt, const QString& text, bool hideCheck,
                    bool& confirmed);
void ShowCalculator(const QString& expression, int mode);
void ShowDateCalculator(const QString& date);
// The file dialog of documents; empty when cancelled.
QString ChooseOpenFile(const QString& title, const QString& folder, const QString& fileName, const QString& filter);

} // namespace DocumentsDeps
