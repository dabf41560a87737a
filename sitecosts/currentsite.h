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
