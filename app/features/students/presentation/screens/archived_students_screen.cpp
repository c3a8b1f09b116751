/*
 * Supplies the student side of the shared archived records screen: what may be chosen, which
 * repository operations the buttons run, and how a student becomes a row. Rows come from
 * studentListProvider and the choice from selectedStudentsProvider, both shared through the
 * container. The constructor also turns the shared query parameters to archived students, once the
 * event loop runs.
 */
#include "app/features/students/presentation/screens/archived_students_screen.h"

#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/features/students/presentation/screens/student_bulk_actions.h"
#include "app/features/students/presentation/student_providers.h"

#include <QtCore/QTimer>

namespace morvik {

namespace {

// The route admits holders of `studentManage` only; the check keeps the choosing theirs wherever the
// screen is shown.
ArchivedRecordsOptions archivedStudentsOptions(ProviderContainer& container) {
    // The callbacks hold the container by reference, so it must outlive the screen. They read the
    // selection and the permission when called, not when the screen is built.
    return {.emptyText = QStringLiteral("No archived students."),
            .mayChoose = [&container] { return mayManageStudents(container); },
            .chosen = [&container] { return container.read(selectedStudentsProvider); },
            .toggle = [&container](const QString& id) { container.notifier(selectedStudentsProvider).toggle(id); },
            .clear = [&container] { container.notifier(selectedStudentsProvider).clear(); },
            .restoreChosen =
                [&container](QWidget& screen) {
                    runStudentBulkAction(screen, container,
                                         {.title = QStringLiteral("Bulk Restore"), .verb = QStringLiteral("Restore")},
                                         &StudentRepository::bulkRestore);
                },
            .deleteChosen =
                [&container](QWidget& screen) {
                    runStudentBulkAction(screen, container,
                                         {.title = QStringLiteral("Bulk Delete"),
                                          .verb = QStringLiteral("Delete"),
                                          .qualifier = QStringLiteral("permanently"),
                                          .destructive = true},
                                         &StudentRepository::bulkDelete);
                },
            .restore =
                [&container](QWidget& screen, const ArchivedRecord& record) {
                    // The row's title is the student's full name, which the confirmation question
                    // then shows.
                    restoreStudentFrom(screen, container, record.id, record.title);
                }};
}

ArchivedRecord archivedStudentRow(const Student& student) {
    QString subtitle = QStringLiteral("Adm: ") + student.admissionNumber;
    // The TC number is added only for students who have one.
    if (student.tcNumber) subtitle += QStringLiteral(" \u00b7 TC: ") + *student.tcNumber;
    return {student.id, student.fullName(), subtitle};
}

} // namespace

ArchivedStudentsScreen::ArchivedStudentsScreen(ProviderContainer& container, QWidget* parent)
    : ArchivedRecordsScreen(container, archivedStudentsOptions(container), parent) {
    setObjectName(QStringLiteral("archivedStudentsScreen"));
    watchSelection(selectedStudentsProvider);
    bindRecords<Student>(studentListProvider, &archivedStudentRow);
    // Deferred to the event loop, so the shared parameters do not change while the screen is still
    // being constructed. With `this` as context, the call is dropped if the screen is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        StudentQueryParams params = container_.read(studentQueryParamsProvider);
        if (params.archived) return;
        params.archived = true;
        // An offset into the previous list means nothing in this one, so it starts from the
        // beginning.
        params.offset = 0;
        container_.notifier(studentQueryParamsProvider).setParams(params);
    });
}

} // namespace morvik
