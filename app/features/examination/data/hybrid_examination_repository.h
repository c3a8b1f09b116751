#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/features/examination/domain/examination_repository.h"

#include <memory>

namespace morvik {

// Examinations and marks that work without a connection, kept as the "exam" and "mark" rows of the
// local table `result`. Every write is a dirty row and a queue item ("examination" or "student_mark")
// that the synchroniser uploads; online one sync of the school follows. Reads answer from the local
// rows (the newest 2,000 examinations, 10,000 marks of the school) and online refresh them from the cloud
// in the background; with nothing local they wait for the cloud. A cloud copy never replaces a row whose
// change has not reached the cloud, and deleting an examination cancels its unsent creation and changes,
// so it cannot come back. Schedules come from the cloud alone (none offline or on a cloud failure).
class HybridExaminationRepository final : public ExaminationRepository {
public:
    HybridExaminationRepository(std::shared_ptr<ExaminationRepository> cloud, OfflineRegisterStore::Services services);

    FailureOr<std::vector<Examination>> getExaminations(const QString& schoolId,
                                                        const std::optional<QString>& classId = std::nullopt,
                                                        const std::optional<QString>& term = std::nullopt) override;
    // Stored under its own id, or a new one when it has none; created now.
    FailureOr<Examination> createExamination(const Examination& examination) override;
    FailureOr<Examination> updateExamination(const Examination& examination) override;
    FailureOr<void> deleteExamination(const QString& examinationId) override;
    FailureOr<std::vector<ExamSchedule>> getExamSchedules(const QString& schoolId,
                                                          const QString& examinationId) override;
    FailureOr<std::vector<StudentMark>> getStudentMarks(const QString& schoolId, const QString& examinationId,
                                                        const std::optional<QString>& subject = std::nullopt) override;
    // Online the cloud's marks of the examination with this desk's unsent changes laid over them (a cloud
    // failure is the failure); offline this desk's copy, marked incomplete.
    FailureOr<ExamMarksRead> readExamMarks(const QString& schoolId, const QString& examinationId,
                                           const std::optional<QString>& subject = std::nullopt) override;
    // A local mark answers; else online the cloud does.
    FailureOr<bool> hasMarks(const QString& schoolId, const QString& examinationId) override;
    FailureOr<std::vector<StudentMark>> getMarksForStudent(const QString& schoolId, const QString& studentId) override;
    // One row and one queue item per mark, in order; the school's cached marks (of the first mark's
    // school) go.
    FailureOr<void> saveMarks(const std::vector<StudentMark>& marks) override;

private:
    FailureOr<std::vector<Examination>> localExams(const QString& schoolId, const std::optional<QString>& classId,
                                                   const std::optional<QString>& term) const;
    FailureOr<std::vector<StudentMark>> localMarks(const QString& schoolId, const std::optional<QString>& examId,
                                                   const std::optional<QString>& studentId,
                                                   const std::optional<QString>& subject) const;
    // Keep cloud records as clean rows; the records with local changes in their place.
    FailureOr<std::vector<Examination>> cacheExams(const std::vector<Examination>& examinations);
    FailureOr<std::vector<StudentMark>> cacheMarks(const QString& schoolId, const std::vector<StudentMark>& marks);
    FailureOr<Examination> putExam(const Examination& examination, SyncQueueOperation operation);

    std::shared_ptr<ExaminationRepository> cloud_;
    OfflineFirstRegister<Examination> examinations_;
    OfflineFirstRegister<StudentMark> studentMarks_;
    OfflineRegisterStore& exams_;
    OfflineRegisterStore& marks_;
};

} // namespace morvik
