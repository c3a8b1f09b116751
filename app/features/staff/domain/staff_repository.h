#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/staff/domain/staff.h"

#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// The one interface to a school's staff register; there is no single archive or delete. Every
// operation answers at once with its value or a failure; changes need `staffManage`.
class StaffRepository {
public:
    virtual ~StaffRepository() = default;

    // The first `limit` staff members of the school with the archived flag asked for that match the search.
    virtual FailureOr<std::vector<Staff>> getStaffs(const StaffQueryParams& params) = 0;
    // GenericFailure "Staff not found" when there is none the caller may see.
    virtual FailureOr<Staff> getStaffById(const QString& id) = 0;
    virtual FailureOr<Staff> createStaff(const Staff& staff) = 0;
    virtual FailureOr<Staff> updateStaff(const Staff& staff) = 0;
    virtual FailureOr<void> restoreStaff(const QString& id) = 0;
    virtual FailureOr<void> bulkArchive(const QStringList& ids) = 0;
    virtual FailureOr<void> bulkRestore(const QStringList& ids) = 0;
    virtual FailureOr<void> bulkDelete(const QStringList& ids) = 0;
};

Failure staffNotFound();

} // namespace morvik
