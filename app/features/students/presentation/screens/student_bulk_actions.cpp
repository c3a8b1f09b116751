/*
 * Carries out changes to the student register on behalf of screens. Each change is wrapped by
 * studentRegisterChange, which finds the repository only when the change runs, and then goes to a
 * shared runner together with hooks for what follows it. Bulk changes use hooks that clear the
 * selection and invalidate the list; changes to one student leave the selection alone and call the
 * screen's own `done` instead. The container is captured by reference throughout and must outlive
 * these callbacks.
 */
#include "app/features/students/presentation/screens/student_bulk_actions.h"

#include "app/core/offline/save_outcome_messages.h"
#include "app/core/presentation/widgets/register_change.h"
#include "app/core/utils/record_labels.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/core/session/session_providers.h"

namespace morvik {

namespace {

RegisterListHooks studentListHooks(ProviderContainer& container) {
    return {.clearSelection = [&container] { container.notifier(selectedStudentsProvider).clear(); },
            .reload = [&container] { container.invalidate(studentListProvider); },
            .notice = [&container] { return savedOnDeskNotice(container); }};
}

// `change` on the register as it is when it runs.
std::function<FailureOr<void>()> studentRegisterChange(ProviderContainer& container,
                                                       std::function<FailureOr<void>(StudentRepository&)> change) {
    // `change` is moved into the closure because it may run after this function has returned, for
    // example once a question is answered.
    return [&container, change = std::move(change)]() -> FailureOr<void> {
        // The shared pointer keeps the repository alive for the length of the call, even if the
        // provider replaces it meanwhile.
        const std::shared_ptr<StudentRepository> repository = container.read(studentRepositoryProvider);
        // Having no repository is reported as an ordinary failure, so callers need no check of
        // their own.
        if (!repository) return ServerFailure(QStringLiteral("No student register"));
        return change(*repository);
    };
}

// The list read again, then `done`.
std::function<void()> afterOneStudentChange(ProviderContainer& container, std::function<void()> done) {
    return [&container, done = std::move(done)] {
        // Invalidated before `done` runs, so whatever `done` reads from the list is not the state
        // before the change.
        container.invalidate(studentListProvider);
        // `done` defaults to an empty function, and calling that would throw.
        if (done) done();
    };
}

// The chosen students as the loaded list names them; one no longer in it is named as gone.
QStringList chosenStudentLabels(ProviderContainer& container, const QStringList& ids) {
    RecordLabels shown;
    // Kept in a local because valueOrNull() gives a pointer to the students, which are read in the
    // loop below.
    const auto loaded = container.read(studentListProvider);
    // Without a loaded list `shown` stays empty, and the ids go through the same fallback as
    // students no longer listed.
    if (const std::vector<Student>* students = loaded.valueOrNull())
        for (const Student& student : *students)
            shown.insert(student.id, student.label());
    QStringList labels;
    for (const QString& id : ids)
        labels << recordLabelOf(shown, id, QStringLiteral("Student"));
    return labels;
}

} // namespace

bool mayManageStudents(ProviderContainer& container) {
    // With nobody signed in the answer is no.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return user && user->hasPermission(AppPermission::studentManage);
}

void runStudentChange(QWidget& screen, ProviderContainer& container,
                      const std::function<FailureOr<void>(StudentRepository&)>& change) {
    runRegisterChange(screen, studentRegisterChange(container, change), studentListHooks(container));
}

void archiveStudentFrom(QWidget& screen, ProviderContainer& container, const QString& id, const QString& name,
                        std::function<void()> done) {
    // There is no clearSelection hook here, which is what keeps the user's selection. The id is
    // captured by value, as the caller's string may be gone when the change runs.
    runRegisterBulkAction(
        screen, {.title = QStringLiteral("Archive Student"), .message = QStringLiteral("Archive ") + name + u'?'},
        studentRegisterChange(container, [id](StudentRepository& repository) { return repository.archiveStudent(id); }),
        {.reload = afterOneStudentChange(container, std::move(done)),
         .notice = [&container] { return savedOnDeskNotice(container); }});
}

void restoreStudentFrom(QWidget& screen, ProviderContainer& container, const QString& id, const QString& name,
                        std::function<void()> done) {
    runRegisterBulkAction(
        screen, {.title = QStringLiteral("Restore Student"), .message = QStringLiteral("Restore ") + name + u'?'},
        studentRegisterChange(container, [id](StudentRepository& repository) { return repository.restoreStudent(id); }),
        {.reload = afterOneStudentChange(container, std::move(done)),
         .notice = [&container] { return savedOnDeskNotice(container); }});
}

void runStudentBulkAction(QWidget& screen, ProviderContainer& container, const StudentBulkQuestion& question,
                          FailureOr<void> (StudentRepository::*operation)(const QStringList&)) {
    // The ids are read once and used for both the question and the operation, so a selection that
    // changes while the question is open cannot alter which students are affected.
    const QStringList ids = container.read(selectedStudentsProvider);
    const QString message = recordsQuestion(question.verb, chosenStudentLabels(container, ids),
                                            QStringLiteral("student"), QStringLiteral("students"), question.qualifier);
    runRegisterBulkAction(
        screen, {.title = question.title, .message = message, .destructive = question.destructive},
        studentRegisterChange(container,
                              [ids, operation](StudentRepository& repository) { return (repository.*operation)(ids); }),
        studentListHooks(container));
}

} // namespace morvik
