/*
 * Reads tenant, branch and storage figures out of a JSON object and turns them into the short
 * texts and the column count a screen needs.
 */
#include "app/features/saas/presentation/saas_dashboard_view_model.h"

#include "app/core/utils/field_reader.h"

#include <cmath>

namespace morvik {

namespace {

double numberAt(const Json& figures, const char* key) {
    return JsonFieldReader(figures).number(key);
}

// Counts pass through a double and round to the nearest whole, halves away from zero: 2.5 becomes
// 3.
qint64 countAt(const Json& figures, const char* key) {
    return static_cast<qint64>(std::llround(numberAt(figures, key)));
}

} // namespace

PlatformFigures PlatformFigures::fromJson(const Json& figures) {
    return {.totalTenants = countAt(figures, "totalTenants"),
            .activeTenants = countAt(figures, "activeTenants"),
            .suspendedTenants = countAt(figures, "suspendedTenants"),
            .deletedTenants = countAt(figures, "deletedTenants"),
            .totalBranches = countAt(figures, "totalBranches"),
            .storageUsedMb = numberAt(figures, "storageUsedMb")};
}

QString PlatformFigures::tenantsSubtitle() const {
    return QStringLiteral("%1 total · %2 suspended").arg(totalTenants).arg(suspendedTenants);
}

// Each bound belongs to the wider layout: 1100 gives 4 columns, 1099 gives 2, 699 gives 1.
int platformFigureColumns(double width) {
    if (width >= 1100) return 4;
    if (width >= 700) return 2;
    return 1;
}

QString storageMegabytesText(double megabytes) {
    return QStringLiteral("%1 MB").arg(std::llround(megabytes));
}

} // namespace morvik
