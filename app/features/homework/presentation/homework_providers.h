#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/homework/domain/homework_repository.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The homework repository: the offline-first one over the cloud one when the offline stack was ready
// as it was built, else the cloud one alone (until the provider builds again). Null without a document
// database.
extern const Provider<std::shared_ptr<HomeworkRepository>> homeworkRepositoryProvider;

// Which homework list an entry of `homeworkListProvider` holds; absent members are not given.
struct HomeworkListKey {
    std::optional<QString> classId{};
    std::optional<QString> sectionId{};
    std::optional<QString> subject{};

    bool operator==(const HomeworkListKey&) const = default;
    bool operator<(const HomeworkListKey& other) const;
};

// The homework of the school in effect for the key's class, section and subject (a student's own class
// and section whatever the key says, the key's when the student's record cannot be read); empty with
// nobody signed in. The write operations change only this entry's list, and only when it holds one.
class HomeworkListNotifier final : public Notifier<AsyncValue<std::vector<Homework>>> {
public:
    explicit HomeworkListNotifier(HomeworkListKey key) : key_(std::move(key)) {}

    // Stores the homework and puts it first in the list.
    FailureOr<Homework> addHomework(const Homework& homework);
    // Stores the change and replaces the homework in the list.
    FailureOr<Homework> updateHomework(const Homework& homework);
    FailureOr<void> deleteHomework(const QString& id);

    // "homeworkListProvider(<class>, <section>, <subject>)", "null" for an absent member.
    QString debugName() const;

protected:
    AsyncValue<std::vector<Homework>> build(Ref& ref) override;

private:
    HomeworkListKey key_;
};
extern const ProviderFamily<NotifierKind<HomeworkListNotifier>, HomeworkListKey> homeworkListProvider;

// One student's submissions, and the student's marking of a homework.
class StudentSubmissionsNotifier final : public Notifier<AsyncValue<std::vector<HomeworkSubmission>>> {
public:
    explicit StudentSubmissionsNotifier(QString studentId) : studentId_(std::move(studentId)) {}

    // Writes the submission of this entry's student for the homework (one per homework and student,
    // whether or not the list has loaded), then reads the list again. "Not authenticated" with nobody
    // signed in.
    FailureOr<void> markSubmission(const QString& homeworkId, const QString& status,
                                   const QStringList& attachments = {}, const QString& studentRemarks = {});

    // "studentSubmissionsProvider(<student id>)".
    QString debugName() const;

protected:
    AsyncValue<std::vector<HomeworkSubmission>> build(Ref& ref) override;

private:
    QString studentId_;
};
extern const ProviderFamily<NotifierKind<StudentSubmissionsNotifier>, QString> studentSubmissionsProvider;

// One homework's submissions, and the teacher's grading of one of them.
class TeacherSubmissionsNotifier final : public Notifier<AsyncValue<std::vector<HomeworkSubmission>>> {
public:
    explicit TeacherSubmissionsNotifier(QString homeworkId) : homeworkId_(std::move(homeworkId)) {}

    // Grades the listed submission (status "graded", the grade and remarks, marked now; the student's
    // side kept) and replaces it in the list. Nothing while the entry holds no list.
    FailureOr<void> gradeSubmission(const QString& submissionId, const QString& grade, const QString& remarks);

    // "teacherSubmissionsProvider(<homework id>)".
    QString debugName() const;

protected:
    AsyncValue<std::vector<HomeworkSubmission>> build(Ref& ref) override;

private:
    QString homeworkId_;
};
extern const ProviderFamily<NotifierKind<TeacherSubmissionsNotifier>, QString> teacherSubmissionsProvider;

// The signed-in parent's children in link order: none without a parent record, a linked student no
// longer kept left out; a read that fails is the error.
extern const FutureProvider<std::vector<Student>> parentChildrenProvider;

} // namespace morvik
