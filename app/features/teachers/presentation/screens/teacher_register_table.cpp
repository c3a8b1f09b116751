#include "app/features/teachers/presentation/screens/teacher_register_table.h"

#include "app/core/presentation/employee/employee_register_binding.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/teachers/presentation/teacher_providers.h"

namespace morvik {

EmployeeRecord teacherToEmployee(const Teacher& teacher) {
    return {.id = teacher.id,
            .employeeId = teacher.employeeId,
            .firstName = teacher.firstName,
            .middleName = teacher.middleName,
            .lastName = teacher.lastName,
            .fullName = teacher.fullName(),
            .gender = teacher.gender,
            .dateOfBirth = teacher.dateOfBirth,
            .email = teacher.email,
            .mobile = teacher.mobile,
            .alternateMobile = teacher.alternateMobile,
            .address = teacher.address,
            .city = teacher.city,
            .state = teacher.state,
            .country = teacher.country,
            .pincode = teacher.pincode,
            .photoUrl = teacher.photoUrl,
            .department = teacher.department,
            .designation = teacher.designation,
            .role = {},
            .qualification = teacher.qualification,
            .experienceYears = teacher.experienceYears,
            .joiningDate = teacher.joiningDate,
            .employmentStatus = teacher.employmentStatus,
            .emergencyContactName = teacher.emergencyContactName,
            .emergencyContactNumber = teacher.emergencyContactNumber,
            .emergencyContactRelation = teacher.emergencyContactRelation,
            .assignedSubjectIds = teacher.assignedSubjectIds,
            .assignedClassIds = teacher.assignedClassIds,
            .active = teacher.active,
            .archived = teacher.archived,
            .createdAt = teacher.createdAt,
            .updatedAt = teacher.updatedAt};
}

Teacher employeeToTeacher(const EmployeeRecord& record) {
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
            .department = record.department,
            .designation = record.designation,
            .qualification = record.qualification,
            .experienceYears = record.experienceYears,
            .joiningDate = record.joiningDate,
            .employmentStatus = record.employmentStatus,
            .emergencyContactName = record.emergencyContactName,
            .emergencyContactNumber = record.emergencyContactNumber,
            .emergencyContactRelation = record.emergencyContactRelation,
            .assignedSubjectIds = record.assignedSubjectIds,
            .assignedClassIds = record.assignedClassIds,
            .active = record.active,
            .archived = record.archived,
            .createdAt = record.createdAt,
            .updatedAt = record.updatedAt};
}

const EmployeeRegister& teacherRegister() {
    static const EmployeeRegister table{
        .hub = QStringLiteral("/dashboard/teachers"),
        .manage = AppPermission::teacherManage,
        .texts = {.activeTile = QStringLiteral("Active Teachers"),
                  .addTile = QStringLiteral("Add Teacher"),
                  .archivedTile = QStringLiteral("Archived Teachers"),
                  .emptyList = QStringLiteral("No teachers found."),
                  .emptyArchived = QStringLiteral("No archived teachers."),
                  .archiveQuestion = QStringLiteral("Archive selected teachers?"),
                  .restoreQuestion = QStringLiteral("Restore selected teachers?"),
                  .saveLabel = QStringLiteral("Save Teacher"),
                  .loadError = QStringLiteral("Error loading teacher")},
        .profession = EmployeeProfession::departmentAndDesignation,
        .roles = {},
        .documentsOnDetails = false,
        .data = bindEmployeeRegister(
            EmployeeProviders<Teacher, decltype(teacherRepositoryProvider), decltype(teacherQueryParamsProvider),
                              decltype(teacherListProvider), decltype(selectedTeachersProvider),
                              decltype(authProvider)>{.repository = teacherRepositoryProvider,
                                                      .query = teacherQueryParamsProvider,
                                                      .list = teacherListProvider,
                                                      .selection = selectedTeachersProvider,
                                                      .auth = authProvider,
                                                      .toEmployee = &teacherToEmployee,
                                                      .fromEmployee = &employeeToTeacher,
                                                      .missing = QStringLiteral("No teacher register")},
            EmployeeRepositoryCalls<Teacher, TeacherRepository>{.byId = &TeacherRepository::getTeacherById,
                                                                .create = &TeacherRepository::createTeacher,
                                                                .update = &TeacherRepository::updateTeacher,
                                                                .restore = &TeacherRepository::restoreTeacher})};
    return table;
}

} // namespace morvik
