/*
 * By default sorts run ascending and do not renumber afterwards.
 */
#include "reports/reportoptions.h"

bool ReportSortAscending = true;
bool ReportRenumberAfterSort = false;
