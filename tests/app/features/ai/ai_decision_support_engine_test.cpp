/*
 * Pins down what the decision support engine makes of an executive analytics bundle: the items'
 * texts, confidence, risk levels and routes, the six summaries and the answers to typed questions.
 * Most tests start from a bundle of zeros and change one or two figures, so that a threshold can
 * be tried on both sides; the others use a fixture school with figures. Items are then picked by
 * title through engineItem. The texts are compared word for word, so a changed wording in the
 * engine has to be changed here too.
 */
#include "app/features/ai/domain/ai_decision_support_engine.h"

#include "app/features/dashboard/data/executive_analytics_service.h"

#include "morvik/platform/clock.h"
#include "support/executive_bundle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvik {
namespace {

using C = AiConfidenceLabel;
using L = AiRiskLevel;

// The bundle the executive analytics give a load without a school.
ExecutiveAnalyticsBundle engineZeroBundle() {
    // A fixed moment keeps the bundle independent of the day the tests run. The bundle is returned
    // by value, so a test may edit its own without affecting another.
    const ManualClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    return ExecutiveAnalyticsService(nullptr, clock, {}).zeroBundle(QStringLiteral("monthly"));
}

// Returns a reference into the given vector, so callers keep the vector in a named variable for as
// long as they use the item. The first match wins, which is enough because the titles of the
// nineteen items differ.
const AiAdvisoryItem& engineItem(const std::vector<AiAdvisoryItem>& items, const char* title) {
    for (const AiAdvisoryItem& item : items)
        if (item.title == QString::fromUtf8(title)) return item;
    // ADD_FAILURE marks the test as failed but does not leave the function, so something must
    // still be returned. The static empty item outlives the call, and the comparisons that follow
    // fail on its values instead of reading a dangling reference.
    static const AiAdvisoryItem none;
    ADD_FAILURE() << "no item " << title;
    return none;
}

// One expected item in full apart from its facts and sources, which are checked for a few items
// after the loop.
struct EngineZeroItemCase {
    const char* kind;
    const char* title;
    const char* body;
    C confidence;
    L level;
    const char* route;
};

TEST(AiDecisionSupportEngine, TheEmptySchoolsBundleGivesNineteenItemsInOrder) {
    // Eight insights come first, then six recommendations, then five risks. With every figure at
    // zero just two items rise above info: attendance of 0.0% is below 75 and therefore elevated,
    // and the fee default risk is at watch even without any fees. The other risks need a count or
    // an occupancy above their limits. A confidence of low belongs to a school with fewer than ten
    // students where it follows the headcount; medium appears on items such as revenue against
    // expense, whose confidence is fixed.
    const std::vector<EngineZeroItemCase> expected{
        {"insight", "Attendance pattern insight",
         "Review classes with attendance near or below 0.0% overall. Compare with prior week in Attendance module.",
         C::low, L::info, "/dashboard/attendance"},
        {"insight", "Fee collection trend insight",
         "Collection ₹0 vs outstanding ₹0. Prioritize recovery for aged balances in Fees workflow (manual review "
         "only).",
         C::low, L::info, "/dashboard/financials"},
        {"insight", "Revenue vs expense insight",
         "Net position from executive KPIs is ₹0. Validate journals in Accounting before board reporting.", C::medium,
         L::info, "/dashboard/financials"},
        {"insight", "Library overdue pattern",
         "0 overdue issues and fines ₹0. Use Library workflow for follow-up — do not auto-charge.", C::low, L::info,
         "/dashboard/library"},
        {"insight", "Transport utilization insight",
         "Occupancy approx 0.0% across 0 vehicles / 0 routes. Review assignments in Transport module.", C::medium,
         L::info, "/dashboard/transport"},
        {"insight", "Inventory consumption insight",
         "0 low-stock items and purchase total ₹0. Reorder only after Inventory Manager approval.", C::low, L::info,
         "/dashboard/inventory"},
        {"insight", "HR staffing overview",
         "0 employees (0 active), 0 pending leaves. Use HR leave approve flows — AI will not approve leave.", C::medium,
         L::info, "/dashboard/hr"},
        {"insight", "Academic performance snapshot",
         "Pass 0.0% / fail 0.0% over every subject mark of the school. Open Examination module for class-level detail.",
         C::medium, L::info, "/dashboard/examinations"},
        {"recommendation", "Attendance improvement suggestion",
         "Consider parent outreach for chronic absentees and class-teacher daily reviews. Confirm lists in "
         "Attendance before messaging.",
         C::low, L::info, "/dashboard/attendance"},
        {"recommendation", "Fee recovery suggestion",
         "No material outstanding in the school's fee ledgers. Continue scheduled collection.", C::low, L::info,
         "/dashboard/financials"},
        {"recommendation", "Inventory reorder suggestion",
         "No low-stock flags in the school's inventory. Keep periodic stock audits.", C::medium, L::info,
         "/dashboard/inventory"},
        {"recommendation", "Transport optimization suggestion",
         "Review occupancy 0.0% for underused routes; optimize assignments manually.", C::medium, L::info,
         "/dashboard/transport"},
        {"recommendation", "Library overdue follow-up suggestion",
         "Overdue queue is clear in the school's library records. Continue standard due-date checks.", C::low, L::info,
         "/dashboard/library"},
        {"recommendation", "Academic performance summary suggestion",
         "Focus remedial support where fail rate is 0.0%. Teachers should confirm with Examination marks before "
         "parent meetings.",
         C::medium, L::info, "/dashboard/examinations"},
        {"risk", "Attendance risk (advisory)", "Elevated attendance risk — investigate chronic absences in ERP.",
         C::low, L::elevated, "/dashboard/attendance"},
        {"risk", "Fee default risk (advisory)", "Fee default risk moderate/low across the school's fee ledgers.",
         C::low, L::watch, "/dashboard/financials"},
        {"risk", "Inventory shortage risk (advisory)", "No shortage flags in the school's inventory.", C::medium,
         L::info, "/dashboard/inventory"},
        {"risk", "Transport capacity / maintenance warning", "Transport capacity within norms.", C::medium, L::info,
         "/dashboard/transport"},
        {"risk", "Library overdue warning", "No overdue warning from the school's library records.", C::low, L::info,
         "/dashboard/library"},
    };
    const std::vector<AiAdvisoryItem> items = aiDecisionSupportEngine.buildAll(engineZeroBundle());
    // The loop indexes both lists with one counter, so a difference in length has to end the test
    // here.
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(items[i].kind, QString::fromLatin1(expected[i].kind));
        // Titles and bodies are read as UTF-8 because bodies hold the rupee sign and dashes, which
        // take several bytes; fromLatin1 would turn each byte into a character of its own. Kinds
        // and routes are plain ASCII.
        EXPECT_EQ(items[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(items[i].body, QString::fromUtf8(expected[i].body));
        EXPECT_EQ(items[i].confidence, expected[i].confidence);
        EXPECT_EQ(items[i].riskLevel, expected[i].level);
        EXPECT_EQ(items[i].route, QString::fromLatin1(expected[i].route));
        // Checked on all nineteen items: none may present itself as more than advice.
        EXPECT_TRUE(items[i].advisoryOnly);
    }
    EXPECT_EQ(items[1].facts, (QStringList{"Collected: ₹0", "Outstanding: ₹0", "Monthly fee KPI: ₹0"}));
    EXPECT_EQ(items[0].facts, (QStringList{"School attendance KPI: 0.0%", "Students headcount: 0"}));
    EXPECT_EQ(items[1].sources, (QStringList{"fee_payments", "fee_ledgers", "financial.fee_collection"}));
    // Index 15 is the second risk, after eight insights, six recommendations and the attendance
    // risk. Its ratio divides by collected plus outstanding, which is zero here, and has to come
    // out as 0.0% and not as NaN.
    EXPECT_EQ(items[15].facts, QStringList{"Outstanding ratio: 0.0%"});
}

TEST(AiDecisionSupportEngine, EachGroupBuildsAloneWhatBuildAllHolds) {
    const ExecutiveAnalyticsBundle bundle = testing::schoolWithFiguresBundle();
    // The groups are joined in the order buildAll uses: insights, recommendations, risks. The
    // comparison is sensitive to order, so swapping two groups on either side fails even when the
    // items themselves are equal.
    std::vector<AiAdvisoryItem> joined = aiDecisionSupportEngine.buildInsights(bundle);
    for (const auto& group :
         {aiDecisionSupportEngine.buildRecommendations(bundle), aiDecisionSupportEngine.buildRisks(bundle)})
        joined.insert(joined.end(), group.begin(), group.end());
    EXPECT_EQ(joined, aiDecisionSupportEngine.buildAll(bundle));
}

TEST(AiDecisionSupportEngine, TheFiguresOfASchoolFillTheirTextsInTheirOwnForm) {
    const std::vector<AiAdvisoryItem> items = aiDecisionSupportEngine.buildAll(testing::schoolWithFiguresBundle());
    // Money is written in whole rupees without grouping marks, so 1845000 has no commas. The
    // monthly figure is a separate one from the total collected.
    EXPECT_EQ(engineItem(items, "Fee collection trend insight").facts,
              (QStringList{"Collected: ₹1845000", "Outstanding: ₹615000", "Monthly fee KPI: ₹612000"}));
    // 2,100,000 less 1,720,000.5 rounds half away from zero.
    EXPECT_EQ(engineItem(items, "Revenue vs expense insight").body,
              "Net position from executive KPIs is ₹380000. Validate journals in Accounting before board reporting.");
    // A count is written whole while an average keeps one decimal, side by side in the same item.
    EXPECT_EQ(engineItem(items, "Academic performance snapshot").facts,
              (QStringList{"Exam count: 6", "Avg performance: 64.3"}));
    EXPECT_EQ(engineItem(items, "Inventory consumption insight").facts,
              (QStringList{"Assets/items: 318", "Low stock: 12", "Warranty expiring ≤90d: 4"}));
    EXPECT_EQ(engineItem(items, "HR staffing overview").body,
              "41 employees (39 active), 3 pending leaves. Use HR leave approve flows — AI will not approve leave.");
    // With 615000 outstanding the engine takes the recovery text; the zero bundle gets the text
    // about no material outstanding from the same item.
    EXPECT_EQ(engineItem(items, "Fee recovery suggestion").body,
              "Segment outstanding ₹615000 by aging in Fees, then run manual reminder campaigns via Communication — "
              "AI will not send messages or waive fees.");
    EXPECT_EQ(engineItem(items, "Library overdue warning").body,
              "Overdue warning: 23 items — staff follow-up advised.");
    // The fixture school has 412 students, well over the 50 from which the headcount gives high
    // confidence.
    EXPECT_EQ(engineItem(items, "Attendance pattern insight").confidence, C::high);
}

// The count is held as Json so that one table can give whole numbers and a fraction, as a bundle
// may hold either.
struct EngineHeadcountCase {
    Json students;
    C confidence;
    const char* headcount;
};

TEST(AiDecisionSupportEngine, TheStudentCountSetsTheHeadcountConfidence) {
    // Fewer than 10 students give low, from 10 medium and from 50 high. The case 49.9 shows that
    // the count is compared as it stands: rounding it first would make 50 and so high. The fact
    // prints it uncut too, as "49.9", while whole numbers carry no decimals.
    for (const EngineHeadcountCase& c :
         {EngineHeadcountCase{9, C::low, "9"}, EngineHeadcountCase{10, C::medium, "10"},
          EngineHeadcountCase{49, C::medium, "49"}, EngineHeadcountCase{49.9, C::medium, "49.9"},
          EngineHeadcountCase{50, C::high, "50"}}) {
        SCOPED_TRACE(c.students.dump());
        // A fresh bundle for each case, so that no figure of the previous one is left in it.
        ExecutiveAnalyticsBundle bundle = engineZeroBundle();
        bundle.overview["students"] = c.students;
        const std::vector<AiAdvisoryItem> items = aiDecisionSupportEngine.buildAll(bundle);
        EXPECT_EQ(items[0].confidence, c.confidence);
        // value(1) gives an empty text when the list is too short, so a lost fact shows up as a
        // failed comparison and not as an access out of range.
        EXPECT_EQ(items[0].facts.value(1), QStringLiteral("Students headcount: ") + c.headcount);
        EXPECT_EQ(engineItem(items, "Library overdue warning").confidence, c.confidence);
        EXPECT_EQ(engineItem(items, "Revenue vs expense insight").confidence, C::medium); // fixed, not the headcount's
        // The answer to a question about the library takes its confidence from the same headcount,
        // so the two places have to move together.
        EXPECT_EQ(aiDecisionSupportEngine.answerNaturalLanguage("library", bundle).confidence, c.confidence);
    }
}

// One attendance figure drives two items: the risk with its level and body, and the
// recommendation.
struct EngineAttendanceCase {
    double attendance;
    L level;
    const char* riskBody;
    const char* recommendation;
};

TEST(AiDecisionSupportEngine, AttendanceBelow75IsElevatedBelow85WatchedAndNotANumberHealthy) {
    // Shared by the first three cases: the recommendation changes at 85 alone, whereas the risk
    // also changes at 75.
    const char* outreach = "Consider parent outreach for chronic absentees and class-teacher daily reviews. Confirm "
                           "lists in Attendance before messaging.";
    // Both limits belong to the better side: 75.0 is watched and no longer elevated, 85.0 is
    // healthy. Not a number compares false with everything, so it passes both "below" checks and
    // ends at info, printed as "NaN%". Turning the checks round, to ask whether attendance is at
    // least 85, would send it to elevated instead.
    const std::vector<EngineAttendanceCase> cases{
        {74.9, L::elevated, "Elevated attendance risk — investigate chronic absences in ERP.", outreach},
        {75.0, L::watch, "Watch attendance; trend may need class-level attention.", outreach},
        {84.9, L::watch, "Watch attendance; trend may need class-level attention.", outreach},
        {85.0, L::info, "Attendance risk low based on the school's attendance marks.",
         "Attendance is healthy at 85.0%. Maintain weekly class reviews; no urgent action suggested."},
        {std::numeric_limits<double>::quiet_NaN(), L::info,
         "Attendance risk low based on the school's attendance marks.",
         "Attendance is healthy at NaN%. Maintain weekly class reviews; no urgent action suggested."},
    };
    for (const EngineAttendanceCase& c : cases) {
        SCOPED_TRACE(c.attendance);
        ExecutiveAnalyticsBundle bundle = engineZeroBundle();
        bundle.overview["attendance_pct"] = c.attendance;
        const std::vector<AiAdvisoryItem> items = aiDecisionSupportEngine.buildAll(bundle);
        const AiAdvisoryItem& risk = engineItem(items, "Attendance risk (advisory)");
        EXPECT_EQ(risk.riskLevel, c.level);
        EXPECT_EQ(risk.body, QString::fromUtf8(c.riskBody));
        EXPECT_EQ(engineItem(items, "Attendance improvement suggestion").body, QString::fromUtf8(c.recommendation));
    }
}

// The share is outstanding / (collected + outstanding), so a case sets both amounts and leaves the
// division to the engine.
struct EngineFeeRatioCase {
    double collected;
    double outstanding;
    L level;
    const char* body;
    const char* ratioFact;
};

TEST(AiDecisionSupportEngine, AnOutstandingShareAbove35IsElevatedAndAbove50Critical) {
    const char* moderate = "Fee default risk moderate/low across the school's fee ledgers.";
    // 350 of 1000 is exactly 35% and stays at watch; 360 of 1000 is 36% and elevated. 1000 of 2000
    // is exactly 50% and still elevated, while 1100 of 2000 is 55% and critical. So both limits
    // must be exceeded, not just reached. The body shows the share without decimals and the fact
    // with one. Nothing collected and nothing outstanding counts as 0.0%.
    const std::vector<EngineFeeRatioCase> cases{
        {650, 350, L::watch, moderate, "Outstanding ratio: 35.0%"},
        {640, 360, L::elevated, "Outstanding share high (36% of collection+outstanding). Review defaulters manually.",
         "Outstanding ratio: 36.0%"},
        {1000, 1000, L::elevated, "Outstanding share high (50% of collection+outstanding). Review defaulters manually.",
         "Outstanding ratio: 50.0%"},
        {900, 1100, L::critical, "Outstanding share high (55% of collection+outstanding). Review defaulters manually.",
         "Outstanding ratio: 55.0%"},
        {0, 0, L::watch, moderate, "Outstanding ratio: 0.0%"},
    };
    for (const EngineFeeRatioCase& c : cases) {
        SCOPED_TRACE(c.outstanding);
        ExecutiveAnalyticsBundle bundle = engineZeroBundle();
        bundle.financial["fee_collection"] = c.collected;
        bundle.financial["outstanding"] = c.outstanding;
        // Kept in a variable because engineItem returns a reference into it; a temporary would be
        // gone before the comparisons.
        const std::vector<AiAdvisoryItem> risks = aiDecisionSupportEngine.buildRisks(bundle);
        const AiAdvisoryItem& risk = engineItem(risks, "Fee default risk (advisory)");
        EXPECT_EQ(risk.riskLevel, c.level);
        EXPECT_EQ(risk.body, QString::fromUtf8(c.body));
        EXPECT_EQ(risk.facts, QStringList{QString::fromUtf8(c.ratioFact)});
    }
}

// The name serves the trace alone, since several cases share a key or a risk title and differ just
// in the value.
struct EngineCountCase {
    const char* name;
    const char* map; // "inventory", "transport" or "library"
    const char* key;
    Json value;
    const char* risk;
    L level;
    const char* body;
};

TEST(AiDecisionSupportEngine, CountsAreCutToWholeNumbersBeforeTheirThresholds) {
    // The elevated level starts above 10 for low stock, above 3 for maintenance and above 20 for
    // overdue books. Cutting comes first: 10.9 becomes 10 and stays at watch, and 0.5 becomes 0
    // and reads as no shortage at all. Occupancy is a percentage and is not cut, so 95.1 is
    // already above 95 while 95.0 is not; cut to 95 it would be within norms. Not a number is not
    // greater than the limit and leaves the transport risk at info.
    const std::vector<EngineCountCase> cases{
        {"low stock 10", "inventory", "low_stock", 10, "Inventory shortage risk (advisory)", L::watch,
         "Shortage risk on 10 items — verify reorder levels."},
        {"low stock 10.9 counts as 10", "inventory", "low_stock", 10.9, "Inventory shortage risk (advisory)", L::watch,
         "Shortage risk on 10 items — verify reorder levels."},
        {"low stock 11", "inventory", "low_stock", 11, "Inventory shortage risk (advisory)", L::elevated,
         "Shortage risk on 11 items — verify reorder levels."},
        {"low stock 0.5 counts as none", "inventory", "low_stock", 0.5, "Inventory shortage risk (advisory)", L::info,
         "No shortage flags in the school's inventory."},
        {"maintenance due 3", "transport", "maintenance_due", 3, "Transport capacity / maintenance warning", L::watch,
         "Maintenance due on 3 units — schedule inspections."},
        {"maintenance due 4", "transport", "maintenance_due", 4, "Transport capacity / maintenance warning",
         L::elevated, "Maintenance due on 4 units — schedule inspections."},
        {"overdue 20", "library", "overdue", 20, "Library overdue warning", L::watch,
         "Overdue warning: 20 items — staff follow-up advised."},
        {"overdue 21", "library", "overdue", 21, "Library overdue warning", L::elevated,
         "Overdue warning: 21 items — staff follow-up advised."},
        {"occupancy 95.0 without maintenance", "transport", "occupancy_pct", 95.0,
         "Transport capacity / maintenance warning", L::info, "Transport capacity within norms."},
        {"occupancy 95.1 without maintenance", "transport", "occupancy_pct", 95.1,
         "Transport capacity / maintenance warning", L::elevated,
         "Capacity pressure — occupancy 95.1%. Review routes."},
        {"occupancy not a number", "transport", "occupancy_pct", std::numeric_limits<double>::quiet_NaN(),
         "Transport capacity / maintenance warning", L::info, "Transport capacity within norms."},
    };
    for (const EngineCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExecutiveAnalyticsBundle bundle = engineZeroBundle();
        const QString map = QString::fromLatin1(c.map);
        // This has to be a reference, as a write into a copy would leave the bundle at zero. A map
        // name other than "inventory" or "transport" ends up in the library figures, so a
        // misspelled one fails there and not here.
        Json& figures = map == "inventory" ? bundle.inventory : map == "transport" ? bundle.transport : bundle.library;
        figures[c.key] = c.value;
        const std::vector<AiAdvisoryItem> risks = aiDecisionSupportEngine.buildRisks(bundle);
        const AiAdvisoryItem& risk = engineItem(risks, c.risk);
        EXPECT_EQ(risk.riskLevel, c.level);
        EXPECT_EQ(risk.body, QString::fromUtf8(c.body));
    }
}

TEST(AiDecisionSupportEngine, AFallbackKeyIsTakenOnlyWhenTheFirstIsAbsent) {
    ExecutiveAnalyticsBundle absent = engineZeroBundle();
    // The key is erased, not set to zero, because absence is what triggers the fallback:
    // outstanding then comes from the overview's "fee_outstanding", and revenue from the financial
    // "income".
    absent.financial.erase("outstanding");
    absent.overview["fee_outstanding"] = 5000.0;
    absent.overview.erase("revenue");
    absent.financial["income"] = 700.0;
    const std::vector<AiAdvisoryItem> fromFallback = aiDecisionSupportEngine.buildAll(absent);
    EXPECT_EQ(engineItem(fromFallback, "Fee recovery suggestion").body,
              "Segment outstanding ₹5000 by aging in Fees, then run manual reminder campaigns via Communication — AI "
              "will not send messages or waive fees.");
    // 5000 outstanding against nothing collected is a share of 100%, over the 50% limit. The risk
    // therefore reads the fallback too, and not just the recommendation.
    EXPECT_EQ(engineItem(fromFallback, "Fee default risk (advisory)").riskLevel, L::critical);
    EXPECT_EQ(engineItem(fromFallback, "Revenue vs expense insight").facts,
              (QStringList{"Revenue: ₹700", "Expenses: ₹0"}));

    // The counterpart: a zero that is present is a real figure and must win. Were zero treated as
    // absent, 9000 would appear in the texts and a school without debts would be told to chase
    // them.
    ExecutiveAnalyticsBundle zero = engineZeroBundle();
    zero.financial["outstanding"] = 0.0;
    zero.overview["fee_outstanding"] = 9000.0;
    const std::vector<AiAdvisoryItem> fromFirst = aiDecisionSupportEngine.buildAll(zero);
    EXPECT_EQ(engineItem(fromFirst, "Fee recovery suggestion").body,
              "No material outstanding in the school's fee ledgers. Continue scheduled collection.");
    EXPECT_EQ(engineItem(fromFirst, "Fee collection trend insight").facts.value(1), "Outstanding: ₹0");
}

TEST(AiDecisionSupportEngine, TheSummariesFillSixTemplatesInOrderWithoutFallbacks) {
    const AiExecutiveSummaries summaries =
        aiDecisionSupportEngine.buildExecutiveSummaries(testing::schoolWithFiguresBundle());
    // Each entry pairs a name with its filled text, in the order the engine gives them. The daily,
    // weekly and monthly fees are separate figures, 42000, 168000 and 612000, and the financial
    // summary has the total of 1845000. The net position is rounded as in the insight, from
    // 379999.5 to 380000.
    const AiExecutiveSummaries expected{
        {"daily", "Daily summary (advisory): fee collection in window ₹42000; attendance events 380. Source: "
                  "the school's records of the day. Verify before acting."},
        {"weekly",
         "Weekly summary (advisory): fees ₹168000; attendance events 1890. Cross-check Attendance & Fees modules."},
        {"monthly", "Monthly summary (advisory): fees ₹612000; headcount students 412, teachers 28. Net position "
                    "₹380000."},
        {"academic", "Academic summary (advisory): pass 87.5%, fail 12.5%, exams 6. Source: every student_marks / "
                     "examinations record of the school."},
        {"financial", "Financial summary (advisory): collection ₹1845000, outstanding ₹615000, cash flow ₹125000. "
                      "Source: every fees + accounting record of the school."},
        {"operational", "Operational summary (advisory): library overdue 23, inventory low stock 12, transport "
                        "maintenance 2, HR pending leaves 3."},
    };
    EXPECT_EQ(summaries, expected);

    // The same change that gives the items 5000 through the fallback leaves the financial summary
    // at ₹0: summaries read the financial figure alone.
    ExecutiveAnalyticsBundle withoutOutstanding = engineZeroBundle();
    withoutOutstanding.financial.erase("outstanding");
    withoutOutstanding.overview["fee_outstanding"] = 5000.0;
    const AiExecutiveSummaries zero = aiDecisionSupportEngine.buildExecutiveSummaries(withoutOutstanding);
    // The lookup returns a pointer, which can be read directly here because "financial" is one of
    // the six names.
    EXPECT_EQ(*aiSummaryText(zero, "financial"), "Financial summary (advisory): collection ₹0, outstanding ₹0, cash "
                                                 "flow ₹0. Source: every fees + accounting record of the school.");
    EXPECT_EQ(*aiSummaryText(zero, "daily"),
              "Daily summary (advisory): fee collection in window ₹0; attendance "
              "events 0. Source: the school's records of the day. Verify before acting.");
    // A name outside the six gives null, so a caller with a name from elsewhere has to check
    // before reading the text.
    EXPECT_EQ(aiSummaryText(zero, "yearly"), nullptr);
}

// The confidence and route are listed for every question, as they depend on which answer was
// chosen.
struct EngineQuestionCase {
    const char* question;
    const char* title;
    C confidence;
    const char* route;
    const char* body; // null: not checked here
};

TEST(AiDecisionSupportEngine, AQuestionTakesTheFirstAnswerWhoseKeywordsItHolds) {
    // Taken from the function that supplies it, so that this test checks where the disclaimer
    // stands and not its wording.
    const QString disclaimer = aiAdvisoryDisclaimer();
    // The order of the answers decides when several fit: "fees overdue" mentions fees but goes to
    // the library. Attendance alone is not enough, so "attendance trend" falls through to the
    // general answer while "attendance in class 5" is taken as low attendance. Parts of words
    // count, which is why "busy" lands on transport and "Passport" on academic. Upper case and
    // outer spaces do not help a question to a match: the padded "Attendance TREND" is general
    // too, as are the empty and the blank one.
    const std::vector<EngineQuestionCase> cases{
        {"Summarize fee collection this month", "NL summary: fee collection", C::high, "/dashboard/financials",
         "This month: collected ₹612000, outstanding ₹615000. Open Fees for authoritative ledgers."},
        {"Which classes have low attendance?", "NL summary: low attendance", C::medium, "/dashboard/attendance",
         "School attendance KPI is 82.4%. Class-level low attendance requires Attendance module filters — AI does not "
         "list student PII here. Confidence limited to the school-wide figure."},
        {"Show top overdue library books", "NL summary: library overdue", C::high, "/dashboard/library",
         "Overdue count 23, fines ₹1150, issues 146. Use Library workflow for top overdue titles."},
        {"Summarize transport utilization", "NL summary: transport utilization", C::medium, "/dashboard/transport",
         "Occupancy 71.3% on 6 vehicles / 5 routes; maintenance due 2."},
        {"fees overdue", "NL summary: library overdue", C::high, "/dashboard/library", nullptr},
        {"attendance trend", "NL summary: general", C::low, "/dashboard/analytics", nullptr},
        {"attendance in class 5", "NL summary: low attendance", C::medium, "/dashboard/attendance", nullptr},
        {"Passport", "NL summary: academic", C::medium, "/dashboard/examinations", "Pass 87.5%, fail 12.5%, exams 6."},
        {"busy", "NL summary: transport utilization", C::medium, "/dashboard/transport", nullptr},
        {"", "NL summary: general", C::low, "/dashboard/analytics", nullptr},
        {"   ", "NL summary: general", C::low, "/dashboard/analytics", nullptr},
        {"  Attendance TREND ", "NL summary: general", C::low, "/dashboard/analytics", nullptr},
    };
    const ExecutiveAnalyticsBundle bundle = testing::schoolWithFiguresBundle();
    for (const EngineQuestionCase& c : cases) {
        SCOPED_TRACE(c.question);
        const AiAdvisoryItem answer = aiDecisionSupportEngine.answerNaturalLanguage(c.question, bundle);
        EXPECT_EQ(answer.title, QString::fromLatin1(c.title));
        EXPECT_EQ(answer.confidence, c.confidence);
        EXPECT_EQ(answer.route, QString::fromLatin1(c.route));
        // Holds for whichever answer is taken, the general one included: a summary at info level,
        // without facts, marked as advice.
        EXPECT_EQ(answer.kind, "summary");
        EXPECT_EQ(answer.riskLevel, L::info);
        EXPECT_TRUE(answer.facts.isEmpty());
        EXPECT_TRUE(answer.advisoryOnly);
        // Bodies left null in the table belong to cases about the choice of answer, not its text;
        // the general answer is checked separately below.
        if (c.body) EXPECT_EQ(answer.body, QString::fromUtf8(c.body));
        // The general text quotes the question, so it is put together from the case. For the blank
        // question the three spaces must therefore still stand between the quotation marks,
        // although they match no keyword.
        if (answer.title == "NL summary: general") {
            // The question as passed in, neither trimmed nor lower-cased.
            EXPECT_EQ(answer.body,
                      QStringLiteral("Could not map \"") + c.question +
                          QStringLiteral("\" to a specific ERP summary. Try: fee collection this month, "
                                         "low attendance, overdue library books, transport utilization. ") +
                          disclaimer);
            EXPECT_EQ(answer.sources, QStringList{"executive_analytics"});
        }
    }
}

TEST(AiDecisionSupportEngine, TheFeeAnswerTakesTheFinancialCollectionWhenTheMonthHasNone) {
    ExecutiveAnalyticsBundle bundle = testing::schoolWithFiguresBundle();
    // An empty object, not a null value: the month exists but has no fee figure. Collected then
    // changes from the month's 612000 to the financial 1845000, while outstanding keeps its
    // 615000. The text still says "This month".
    bundle.monthly = Json::object();
    EXPECT_EQ(aiDecisionSupportEngine.answerNaturalLanguage("fee summary", bundle).body,
              "This month: collected ₹1845000, outstanding ₹615000. Open Fees for authoritative ledgers.");
    // With zeros throughout, the answer is still the fee text with ₹0 and not the general one,
    // because the choice depends on the question and not on the figures.
    EXPECT_EQ(aiDecisionSupportEngine.answerNaturalLanguage("fee summary", engineZeroBundle()).body,
              "This month: collected ₹0, outstanding ₹0. Open Fees for authoritative ledgers.");
}

} // namespace
} // namespace morvik
