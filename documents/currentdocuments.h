#pragma once
#include "documents/billsummary.h"
#include "documents/measurementlines.h"
#include "documents/rebarbook.h"
#include "documents/worksdata.h"

#include <QString>
#include <array>

// The program's names for the parts of its current documents: the bill and the measurement book
// (documents/documentstate.h), the book's works data and the rebar book. A routine that works on a
// document takes that document; only the command layer, the settings file and the entry routines
// that a command calls reach the current ones through these names.

// Paths without extension.
extern QString& CurrentBillPath;
extern QString& CurrentBookPath;
extern QString& CurrentRebarBookPath;

// The rounding codes and safety flags of the current bill and book: the settings file keeps them
// as the program's, and a document's header may carry its own (UseLocalRounding).
extern int& BillQuantityCode;
extern int& BillAmountCode;
extern int& BookQuantityCode;
extern int& BookAmountCode;
extern int& BillUnitPriceCode;
extern int& BookUnitPriceCode;
extern bool& BillSafetyApart;
extern bool& BookSafetyApart;

extern MeasurementLineList& BillLines;
extern MeasurementLineList& BookLines;
extern TBillSummary& BillSummary;

// The current book's works data; the book document points at it.
extern WorksDataState BookWorksData;
extern std::array<TRecSAL, SalCount + 1>& SalRecords;
extern RContratti& ContractDeed;
extern std::array<RContratti, 5>& SubmissionDeeds;
extern TWorksContractData& WorksContractData;
extern TWorksDataFields& WorksDataFields;

extern RebarBookDocument CurrentRebarBook;
constinit inline RebarLineList& RebarLines = CurrentRebarBook.Lines;
constinit inline RebarDiameterTableRows& RebarDiameterTable = CurrentRebarBook.DiameterTable;
constinit inline PrintDiameterTableRows& PrintDiameterTable = CurrentRebarBook.PrintTable;
