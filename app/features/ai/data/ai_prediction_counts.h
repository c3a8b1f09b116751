#pragma once

#include "app/core/utils/json.h"
#include "app/features/dashboard/data/school_record_counts.h"

#include "morvik/platform/clock.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

namespace morvik {

// The counts the predictions stand on, made over every record of one school: the fee ledgers with a
// pending amount, the students under the attendance threshold this term, the students below the passing
// marks, the timetable's periods per teacher and day, the inventory items at or below their reorder level
// and the open admission leads, each as {"count": n, "of": records} (with "records" for the marks a count
// of students was made from, "teachers" and "days" for the periods) or {"error": text}.
class AiPredictionCounts {
public:
    AiPredictionCounts(DocumentDatabase documents, const Clock& clock);

    // The counts of the school, read one count query or one page per turn of the application's event loop
    // (the counts equal those made in one pass); none for no school.
    QFuture<Json> load(const QString& schoolId) const;

private:
    SchoolRecordCounts counts_;
    const Clock& clock_;
};

} // namespace morvik
