/*
 * Turns review values into the text that is stored and shown, and reads rating names back. name()
 * and parse() search one table in opposite directions, so a rating written by the first is
 * recovered by the second as long as it has a row there.
 */
#include "app/features/hr/domain/performance_review.h"

#include "app/core/utils/number_text.h"

namespace morvik {

namespace {

struct PerformanceRatingRow {
    PerformanceRating rating;
    const char* name;
};

// A rating added to the enum needs a row here and an entry in all(). Without the row, name() gives
// "meets" and the rating is lost on reading back.
constexpr PerformanceRatingRow performanceRatingRows[] = {
    {PerformanceRating::outstanding, "outstanding"},
    {PerformanceRating::exceeds, "exceeds"},
    {PerformanceRating::meets, "meets"},
    {PerformanceRating::below, "below"},
    {PerformanceRating::poor, "poor"},
};

} // namespace

QString PerformanceRatingX::name(PerformanceRating rating) {
    for (const PerformanceRatingRow& row : performanceRatingRows)
        if (row.rating == rating) return QString::fromLatin1(row.name);
    return QStringLiteral("meets");
}

PerformanceRating PerformanceRatingX::parse(const QString& name) {
    // The match is exact and case-sensitive, so "Outstanding" falls through to meets.
    for (const PerformanceRatingRow& row : performanceRatingRows)
        if (name == QLatin1String(row.name)) return row.rating;
    return PerformanceRating::meets;
}

const std::vector<PerformanceRating>& PerformanceRatingX::all() {
    static const std::vector<PerformanceRating> ratings{PerformanceRating::outstanding, PerformanceRating::exceeds,
                                                        PerformanceRating::meets, PerformanceRating::below,
                                                        PerformanceRating::poor};
    return ratings;
}

QString performanceReviewPeriod(const QDateTime& at) {
    // The year is taken in local time: 31 December 2026, 20:00 UTC gives "FY 2027" at UTC+5:30.
    return QStringLiteral("FY %1").arg(at.toLocalTime().date().year(), 4, 10, QLatin1Char('0'));
}

QStringList performanceTrainingNeeds(bool promotionRecommended) {
    if (promotionRecommended) return {};
    return {QStringLiteral("Pedagogy workshop")};
}

QString performanceKpisText(const PerformanceReview& review) {
    QStringList parts;
    for (const auto& [name, score] : review.kpis)
        parts << name + QLatin1Char('=') + numberText(score);
    return parts.join(QStringLiteral(", "));
}

} // namespace morvik
