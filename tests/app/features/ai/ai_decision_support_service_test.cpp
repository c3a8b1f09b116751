/*
 * Checks how the decision support service puts its snapshot together, with no widgets or routes
 * involved. The service is given a bundle loader from a double, a loader of counts and the real
 * prediction service; one load then turns their answers into advisory items, summaries and
 * predictions, or into a failure. The tests wait on the event loop for the snapshot and compare it
 * with what went in. Together they show which parts rest on the executive figures and which on the
 * counts.
 */
#include "app/features/ai/data/ai_decision_support_service.h"

#include "app/features/dashboard/data/executive_analytics_service.h"

#include "morvik/platform/clock.h"
#include "support/event_loop.h"
#include "support/executive_bundle_fixture.h"

#include <QtCore/QFutureWatcher>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Stands in for the executive analytics: answers every load with one result and records what it was asked.
struct DecisionBundleDouble {
    // Read at each request, so a test may replace it after the double is built.
    FailureOr<ExecutiveAnalyticsBundle> answer = testing::schoolWithoutDataBundle();
    std::vector<std::pair<QString, QString>> asked;

    // The returned function keeps a pointer to this double, which must therefore outlive the
    // service; the tests declare it first.
    ExecutiveBundleLoader loader() {
        return [this](const QString& period, const QString& schoolId) {
            asked.emplace_back(period, schoolId);
            return QtFuture::makeReadyFuture(answer);
        };
    }
};

// An object with no keys means that nothing was counted, which differs from a count of zero: the
// predictions then show their no-data text.
QFuture<Json> decisionNoCounts(const QString&) {
    return QtFuture::makeReadyFuture(Json::object());
}

// Runs the event loop until the load is finished and hands back its result, be it a snapshot or a
// failure. EXPECT is used because a fatal gtest assertion cannot stand in a function that returns
// a value.
FailureOr<AiDecisionSupportSnapshot> decisionLoaded(const AiDecisionSupportService& service, const QString& school) {
    QFuture<FailureOr<AiDecisionSupportSnapshot>> future = service.load(school);
    EXPECT_TRUE(testing::processEventsUntil([&future] { return future.isFinished(); }));
    return future.result();
}

TEST(AiDecisionSupportService, ASchoolWithoutDataGetsItsItemsAndNoInventedPrediction) {
    DecisionBundleDouble analytics;
    const AiDecisionSupportService service(analytics.loader(), decisionNoCounts,
                                           std::make_shared<AiAnalyticsService>());
    const FailureOr<AiDecisionSupportSnapshot> snapshot = decisionLoaded(service, "school-a");
    ASSERT_TRUE(snapshot);
    // Comparing the whole list proves that there was exactly one request, for the monthly period
    // and this school.
    EXPECT_EQ(analytics.asked, (std::vector<std::pair<QString, QString>>{{"monthly", "school-a"}}));
    EXPECT_EQ(snapshot->bundle, testing::schoolWithoutDataBundle());
    // The total is the sum of the three kinds that follow, 8 + 6 + 5, so no item falls outside
    // them.
    EXPECT_EQ(snapshot->items.size(), 19u);
    EXPECT_EQ(snapshot->insights().size(), 8u);
    EXPECT_EQ(snapshot->recommendations().size(), 6u);
    EXPECT_EQ(snapshot->risks().size(), 5u);
    EXPECT_EQ(snapshot->risks().front().title, "Attendance risk (advisory)");
    EXPECT_EQ(snapshot->summaries.size(), 6u);
    EXPECT_EQ(snapshot->disclaimer, "These outputs are **recommendations only**. ERP modules remain the source of "
                                    "truth. Verify data and obtain approvals before acting.");
    ASSERT_EQ(snapshot->predictions.size(), 6u);
    for (const AiPrediction& prediction : snapshot->predictions) {
        EXPECT_EQ(prediction.summary, AiAnalyticsService::noDataSummary()) << prediction.title.toStdString();
        EXPECT_EQ(prediction.confidence, 0.0);
    }
}

TEST(AiDecisionSupportService, ThePredictionsStandOnTheSchoolsCountsAndShowAnUnreadOne) {
    DecisionBundleDouble analytics;
    analytics.answer = testing::schoolWithFiguresBundle();
    // Captured by reference in the loader, so it is declared before the service and outlives it.
    std::vector<QString> counted;
    const AiDecisionSupportService service(
        analytics.loader(),
        [&counted](const QString& school) {
            counted.push_back(school);
            // An entry holds either a count with the total it was taken from, or an error. One
            // unread count must not spoil the others.
            return QtFuture::makeReadyFuture(
                Json{{"feePendingCount", {{"count", 150}, {"of", 600}}},
                     {"openLeads", {{"error", "permission-denied: Missing or insufficient permissions."}}}});
        },
        std::make_shared<AiAnalyticsService>());
    const FailureOr<AiDecisionSupportSnapshot> snapshot = decisionLoaded(service, "school-a");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(counted, std::vector<QString>{"school-a"});
    // The predictions are found by position: fees at 0, inventory at 4 and open leads at 5.
    EXPECT_EQ(snapshot->predictions[0].summary, "150 fee ledgers have a pending amount.");
    EXPECT_EQ(snapshot->predictions[0].signals.front(), "Counted over all 600 fee ledgers of the school");
    EXPECT_EQ(snapshot->predictions[5].summary,
              "The count could not be read: permission-denied: Missing or insufficient permissions.");
    EXPECT_EQ(snapshot->predictions[4].summary, AiAnalyticsService::noDataSummary())
        << "the figures' low-stock count is no prediction's";
}

TEST(AiDecisionSupportService, AFailedLoadPassesItsFailureOn) {
    DecisionBundleDouble analytics;
    analytics.answer = ServerFailure(QStringLiteral("unavailable: the cloud is offline"));
    const AiDecisionSupportService service(analytics.loader(), decisionNoCounts,
                                           std::make_shared<AiAnalyticsService>());
    const FailureOr<AiDecisionSupportSnapshot> snapshot = decisionLoaded(service, "school-a");
    ASSERT_FALSE(snapshot);
    // The loader's message arrives unchanged, with nothing put before it, so the screen can show
    // the cause.
    EXPECT_EQ(snapshot.failure().message, "unavailable: the cloud is offline");
}

} // namespace
} // namespace morvik
