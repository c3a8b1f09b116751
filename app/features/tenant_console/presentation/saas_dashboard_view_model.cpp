/*
 * Turns the raw analytics map into typed figures and formats them for the console's tiles, with no
 * widget or state involved.
 */
#include "app/features/tenant_console/presentation/saas_dashboard_view_model.h"

#include "app/core/utils/field_reader.h"

#include <cmath>

namespace morvik {

PlatformFigures platformFiguresFromJson(const Json& figures) {
    JsonFieldReader read(figures);
    // A count given as a real is rounded to the nearest whole one.
    const auto count = [&read](const char* key) { return static_cast<qint64>(std::llround(read.number(key))); };
    return {.totalTenants = count("totalTenants"),
            .activeTenants = count("activeTenants"),
            .suspendedTenants = count("suspendedTenants"),
            .deletedTenants = count("deletedTenants"),
            .totalBranches = count("totalBranches"),
            .storageUsedMb = read.number("storageUsedMb")};
}

// Each arg() fills the lowest marker still open, so the order of the calls matters: 5 and 1 give
// "5 total · 1 suspended".
QString PlatformFigures::tenantsSubtitle() const {
    return QStringLiteral("%1 total · %2 suspended").arg(totalTenants).arg(suspendedTenants);
}

int platformFigureColumns(double width) {
    if (width >= 1100) return 4;
    if (width >= 700) return 2;
    return 1;
}

// Halves round away from zero, so 12.5 shows as "13 MB" and 0.4 as "0 MB".
QString storageMegabytesText(double megabytes) {
    return QStringLiteral("%1 MB").arg(std::llround(megabytes));
}

} // namespace morvik
