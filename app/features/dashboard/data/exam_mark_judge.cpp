/*
 * Turns stored subject marks into judged ones: examinations are kept by document id, and each mark
 * is matched through its examination id and judged by the shared result engine.
 */
#include "app/features/dashboard/data/exam_mark_judge.h"

#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/domain/examination_result_engine.h"

namespace morvik {

void ExamMarkJudge::addExamination(const DocumentSnapshot& examination) {
    const FailureOr<Examination> read = examinationFromDocument(examination);
    if (read) examinations_.insert(examination.id(), *read);
}

std::optional<JudgedStudentMark> ExamMarkJudge::judge(const DocumentSnapshot& mark) const {
    const FailureOr<StudentMark> read = studentMarkFromDocument(mark);
    if (!read) return std::nullopt;
    const auto examination = examinations_.constFind(read->examId);
    if (examination == examinations_.constEnd()) return std::nullopt;
    const ExaminationResultEngine& engine = examinationResultEngine();
    const qint64 max = examination->maxMarks;
    // A maximum of zero or less gives 0 percent instead of a division by zero; 45 of 60 marks give
    // 75.
    const double percent = max > 0 ? engine.obtainedMarks(*read) / double(max) * 100.0 : 0.0;
    return JudgedStudentMark{read->studentId, {percent, engine.subjectPassed(*examination, *read)}};
}

} // namespace morvik
