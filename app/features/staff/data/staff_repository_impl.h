#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/staff/domain/staff_repository.h"

namespace morvik {

// Staff in the collection `staff` of the document database, for the school in effect: a list holds the
// school's staff (those stored with an empty school when none is in effect); another school's staff
// member is refused by the tenant access rules. Writes need `staffManage`; a bulk write is one batch.
// Nothing is kept locally: without a network each call fails as the database does.
class StaffRepositoryImpl final : public StaffRepository {
public:
    StaffRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<Staff>> getStaffs(const StaffQueryParams& params) override;
    FailureOr<Staff> getStaffById(const QString& id) override;
    FailureOr<Staff> createStaff(const Staff& staff) override;
    FailureOr<Staff> updateStaff(const Staff& staff) override;
    FailureOr<void> restoreStaff(const QString& id) override;
    FailureOr<void> bulkArchive(const QStringList& ids) override;
    FailureOr<void> bulkRestore(const QStringList& ids) override;
    FailureOr<void> bulkDelete(const QStringList& ids) override;

private:
    CloudRegister<Staff> staff_;
};

} // namespace morvik
