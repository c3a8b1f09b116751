#pragma once

#include "app/core/reporting/report_school_heading.h"
#include "app/core/state/provider_container.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

class DocumentDatabase;
class LocalDatabase;

// The school's name and address as its profile gives them: the local copy of the profile, else the cloud's
// profile, else the school record; the first that names the school. Empty for no school, an id that is no
// document id, or a school none of them names. `cloud` may be null (the local copy only).
ReportSchoolHeading readSchoolHeading(const LocalDatabase& localDb, const DocumentDatabase* cloud,
                                      const std::optional<QString>& schoolId);

// The heading of the school in effect for the signed-in user, read from the program's local store and its
// document database.
extern const Provider<ReportSchoolHeading> schoolHeadingProvider;

} // namespace morvik
