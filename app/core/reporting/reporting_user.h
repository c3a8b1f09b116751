#pragma once

#include "app/core/reporting/report_run.h"
#include "app/core/state/provider_container.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// Whom the report commands run as: the signed-in user's id and stored role text, and the school in effect
// (none for every school).
struct ReportingUser {
    QString userId;
    QString role;
    std::optional<QString> schoolId;

    bool operator==(const ReportingUser&) const = default;
};

// Asked at each command; none while nobody is signed in.
using ReportingUserSource = std::function<std::optional<ReportingUser>()>;

// The source the desktop's report commands read. Without the shell's binding (to the sign-in state and the
// school in effect) nobody is signed in.
extern const Provider<ReportingUserSource> reportingUserSourceProvider;

// A portrait run of the report for the user: the empty filter set but for the school in effect, the
// user's id, role and school.
ReportRequest reportRequestFor(const QString& definitionId, ReportOutputFormat format, const ReportingUser& user);

} // namespace morvik
