#pragma once
#include "sitecosts/sitedata.h"

#include <QString>
#include <array>

// The program's current building site and the names its parts are known by. A routine that works
// on a site takes that site; only the command layer, the settings file and the entry routines that
// a command calls reach the current one through these names.
extern SiteDocument CurrentSiteDocument;
extern QString& CurrentSite; // its path, without extension
constinit inline CostCodes& CostCodeList = CurrentSiteDocument.CostCodeList;
constinit inline Postings& PostingList = CurrentSiteDocument.PostingList;
constinit inline std::array<double, 13>& MonthlyIncome = CurrentSiteDocument.MonthlyIncome;
constinit inline std::array<double, 13>& MonthlyExpense = CurrentSiteDocument.MonthlyExpense;

// The routines of sitecosts/sitedata.h over the current site.
void SetCurrentSite(const QString& path, bool reload);
// The balances of `site`'s year into the current site's figures and UseDefaultCostCodes; with
// loadCodes also its code list.
bool LoadSiteBalances(const QString& site, int year, bool loadCodes);
bool SaveSiteBalances(const QString& site, int year);
int LoadCostCodes(const QString& path, bool clearFirst);
void FreeCostCodes();
int LoadMonthlySheet(const QString& path, bool clearFirst, SiteFileRead* read = nullptr);
bool SaveMonthlySheetList(const QString& path);
void FreePostings();
void SortCostCodes(bool byCode);
void SortPostingsByDay();
QString CostCodeDescription(const QString& code);
const CODM* FindCostCode(const QString& code);
QString CostCodeOfDescription(const QString& description);
double SumIncomeMonths(int n);
double SumExpenseMonths(int n);
