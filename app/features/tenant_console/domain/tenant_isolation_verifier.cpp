#include "app/features/tenant_console/domain/tenant_isolation_verifier.h"

namespace morvik {

namespace {

// A stored school id of another type (a number) still names a school: compare its text.
QString schoolIdText(const DocumentValue* value) {
    if (!value || value->isNull()) return QString();
    if (value->isText()) return value->toText();
    return QString::fromStdString(documentValueToJson(*value).dump());
}

} // namespace

QStringList TenantIsolationVerifier::violations(const DocumentMap& data, const QString& schoolId) {
    const QString stored = schoolIdText(data.find(QStringLiteral("schoolId")));
    if (stored.isEmpty()) return {missingSchoolId};
    if (stored != schoolId) return {crossTenantSchoolId};
    return {};
}

} // namespace morvik
