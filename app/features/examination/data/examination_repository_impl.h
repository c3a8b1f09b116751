#pragma once

#include "app/features/examination/domain/examination_repository.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

#include <memory>

namespace morvik {

// Examinations, schedules and marks in the collections `examinations`, `exam_schedules` and
// `student_marks` of the document database. Every filter runs in the query; no order or limit is set.
// Every failure is an UnknownFailure with the operation's prefix ("Failed to fetch examinations: ")
// and the error's text; one unreadable document fails the whole read. `clock` gives the time of an
// update.
class ExaminationRepositoryImpl final : public ExaminationRepository {
public:
    ExaminationRepositoryImpl(DocumentDatabase database, std::shared_ptr<const Clock> clock);

    FailureOr<std::vector<Examination>> getExaminations(const QString& schoolId,
                                                        const std::optional<QString>& classId = std::nullopt,
                                                        const std::optional<QString>& term = std::nullopt) override;
    FailureOr<Examination> createExamination(const Examination& examination) override;
    FailureOr<Examination> updateExamination(const Examination& examination) override;
    FailureOr<void> deleteExamination(const QString& examinationId) override;
    FailureOr<std::vector<ExamSchedule>> getExamSchedules(const QString& schoolId,
                                                          const QString& examinationId) override;
    FailureOr<std::vector<StudentMark>> getStudentMarks(const QString& schoolId, const QString& examinationId,
                                                        const std::optional<QString>& subject = std::nullopt) override;
    // One count query of at most one mark.
    FailureOr<bool> hasMarks(const QString& schoolId, const QString& examinationId) override;
    FailureOr<std::vector<StudentMark>> getMarksForStudent(const QString& schoolId, const QString& studentId) override;
    // One batch: every mark or none. A mark with an id is merged into its document; one without is
    // stored, merged the same way, under the id of its examination, student and subject.
    FailureOr<void> saveMarks(const std::vector<StudentMark>& marks) override;

private:
    DocumentDatabase database_;
    std::shared_ptr<const Clock> clock_;
};

} // namespace morvik
