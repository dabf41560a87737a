#pragma once

// Options of the current report's layout settings that the document sorts read: "Ordine
// crescente" and "Nuovo N° progressivo". The print-settings dialogs set them.
extern bool ReportSortAscending;
extern bool ReportRenumberAfterSort;
