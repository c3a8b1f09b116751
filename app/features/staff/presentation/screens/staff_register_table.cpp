#include "app/features/staff/presentation/screens/staff_register_table.h"

#include "app/core/presentation/employee/employee_register_binding.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/staff/presentation/staff_providers.h"

namespace morvik {

EmployeeRecord staffToEmployee(const Staff& staff) {
    return {.id = staff.id,
            .employeeId = staff.employeeId,
            .firstName = staff.firstName,
            .middleName = staff.middleName,
            .lastName = staff.lastName,
            .fullName = staff.fullName(),
            .gender = staff.gender,
            .dateOfBirth = staff.dateOfBirth,
            .email = staff.email,
            .mobile = staff.mobile,
            .alternateMobile = staff.alternateMobile,
            .address = staff.address,
            .city = staff.city,
            .state = staff.state,
            .country = staff.country,
            .pincode = staff.pincode,
            .photoUrl = staff.photoUrl,
            .department = {},
            .designation = {},
            .role = staff.role,
            .qualification = staff.qualification,
            .experienceYears = staff.experienceYears,
            .joiningDate = staff.joiningDate,
            .employmentStatus = staff.employmentStatus,
            .emergencyContactName = staff.emergencyContactName,
            .emergencyContactNumber = staff.emergencyContactNumber,
            .emergencyContactRelation = staff.emergencyContactRelation,
            .assignedSubjectIds = {},
            .assignedClassIds = {},
            .active = staff.active,
            .archived = staff.archived,
            .createdAt = staff.createdAt,
            .updatedAt = staff.updatedAt};
}

Staff employeeToStaff(const EmployeeRecord& record) {
    return {.id = record.id,
            .employeeId = record.employeeId,
            .firstName = record.firstName,
            .middleName = record.middleName,
            .lastName = record.lastName,
            .gender = record.gender,
            .dateOfBirth = record.dateOfBirth,
            .email = record.email,
            .mobile = record.mobile,
            .alternateMobile = record.alternateMobile,
            .address = record.address,
            .city = record.city,
            .state = record.state,
            .country = record.country,
            .pincode = record.pincode,
            .photoUrl = record.photoUrl,
            .qualification = record.qualification,
            .experienceYears = record.experienceYears,
            .joiningDate = record.joiningDate,
            .employmentStatus = record.employmentStatus,
            .emergencyContactName = record.emergencyContactName,
            .emergencyContactNumber = record.emergencyContactNumber,
            .emergencyContactRelation = record.emergencyContactRelation,
            .role = record.role,
            .active = record.active,
            .archived = record.archived,
            .createdAt = record.createdAt,
            .updatedAt = record.updatedAt};
}

const EmployeeRegister& staffRegister() {
    static const EmployeeRegister table{
        .hub = QStringLiteral("/dashboard/staffs"),
        .manage = AppPermission::staffManage,
        .texts = {.activeTile = QStringLiteral("Active Staffs"),
                  .addTile = QStringLiteral("Add Staff"),
                  .archivedTile = QStringLiteral("Archived Staffs"),
                  .emptyList = QStringLiteral("No staffs found."),
                  .emptyArchived = QStringLiteral("No archived staffs."),
                  .archiveQuestion = QStringLiteral("Archive selected staffs?"),
                  .restoreQuestion = QStringLiteral("Restore selected staffs?"),
                  .saveLabel = QStringLiteral("Save Staff"),
                  .loadError = QStringLiteral("Error loading staff")},
        .profession = EmployeeProfession::role,
        .roles = {QStringLiteral("Office Staff"), QStringLiteral("Accountant"), QStringLiteral("Receptionist"),
                  QStringLiteral("Librarian"), QStringLiteral("Driver"), QStringLiteral("Peon"),
                  QStringLiteral("Cleaner"), QStringLiteral("Security Guard")},
        .documentsOnDetails = true,
        .data = bindEmployeeRegister(
            EmployeeProviders<Staff, decltype(staffRepositoryProvider), decltype(staffQueryParamsProvider),
                              decltype(staffListProvider), decltype(selectedStaffsProvider), decltype(authProvider)>{
                .repository = staffRepositoryProvider,
                .query = staffQueryParamsProvider,
                .list = staffListProvider,
                .selection = selectedStaffsProvider,
                .auth = authProvider,
                .toEmployee = &staffToEmployee,
                .fromEmployee = &employeeToStaff,
                .missing = QStringLiteral("No staff register")},
            EmployeeRepositoryCalls<Staff, StaffRepository>{.byId = &StaffRepository::getStaffById,
                                                            .create = &StaffRepository::createStaff,
                                                            .update = &StaffRepository::updateStaff,
                                                            .restore = &StaffRepository::restoreStaff})};
    return table;
}

} // namespace morvik
