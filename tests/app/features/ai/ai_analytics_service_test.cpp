/*
 * Checks how the analytics service turns a JSON object of school counts into six predictions in a
 * fixed order. The first test supplies one metric at a time and looks at the prediction that
 * metric feeds, while the other five must report that they have no data. The second supplies
 * missing or malformed metrics and expects all six to fall back to the same empty state, still
 * with advisory actions.
 */
#include "app/features/ai/domain/ai_analytics_service.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using H = IconDataHint;

struct AiPredictionInputCase {
    const char* name;
    Json metrics;
    // Position of the fed prediction in the returned vector. It follows the category order that
    // the second test pins: 0 is fee default, 1 attendance risk, 2 weak students, 3 teacher
    // workload, 4 inventory shortage, 5 admission trend.
    size_t index;
    const char* summary;
    H level;
    const char* firstSignal; // what the figure rests on
};

TEST(AiAnalyticsService, APresentCountFillsItsPredictionAndSetsTheFeeAndWorkloadLevels) {
    // Two levels depend on the figure. Pending fees turn high above 15: 15.9 is cut to 15 before
    // the comparison as well as in the text, so it stays medium, and 16 is high. Teacher load
    // keeps its decimal: 6.0 is low, 6.1 is medium. A count of 0 is a present figure and not an
    // absent one, so its sentence is filled in, and 0 low-stock items still give high.
    const std::vector<AiPredictionInputCase> cases{
        {"15 pending fees",
         {{"feePendingCount", {{"count", 15}, {"of", 40}}}},
         0,
         "15 fee ledgers have a pending amount.",
         H::medium,
         "Counted over all 40 fee ledgers of the school"},
        {"16 pending fees",
         {{"feePendingCount", {{"count", 16}, {"of", 40}}}},
         0,
         "16 fee ledgers have a pending amount.",
         H::high,
         "Counted over all 40 fee ledgers of the school"},
        {"15.9 read as 15",
         {{"feePendingCount", {{"count", 15.9}, {"of", 40}}}},
         0,
         "15 fee ledgers have a pending amount.",
         H::medium,
         "Counted over all 40 fee ledgers of the school"},
        {"0 pending fees",
         {{"feePendingCount", {{"count", 0}, {"of", 40}}}},
         0,
         "0 fee ledgers have a pending amount.",
         H::medium,
         "Counted over all 40 fee ledgers of the school"},
        {"12 at attendance risk",
         {{"lowAttendanceCount", {{"count", 12}, {"of", 40}, {"records", 900}, {"threshold", 75}}}},
         1,
         "12 students are below 75% attendance this term.",
         H::medium,
         "Based on 900 attendance marks of 40 students this term"},
        {"9 learners",
         {{"weakStudentCount", {{"count", 9}, {"of", 40}, {"records", 160}}}},
         2,
         "9 learners are below the passing marks in a subject.",
         H::medium,
         "Based on 160 subject marks of 40 students"},
        {"6.0 periods",
         {{"avgTeacherPeriods", {{"count", 6.0}, {"of", 40}, {"teachers", 2}, {"days", 3}}}},
         3,
         "Average load 6.0 periods/day; some staff may exceed thresholds.",
         H::low,
         "Based on 40 timetable periods of 2 teachers over 3 days"},
        {"6.1 periods",
         {{"avgTeacherPeriods", {{"count", 6.1}, {"of", 40}, {"teachers", 2}, {"days", 3}}}},
         3,
         "Average load 6.1 periods/day; some staff may exceed thresholds.",
         H::medium,
         "Based on 40 timetable periods of 2 teachers over 3 days"},
        {"7 SKUs",
         {{"lowStockItems", {{"count", 7}, {"of", 40}}}},
         4,
         "7 items are at or below their reorder level.",
         H::high,
         "Counted over all 40 inventory items of the school"},
        {"0 SKUs",
         {{"lowStockItems", {{"count", 0}, {"of", 40}}}},
         4,
         "0 items are at or below their reorder level.",
         H::high,
         "Counted over all 40 inventory items of the school"},
        {"24 leads",
         {{"openLeads", {{"count", 24}, {"of", 40}}}},
         5,
         "24 open leads (enquiries and pending applications).",
         H::low,
         "Counted over all 40 admissions of the school"},
    };
    for (const AiPredictionInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AiPrediction> predictions = AiAnalyticsService().buildPredictions(c.metrics);
        // The size must hold before the indexing below, because an index past the end of a vector
        // is undefined behaviour.
        ASSERT_EQ(predictions.size(), 6u);
        const AiPrediction& shown = predictions[c.index];
        EXPECT_EQ(shown.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(shown.levelHint, c.level);
        EXPECT_DOUBLE_EQ(shown.confidence, 1.0) << "a whole count";
        // An empty list would make both the first-element and the last-element access below
        // invalid, so the test stops here instead.
        ASSERT_FALSE(shown.signals.isEmpty());
        EXPECT_EQ(shown.signals[0], QString::fromUtf8(c.firstSignal));
        EXPECT_EQ(shown.signals.back(), "A count of the records, not a sample or a forecast");
        // With a single metric in the input, a filled summary at another index would mean that one
        // count had leaked into a prediction it does not belong to.
        for (size_t i = 0; i < predictions.size(); ++i)
            if (i != c.index) EXPECT_EQ(predictions[i].summary, AiAnalyticsService::noDataSummary()) << i;
    }
}

// Each input is unusable in its own way: no keys, a null or a string in place of the object, an
// array, a null root, a bare number. In the last one openLeads has a count but no "of" total, and
// that too is treated as absent.
TEST(AiAnalyticsService, AnAbsentCountIsNoFigureOfTheSchool) {
    // The defaults a count once stood in with (18, 12, 9, 6.2, 7, 24) are nobody's figures.
    for (const Json& metrics : {Json::object(), Json{{"feePendingCount", nullptr}, {"openLeads", "24"}},
                                Json{{"avgTeacherPeriods", Json::array({6.2})}}, Json(nullptr),
                                Json{{"lowStockItems", 7}, {"openLeads", {{"count", 3}}}}}) {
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
        // Category and title are compared by index, so reordering the predictions breaks this test
        // and also shifts the indexes used by the cases above.
        for (size_t i = 0; i < predictions.size(); ++i) {
            EXPECT_EQ(predictions[i].category, categories[i]);
            EXPECT_EQ(predictions[i].title, titles[qsizetype(i)]);
            // The sentence is spelled out here, while the test above compares with
            // noDataSummary(), so a change of wording shows up in this test.
            EXPECT_EQ(predictions[i].summary, "No data yet: this figure is not available from ERP records.");
            EXPECT_EQ(predictions[i].confidence, 0.0);
            EXPECT_EQ(predictions[i].levelHint, H::low);
            EXPECT_TRUE(predictions[i].signals.isEmpty());
            // Advice is still given when there is no figure. The assertion also keeps the prefix
            // loop below from passing over an empty list without checking anything.
            ASSERT_FALSE(predictions[i].actions.isEmpty());
            for (const QString& action : predictions[i].actions)
                EXPECT_TRUE(action.startsWith("ADVISORY: ")) << action.toStdString();
        }
    }
}

} // namespace
} // namespace morvik
