#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QStringList>

namespace morvik {

// Tells whether a document is scoped to the school it was read for.
struct TenantIsolationVerifier {
    static inline const QString missingSchoolId = QStringLiteral("missing_schoolId");
    static inline const QString crossTenantSchoolId = QStringLiteral("cross_tenant_schoolId");

    // "missing_schoolId" when "schoolId" is absent or empty (as text), else "cross_tenant_schoolId" when it
    // is another school's, else nothing.
    static QStringList violations(const DocumentMap& data, const QString& schoolId);
};

} // namespace morvik
