/*
 * Tests the executive hub and the two administrators' dashboards from stored documents to the
 * texts on their cards, along with the formatting and column functions they use. Environment
 * classes sign a user in, override providers and start the container; a test then stores its
 * documents, builds the screen and looks its widgets up by name or type. The hub's environment
 * counts database reads, which shows when it loads again. The other dashboards run over access
 * rules with an offline stack, so that a refused read or a lost connection can be checked. Clocks
 * are set by hand, which keeps greetings, ages and periods fixed.
 */
#include "app/features/dashboard/presentation/screens/executive_dashboard_hub_screen.h"
#include "app/features/dashboard/presentation/screens/school_admin_dashboard_screen.h"
#include "app/features/dashboard/presentation/screens/super_admin_dashboard_screen.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/core/state/clock_provider.h"
#include "app/features/dashboard/presentation/dashboard_summary_providers.h"
#include "app/features/dashboard/presentation/executive_analytics_providers.h"
#include "app/features/dashboard/presentation/widgets/activity_feed.h"
#include "app/features/dashboard/presentation/widgets/dashboard_cards.h"
#include "app/features/dashboard/presentation/widgets/dashboard_format.h"
#include "app/features/offline/presentation/offline_sync_providers.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/shell/dashboard/dashboard_frame_builder.h"
#include "app/shell/dashboard/preview_banner.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"

#include "app/core/offline/memory_offline_stack.h"
#include "app/core/theme/theme_test_support.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/clock.h"

#include <gtest/gtest.h>

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

// Shared by the signed-in users and the stored documents: the figures are found because both carry
// this same id.
const QString screensSchool = QStringLiteral("school-a");

// The key decides how a number is written. Money keys get the rupee sign and a short form, 250000
// / 100000 giving "₹2.50L" and 2500 / 1000 giving "₹2.5k"; the percent keys keep one decimal;
// others drop the decimal when the value is whole. "outstanding" is a plain number while
// "fee_outstanding" is money. Null is written as the zero of its kind.
TEST(DashboardFormat, ValueTextsFollowTheKeysKind) {
    const struct {
        const char* key;
        Json value;
        const char* text;
    } cases[] = {{"fee_collection", 250000, "₹2.50L"},
                 {"revenue", 2500, "₹2.5k"},
                 {"expenses", 999, "₹999"},
                 {"net_position", -150000.0, "₹-1.50L"},
                 {"attendance_pct", 12.5, "12.5%"},
                 {"class_performance", 3.0, "3"},
                 {"class_performance", 3.26, "3.3"},
                 {"outstanding", 2500.0, "2500"},
                 {"fee_outstanding", 2500.0, "₹2.5k"},
                 {"students", nullptr, "0"},
                 {"pass_pct", nullptr, "0.0%"},
                 {"fines", nullptr, "₹0"}};
    // The expected texts hold the rupee sign, which Latin-1 lacks, so they are read as UTF-8; the
    // keys are plain ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(executiveValueText(QString::fromLatin1(c.key), c.value), QString::fromUtf8(c.text)) << c.key;
    EXPECT_EQ(formatNum(950), "950");
    EXPECT_EQ(formatNum(1234), "1,234");
    EXPECT_EQ(formatNum(1234567), "1,234,567");
    // Zero growth carries a plus sign, so a measured zero stays distinct from a missing figure,
    // which the super administrator's tile leaves blank.
    EXPECT_EQ(growthText(12.34), "+12.3%");
    EXPECT_EQ(growthText(0), "+0.0%");
    EXPECT_EQ(growthText(-4.26), "-4.3%");
    // Noon already counts as afternoon and 17:00 as evening: the hour that opens a part of the day
    // belongs to it.
    EXPECT_EQ(dashboardGreeting(QTime(11, 59)), "Good morning");
    EXPECT_EQ(dashboardGreeting(QTime(12, 0)), "Good afternoon");
    EXPECT_EQ(dashboardGreeting(QTime(17, 0)), "Good evening");
    EXPECT_EQ(dashboardDateText(QDate(2026, 1, 5)), "Mon, 5 Jan 2026");
    EXPECT_EQ(activityIconName(0xE559), "school");
    // A code point without a name of its own falls back to "circle"; the school dashboard test
    // below relies on this.
    EXPECT_EQ(activityIconName(0xE000), "circle");
    EXPECT_EQ(activityIconName(0xF00E1), "receipt_long");
}

TEST(DashboardFormat, GridsChangeColumnsAtTheirBreakpoints) {
    // Widths come in pairs on both sides of a breakpoint, and the breakpoint itself belongs to the
    // wider layout: 699 gives two columns in the executive grid and 700 gives three. Three of the
    // grids go from two columns straight to four.
    const struct {
        int (*columns)(double);
        std::vector<std::pair<int, int>> widths;
    } grids[] = {
        {executiveGridColumns, {{479, 1}, {480, 2}, {699, 2}, {700, 3}, {1099, 3}, {1100, 4}}},
        {superAdminFigureColumns, {{699, 1}, {700, 2}, {1099, 2}, {1100, 4}}},
        {schoolAdminFigureColumns, {{599, 1}, {600, 2}, {999, 2}, {1000, 4}}},
        {superAdminSchoolColumns, {{599, 1}, {600, 2}, {899, 2}, {900, 3}}},
        {schoolAdminClassColumns, {{599, 1}, {600, 2}, {899, 2}, {900, 4}}},
    };
    for (const auto& grid : grids)
        for (const auto& [width, columns] : grid.widths)
            EXPECT_EQ(grid.columns(width), columns) << width;
}

// Counts what the hub's loads ask the database for.
class HubRecordingBackend final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // Counted before the call is passed on, so a read that fails counts too. Counts and queries
    // share one counter; operations not overridden here pass through uncounted.
    PlatformResult<qint64> runCount(const CallerIdentity& caller, const QuerySpec& query) override {
        ++reads;
        return inner_->runCount(caller, query);
    }
    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                         const QuerySpec& query) override {
        ++reads;
        return inner_->runQuery(caller, query);
    }
    // Holds a running total that is not reset, so tests compare it with a value taken earlier.
    int reads = 0;
};

// Signs in a school administrator, stores one fee payment and lets the hub's analytics service
// read through the counting backend. With no school given, the payment still exists but belongs to
// a school the user has not selected.
class HubEnvironment : public testing::SignedInContainer {
public:
    explicit HubEnvironment(std::optional<QString> school = screensSchool)
        : SignedInContainer(AppUser{.uid = "u-1", .role = UserRole::schoolAdmin, .schoolId = school}) {
        // Uses the service identity, and the same database object both writes the payment and
        // feeds the analytics service.
        const auto documents = std::make_shared<DocumentDatabase>(backend, serviceCallerIdentity());
        // Seeds the figures expected later: 250000 becomes "₹2.50L", and 7 March, eleven days
        // before the clock's date, becomes the chart's one label, "03-07". The write does not
        // raise the read counter, since the test without a school expects it to be 0.
        EXPECT_TRUE(
            documents->collection("fee_payments")
                .add({{"schoolId", screensSchool}, {"amount", 250000}, {"paymentDate", "2026-03-07T10:00:00"}}));
        // The override captures this to reach the clock, so the environment must stay in place
        // while the container can still create the service.
        start({executiveAnalyticsServiceProvider.overrideWith([this, documents](Ref&) {
            return std::make_shared<ExecutiveAnalyticsService>(documents, clock,
                                                               [](const QString&) { return Json::object(); });
        })});
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 18), QTime(10, 0))};
    std::shared_ptr<HubRecordingBackend> backend =
        std::make_shared<HubRecordingBackend>(std::make_shared<MemoryDocumentDatabase>());
};

// The grid is null while the hub loads, so its presence marks the end of a load. A false result
// means that the wait ended without one.
bool hubLoaded(ExecutiveDashboardHubScreen& hub) {
    return testing::processEventsUntil([&hub] { return hub.kpiGrid() != nullptr; });
}

// Call it after hubLoaded has succeeded, because the grid is used without a null check.
QStringList hubTileNames(ExecutiveDashboardHubScreen& hub) {
    QStringList names;
    for (QWidget* tile : hub.kpiGrid()->tiles())
        names << tile->objectName();
    return names;
}

TEST(ExecutiveDashboardHub, ShowsTheTabsTilesAndReloadsOnlyForAPeriod) {
    testing::ScopedAnimations off(false);
    HubEnvironment env;
    ExecutiveDashboardHubScreen hub(env.container());
    hub.resize(1200, 900);
    ASSERT_TRUE(hubLoaded(hub));
    // The school id itself appears in the line; no school document with a name is stored.
    EXPECT_EQ(hub.findChild<QLabel*>("hubSchoolLine")->text(), "Operational analytics · school school-a");
    auto* fees = hub.kpiGrid()->findChild<KpiCard*>("kpi_fee_collection");
    ASSERT_NE(fees, nullptr);
    EXPECT_EQ(fees->options().value, "₹2.50L");
    EXPECT_FALSE(hubTileNames(hub).contains("kpi_local_db_students"));
    // The casts are unchecked and rely on the hub's grid holding KpiCard tiles alone.
    EXPECT_TRUE(static_cast<KpiCard*>(hub.kpiGrid()->tiles()[0])->options().highlighted);
    EXPECT_FALSE(static_cast<KpiCard*>(hub.kpiGrid()->tiles()[1])->options().highlighted);
    // Index 3 is the fourth tile; its 90 ms fit a step of 30 ms for each place, which makes the
    // cards enter one after another.
    EXPECT_EQ(static_cast<KpiCard*>(hub.kpiGrid()->tiles()[3])->options().entranceDelayMs, 90);
    auto* chart = hub.findChild<QChartView*>("trendChart");
    ASSERT_NE(chart, nullptr);
    // first() on an empty list is undefined, so the axis list is checked before it is used.
    ASSERT_FALSE(chart->chart()->axes(Qt::Horizontal).isEmpty());
    auto* days = qobject_cast<QCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).first());
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->categoriesLabels(), QStringList({"03-07"}));

    // The baseline for both later checks: a change of tab must leave the counter here, and a
    // change of period must raise it.
    const int reads = env.backend->reads;
    hub.setTab(7);
    // Events are run first, so that a load merely put off to the event loop would be counted as
    // well.
    testing::drainEvents();
    EXPECT_EQ(env.backend->reads, reads) << "a tab shows the bundle in hand";
    EXPECT_TRUE(hubTileNames(hub).contains("kpi_broadcast_success"));
    EXPECT_FALSE(hubTileNames(hub).contains("kpi_broadcast_failed"));
    EXPECT_EQ(hub.findChild<QChartView*>("trendChart"), nullptr) << "no chart on Communication";

    hub.setPeriod("daily");
    // The old grid is gone as soon as the period changes, before an event is processed. Without
    // that, hubLoaded would return at once on the old tiles.
    EXPECT_EQ(hub.kpiGrid(), nullptr) << "loading";
    ASSERT_TRUE(hubLoaded(hub));
    EXPECT_GT(env.backend->reads, reads);
    // Just the end of the line is compared, which leaves the text before the period open.
    EXPECT_TRUE(hub.findChild<QLabel*>("generatedLine")->text().endsWith("· period daily"));
}

TEST(ExecutiveDashboardHub, WithoutASchoolShowsZerosAndAsksForOne) {
    testing::ScopedAnimations off(false);
    HubEnvironment env(std::nullopt);
    ExecutiveDashboardHubScreen hub(env.container());
    hub.resize(600, 900);
    ASSERT_TRUE(hubLoaded(hub));
    // The hub asks the database nothing when no school is selected, so the zeros below are not the
    // result of an empty query.
    EXPECT_EQ(env.backend->reads, 0);
    EXPECT_EQ(hub.findChild<QLabel*>("hubSchoolLine")->text(),
              "Select a school context (tenant preview or school login).");
    EXPECT_EQ(hub.findChild<QWidget*>("dailyStrip")->findChild<QLabel*>("stripFees")->text(), "Fees ₹0");
    EXPECT_EQ(hub.findChild<QWidget*>("dailyStrip")->findChild<QLabel*>("stripEvents")->text(), "Attendance events 0");
    // The chart's place is taken by a widget of another name, so both the missing data and its
    // replacement can be found.
    EXPECT_NE(hub.findChild<QWidget*>("trendChartEmpty"), nullptr);
    EXPECT_EQ(hub.kpiGrid()->findChild<KpiCard*>("kpi_attendance_pct")->options().value, "0.0%");
}

TEST(ExecutiveDashboardHub, TheGridTakesItsColumnsFromItsWidth) {
    ResponsiveTileGrid grid(executiveGridColumns, ExecutiveDashboardHubScreen::tileHeight,
                            ExecutiveDashboardHubScreen::tileSpacing);
    for (int i = 0; i < 5; ++i)
        grid.addTile(new QWidget);
    // The first pair is spelled out so that the list's element type can be deduced; the bare
    // braces after it take that type.
    for (const auto& [width, columns] : {std::pair{479, 1}, {480, 2}, {699, 2}, {700, 3}, {1099, 3}, {1100, 4}}) {
        // The height has to follow the width: five tiles need five rows in one column but two rows
        // in four. With the height the grid asks for, a tile keeps its 120 pixels at each width.
        grid.resize(width, grid.heightForWidth(width));
        EXPECT_EQ(grid.columnCount(), columns) << width;
        EXPECT_EQ(grid.tiles()[0]->height(), 120);
    }
}

// The administrators' dashboards over the application's rules, with the offline stack online.
class DashboardEnvironment : public testing::RuledSignedInContainer {
public:
    // Takes the overrides by value and adds its own before starting the container, so a test
    // passes just what it wants to differ.
    explicit DashboardEnvironment(AppUser user, std::vector<ProviderOverride> overrides = {})
        : RuledSignedInContainer(std::move(user)) {
        // This shared_ptr shares ownership with an empty one and merely points at the member, so
        // it does not delete the stack; the environment keeps ownership and must outlive the users
        // of the pointer.
        overrides.push_back(hybridOfflineBootstrapProvider.overrideWith(
            [this](Ref&) { return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack); }));
        // The cast turns the address of the ManualClock into the const Clock pointer that the
        // provider holds.
        overrides.push_back(clockProvider.overrideWithValue(static_cast<const Clock*>(&clock)));
        // An empty queue is the default. It is left out when the test brings its own, so that the
        // provider is not overridden twice.
        if (!pendingOverridden(overrides))
            overrides.push_back(pendingSyncItemsProvider.overrideWith(
                [](Ref&) -> FailureOr<std::vector<SyncQueueItem>> { return std::vector<SyncQueueItem>{}; }));
        // The offline stack must be built before start, since from then on the container may hand
        // it out.
        EXPECT_TRUE(offline.build());
        start(std::move(overrides));
    }

    static bool pendingOverridden(const std::vector<ProviderOverride>& overrides) {
        // An override is recognised by the address of the provider it targets.
        return std::any_of(overrides.begin(), overrides.end(),
                           [](const ProviderOverride& o) { return o.target == &pendingSyncItemsProvider; });
    }

    // Noon gives the greeting "Good afternoon", and an activity stamped 11:00 the age "1h ago".
    ManualClock clock{QDateTime(QDate(2026, 3, 18), QTime(12, 0))};
    // Must stay before offline, whose initialiser uses its path; destruction runs the other way
    // round, so the folder outlasts the stack.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

AppUser dashboardSuperAdmin() {
    return AppUser{.uid = "u-super", .role = UserRole::superAdmin};
}

// Gives null when the screen has no such tile, which is how a test checks that a figure is left
// out.
KpiCard* dashboardTile(QWidget& screen, const char* name) {
    return screen.findChild<KpiCard*>(QString::fromLatin1(name));
}

TEST(SuperAdminDashboard, ShowsMeasuredFiguresOnlyWithTheirTrends) {
    testing::ScopedAnimations off(false);
    DashboardEnvironment env(dashboardSuperAdmin());
    // Stored before the screen is built, so the first figures come from this document.
    ASSERT_TRUE(env.service()
                    .collection("platform_stats")
                    .doc("summary")
                    .set({{"totalSchools", 4},
                          {"activeSchools", 3},
                          {"trialSchools", 0},
                          {"totalUsers", 1234},
                          {"newSchoolsThisMonth", 1},
                          {"monthlyRevenue", 1234567.5},
                          {"userGrowthPercent", -4.26},
                          {"revenueGrowthPercent", 12.34}}));
    SuperAdminDashboardScreen screen(env.container());
    screen.resize(1200, 900);
    EXPECT_EQ(screen.greeting()->text(), "Good afternoon, Super Admin \U0001F44B");
    ASSERT_NE(dashboardTile(screen, "totalUsers"), nullptr);
    EXPECT_EQ(dashboardTile(screen, "totalUsers")->options().value, "1,234");
    // The figure is rounded to one decimal, -4.26 to "-4.3%", and its sign sets the direction of
    // the trend.
    EXPECT_EQ(dashboardTile(screen, "totalUsers")->options().trendText, "-4.3%");
    EXPECT_FALSE(dashboardTile(screen, "totalUsers")->options().trendUp);
    // The stored 1234567.5 is rounded to a whole amount, with the half going up.
    EXPECT_EQ(dashboardTile(screen, "monthlyRevenue")->options().value, "₹1,234,568");
    EXPECT_EQ(dashboardTile(screen, "monthlyRevenue")->options().trendText, "+12.3%");
    EXPECT_TRUE(dashboardTile(screen, "monthlyRevenue")->options().trendUp);
    EXPECT_EQ(dashboardTile(screen, "totalSchools")->options().trendText, "+1 this month");
    // A stored zero is a measurement and is shown, unlike a missing field.
    EXPECT_EQ(dashboardTile(screen, "activeSchools")->options().subtitle, "0 on trial");

    // The new document replaces the old one, so growth is now the one figure left and the revenue
    // tile disappears.
    ASSERT_TRUE(env.service().collection("platform_stats").doc("summary").set({{"userGrowthPercent", 0}}));
    // Storing alone does not refresh the open screen in this test: the provider is invalidated to
    // read again, and the drain lets the new figures arrive. Tiles are looked up anew afterwards,
    // because the old ones may have been replaced.
    env.container().invalidate(platformStatsProvider);
    testing::drainEvents();
    EXPECT_EQ(dashboardTile(screen, "totalUsers")->options().trendText, "+0.0%");
    EXPECT_TRUE(dashboardTile(screen, "totalUsers")->options().trendUp);
    EXPECT_EQ(dashboardTile(screen, "monthlyRevenue"), nullptr) << "no revenue is measured";

    ASSERT_TRUE(env.service().collection("platform_stats").doc("summary").set({{"totalSchools", 2}}));
    env.container().invalidate(platformStatsProvider);
    testing::drainEvents();
    // With no growth field at all the trend is blank, where the stored zero above gave "+0.0%".
    EXPECT_TRUE(dashboardTile(screen, "totalUsers")->options().trendText.isEmpty());
}

TEST(SuperAdminDashboard, OneFailingSectionLeavesTheOthers) {
    testing::ScopedAnimations off(false);
    // Only the figures' provider is made to fail; schools and activity still read the stored
    // documents.
    DashboardEnvironment env(dashboardSuperAdmin(),
                             {platformStatsProvider.overrideWith([](Ref&) -> FailureOr<PlatformStats> {
                                 return ServerFailure("unavailable: no network");
                             })});
    // The badge follows the tenant record, not the school's own status: s-1 says "archived" but
    // has no tenant and counts as active, while s-2 has no status of its own and takes "suspended"
    // from tenant t-2.
    ASSERT_TRUE(env.service().collection("schools").doc("s-1").set({{"name", "Alpha"}, {"status", "archived"}}));
    ASSERT_TRUE(
        env.service().collection("saas_tenants").doc("t-2").set({{"schoolId", "s-2"}, {"status", "suspended"}}));
    ASSERT_TRUE(env.service().collection("schools").doc("s-2").set({{"name", "Beta"}}));
    ASSERT_TRUE(
        env.service()
            .collection("platform_activities")
            .doc("a-1")
            .set({{"title", "Tenant created"}, {"iconCodePoint", 0xE559}, {"timestamp", "2026-03-18T11:00:00"}}));
    SuperAdminDashboardScreen screen(env.container());
    // findChild searches descendants and not the widget itself, so the content is also tried as
    // the card.
    auto* error = screen.figures()->content()->findChild<ErrorCard*>();
    if (!error) error = qobject_cast<ErrorCard*>(screen.figures()->content());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), "unavailable: no network");
    const QList<SchoolCard*> schools = screen.schools()->content()->findChildren<SchoolCard*>();
    ASSERT_EQ(schools.size(), 2);
    EXPECT_EQ(schools[0]->findChild<QLabel*>("schoolStatus")->text(), "Active");
    EXPECT_EQ(schools[1]->findChild<QLabel*>("schoolStatus")->text(), "Suspended");
    auto* feed = qobject_cast<ActivityFeed*>(screen.activity()->content());
    ASSERT_NE(feed, nullptr);
    ASSERT_EQ(feed->tiles().size(), 1u);
    EXPECT_EQ(feed->tiles()[0]->iconName(), "school");
    // The clock stands at 12:00 and the activity at 11:00, which makes one hour.
    EXPECT_EQ(feed->tiles()[0]->ageText(), "1h ago");
    // isHidden is used because the screen is not shown here: isVisible would be false for the pill
    // whatever its own state.
    EXPECT_FALSE(screen.statusPill()->isHidden()) << "online with nothing stuck";
}

TEST(SuperAdminDashboard, ThePillHidesOfflineAndWithAGivenUpChange) {
    {
        // The inner block ends the first environment and its screen before the second container is
        // started.
        DashboardEnvironment env(dashboardSuperAdmin());
        SuperAdminDashboardScreen screen(env.container());
        EXPECT_FALSE(screen.statusPill()->isHidden());
        // The screen learns of the lost network through the event loop, hence the wait and not an
        // immediate check.
        env.offline.network->set(false);
        EXPECT_TRUE(testing::processEventsUntil([&screen] { return screen.statusPill()->isHidden(); }));
    }
    // The network stays on in this half, so the dead-letter item alone must hide the pill.
    DashboardEnvironment env(dashboardSuperAdmin(),
                             {pendingSyncItemsProvider.overrideWith([](Ref&) -> FailureOr<std::vector<SyncQueueItem>> {
                                 return std::vector<SyncQueueItem>{
                                     SyncQueueItem{.id = "q-1", .status = SyncOperationStatus::deadLetter}};
                             })});
    SuperAdminDashboardScreen screen(env.container());
    EXPECT_TRUE(screen.statusPill()->isHidden());
}

TEST(SchoolAdminDashboard, ShowsTheSchoolsFiguresClassesAndActivity) {
    testing::ScopedAnimations off(false);
    DashboardEnvironment env(AppUser{.uid = "u-admin", .role = UserRole::schoolAdmin, .schoolId = screensSchool});
    const DocumentDatabase db = env.service();
    // The four figures come from this one document under the school's id. They are separate from
    // the class and student documents below, so 320 students here and 3 in the class do not
    // conflict.
    ASSERT_TRUE(db.collection("school_stats")
                    .doc(screensSchool)
                    .set({{"schoolName", "Alpha"},
                          {"totalStudents", 320},
                          {"totalTeachers", 18},
                          {"todayAttendanceRate", 92.5},
                          {"feeCollectionRate", 61.25}}));
    ASSERT_TRUE(db.collection("classes").doc("c-1").set({{"schoolId", screensSchool}, {"name", "Grade 5"}}));
    // The class card's count comes from these documents, matched by their classId; the class
    // itself stores no number.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db.collection("students").add({{"schoolId", screensSchool}, {"classId", "c-1"}}));
    // The activity sets no colours and has a code point without a name, so the tile must show its
    // fallback icon and colours.
    ASSERT_TRUE(db.collection("activities")
                    .doc("a-1")
                    .set({{"schoolId", screensSchool},
                          {"title", "Fee collected"},
                          {"iconCodePoint", 0xE000},
                          {"timestamp", Timestamp::fromDateTime(env.clock.now().addSecs(-120))}}));
    SchoolAdminDashboardScreen screen(env.container());
    screen.resize(1100, 900);
    // The grid may be the content itself or lie inside it, and findChild covers just the second
    // case.
    auto* grid = screen.figures()->content()->findChild<ResponsiveTileGrid*>();
    if (!grid) grid = qobject_cast<ResponsiveTileGrid*>(screen.figures()->content());
    ASSERT_NE(grid, nullptr);
    QStringList values;
    for (QWidget* tile : grid->tiles())
        values << static_cast<KpiCard*>(tile)->options().value;
    // The tiles put fee collection before attendance, the reverse of the stored fields, and 61.25
    // is rounded up to "61.3%".
    EXPECT_EQ(values, QStringList({"320", "18", "61.3%", "92.5%"}));
    const QList<ClassCard*> classes = screen.classes()->content()->findChildren<ClassCard*>();
    ASSERT_EQ(classes.size(), 1);
    EXPECT_EQ(classes[0]->findChild<QLabel*>("classStudents")->text(), "3");
    // The class was stored without a teacher, so the card shows its fallback text.
    EXPECT_EQ(classes[0]->findChild<QLabel*>("classTeacher")->text(), "No Teacher");
    auto* feed = qobject_cast<ActivityFeed*>(screen.activity()->content());
    ASSERT_NE(feed, nullptr);
    ASSERT_EQ(feed->tiles().size(), 1u);
    EXPECT_EQ(feed->tiles()[0]->iconName(), "circle");
    EXPECT_EQ(feed->tiles()[0]->iconColor(), QColor::fromRgba(0xff000000));
    EXPECT_EQ(feed->tiles()[0]->iconBackground(), QColor::fromRgba(0xffeeeeee));
    QStringList actions;
    for (QuickActionButton* action : screen.findChildren<QuickActionButton*>())
        actions << action->label();
    // Compares labels and order together, so adding or moving an action needs a change here.
    EXPECT_EQ(actions, QStringList({"Add Student", "Record Attendance", "Collect Fees", "Helpdesk Tickets",
                                    "Generate ID Card"}));
}

// A teacher's read of the summary is refused by the access rules, while the class section loads
// and finds nothing. The two texts keep a refusal apart from an empty result.
TEST(SchoolAdminDashboard, ARefusedSummaryFailsItsSectionOnly) {
    DashboardEnvironment env(AppUser{.uid = "u-teacher", .role = UserRole::teacher, .schoolId = screensSchool});
    SchoolAdminDashboardScreen screen(env.container());
    auto* message = screen.figures()->content()->findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().startsWith("Error loading stats: ")) << message->text().toStdString();
    EXPECT_TRUE(message->text().contains("permission-denied"));
    const QLabel* classes = screen.classes()->content()->findChild<QLabel*>();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->text(), "No classes found.");
}

// The school dashboard inside the real frame for a super administrator.
class FramedDashboardEnvironment : public testing::SignedInContainer {
public:
    // Both dashboard areas are children of one framed route, so moving between them stays inside
    // the frame that carries the banner. The router starts on the super administrator's page and
    // gets an empty redirect, so no redirect rule sends the test elsewhere.
    FramedDashboardEnvironment() : SignedInContainer(dashboardSuperAdmin()) {
        start({pendingSyncItemsProvider.overrideWith(
                   [](Ref&) -> FailureOr<std::vector<SyncQueueItem>> { return std::vector<SyncQueueItem>{}; }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       Route{.pattern = QString(),
                             .frame = dashboardFrameBuilder(container),
                             .children = {superAdminArea(container), schoolAdminArea(container)}}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/super-admin"));
               })});
        (void)container().read(tenantContextProvider);
        // The tenant context has just been read for the first time; the drain lets its pending
        // work finish before a test opens a preview.
        testing::drainEvents();
    }
};

TEST(SchoolAdminDashboard, APreviewShowsTheFramesOneBanner) {
    testing::ScopedAnimations off(false);
    FramedDashboardEnvironment env;
    RouterPageStack stack(env.container().read(appRouterProvider));
    stack.resize(1100, 800);
    // The stack must be shown, because isVisible on the banner also needs its ancestors to be
    // visible.
    stack.show();
    // The preview is opened before the route changes, so the school dashboard is built with the
    // previewed school already set.
    env.container()
        .notifier(tenantContextProvider)
        .openSchoolPreview("Alpha Public School", "APS", screensSchool, "tenant-a");
    env.container().read(appRouterProvider)->go("/dashboard/school-admin");
    testing::drainEvents();
    ASSERT_NE(stack.findChild<SchoolAdminDashboardScreen*>(), nullptr);
    const QList<PreviewBanner*> banners = stack.findChildren<PreviewBanner*>();
    // Two banners would mean that the screen adds its own to the one from the frame.
    ASSERT_EQ(banners.size(), 1);
    EXPECT_TRUE(banners[0]->isVisible());
    // Also counts the visible title labels, which would catch a second banner built from other
    // widgets than PreviewBanner.
    int previewTitles = 0;
    for (const QLabel* label : stack.findChildren<QLabel*>())
        if (label->isVisibleTo(&stack) && label->text().startsWith("SuperAdmin preview: ")) ++previewTitles;
    EXPECT_EQ(previewTitles, 1);
}

} // namespace
} // namespace morvik
