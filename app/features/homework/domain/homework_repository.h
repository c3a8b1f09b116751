#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/homework/domain/homework.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// Which homework of a school a list holds; an empty text counts as not given.
struct HomeworkQuery {
    QString schoolId{};
    std::optional<QString> classId{};
    std::optional<QString> sectionId{};
    std::optional<QString> subject{};

    bool operator==(const HomeworkQuery&) const = default;
};

// Which submissions of a school a list holds; an empty text counts as not given.
struct SubmissionQuery {
    QString schoolId{};
    std::optional<QString> studentId{};
    std::optional<QString> homeworkId{};

    bool operator==(const SubmissionQuery&) const = default;
};

// The one interface to homework, its submissions and their files. Every failure is a GenericFailure
// naming the operation ("Failed to get homeworks: " and the cause).
class HomeworkRepository {
public:
    virtual ~HomeworkRepository() = default;

    // Newest `createdAt` first.
    virtual FailureOr<std::vector<Homework>> getHomeworks(const HomeworkQuery& query) = 0;
    // The stored record, carrying its id.
    virtual FailureOr<Homework> createHomework(const Homework& homework) = 0;
    virtual FailureOr<Homework> updateHomework(const Homework& homework) = 0;
    virtual FailureOr<void> deleteHomework(const QString& id) = 0;
    virtual FailureOr<std::vector<HomeworkSubmission>> getSubmissions(const SubmissionQuery& query) = 0;
    // A student's marking (status "pending" or "completed") writes the student's side of the
    // submission, a teacher's grading (status "graded") the teacher's side; the other side stays.
    virtual FailureOr<void> markSubmission(const HomeworkSubmission& submission) = 0;
    // Uploads the local file to the storage path; the file's download address.
    virtual FailureOr<QString> uploadFile(const QString& storagePath, const QString& localFile) = 0;
};

// Given and not empty.
inline bool isGiven(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

} // namespace morvik
