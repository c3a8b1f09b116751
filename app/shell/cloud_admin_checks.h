#pragma once

#include "app/core/registers/collection_spec.h"
#include "morvik/platform/cloud_admin_checks.h"

namespace morvik {

// The checks morvik-cloud makes of what its operator writes, from the collections' declarations: a
// document of a declared collection must read as its record and name only records of its school that
// exist; an account given a uid must stand for the school's record of its role's kind (a student's,
// a parent's, a teacher's or a staff member's) with that id.
CloudAdminChecks cloudAdminChecks(CollectionSpecs specs);

} // namespace morvik
