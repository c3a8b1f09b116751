#pragma once

#include "app/core/session/register_access.h"
#include "app/features/homework/domain/homework_repository.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QStringList>

namespace morvik {

class FileStorage;

// Homework in the collection `homeworks`, submissions in `homework_submissions`, files in the cloud
// file storage. Changing homework and grading need `homeworkManage`; a student marks only their own
// submission and a parent only a linked child's, and a submission the teacher has graded is not
// marked again. Submission lists follow the reader's reach: school-wide for staff, their own for a
// student, their linked children's for a parent.
class HomeworkRepositoryImpl final : public HomeworkRepository {
public:
    // `storage` may be null: uploads then fail.
    HomeworkRepositoryImpl(DocumentDatabase database, FileStorage* storage, RegisterAccessSources access);

    FailureOr<std::vector<Homework>> getHomeworks(const HomeworkQuery& query) override;
    FailureOr<Homework> createHomework(const Homework& homework) override;
    FailureOr<Homework> updateHomework(const Homework& homework) override;
    FailureOr<void> deleteHomework(const QString& id) override;
    FailureOr<std::vector<HomeworkSubmission>> getSubmissions(const SubmissionQuery& query) override;
    FailureOr<void> markSubmission(const HomeworkSubmission& submission) override;
    FailureOr<QString> uploadFile(const QString& storagePath, const QString& localFile) override;

    // The content type an upload records for a file name ("application/pdf" for "a.pdf"); empty for
    // an extension outside pdf, jpg, jpeg, png, doc and docx.
    static QString contentTypeOf(const QString& fileName);

private:
    std::optional<AppUser> currentUser() const;
    // The ids of the signed-in parent's children, in link order.
    FailureOr<QStringList> linkedStudentIds(const AppUser& parent) const;
    // Whether the signed-in user may mark the student's submission.
    FailureOr<void> mayMarkFor(const QString& studentId) const;
    FailureOr<std::vector<HomeworkSubmission>> querySubmissions(const SubmissionQuery& query) const;
    FailureOr<void> writeMarking(const HomeworkSubmission& submission);
    FailureOr<void> writeGrade(const HomeworkSubmission& submission);

    DocumentDatabase database_;
    FileStorage* storage_;
    RegisterAccessSources access_;
};

} // namespace morvik
