/*
 * Gives the shared marking screen its student side: the target type, the texts and the class and
 * section choice go in through the base constructor, and fetch() lists the students of that
 * choice. The repository is asked only once both are chosen; its answer is then sorted and mapped
 * to the people shown.
 */
#include "app/features/attendance/presentation/screens/student_attendance_screen.h"

#include "app/core/session/session_providers.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/students/domain/student_roll_order.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

StudentAttendanceScreen::StudentAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : AttendanceMarkingScreen(container,
                              {.targetType = attendanceStudentTarget,
                               .searchHint = QStringLiteral("Search Student"),
                               .emptyText = QStringLiteral("No students found."),
                               .classAndSection = true},
                              parent) {
    // Has to wait for this constructor: during the base constructor the virtual fetch() would not
    // yet reach this class.
    start();
}

FailureOr<std::vector<AttendancePerson>> StudentAttendanceScreen::fetch() {
    // Nobody is listed before a class and a section are chosen.
    if (!classId() || !sectionId()) return std::vector<AttendancePerson>{};
    const std::shared_ptr<StudentRepository> repository = container().read(studentRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    StudentQueryParams params;
    params.searchQuery = searchText();
    // The school is read at each fetch, so a later fetch follows a change of the school in effect.
    params.schoolId = container().read(effectiveSchoolIdProvider);
    params.classId = classId();
    params.sectionId = sectionId();
    params.archived = false;
    params.offset = 0;
    params.limit = everyPerson;
    params.sortAscending = true;
    auto students = repository->getStudents(params);
    if (!students) return students.failure();
    // Sorts the fetched list in place before it is mapped, because the base screen shows people in
    // the order they are returned.
    sortByRollOrder(*students);
    std::vector<AttendancePerson> people;
    people.reserve(students->size());
    // The order is kept from here on. A student without a roll number is still listed, with "Roll
    // No: N/A" as the second line.
    for (const Student& student : *students)
        people.push_back(
            {.id = student.id,
             .firstName = student.firstName,
             .fullName = student.fullName(),
             .secondLine = QStringLiteral("Roll No: ") + student.rollNumber.value_or(QStringLiteral("N/A"))});
    return people;
}

} // namespace morvik
