#pragma once

#include "app/core/reporting/executive_analytics_engine.h"
#include "app/features/examination/domain/examination.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// A stored subject mark judged against its examination, with the student it belongs to.
struct JudgedStudentMark {
    QString studentId;
    AnalyticsJudgedMark judged;
};

// Judges the school's stored subject marks (`marksObtained`) against the maximum and passing marks of each
// one's examination, by the result rules of the examinations: the examinations are added first, then each
// mark is judged.
class ExamMarkJudge {
public:
    // Keeps an examination document for its marks; one that does not read as an examination is left out.
    void addExamination(const DocumentSnapshot& examination);
    // The mark judged, or none for a document that does not read as a mark or whose examination is unknown.
    std::optional<JudgedStudentMark> judge(const DocumentSnapshot& mark) const;

private:
    QHash<QString, Examination> examinations_;
};

} // namespace morvik
