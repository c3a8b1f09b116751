#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace morvik {

// What a natural-language question asks for, in the order of the classifying rules' results.
enum class NlSearchIntent {
    attendanceToday,
    attendanceLow,
    feesPending,
    feeCollectionSummary,
    transportUtilizationSummary,
    academicSummary,
    homeworkToday,
    timetableToday,
    teacherWorkload,
    transportRoutes,
    teachersAbsent,
    libraryOverdue,
    inventoryStock,
    students,
    unknown,
};

// The ERP filter keys of a question, in their order: every value is text except "threshold", a whole number.
using NlSearchFilters = std::vector<std::pair<QString, QVariant>>;
// One preview row: its entries in order, the first value being the row's title.
using NlSearchRow = std::vector<std::pair<QString, QString>>;

// Where a question leads: the module's view, its filters and a few sample rows of the answer's shape.
struct NlSearchResult {
    NlSearchIntent intent = NlSearchIntent::unknown;
    QString message;
    NlSearchFilters filters;
    QString route;
    double confidence = 0.0;
    std::vector<NlSearchRow> rows;

    bool operator==(const NlSearchResult&) const = default;
};

// The label shown for an intent ("Pending fees").
QString nlSearchIntentLabel(NlSearchIntent intent);
// The filters as one line, values unquoted: "{module: fees, status: pending}"; "{}" for none.
QString nlSearchFiltersText(const NlSearchFilters& filters);

// Maps a question to an ERP view by ordered keyword rules. It calls no language model and reads no
// data: the preview rows are fixed samples that only show the shape of the answer.
class NlSearchService {
public:
    static constexpr int defaultThreshold = 75;
    static constexpr double recognisedConfidence = 0.88;
    static constexpr double unknownConfidence = 0.35;

    NlSearchResult parse(const QString& query) const;

    // The route of an intent's module, as the result carries it.
    static QString routeHint(NlSearchIntent intent);

private:
    static NlSearchIntent detectIntent(const QString& normalised);
    // The first "<1-3 digits>%" of the question, else the first "below <1-3 digits>".
    static std::optional<int> extractPercent(const QString& normalised);
    static std::vector<NlSearchRow> demoRows(NlSearchIntent intent, int threshold);
    static NlSearchFilters filtersFor(NlSearchIntent intent, int threshold, const QString& query);
};

} // namespace morvik
