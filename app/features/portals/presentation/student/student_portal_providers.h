#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/provider_container.h"
#include "app/core/utils/record_labels.h"
#include "app/features/examination/domain/examination.h"
#include "app/features/examination/domain/report_card.h"
#include "app/features/timetable_calendar/domain/timetable_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The signed-in student's class timetable: first the student record whose id is the uid (its failure,
// "Student not found" for none, is this one's), then the periods of the record's class and section,
// following the record when it changes. Empty while nobody is signed in.
extern const Provider<AsyncValue<std::vector<TimetablePeriod>>> studentPortalTimetableProvider;

// The titles of the signed-in student's homework (that of the student's class and section) by id, for the
// submissions that name their homework; empty while nobody is signed in.
extern const Provider<AsyncValue<RecordLabels>> studentPortalHomeworkTitlesProvider;

// One examination of the student's results: its name, the student's marks in it and the card the student
// may see of it (a published one), if any.
struct StudentPortalResult {
    QString examName;
    std::vector<StudentMark> marks;
    std::optional<ReportCard> card;

    bool operator==(const StudentPortalResult&) const = default;
};

// The signed-in student's results by examination, in the order their marks come, the examinations with a
// card and no marks after them: the marks, the school's examinations (for the names; an examination not
// found is named by its card's term, else "Exam") and the student's cards, loading while any read is and
// failing with the first read that fails. Empty while nobody is signed in.
extern const Provider<AsyncValue<std::vector<StudentPortalResult>>> studentPortalResultsProvider;

} // namespace morvik
