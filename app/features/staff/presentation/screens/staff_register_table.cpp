/*
 * Describes the staff register to the shared personnel screens. One table holds the texts, the hub
 * route, the managing permission and the role choices, and binds the staff providers and
 * repository methods to the generic PersonnelRecord. Records cross that border through two
 * converters, one for each direction.
 */
#include "app/features/staff/presentation/screens/staff_register_table.h"

#include "app/core/presentation/registers/personnel_register_binding.h"
#include "app/core/utils/employee_fields.h"
#include "app/features/staff/presentation/staff_providers.h"

namespace morvik {

// The full name is computed here because Staff has it as a method and not as a field that could be
// copied.
PersonnelRecord staffToPersonnel(const Staff& staff) {
    PersonnelRecord record;
    employeefields::copyShared(staff, record);
    record.fullName = staff.fullName();
    record.role = staff.role;
    return record;
}

// The record's full name is not taken back: Staff derives it from the name parts, so a change made
// to it alone would be lost.
Staff personnelToStaff(const PersonnelRecord& record) {
    Staff staff;
    employeefields::copyShared(record, staff);
    staff.role = record.role;
    return staff;
}

QStringList staffRoleChoices() {
    // Gives 11 entries: this one, the 6 account roles and 4 more. The middle part follows
    // staffAccountRoles, so a role added there appears here too.
    QStringList roles{QStringLiteral("Office Staff")};
    for (const UserRole role : staffAccountRoles)
        roles << userRoleLabel(role);
    roles << QStringLiteral("Driver") << QStringLiteral("Peon") << QStringLiteral("Cleaner")
          << QStringLiteral("Security Guard");
    return roles;
}

const PersonnelRegister& staffRegister() {
    // Built at the first call and then kept, so the returned reference stays valid while the
    // program runs. The first call should come after start-up, because the table takes its
    // providers from globals of another source file, whose construction order relative to this one
    // is not fixed.
    static const PersonnelRegister table{
        .hub = QStringLiteral("/dashboard/staffs"),
        .manage = AppPermission::staffManage,
        .texts = {.activeTile = QStringLiteral("Active Staffs"),
                  .addTile = QStringLiteral("Add Staff"),
                  .archivedTile = QStringLiteral("Archived Staffs"),
                  .emptyList = QStringLiteral("No staffs found."),
                  .emptyArchived = QStringLiteral("No archived staffs."),
                  .nouns = {QStringLiteral("staff member"), QStringLiteral("staff members")},
                  .saveLabel = QStringLiteral("Save Staff"),
                  .loadError = QStringLiteral("Error loading staff")},
        .profession = PersonnelProfession::role,
        .roles = staffRoleChoices(),
        .documentsOnDetails = true,
        .data = bindPersonnelRegister(
            PersonnelProviders<Staff, decltype(staffRepositoryProvider), decltype(staffQueryParamsProvider),
                               decltype(staffListProvider), decltype(selectedStaffsProvider)>{
                .repository = staffRepositoryProvider,
                .query = staffQueryParamsProvider,
                .list = staffListProvider,
                .selection = selectedStaffsProvider,
                .toPersonnel = &staffToPersonnel,
                .fromPersonnel = &personnelToStaff,
                .missing = QStringLiteral("No staff register")},
            PersonnelRepositoryCalls<Staff, StaffRepository>{.records = {.byId = &StaffRepository::getStaffById,
                                                                         .create = &StaffRepository::createStaff,
                                                                         .update = &StaffRepository::updateStaff},
                                                             .restore = &StaffRepository::restoreStaff})};
    return table;
}

} // namespace morvik
