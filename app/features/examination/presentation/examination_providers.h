#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/notifier.h"
#include "app/core/state/provider_container.h"
#include "app/features/examination/domain/examination_repository.h"

#include <QtCore/QHashFunctions>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The examination repository: the offline-first one over the document-database one when the offline
// stack was ready as it was built, else the document-database one alone (until the provider builds
// again). Null without a document database.
extern const Provider<std::shared_ptr<ExaminationRepository>> examinationRepositoryProvider;

// The argument of an examination list: both optional, an empty text filters nothing.
struct ExaminationListArgs {
    std::optional<QString> classId = std::nullopt;
    std::optional<QString> term = std::nullopt;

    bool operator==(const ExaminationListArgs&) const = default;
};

// The argument of the marks of one examination, of one subject when it is given and not empty.
struct ExamMarksArgs {
    QString examId;
    std::optional<QString> subject = std::nullopt;

    bool operator==(const ExamMarksArgs&) const = default;
};

// The lists below are built for the signed-in user and the school in effect (else the user's own school,
// else empty text, which reads only records stored without a school): empty, with nothing read, while
// nobody is signed in; built again when the sign-in, the school in effect or the repository changes. A
// failure of the repository is the list's error. A student reads only their own marks, a parent only
// those of the children linked to their parent record.

// The examinations of the school; the writes need `examManage` and change only this member's list.
class ExaminationList final : public Notifier<AsyncValue<std::vector<Examination>>> {
public:
    explicit ExaminationList(ExaminationListArgs args) : args_(std::move(args)) {}

    // The stored examination, appended to the list when it holds one.
    FailureOr<Examination> createExamination(const Examination& examination);
    // The stored examination, in place of those of its id.
    FailureOr<Examination> updateExamination(const Examination& examination);
    // The examinations of the id leave the list.
    FailureOr<void> deleteExamination(const QString& examinationId);

protected:
    AsyncValue<std::vector<Examination>> build(Ref& ref) override;

private:
    FailureOr<std::shared_ptr<ExaminationRepository>> writer();
    void patch(const std::function<void(std::vector<Examination>&)>& change);

    ExaminationListArgs args_;
};
extern const ProviderFamily<NotifierKind<ExaminationList>, ExaminationListArgs> examinationListProvider;

// The marks of one examination; saving needs `marksEnter` or `examManage` and builds the list again.
// Marks of a locked subject (see `marksLockId`) are refused "Marks are locked for this subject": online
// the lock document decides, offline the lock state last read online, and none known lets them through.
class ExamMarks final : public Notifier<AsyncValue<std::vector<StudentMark>>> {
public:
    explicit ExamMarks(ExamMarksArgs args) : args_(std::move(args)) {}

    FailureOr<void> saveMarks(const std::vector<StudentMark>& marks);

protected:
    AsyncValue<std::vector<StudentMark>> build(Ref& ref) override;

private:
    ExamMarksArgs args_;
};
extern const ProviderFamily<NotifierKind<ExamMarks>, ExamMarksArgs> examMarksProvider;

// The timetable of one examination (from the cloud alone).
class ExamScheduleList final : public Notifier<AsyncValue<std::vector<ExamSchedule>>> {
public:
    explicit ExamScheduleList(QString examId) : examId_(std::move(examId)) {}

protected:
    AsyncValue<std::vector<ExamSchedule>> build(Ref& ref) override;

private:
    QString examId_;
};
extern const ProviderFamily<NotifierKind<ExamScheduleList>, QString> examScheduleListProvider;

// Every mark of one student.
class StudentMarks final : public Notifier<AsyncValue<std::vector<StudentMark>>> {
public:
    explicit StudentMarks(QString studentId) : studentId_(std::move(studentId)) {}

protected:
    AsyncValue<std::vector<StudentMark>> build(Ref& ref) override;

private:
    QString studentId_;
};
extern const ProviderFamily<NotifierKind<StudentMarks>, QString> studentMarksProvider;

} // namespace morvik

template <> struct std::hash<morvik::ExaminationListArgs> {
    std::size_t operator()(const morvik::ExaminationListArgs& args) const noexcept {
        return qHashMulti(0, args.classId.value_or(QStringLiteral("\x01")), args.term.value_or(QStringLiteral("\x01")));
    }
};

template <> struct std::hash<morvik::ExamMarksArgs> {
    std::size_t operator()(const morvik::ExamMarksArgs& args) const noexcept {
        return qHashMulti(0, args.examId, args.subject.value_or(QStringLiteral("\x01")));
    }
};
