/*
 * Describes the teacher register to the shared personnel screens and converts between Teacher and
 * PersonnelRecord, the form those screens work on. A loaded teacher goes out through
 * teacherToPersonnel and an edited record comes back through personnelToTeacher, so the two
 * functions have to cover the same fields.
 */
#include "app/features/teachers/presentation/screens/teacher_register_table.h"

#include "app/core/presentation/registers/personnel_register_binding.h"
#include "app/core/utils/employee_fields.h"
#include "app/features/teachers/presentation/teacher_providers.h"

namespace morvik {

PersonnelRecord teacherToPersonnel(const Teacher& teacher) {
    PersonnelRecord record;
    employeefields::copyShared(teacher, record);
    // The joined name goes one way only: personnelToTeacher leaves it out, since Teacher works it
    // out from its name parts.
    record.fullName = teacher.fullName();
    record.department = teacher.department;
    record.designation = teacher.designation;
    record.assignedSubjectIds = teacher.assignedSubjectIds;
    record.assignedClassIds = teacher.assignedClassIds;
    return record;
}

Teacher personnelToTeacher(const PersonnelRecord& record) {
    // Starts from the defaults of Teacher, so a field copied neither by copyShared nor by the
    // lines below would be lost when an edited record is stored.
    Teacher teacher;
    employeefields::copyShared(record, teacher);
    teacher.department = record.department;
    teacher.designation = record.designation;
    teacher.assignedSubjectIds = record.assignedSubjectIds;
    teacher.assignedClassIds = record.assignedClassIds;
    return teacher;
}

const PersonnelRegister& teacherRegister() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Being local to the function, it also does not depend on the start-up order of the
    // providers, which are globals of another source file. The member pointers name virtual
    // methods, so calls reach whichever repository the provider gives.
    static const PersonnelRegister table{
        .hub = QStringLiteral("/dashboard/teachers"),
        .manage = AppPermission::teacherManage,
        .texts = {.activeTile = QStringLiteral("Active Teachers"),
                  .addTile = QStringLiteral("Add Teacher"),
                  .archivedTile = QStringLiteral("Archived Teachers"),
                  .emptyList = QStringLiteral("No teachers found."),
                  .emptyArchived = QStringLiteral("No archived teachers."),
                  .nouns = {QStringLiteral("teacher"), QStringLiteral("teachers")},
                  .saveLabel = QStringLiteral("Save Teacher"),
                  .loadError = QStringLiteral("Error loading teacher")},
        .profession = PersonnelProfession::departmentAndDesignation,
        .roles = {},
        .documentsOnDetails = false,
        .data = bindPersonnelRegister(
            PersonnelProviders<Teacher, decltype(teacherRepositoryProvider), decltype(teacherQueryParamsProvider),
                               decltype(teacherListProvider), decltype(selectedTeachersProvider)>{
                .repository = teacherRepositoryProvider,
                .query = teacherQueryParamsProvider,
                .list = teacherListProvider,
                .selection = selectedTeachersProvider,
                .toPersonnel = &teacherToPersonnel,
                .fromPersonnel = &personnelToTeacher,
                .missing = QStringLiteral("No teacher register")},
            PersonnelRepositoryCalls<Teacher, TeacherRepository>{
                .records = {.byId = &TeacherRepository::getTeacherById,
                            .create = &TeacherRepository::createTeacher,
                            .update = &TeacherRepository::updateTeacher},
                .restore = &TeacherRepository::restoreTeacher})};
    return table;
}

} // namespace morvik
