/*
 * Implements the staff repository as a thin layer over one CloudRegister. The form given to it at
 * construction holds what is particular to staff: the collection, the permission for writes, the
 * school checks, the document conversions and the searched texts. The methods then only translate
 * their arguments into register calls.
 */
#include "app/features/staff/data/staff_repository_impl.h"

#include "app/features/staff/data/staff_dto.h"
#include "app/features/staff/data/staff_collections.h"

#include <algorithm>

namespace morvik {

namespace {

// A search sees these two texts and no other field: for Ann Lee with the employee id E12 they are
// "Ann Lee" and "E12", so a mobile number or an email is not among them.
QStringList staffSearchTexts(const Staff& staff) {
    return {staff.fullName(), staff.employeeId};
}

// A staff member of another school is refused by the tenant access rules; a create without a school in
// effect stores the empty school.
CloudRegisterForm<Staff> staffRegisterForm() {
    return {.rules = {.collection = collections::staff,
                      .notFound = staffNotFound(),
                      .writers = {AppPermission::staffManage},
                      .byIdSchoolCheck = ByIdSchoolCheck::accessRules,
                      .schoolOnCreate = SchoolOnCreate::inEffectOrEmpty},
            .fromDocument = staffFromDocument,
            .toDocument = staffToDocument,
            .searchTexts = staffSearchTexts};
}

} // namespace

StaffRepositoryImpl::StaffRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : staff_(std::move(database), std::move(access), staffRegisterForm()) {}

FailureOr<std::vector<Staff>> StaffRepositoryImpl::getStaffs(const StaffQueryParams& params) {
    // A negative limit is raised to 0 before the cast; -1 cast directly to the unsigned
    // std::size_t would become its largest value and ask for practically everything.
    return staff_.list({.archived = params.archived,
                        .search = params.searchQuery,
                        .limit = static_cast<std::size_t>(std::max<qint64>(params.limit, 0))});
}

FailureOr<Staff> StaffRepositoryImpl::getStaffById(const QString& id) {
    return staff_.byId(id);
}

FailureOr<Staff> StaffRepositoryImpl::createStaff(const Staff& staff) {
    return staff_.create(staff);
}

FailureOr<Staff> StaffRepositoryImpl::updateStaff(const Staff& staff) {
    return staff_.update(staff);
}

FailureOr<void> StaffRepositoryImpl::restoreStaff(const QString& id) {
    return staff_.setArchived(id, false);
}

FailureOr<void> StaffRepositoryImpl::bulkArchive(const QStringList& ids) {
    return staff_.bulk(ids, BulkWrite::archive);
}

FailureOr<void> StaffRepositoryImpl::bulkRestore(const QStringList& ids) {
    return staff_.bulk(ids, BulkWrite::restore);
}

FailureOr<void> StaffRepositoryImpl::bulkDelete(const QStringList& ids) {
    return staff_.bulk(ids, BulkWrite::remove);
}

} // namespace morvik
