#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>

namespace morvik {

// The platform figures the console shows, from the map of SaasRepository::platformAnalytics.
struct PlatformFigures {
    qint64 totalTenants = 0;
    qint64 activeTenants = 0;
    qint64 suspendedTenants = 0;
    qint64 deletedTenants = 0;
    qint64 totalBranches = 0;
    double storageUsedMb = 0;

    // No school but deleted ones: the console invites the first tenant.
    bool hasNoLiveTenants() const { return totalTenants - deletedTenants == 0; }
    // "<total> total · <suspended> suspended".
    QString tenantsSubtitle() const;

    bool operator==(const PlatformFigures&) const = default;
};

// Missing or non-numeric figures count as 0.
PlatformFigures platformFiguresFromJson(const Json& figures);

// The columns of the figure grid at an available width: 4 from 1100, 2 from 700, else 1.
int platformFigureColumns(double width);

// A storage figure rounded to whole megabytes: "13 MB".
QString storageMegabytesText(double megabytes);

} // namespace morvik
