#pragma once

#include "app/core/offline/maintenance/background_job_service.h"

namespace morvik {

class HybridOfflineBootstrap;
class MasterDataService;

// The maintenance job's hold on an offline stack and master data, both of which must outlive the job.
// Each hook asks the stack when it runs, so the job sees the stack once it is ready.
BackgroundJobHooks offlineStackMaintenanceHooks(const HybridOfflineBootstrap& offlineStack,
                                                MasterDataService& masterData);

} // namespace morvik
