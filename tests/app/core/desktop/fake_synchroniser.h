#pragma once

#include "app/core/desktop/desktop_sync_service.h"

#include <QtCore/QPromise>

#include <exception>
#include <vector>

namespace morvik::testing {

// A synchroniser that records the runs asked of it and ends each at once, or with the error it is
// given.
struct FakeSynchroniser {
    std::vector<bool> forcedRuns;
    HybridSyncStatus status;
    SyncStatistics statistics;
    std::exception_ptr runError;

    DesktopSynchroniser synchroniser() {
        return {
            .syncAll =
                [this](bool force) {
                    forcedRuns.push_back(force);
                    QPromise<void> run;
                    run.start();
                    if (runError) run.setException(runError);
                    run.finish();
                    return run.future();
                },
            .status = [this] { return status; },
            .statistics = [this] { return statistics; },
        };
    }

    // Ready while `ready` is true.
    DesktopSyncService::SynchroniserLookup lookup(const bool& ready) {
        return [this, &ready]() -> std::optional<DesktopSynchroniser> {
            if (!ready) return std::nullopt;
            return synchroniser();
        };
    }
};

} // namespace morvik::testing
