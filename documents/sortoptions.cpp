/*
 * Holds the two sort switches: ascending order, no renumbering, at start.
 */
#include "documents/sortoptions.h"

bool ReportSortAscending = true;
bool ReportRenumberAfterSort = false;
