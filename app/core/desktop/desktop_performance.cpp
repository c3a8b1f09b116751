/*
 * Best-effort cleanup that reports counts instead of errors: a temporary folder that cannot be
 * resolved or listed gives 0, just as an empty one does, and so does an absent cache.
 */
#include "app/core/desktop/desktop_performance.h"

#include "app/core/cache/app_cache.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/files/safe_file_io.h"

namespace morvik {

int DesktopPerformance::cleanupTempFiles() const {
    const auto folder = paths_.erpSubpath(QStringLiteral("temp"));
    if (!folder) return 0;
    const auto entries = files_.list(*folder);
    if (!entries) return 0;
    int deleted = 0;
    for (const auto& entry : *entries)
        if (files_.deletePath(entry)) ++deleted;
    return deleted;
}

int DesktopPerformance::cleanupMemoryCache() const {
    return cache_ ? cache_->cleanup() : 0;
}

} // namespace morvik
