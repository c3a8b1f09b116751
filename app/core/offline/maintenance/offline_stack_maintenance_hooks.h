#pragma once

#include "app/core/offline/maintenance/background_job_service.h"

namespace morvik {

// The maintenance job's hold on the process-wide offline stack and master data. Each hook looks the
// stack up when it runs, so the job sees the stack once it is ready.
BackgroundJobHooks offlineStackMaintenanceHooks();

} // namespace morvik
