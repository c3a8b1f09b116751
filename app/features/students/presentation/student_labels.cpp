/*
 * Reads the school's students into one map from id to label and looks names up in it. The two
 * look-ups differ in input: one takes a finished map, the other a read that may be pending or
 * failed.
 */
#include "app/features/students/presentation/student_labels.h"

#include "app/core/session/session_providers.h"
#include "app/features/students/domain/every_student.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

const FutureProvider<RecordLabels> studentLabelsProvider = FutureProvider<RecordLabels>::autoDispose(
    [](Ref& ref) -> FailureOr<RecordLabels> {
        const std::shared_ptr<StudentRepository> repository = ref.watch(studentRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        RecordLabels labels;
        // One read for each value of the archived flag, both into the same map. A failure in
        // either ends the whole read, so a partial map is not returned.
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

QString studentLabelOf(const RecordLabels& labels, const QString& id) {
    return recordLabelOf(labels, id, QStringLiteral("Student"));
}

QString studentLabelOf(const AsyncValue<RecordLabels>& labels, const QString& id) {
    // The error flag goes along because missing labels alone could mean either still loading or
    // failed.
    return recordLabelOnceRead(labels.valueOrNull(), labels.hasError(), id, QStringLiteral("Student"));
}

QString studentNamesFailureText(const Failure& failure) {
    return QStringLiteral("Student names could not be read: ") + failure.message;
}

} // namespace morvik
