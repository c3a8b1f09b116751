/*
 * Collects a whole staff selection by giving everyRecord the parameters, the default limit of 20
 * and a callback that fetches through getStaffs.
 */
#include "app/features/staff/domain/every_staff.h"

#include "app/core/registers/every_record.h"

namespace morvik {

FailureOr<std::vector<Staff>> everyStaff(StaffRepository& repository, StaffQueryParams params) {
    return everyRecord<Staff>(std::move(params), StaffQueryParams{}.limit,
                              [&repository](const StaffQueryParams& page) { return repository.getStaffs(page); });
}

} // namespace morvik
