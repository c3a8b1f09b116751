#include "app/features/students/presentation/student_labels.h"

#include "app/core/session/session_providers.h"
#include "app/features/students/domain/every_student.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

const FutureProvider<QHash<QString, QString>> studentLabelsProvider =
    FutureProvider<QHash<QString, QString>>::autoDispose(
        [](Ref& ref) -> FailureOr<QHash<QString, QString>> {
            const std::shared_ptr<StudentRepository> repository = ref.watch(studentRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            QHash<QString, QString> labels;
            for (const bool archived : {false, true}) {
                StudentQueryParams params;
                params.schoolId = ref.watch(effectiveSchoolIdProvider);
                params.archived = archived;
                auto students = everyStudent(*repository, params);
                if (!students) return students.failure();
                for (const Student& student : *students)
                    labels.insert(student.id, student.label());
            }
            return labels;
        },
        "studentLabelsProvider");

QString studentLabelOf(const QHash<QString, QString>& labels, const QString& id) {
    const auto found = labels.constFind(id);
    return found != labels.constEnd() ? *found : QStringLiteral("Student not found (") + id + u')';
}

} // namespace morvik
