#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace morvik {

// The overall rating of a review, best first; stored and shown by name.
enum class PerformanceRating { outstanding, exceeds, meets, below, poor };

struct PerformanceRatingX {
    static QString name(PerformanceRating rating);
    // The rating of this name; meets for any other text.
    static PerformanceRating parse(const QString& name);
    static const std::vector<PerformanceRating>& all();
};

// The evaluation of a teacher or staff member (hr_performance_reviews).
struct PerformanceReview {
    QString id;
    QString schoolId;
    QString employeeId;
    // The employee's full name when reviewed.
    QString employeeName;
    // "FY <calendar year of the review>".
    QString period;
    PerformanceRating rating = PerformanceRating::meets;
    // Indicator name to score, in the stored order; only the scores a reviewer gave.
    std::vector<std::pair<QString, double>> kpis;
    // Empty when nobody was signed in.
    QString reviewerId;
    std::optional<QString> comments;
    bool promotionRecommended = false;
    QStringList trainingNeeds;
    QDateTime createdAt;

    // The live lists compare what they deliver.
    bool operator==(const PerformanceReview&) const = default;
};

// The period of a review recorded at `at`: the calendar year, not a financial one ("FY 2027").
QString performanceReviewPeriod(const QDateTime& at);
// The training a review names: none when promotion is recommended, else the pedagogy workshop.
QStringList performanceTrainingNeeds(bool promotionRecommended);
// "punctuality=4.0, quality=3.5" in the stored order.
QString performanceKpisText(const PerformanceReview& review);

} // namespace morvik
