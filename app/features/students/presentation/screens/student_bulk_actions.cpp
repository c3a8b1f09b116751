#include "app/features/students/presentation/screens/student_bulk_actions.h"

#include "app/core/presentation/snack_bar.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

bool mayManageStudents(ProviderContainer& container) {
    const std::optional<AppUser> user = container.read(authProvider).user();
    return user && user->hasPermission(AppPermission::studentManage);
}

void runStudentChange(QWidget& screen, ProviderContainer& container,
                      const std::function<FailureOr<void>(StudentRepository&)>& change) {
    const std::shared_ptr<StudentRepository> repository = container.read(studentRepositoryProvider);
    const FailureOr<void> outcome =
        repository ? change(*repository) : FailureOr<void>(ServerFailure(QStringLiteral("No student register")));
    if (!outcome) showSnackBar(screen, outcome.failure().message);
    container.notifier(selectedStudentsProvider).clear();
    container.invalidate(studentListProvider);
}

void runStudentBulkAction(QWidget& screen, ProviderContainer& container, const StudentConfirmOptions& question,
                          FailureOr<void> (StudentRepository::*operation)(const QStringList&)) {
    const QStringList ids = container.read(selectedStudentsProvider);
    StudentConfirmDialog::ask(screen, question, [&screen, &container, ids, operation](bool confirmed) {
        if (!confirmed) return;
        runStudentChange(screen, container,
                         [&ids, operation](StudentRepository& repository) { return (repository.*operation)(ids); });
    });
}

} // namespace morvik
