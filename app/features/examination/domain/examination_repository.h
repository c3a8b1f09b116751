#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/examination/domain/examination.h"

#include <optional>
#include <vector>

namespace morvik {

// The marks of an examination as one read found them.
struct ExamMarksRead {
    std::vector<StudentMark> marks;
    // False when only this desk's copy could be read: marks entered on other desks may be missing.
    bool complete = true;
};

// The one interface to examinations, their schedules and the students' marks. The school id is used
// as the caller passes it; an optional filter that is none or empty text filters nothing.
class ExaminationRepository {
public:
    virtual ~ExaminationRepository() = default;

    virtual FailureOr<std::vector<Examination>> getExaminations(const QString& schoolId,
                                                                const std::optional<QString>& classId = std::nullopt,
                                                                const std::optional<QString>& term = std::nullopt) = 0;
    // The stored examination, under the id the store chose (the given id is not used).
    virtual FailureOr<Examination> createExamination(const Examination& examination) = 0;
    // The stored examination: the one given, changed now; its id names the examination to change.
    virtual FailureOr<Examination> updateExamination(const Examination& examination) = 0;
    // Removes the examination alone: its marks, schedules and report cards stay.
    virtual FailureOr<void> deleteExamination(const QString& examinationId) = 0;
    virtual FailureOr<std::vector<ExamSchedule>> getExamSchedules(const QString& schoolId,
                                                                  const QString& examinationId) = 0;
    virtual FailureOr<std::vector<StudentMark>>
    getStudentMarks(const QString& schoolId, const QString& examinationId,
                    const std::optional<QString>& subject = std::nullopt) = 0;
    // Every mark of the examination the store holds, for a caller that must not work from a partial copy.
    virtual FailureOr<ExamMarksRead> readExamMarks(const QString& schoolId, const QString& examinationId,
                                                   const std::optional<QString>& subject = std::nullopt) {
        auto marks = getStudentMarks(schoolId, examinationId, subject);
        if (!marks) return marks.failure();
        return ExamMarksRead{std::move(*marks), true};
    }
    // Whether any mark of the examination is stored, without reading them all.
    virtual FailureOr<bool> hasMarks(const QString& schoolId, const QString& examinationId) {
        auto marks = getStudentMarks(schoolId, examinationId);
        if (!marks) return marks.failure();
        return !marks->empty();
    }
    virtual FailureOr<std::vector<StudentMark>> getMarksForStudent(const QString& schoolId,
                                                                   const QString& studentId) = 0;
    // Every mark or none. A mark without an id is stored under the id of its examination, student and
    // subject, so saving the same new marks again replaces them.
    virtual FailureOr<void> saveMarks(const std::vector<StudentMark>& marks) = 0;
};

} // namespace morvik
