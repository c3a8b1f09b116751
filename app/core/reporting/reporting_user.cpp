/*
 * Supplies the default user source, which names nobody, and turns a user into a report request.
 */
#include "app/core/reporting/reporting_user.h"

namespace morvik {

const Provider<ReportingUserSource> reportingUserSourceProvider(
    [](Ref&) -> ReportingUserSource { return [] { return std::optional<ReportingUser>(); }; },
    "reportingUserSourceProvider");

ReportRequest reportRequestFor(const QString& definitionId, ReportOutputFormat format, const ReportingUser& user) {
    ReportRequest request;
    request.definitionId = definitionId;
    // The filter keeps "no school" as an absent value, while the request's own schoolId turns it
    // into empty text.
    request.filters.schoolId = user.schoolId;
    request.format = format;
    request.schoolId = user.schoolId.value_or(QString());
    request.userId = user.userId;
    request.userRoles = QStringList{user.role};
    return request;
}

} // namespace morvik
