#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The school a super administrator opens in preview: what the tenant context's openSchoolPreview takes.
struct TenantSchoolPreview {
    QString displayName{};
    QString schoolCode{};
    QString schoolId{};
    QString tenantId{};
    std::optional<QString> branchId{}; // the headquarters branch, else the first branch, else none

    bool operator==(const TenantSchoolPreview&) const = default;
};

} // namespace morvik
