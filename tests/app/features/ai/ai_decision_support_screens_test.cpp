/*
 * Drives the two assistant screens through routes, widgets and clicks, with the executive figures
 * coming from a double instead of a backend. The screen tests build a harness, set its answer,
 * counts or holding flag, and then open a screen, because those members are read at the moment the
 * screen asks for figures. Each recorded request also serves as the count of loads, which is how
 * the tests tell a cached snapshot from a new one. Event draining follows clicks and navigation,
 * so that finished futures and route changes have reached the widgets before anything is compared.
 * The last test needs none of this and builds prediction cards directly.
 */
#include "app/features/ai/presentation/screens/ai_analytics_screen.h"
#include "app/features/ai/presentation/screens/ai_decision_support_screen.h"

#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/ai/presentation/ai_decision_support_providers.h"
#include "app/features/ai/presentation/ai_routes.h"
#include "app/features/ai/presentation/widgets/advisory_card.h"
#include "app/features/ai/presentation/widgets/ai_prediction_card.h"
#include "app/features/ai/presentation/widgets/nl_panel.h"
#include "app/features/ai/presentation/widgets/summaries_panel.h"

#include "support/executive_bundle_fixture.h"
#include "support/routed_screens.h"

#include <QtCore/QPromise>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace morvik::testing {
namespace {

using DecisionBundleResult = FailureOr<ExecutiveAnalyticsBundle>;

// The module pages the advice opens, each a label showing its location; the more specific paths first.
const char* const decisionModulePaths[] = {
    "/dashboard/facilities/transport",
    "/dashboard/academics/examination",
    "/dashboard/academics",
    "/dashboard/attendance",
    "/dashboard/financials",
    "/dashboard/library",
    "/dashboard/inventory",
    "/dashboard/hr/crm",
    "/dashboard/hr",
    "/dashboard/analytics",
    "/dashboard/teachers",
    "/dashboard/home",
};

// The two screens over the routes of the assistant, with the executive figures from a double that answers
// at once or holds its answers until the test gives them.
class DecisionSupportHarness : public RoutedScreens {
public:
    // Without a school the user becomes a super admin with no school id; by default it is the
    // administrator of school-a. The role and the school must change together here, as both derive
    // from the one argument.
    explicit DecisionSupportHarness(std::optional<QString> school = QStringLiteral("school-a"))
        : RoutedScreens(AppUser{.uid = QStringLiteral("admin-1"),
                                .role = school ? UserRole::schoolAdmin : UserRole::superAdmin,
                                .schoolId = school}) {
        // The overrides capture this, so they are installed in the constructor's body, when the
        // members below already hold their initial values. They read those members on each call,
        // which lets a test swap the answer between two loads.
        start({aiDecisionSupportServiceProvider.overrideWith([this](Ref&) {
                   // Only the bundle loader goes through load() and can be held. The counts ignore
                   // the school they are asked for and are ready at once even while a bundle is
                   // held, and the analytics service is the real one.
                   return std::make_shared<AiDecisionSupportService>(
                       [this](const QString& period, const QString& schoolId) { return load(period, schoolId); },
                       [this](const QString&) { return QtFuture::makeReadyFuture(counts); },
                       std::make_shared<AiAnalyticsService>());
               }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/ai/decision-support", .page = aiDecisionSupportPage(container)},
                       {.pattern = "/dashboard/ai/analytics", .page = aiAnalyticsPage(container)}};
                   // The paths are registered in array order, so a new module path belongs in the
                   // array according to how specific it is, not at its end.
                   for (const char* path : decisionModulePaths)
                       routes.push_back(locationLabelRoute(QString::fromLatin1(path)));
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow();
    }

    // Records the request before deciding how to answer it, so a held load already counts in
    // asked. A load that is not held takes the answer as it stands now; a held one takes it in
    // release().
    QFuture<DecisionBundleResult> load(const QString& period, const QString& schoolId) {
        asked.emplace_back(period, schoolId);
        if (!holding) return QtFuture::makeReadyFuture(answer);
        // The promise has to live until it is answered: a QPromise destroyed before finish()
        // cancels its future, and the screen would never receive a result.
        held.push_back(std::make_shared<QPromise<DecisionBundleResult>>());
        held.back()->start();
        return held.back()->future();
    }
    // Gives every held load the answer as it stands at this moment, which may have been set after
    // the load was asked. The holding flag stays as it is, so later loads are held again until the
    // test clears it.
    void release() {
        for (const auto& promise : held) {
            promise->addResult(answer);
            promise->finish();
        }
        held.clear();
        // Finishing the promises only makes the results available; the screen shows them once the
        // queued events have run.
        drainEvents();
    }

    // The page is looked up after the events are drained, when the route change has taken effect.
    // Tests that navigate away and back fetch the screen again through page() instead of keeping
    // this pointer.
    AiDecisionSupportScreen* openDecisionSupport() {
        go("/dashboard/ai/decision-support");
        drainEvents();
        return page<AiDecisionSupportScreen>();
    }
    AiAnalyticsScreen* openAnalytics() {
        go("/dashboard/ai/analytics");
        drainEvents();
        return page<AiAnalyticsScreen>();
    }
    // Gives an empty text when the page on top is no label, so a button that opened nothing fails
    // the comparison with its path instead of dereferencing null.
    QString shownLocation() {
        auto* label = qobject_cast<QLabel*>(window->currentPage());
        return label ? label->text() : QString();
    }

    // May hold a bundle or a failure; both travel to the screen by the same path.
    DecisionBundleResult answer = schoolWithFiguresBundle();

    Json counts = Json::object(); // the counts the predictions stand on
    // Looked at once for each request, so it must be set before the screen opens or refreshes;
    // setting it later does not hold a load already answered.
    bool holding = false;
    std::vector<std::shared_ptr<QPromise<DecisionBundleResult>>> held;
    // Period and school of each request in the order they came, held ones included.
    std::vector<std::pair<QString, QString>> asked;
};

// Collects the descendants that would be visible if the screen itself were, which leaves out
// widgets kept in hidden tabs. Without a name each widget of the type qualifies. The result keeps
// the order of findChildren, and the tests index into it as the order of the cards.
template <class W> std::vector<W*> decisionShown(const QWidget& screen, const QString& name = {}) {
    std::vector<W*> found;
    for (W* widget : screen.findChildren<W*>(name))
        if (widget->isVisibleTo(&screen)) found.push_back(widget);
    return found;
}

// An empty list means that no advisory card is on show, which is so while loading as well as on
// the Summaries tab.
QStringList advisoryTitles(const QWidget& screen) {
    QStringList titles;
    for (const AdvisoryCard* card : decisionShown<AdvisoryCard>(screen))
        titles << card->item().title;
    return titles;
}

// The chips share one object name, so the text is what tells them apart. Returns null when no chip
// carries the label.
QPushButton* decisionTabChip(const QWidget& screen, const char* label) {
    for (QPushButton* chip : screen.findChildren<QPushButton*>(QStringLiteral("decisionTabChip")))
        if (chip->text() == QLatin1String(label)) return chip;
    return nullptr;
}

// The fatal assertion leaves only this helper, not the calling test; it keeps a missing chip from
// being dereferenced, and the test goes on to its next expectation with the failure recorded.
void clickDecisionTab(const QWidget& screen, const char* label) {
    QPushButton* chip = decisionTabChip(screen, label);
    ASSERT_NE(chip, nullptr) << label;
    chip->click();
    drainEvents();
}

TEST(AiDecisionSupportScreen, TheFiveTabsShowTheirItemsAndTheRisksAtElevatedAreEmphasised) {
    DecisionSupportHarness harness;
    AiDecisionSupportScreen* screen = harness.openDecisionSupport();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->findChild<QLabel*>("decisionSupportSchool")->text(),
              "School school-a · metrics from Executive Analytics");
    EXPECT_TRUE(decisionTabChip(*screen, "Insights")->isChecked());
    // The snapshot's items are split by tab: 8 insights, 6 recommendations and 5 risks.
    EXPECT_EQ(advisoryTitles(*screen).size(), 8);
    EXPECT_EQ(advisoryTitles(*screen).front(), "Attendance pattern insight");

    clickDecisionTab(*screen, "Recommendations");
    EXPECT_EQ(advisoryTitles(*screen).size(), 6);
    EXPECT_TRUE(decisionTabChip(*screen, "Recommendations")->isChecked());
    EXPECT_FALSE(decisionTabChip(*screen, "Insights")->isChecked());

    clickDecisionTab(*screen, "Risks");
    ASSERT_EQ(
        advisoryTitles(*screen),
        (QStringList{"Attendance risk (advisory)", "Fee default risk (advisory)", "Inventory shortage risk (advisory)",
                     "Transport capacity / maintenance warning", "Library overdue warning"}));
    // Gathers the titles of the highlighted cards in card order, so the comparison fails both when
    // an expected card is plain and when another one is highlighted.
    QStringList emphasised;
    for (const AdvisoryCard* card : decisionShown<AdvisoryCard>(*screen))
        if (card->card()->isHighlighted()) emphasised << card->item().title;
    EXPECT_EQ(emphasised, (QStringList{"Inventory shortage risk (advisory)", "Library overdue warning"}));
    clickDecisionTab(*screen, "Risks"); // the selected chip stays selected
    EXPECT_TRUE(decisionTabChip(*screen, "Risks")->isChecked());

    clickDecisionTab(*screen, "Summaries");
    EXPECT_TRUE(advisoryTitles(*screen).isEmpty());
    ASSERT_EQ(decisionShown<SummariesPanel>(*screen).size(), 1u);
    QStringList summaries;
    for (const QLabel* text : decisionShown<QLabel>(*screen, "summaryText"))
        summaries << text->text();
    ASSERT_EQ(summaries.size(), 6);
    // Only the beginnings are compared: they hold the figures of the fixture, 42000 collected and
    // 23 overdue, which shows that the summaries are built from the loaded bundle.
    EXPECT_TRUE(summaries[0].startsWith("Daily summary (advisory): fee collection in window ₹42000"));
    EXPECT_TRUE(summaries[5].startsWith("Operational summary (advisory): library overdue 23"));

    clickDecisionTab(*screen, "NL Report");
    EXPECT_TRUE(screen->nlPanel()->isVisibleTo(screen));
    EXPECT_TRUE(decisionShown<AdvisoryCard>(*screen).empty()); // no answer before the first generate
    // Five tabs were visited on a single request, so changing tabs reads the snapshot already
    // loaded.
    EXPECT_EQ(harness.asked.size(), 1u);
}

TEST(AiDecisionSupportScreen, RefreshLoadsAgainWithTheBusyBodyUnderTheHeader) {
    DecisionSupportHarness harness;
    // Has to precede the opening, since the first load is asked for while the screen opens.
    harness.holding = true;
    AiDecisionSupportScreen* screen = harness.openDecisionSupport();
    EXPECT_TRUE(advisoryTitles(*screen).isEmpty());
    harness.release();
    EXPECT_EQ(advisoryTitles(*screen).size(), 8);

    // The new answer is in place before the click, but the held request receives it only on
    // release().
    harness.answer = schoolWithoutDataBundle();
    screen->findChild<QPushButton*>("decisionSupportRefresh")->click();
    drainEvents();
    // The second request is counted although it has no answer yet.
    EXPECT_EQ(harness.asked.size(), 2u);
    EXPECT_TRUE(advisoryTitles(*screen).isEmpty()); // the progress indicator while it loads
    EXPECT_TRUE(screen->findChild<QLabel*>("decisionSupportSchool")->isVisibleTo(screen));
    harness.release();
    ASSERT_EQ(advisoryTitles(*screen).size(), 8);
    // Both bundles give eight insights, so the number of cards cannot show that the refresh took
    // effect. The 0.0% in the text can, as it comes from the bundle without data.
    EXPECT_EQ(decisionShown<AdvisoryCard>(*screen).front()->item().body,
              "Review classes with attendance near or below 0.0% overall. Compare with prior week in Attendance "
              "module.");
}

TEST(AiDecisionSupportScreen, AFailedLoadShowsItsTextUntilRefreshSucceeds) {
    DecisionSupportHarness harness;
    harness.answer = ServerFailure(QStringLiteral("unavailable: offline"));
    AiDecisionSupportScreen* screen = harness.openDecisionSupport();
    // Gathers every visible label, so the check depends on the error's wording and not on which
    // widget shows it; the joined texts are printed when it fails.
    QStringList texts;
    for (const QLabel* label : decisionShown<QLabel>(*screen))
        texts << label->text();
    EXPECT_TRUE(texts.contains("Failed to load: unavailable: offline")) << texts.join('|').toStdString();
    // The screen must recover in place: the same refresh button that follows a good load also
    // leaves the failed state.
    harness.answer = schoolWithFiguresBundle();
    screen->findChild<QPushButton*>("decisionSupportRefresh")->click();
    drainEvents();
    EXPECT_EQ(advisoryTitles(*screen).size(), 8);
}

TEST(AiDecisionSupportScreen, WithoutASchoolItAsksForTheEmptySchoolAndSaysSo) {
    DecisionSupportHarness harness(std::nullopt);
    harness.answer = FailureOr<ExecutiveAnalyticsBundle>(schoolWithoutDataBundle());
    AiDecisionSupportScreen* screen = harness.openDecisionSupport();
    EXPECT_EQ(screen->findChild<QLabel*>("decisionSupportSchool")->text(), "Select school context for live KPIs.");
    // The load is still made without a school, once, instead of being skipped; the header alone
    // tells the user that a school has to be chosen.
    ASSERT_EQ(harness.asked.size(), 1u);
    EXPECT_EQ(harness.asked.front(), (std::pair<QString, QString>{"monthly", ""}));
}

TEST(AiDecisionSupportScreen, TheLastAnswerStaysAcrossTabsAndReloadsUntilTheNextGenerate) {
    DecisionSupportHarness harness;
    AiDecisionSupportScreen* screen = harness.openDecisionSupport();
    clickDecisionTab(*screen, "NL Report");
    MorvikTextField* question = screen->nlPanel()->questionField();
    question->setText("Which classes have low attendance?");
    // Return in the line edit generates the answer just as the button does further down, so both
    // ways in are covered by this test.
    QTest::keyClick(question->lineEdit(), Qt::Key_Return);
    drainEvents();
    ASSERT_EQ(decisionShown<AdvisoryCard>(*screen).size(), 1u);
    EXPECT_EQ(decisionShown<AdvisoryCard>(*screen).front()->item().title, "NL summary: low attendance");

    clickDecisionTab(*screen, "Insights");
    // Refreshes while another tab is on show, so the answer has to survive both being hidden and
    // the rebuilding of the body around it.
    screen->findChild<QPushButton*>("decisionSupportRefresh")->click();
    drainEvents();
    EXPECT_EQ(harness.asked.size(), 2u);
    clickDecisionTab(*screen, "NL Report");
    ASSERT_EQ(decisionShown<AdvisoryCard>(*screen).size(), 1u);
    EXPECT_EQ(decisionShown<AdvisoryCard>(*screen).front()->item().title, "NL summary: low attendance");
    // The question stays in its field together with its answer; otherwise the card would stand
    // beside a blank question after a reload.
    EXPECT_EQ(screen->nlPanel()->questionField()->text(), "Which classes have low attendance?");

    // An empty question: the general answer at low confidence, on red at 15 %.
    screen->nlPanel()->questionField()->setText(QString());
    screen->findChild<QPushButton*>("nlGenerate")->click();
    drainEvents();
    // Still one card: a new answer replaces the previous one and does not add to a list.
    const std::vector<AdvisoryCard*> cards = decisionShown<AdvisoryCard>(*screen);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards.front()->item().title, "NL summary: general");
    EXPECT_TRUE(cards.front()->item().body.startsWith("Could not map \"\" to a specific ERP summary."));
    const auto* chip = cards.front()->findChild<ErpStatusBadge*>("aiConfidenceChip");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->label(), "Confidence: Low");
    // Written as alpha, red, green, blue, so the leading FF makes the expected text colour opaque.
    QColor red = QColor::fromRgba(0xFFEF4444);
    EXPECT_EQ(ErpStatusBadge::colorsFor(chip->status()).text, red);
    red.setAlphaF(0.15f);
    // The tolerance allows for alpha being rounded to eight bits: 0.15 of 255 is 38.25, and 38/255
    // comes back as about 0.149.
    EXPECT_NEAR(ErpStatusBadge::colorsFor(chip->status()).background.alphaF(), 0.15, 0.01);
    // QColor::rgb() reports an opaque value whatever the alpha, so this compares only the red,
    // green and blue channels; the transparency is covered by the line before.
    EXPECT_EQ(ErpStatusBadge::colorsFor(chip->status()).background.rgb(), red.rgb());
}

// One tab and the pages its cards lead to. The number of targets is also the number of cards the
// tab must show.
struct DecisionOpenCase {
    const char* tab;
    QStringList targets; // where each card's "Open module (verify)" leads, in card order
};

TEST(AiDecisionSupportScreen, OpenModulePushesTheModulesPageAndBackReturnsHere) {
    const std::vector<DecisionOpenCase> cases{
        {"Insights",
         {"/dashboard/attendance", "/dashboard/financials", "/dashboard/financials", "/dashboard/library",
          "/dashboard/facilities/transport", "/dashboard/inventory", "/dashboard/hr",
          "/dashboard/academics/examination"}},
        {"Recommendations",
         {"/dashboard/attendance", "/dashboard/financials", "/dashboard/inventory", "/dashboard/facilities/transport",
          "/dashboard/library", "/dashboard/academics/examination"}},
        {"Risks",
         {"/dashboard/attendance", "/dashboard/financials", "/dashboard/inventory", "/dashboard/facilities/transport",
          "/dashboard/library"}},
    };
    DecisionSupportHarness harness;
    harness.openDecisionSupport();
    // Opens each card of the three tabs in turn and comes back after each one: 8 insights, 6
    // recommendations and 5 risks make 19 round trips on one harness.
    for (const DecisionOpenCase& c : cases) {
        SCOPED_TRACE(c.tab);
        for (qsizetype i = 0; i < c.targets.size(); ++i) {
            // Fetched anew on each round, and the tab is chosen again, so nothing here relies on
            // what the screen kept while the module page was on top.
            auto* screen = harness.page<AiDecisionSupportScreen>();
            ASSERT_NE(screen, nullptr);
            clickDecisionTab(*screen, c.tab);
            const std::vector<AdvisoryCard*> cards = decisionShown<AdvisoryCard>(*screen);
            // Guards the index below: with fewer cards than targets the access would run past the
            // end.
            ASSERT_EQ(qsizetype(cards.size()), c.targets.size());
            cards[size_t(i)]->findChild<QPushButton*>("advisoryOpen")->click();
            drainEvents();
            EXPECT_EQ(harness.shownLocation(), c.targets[i]) << cards[size_t(i)]->item().route.toStdString();
            // A successful pop shows that the module was pushed on top of the assistant and did
            // not replace it. It also restores the starting point of the next round.
            ASSERT_TRUE(harness.router().pop());
            drainEvents();
        }
    }
    // The transport answer keeps its route text and opens the transport module.
    auto* screen = harness.page<AiDecisionSupportScreen>();
    clickDecisionTab(*screen, "NL Report");
    screen->nlPanel()->questionField()->setText("busy");
    screen->findChild<QPushButton*>("nlGenerate")->click();
    drainEvents();
    const AdvisoryCard* answer = screen->nlPanel()->answerCard();
    ASSERT_NE(answer, nullptr);
    // The item's route and the page opened differ on purpose in this check: the route is
    // translated when the card is opened, while the item keeps the text it was given.
    EXPECT_EQ(answer->item().route, "/dashboard/transport");
    answer->findChild<QPushButton*>("advisoryOpen")->click();
    drainEvents();
    EXPECT_EQ(harness.shownLocation(), "/dashboard/facilities/transport");
}

// Neither the bundle nor the counts hold data here, so each of the six cards must fall back to the
// shared no-data text, low confidence and no highlight.
TEST(AiAnalyticsScreen, ASchoolWithoutDataShowsNoFigureOfItsOwn) {
    DecisionSupportHarness harness;
    harness.answer = schoolWithoutDataBundle();
    AiAnalyticsScreen* screen = harness.openAnalytics();
    ASSERT_NE(screen, nullptr);
    const std::vector<AiPredictionCard*> cards = decisionShown<AiPredictionCard>(*screen);
    ASSERT_EQ(cards.size(), 6u);
    for (const AiPredictionCard* card : cards) {
        EXPECT_EQ(card->findChild<QLabel*>("predictionSummary")->text(), AiAnalyticsService::noDataSummary());
        EXPECT_EQ(card->findChild<ErpStatusBadge*>("aiConfidenceChip")->label(), "Confidence: Low");
        EXPECT_FALSE(card->card()->isHighlighted());
    }
    // Only the manual steps (advice such as "within 24h") may hold a digit.
    static const QRegularExpression digit(QStringLiteral("\\d"));
    // Covers the whole screen and not just the cards. A nought such as 0.0% would fail as well, so
    // missing data has to be put in words.
    for (const QLabel* label : decisionShown<QLabel>(*screen)) {
        // The arrow is the prefix the prediction card puts before its actions; if that prefix
        // changes, this skip has to change with it.
        if (label->text().startsWith(QStringLiteral("→ "))) continue;
        EXPECT_FALSE(label->text().contains(digit)) << label->text().toStdString();
    }
}

TEST(AiAnalyticsScreen, TheSchoolsLowStockCountIsItsOnlyPredictionAndEachCardOpensItsModule) {
    DecisionSupportHarness harness;
    // The only count given is 12 of 40. The bundle with figures stays as the default answer, so
    // the inventory card's 12 can be traced to the counts.
    harness.counts = Json{{"lowStockItems", {{"count", 12}, {"of", 40}}}};
    AiAnalyticsScreen* screen = harness.openAnalytics();
    std::vector<AiPredictionCard*> cards = decisionShown<AiPredictionCard>(*screen);
    ASSERT_EQ(cards.size(), 6u);
    // The cards come in a fixed order with inventory fifth, the same order as the targets and
    // labels below.
    const AiPredictionCard* inventory = cards[4];
    EXPECT_EQ(inventory->findChild<QLabel*>("predictionSummary")->text(),
              "12 items are at or below their reorder level.");
    EXPECT_TRUE(inventory->card()->isHighlighted());
    // The icon's colour is read from a dynamic property of its label, so the test need not look at
    // rendered pixels.
    EXPECT_EQ(inventory->findChild<QLabel*>("icon_insights")->property("levelColor").value<QColor>(),
              QColor::fromRgba(0xFFEF4444));
    EXPECT_EQ(inventory->findChild<ErpStatusBadge*>("aiConfidenceChip")->label(), "Confidence: High");

    const QStringList targets{"/dashboard/financials", "/dashboard/attendance", "/dashboard/academics",
                              "/dashboard/teachers",   "/dashboard/inventory",  "/dashboard/hr/crm"};
    const QStringList labels{"Open Fee default risk", "Open Attendance risk",     "Open Weak students",
                             "Open Teacher workload", "Open Inventory shortages", "Open Admission trends"};
    for (qsizetype i = 0; i < targets.size(); ++i) {
        // Collected again on each round, because the previous round left the screen and returned
        // to it.
        cards = decisionShown<AiPredictionCard>(*harness.page<AiAnalyticsScreen>());
        auto* open = cards[size_t(i)]->findChild<QPushButton*>("predictionOpen");
        EXPECT_EQ(open->text(), labels[i]);
        open->click();
        drainEvents();
        EXPECT_EQ(harness.shownLocation(), targets[i]);
        ASSERT_TRUE(harness.router().pop());
        drainEvents();
    }
    harness.page<AiAnalyticsScreen>()->findChild<QPushButton*>("analyticsOpenDecisionSupport")->click();
    drainEvents();
    EXPECT_NE(harness.page<AiDecisionSupportScreen>(), nullptr);
    // The analytics page must remain beneath the decision support screen, so that going back leads
    // to it.
    EXPECT_TRUE(harness.router().canPop());
}

TEST(AiAnalyticsScreen, BothScreensShareOneLoadAndTheNextVisitLoadsAgain) {
    DecisionSupportHarness harness;
    harness.openAnalytics();
    harness.page<AiAnalyticsScreen>()->findChild<QPushButton*>("analyticsOpenDecisionSupport")->click();
    drainEvents();
    EXPECT_EQ(harness.asked.size(), 1u); // the pushed screen reads the snapshot the analytics loaded
    // Going home leaves both screens, so neither keeps the shared snapshot in use when the
    // analytics are opened again.
    harness.go("/dashboard/home");
    drainEvents();
    harness.openAnalytics();
    EXPECT_EQ(harness.asked.size(), 2u);
}

// The first two fields go into the prediction, the other three are expected of the card. The level
// is passed in separately and is not worked out from the confidence.
struct PredictionCardCase {
    double confidence;
    IconDataHint level;
    const char* chip;
    QRgb icon;
    bool emphasised;
};

TEST(AiPredictionCard, TheConfidenceChipAndTheLevelColourFollowTheirThresholds) {
    // Each threshold is tried at its value and just below it. The lower bounds are inclusive: 0.75
    // is High and 0.7499 Medium, 0.5 is Medium and 0.4999 Low. Only the high row is emphasised.
    for (const PredictionCardCase& c :
         {PredictionCardCase{0.75, IconDataHint::high, "Confidence: High", 0xFFEF4444, true},
          PredictionCardCase{0.7499, IconDataHint::medium, "Confidence: Medium", 0xFFF59E0B, false},
          PredictionCardCase{0.5, IconDataHint::medium, "Confidence: Medium", 0xFFF59E0B, false},
          PredictionCardCase{0.4999, IconDataHint::low, "Confidence: Low", 0xFF22C55E, false}}) {
        SCOPED_TRACE(c.confidence);
        const AiPrediction prediction{.category = AiPredictionCategory::admissionTrend,
                                      .title = "Admission pipeline outlook",
                                      .summary = "5 open leads",
                                      .confidence = c.confidence,
                                      .levelHint = c.level,
                                      .signals = {"Walk-in peak on weekends"},
                                      .actions = {"ADVISORY: Accelerate counselling slots"}};
        // The card works without a window or a router. Its open callback does nothing, as no
        // button is clicked here.
        const AiPredictionCard card(prediction, [](const QString&) {});
        EXPECT_EQ(card.findChild<ErpStatusBadge*>("aiConfidenceChip")->label(), QString::fromLatin1(c.chip));
        EXPECT_EQ(card.findChild<QLabel*>("icon_insights")->property("levelColor").value<QColor>(),
                  QColor::fromRgba(c.icon));
        EXPECT_EQ(card.card()->isHighlighted(), c.emphasised);
        QStringList lines;
        for (const QLabel* label : card.findChildren<QLabel*>())
            lines << label->text();
        // Signals and actions reach the card as bare texts; the bullet and the arrow are added by
        // the card and tell the two kinds apart.
        EXPECT_TRUE(lines.contains("• Walk-in peak on weekends"));
        EXPECT_TRUE(lines.contains("→ ADVISORY: Accelerate counselling slots"));
        EXPECT_TRUE(lines.contains("Data source: ERP live metrics / heuristics · Verify before acting"));
    }
}

} // namespace
} // namespace morvik::testing
