#include "app/features/staff/data/staff_repository_impl.h"

#include "app/core/utils/person_name.h"
#include "app/features/staff/data/staff_dto.h"
#include "morvik/platform/collection_names.h"

#include <algorithm>

namespace morvik {

StaffRepositoryImpl::StaffRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : staff_(std::move(database), collections::staff, std::move(access), AppPermission::staffManage) {}

FailureOr<std::vector<Staff>> StaffRepositoryImpl::getStaffs(const StaffQueryParams& params) {
    auto snapshot = staff_.list(params.archived);
    if (!snapshot) return snapshot.failure();
    const auto limit = static_cast<std::size_t>(std::max<qint64>(params.limit, 0));
    std::vector<Staff> list;
    for (const DocumentSnapshot& document : *snapshot) {
        auto staff = staffFromDocument(document);
        // Every document is read, so one that does not fit fails the list even past the cut.
        if (!staff) return staff.failure();
        if (list.size() < limit && nameOrCodeMatches(staff->fullName(), staff->employeeId, params.searchQuery))
            list.push_back(std::move(*staff));
    }
    return list;
}

FailureOr<Staff> StaffRepositoryImpl::getStaffById(const QString& id) {
    auto document = staff_.read(id);
    if (!document) return document.failure();
    if (!*document) return staffNotFound();
    return staffFromDocument(**document);
}

FailureOr<Staff> StaffRepositoryImpl::createStaff(const Staff& staff) {
    auto id = staff_.create(staffToDocument(staff));
    if (!id) return id.failure();
    Staff stored = staff;
    stored.id = *id;
    return stored;
}

FailureOr<Staff> StaffRepositoryImpl::updateStaff(const Staff& staff) {
    if (auto updated = staff_.update(staff.id, staffToDocument(staff)); !updated) return updated.failure();
    return staff;
}

FailureOr<void> StaffRepositoryImpl::restoreStaff(const QString& id) {
    return staff_.setArchived(id, false);
}

FailureOr<void> StaffRepositoryImpl::bulkArchive(const QStringList& ids) {
    return staff_.bulk(ids, SchoolRegisterCollection::BulkWrite::archive);
}

FailureOr<void> StaffRepositoryImpl::bulkRestore(const QStringList& ids) {
    return staff_.bulk(ids, SchoolRegisterCollection::BulkWrite::restore);
}

FailureOr<void> StaffRepositoryImpl::bulkDelete(const QStringList& ids) {
    return staff_.bulk(ids, SchoolRegisterCollection::BulkWrite::remove);
}

} // namespace morvik
