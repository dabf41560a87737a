/*
 * Holds one cover service, made on first use and shared afterwards.
 */
#include "reports/reportcovers.h"

ReportCoverService& ReportCovers()
{
    static ReportCoverService service;
    return service;
}
