#pragma once

#include "app/features/staff/domain/staff_repository.h"

#include <vector>

namespace morvik {

// Every staff member the parameters select, whatever their limit (asked again for more while a page
// comes back full).
FailureOr<std::vector<Staff>> everyStaff(StaffRepository& repository, StaffQueryParams params);

} // namespace morvik
