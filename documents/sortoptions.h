#pragma once

// How the document sorts order and number their lines: "Ordine crescente" and "Nuovo N°
// progressivo" of the current report's layout settings, which the print-settings dialogs set.
extern bool ReportSortAscending;
extern bool ReportRenumberAfterSort;
