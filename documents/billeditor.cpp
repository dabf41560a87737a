#include "documents/billeditor.h"

#include "documents/jobfiles.h"
#include "platform/winfs.h"

bool DeleteBillFiles(const QString& path)
{
    OneListingPerFolder oneListing; // the plan's listing serves the change
    return DeleteJobDocument(PlanJobDeletion(path, JobFileKind::BillLines));
}
