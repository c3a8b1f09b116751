#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/examination/domain/examination.h"
#include "app/features/examination/domain/report_card.h"

#include <QtCore/QDate>

#include <optional>
#include <vector>

namespace morvik {

// The examination home's figures for the school; a figure that could not be read is absent.
struct ExaminationFigures {
    // Examinations that start after today.
    std::optional<int> upcomingExams;
    // Report cards published.
    std::optional<int> publishedResults;
    // Examinations that have started and have no stored mark, among the most recently started.
    std::optional<int> pendingMarks;
    // The mean percentage of the report cards of the most recently started examination that has any, in
    // whole percent; absent without one.
    std::optional<int> classAverage;

    bool operator==(const ExaminationFigures&) const = default;
};

// How many of the examinations start after `today`.
int upcomingExaminations(const std::vector<Examination>& examinations, const QDate& today);
// The report cards' mean percentage rounded to a whole percent; none without a card.
std::optional<int> meanPercentage(const std::vector<ReportCard>& cards);

// The figures of the school in effect (else the signed-in user's school) on the clock's day, read for the
// signed-in user with count queries and one class's cards, never the school's history; all absent while
// nobody is signed in.
extern const Provider<ExaminationFigures> examinationFiguresProvider;

} // namespace morvik
