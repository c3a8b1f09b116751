#pragma once

#include "app/core/errors/failure_or.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QString>

// What the files of TenantLifecycleService share: the collections it writes and the small steps every
// operation takes. Not for use outside the service.
namespace morvik::tenant_lifecycle {

inline const QString schoolsCollection = QStringLiteral("schools");
inline const QString tenantsCollection = QStringLiteral("saas_tenants");
inline const QString branchesCollection = QStringLiteral("saas_branches");
inline const QString usersCollection = QStringLiteral("users");
inline const QString bootstrapCollection = QStringLiteral("saas_tenant_bootstrap");
inline const QString schoolIdField = QStringLiteral("schoolId");

inline FailureOr<void> done(const PlatformResult<void>& result) {
    if (!result) return failureOf(result.error());
    return {};
}

inline DocumentValue serverTime() {
    return FieldValue::serverTimestamp();
}

// The document's data with its id under "id".
DocumentMap withId(const DocumentSnapshot& document);

// The field's text; empty when it is absent or not text.
QString textField(const DocumentMap& data, const QString& field);

PlatformError noSignInService();

} // namespace morvik::tenant_lifecycle
