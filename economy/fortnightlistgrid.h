#pragma once
#include "economy/fortnightlist.h"
#include "economy/workorder.h"
#include "platform/griddata.h"

#include <QStringList>
#include <array>

// The 16 work orders of a fortnight added up: one row per material, worker or labour article
// with a column per day, the labour summary "Totali" and the works done day by day.
//
// List table, 26 columns: 0 row number, 1 item code, 2 description, 3 unit, 4..19 the days,
// 20 "Ore", 21 "GG", 22 "Prezzo", 23 "Importo", 24 the article's description, 25 article
// number. Rows 0 and 1 are headings, list rows start at row 2.
inline constexpr int ListColumns = 26;
inline constexpr int ListHoursCol = 20;
inline constexpr int ListDaysCol = 21;
inline constexpr int ListPriceCol = 22;
inline constexpr int ListAmountCol = 23;
inline constexpr int ListArticleDescCol = 24;
inline constexpr int ListNumberCol = 25;

struct FortnightListView
{
    GridData Table{ListColumns, 101};
    // "Articolo", "Descrizione", "U.M.", "Quantità", "Prezzo", "Importo"; row 0 the headings.
    GridData Totals{6, 13};
    // Ordinary, overtime, holiday labour, "Materiali e noli", "Totale".
    std::array<QString, 5> Figures;
    QStringList WorksDone;
    int LastDayColumn = 18;
    double GrandTotal = 0;
    EconomyCodes Codes; // of the book the list belongs to
};

void SetFortnightListHeadings(FortnightListView& view, const Fortnight& f);
// Rebuilds everything from the day texts with the current settings; workers met are added to
// the staff list. showNames: the names of the workers in the overtime and holiday rows.
void BuildFortnightListGrid(FortnightListView& view, const FortnightList& list, const Fortnight& f, bool showNames);
// The last row from 2 on whose column 1 is not blank; 1 when none.
int FortnightListLastRow(const GridData& table);
