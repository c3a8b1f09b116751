#include "app/features/ai/domain/ai_analytics_service.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using H = IconDataHint;

struct AiPredictionInputCase {
    const char* name;
    Json metrics;
    size_t index;
    const char* summary;
    H level;
};

TEST(AiAnalyticsService, APresentCountFillsItsPredictionAndSetsTheFeeAndWorkloadLevels) {
    const std::vector<AiPredictionInputCase> cases{
        {"15 pending fees",
         {{"feePendingCount", 15}},
         0,
         "15 accounts show delayed payment patterns for the current term.",
         H::medium},
        {"16 pending fees",
         {{"feePendingCount", 16}},
         0,
         "16 accounts show delayed payment patterns for the current term.",
         H::high},
        {"15.9 read as 15",
         {{"feePendingCount", 15.9}},
         0,
         "15 accounts show delayed payment patterns for the current term.",
         H::medium},
        {"0 pending fees",
         {{"feePendingCount", 0}},
         0,
         "0 accounts show delayed payment patterns for the current term.",
         H::medium},
        {"12 at attendance risk",
         {{"lowAttendanceCount", 12}},
         1,
         "12 students may trend below 75% if pattern continues (estimate).",
         H::medium},
        {"9 learners",
         {{"weakStudentCount", 9}},
         2,
         "9 learners may need support based on recent assessments (sample).",
         H::medium},
        {"6.0 periods",
         {{"avgTeacherPeriods", 6.0}},
         3,
         "Average load 6.0 periods/day; some staff may exceed thresholds.",
         H::low},
        {"6.1 periods",
         {{"avgTeacherPeriods", 6.1}},
         3,
         "Average load 6.1 periods/day; some staff may exceed thresholds.",
         H::medium},
        {"7 SKUs", {{"lowStockItems", 7}}, 4, "7 SKUs may stock-out within 14 days (heuristic).", H::high},
        {"0 SKUs", {{"lowStockItems", 0}}, 4, "0 SKUs may stock-out within 14 days (heuristic).", H::high},
        {"24 leads",
         {{"openLeads", 24}},
         5,
         "24 open leads; conversion outlook moderate for next 30 days (heuristic).",
         H::low},
    };
    const std::vector<double> confidences{0.78, 0.81, 0.74, 0.69, 0.72, 0.66};
    for (const AiPredictionInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AiPrediction> predictions = AiAnalyticsService().buildPredictions(c.metrics);
        ASSERT_EQ(predictions.size(), 6u);
        const AiPrediction& shown = predictions[c.index];
        EXPECT_EQ(shown.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(shown.levelHint, c.level);
        EXPECT_DOUBLE_EQ(shown.confidence, confidences[c.index]);
        EXPECT_FALSE(shown.signals.isEmpty());
        for (size_t i = 0; i < predictions.size(); ++i)
            if (i != c.index) EXPECT_EQ(predictions[i].summary, AiAnalyticsService::noDataSummary()) << i;
    }
}

TEST(AiAnalyticsService, AnAbsentCountIsNoFigureOfTheSchool) {
    // The defaults a count once stood in with (18, 12, 9, 6.2, 7, 24) are nobody's figures.
    for (const Json& metrics : {Json::object(), Json{{"feePendingCount", nullptr}, {"openLeads", "24"}},
                                Json{{"avgTeacherPeriods", Json::array({6.2})}}, Json(nullptr)}) {
        SCOPED_TRACE(metrics.dump());
        const std::vector<AiPrediction> predictions = AiAnalyticsService().buildPredictions(metrics);
        ASSERT_EQ(predictions.size(), 6u);
        const std::vector<AiPredictionCategory> categories{
            AiPredictionCategory::feeDefault,        AiPredictionCategory::attendanceRisk,
            AiPredictionCategory::weakStudents,      AiPredictionCategory::teacherWorkload,
            AiPredictionCategory::inventoryShortage, AiPredictionCategory::admissionTrend};
        const QStringList titles{"Elevated fee default risk",   "Students at attendance risk",
                                 "Academic support needed",     "Teacher workload imbalance",
                                 "Inventory shortage forecast", "Admission pipeline outlook"};
        for (size_t i = 0; i < predictions.size(); ++i) {
            EXPECT_EQ(predictions[i].category, categories[i]);
            EXPECT_EQ(predictions[i].title, titles[qsizetype(i)]);
            EXPECT_EQ(predictions[i].summary, "No data yet: this figure is not available from ERP records.");
            EXPECT_EQ(predictions[i].confidence, 0.0);
            EXPECT_EQ(predictions[i].levelHint, H::low);
            EXPECT_TRUE(predictions[i].signals.isEmpty());
            ASSERT_FALSE(predictions[i].actions.isEmpty());
            for (const QString& action : predictions[i].actions)
                EXPECT_TRUE(action.startsWith("ADVISORY: ")) << action.toStdString();
        }
    }
}

} // namespace
} // namespace morvik
