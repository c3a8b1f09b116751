/*
 * Tests the HR hub, from the counts behind its figures to the tiles that lead to other pages. The
 * seeding helpers store documents of one school plus a stray one of another; the figures are then
 * read either straight from the provider, through HrAnalyticsEnvironment, or from the cards of a
 * screen opened in the harness. Seeding has to come before the figures are read, and a planned
 * failure has to be armed between the two. The remaining tests cover the grid's columns, the
 * routes of the tiles and which tiles a role is offered.
 */
#include "app/features/hr/presentation/hr_dashboard_screen.h"
#include "app/features/hr/data/hr_collections.h"

#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/features/hr/presentation/hr_providers.h"

#include "hr_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::HrScreensHarness;
using testing::hrScreensSchool;
using testing::hrScreensUser;

// Stored past the rules: `total` documents of the school in `collection`, the first `withStatus` of
// them with `status` (none when empty), the rest with `otherStatus` (none when empty).
void storeHrHubDocuments(const DocumentDatabase& service, const QString& collection, int total, int withStatus,
                         const QString& status, const QString& otherStatus = {}) {
    const CollectionReference documents = service.collection(collection);
    // Writes are committed in batches of at most 400. For 650 documents that makes two: numbers 0
    // to 399, then 400 to 649.
    for (int first = 0; first < total; first += 400) {
        WriteBatch batch = service.batch();
        for (int i = first; i < std::min(total, first + 400); ++i) {
            DocumentMap fields{{"schoolId", hrScreensSchool}};
            // Documents below withStatus take the first status and the rest the other. With 8 and
            // 7, numbers 0 to 6 are "active" and number 7 is "resigned".
            const QString& stored = i < withStatus ? status : otherStatus;
            if (!stored.isEmpty()) fields.set(QStringLiteral("status"), stored);
            batch.set(documents.doc(collection + QString::number(i)), fields);
        }
        ASSERT_TRUE(batch.commit());
    }
    // A document of another school with the counted status goes into the collection too, so a
    // count that ignored the school would be one too high.
    ASSERT_TRUE(documents.doc("elsewhere").set({{"schoolId", "school-b"}, {"status", status}}));
}

// Eight employees (seven active, one resigned), 3 pending leaves beside one "Pending" and one
// approved, and 3 of 8 leads converted.
void storeHrHubSchool(const DocumentDatabase& service) {
    // The tests expect 8 employees with 7 active, 3 pending leaves, and 8 leads with 3 converted.
    // Changing a number here changes the expected figures, the card texts and the 37.5% conversion
    // below.
    storeHrHubDocuments(service, collections::hrEmployees, 8, 7, "active", "resigned");
    // Numbers 0 to 2 are "pending", 3 and 4 are "Pending". The expected count of 3 therefore shows
    // that the stored text must match exactly, capitals included.
    storeHrHubDocuments(service, collections::hrLeaveRequests, 5, 3, "pending", "Pending");
    ASSERT_TRUE(service.collection(collections::hrLeaveRequests)
                    .doc("approved")
                    .set({{"schoolId", hrScreensSchool}, {"status", "approved"}}));
    storeHrHubDocuments(service, collections::hrCrmLeads, 8, 3, "converted", "contacted");
}

// The hub's figures for `user` under the application's access rules, read as the hub reads them.
class HrAnalyticsEnvironment : public testing::RuledSignedInContainer {
public:
    explicit HrAnalyticsEnvironment(std::optional<AppUser> user) : RuledSignedInContainer(std::move(user)) {
        // The offline bootstrap is replaced by a null pointer, so the figures are read without
        // one. The override is handed over at the start, before a provider is read.
        start({hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>())});
    }
    // Subscribes first, because the subscription starts the counting and keeps the provider in use
    // until its value is read. Draining the events lets the counts finish. The result is returned
    // as it stands, so a caller has to tell a value from an error.
    AsyncValue<HrFigures> figures() {
        const Subscription watching = container().watch(hrAnalyticsProvider, [](const auto&) {});
        testing::drainEvents();
        return container().read(hrAnalyticsProvider);
    }
};

TEST(HrAnalytics, CountsEveryDocumentOfTheSchoolNotAFirstPage) {
    HrAnalyticsEnvironment env(hrScreensUser());
    // The totals are large so that a count taken from one limited page of documents would fall
    // short. The single "terminated" employee keeps the total and the active count apart: 650 and
    // 649.
    storeHrHubDocuments(env.service(), collections::hrEmployees, 650, 649, "active", "terminated");
    // With withStatus at 0, all 2000 leads of the school are "new". The one "converted" lead in
    // the collection belongs to the other school, so the conversion rate must stay at 0.
    storeHrHubDocuments(env.service(), collections::hrCrmLeads, 2000, 0, "converted", "new");
    const AsyncValue<HrFigures> figures = env.figures();
    ASSERT_TRUE(figures.valueOrNull()) << (figures.hasError() ? failureText(figures.failure()).toStdString() : "");
    EXPECT_EQ(*figures.valueOrNull(),
              (HrFigures{.employees = 650, .activeEmployees = 649, .pendingLeaves = 0, .leads = 2000}));
    EXPECT_EQ(figures.valueOrNull()->conversionRate(), 0.0) << "no converted lead";
}

// Active as the employee list reads the status: one stored without a status, or with a text the program
// does not know, is active; each of the other statuses is not.
TEST(HrAnalytics, CountsAsActiveWhatTheEmployeeListShowsActive) {
    HrAnalyticsEnvironment env(hrScreensUser());
    const CollectionReference employees = env.service().collection(collections::hrEmployees);
    int next = 0;
    // The first three count as active: the empty text, which stores no status field, "active"
    // itself, and "Active", which is an unknown text because of its capital. The other five do
    // not, which gives 3 of 8.
    for (const char* status :
         {"", "active", "Active", "probation", "resigned", "terminated", "transferred", "onLeave"}) {
        DocumentMap fields{{"schoolId", hrScreensSchool}};
        if (*status) fields.set(QStringLiteral("status"), QString::fromLatin1(status));
        ASSERT_TRUE(employees.doc(QStringLiteral("e%1").arg(next++)).set(fields));
    }
    const AsyncValue<HrFigures> figures = env.figures();
    ASSERT_TRUE(figures.valueOrNull());
    EXPECT_EQ(figures.valueOrNull()->employees, 8);
    EXPECT_EQ(figures.valueOrNull()->activeEmployees, 3);
}

// One expectation for the provider per user. An empty optional stands for a refusal, whereas
// HrFigures{} stands for a successful answer made of zeros; the two must not be mixed up.
struct HrAnalyticsReachCase {
    const char* name;
    std::optional<AppUser> user;
    std::optional<HrFigures> figures; // none: refused
};

TEST(HrAnalytics, GivesTheFiguresToTheSchoolsHrReadersOnly) {
    const HrFigures school{.employees = 8, .activeEmployees = 7, .pendingLeaves = 3, .leads = 8, .convertedLeads = 3};
    // Starts as a full HR manager and loses just the school, so the zeros expected below come from
    // the missing school and not from the role.
    AppUser schoolless = hrScreensUser();
    schoolless.schoolId.reset();
    const std::vector<HrAnalyticsReachCase> cases{
        {"an HR manager", hrScreensUser(), school},
        {"an accountant", hrScreensUser(UserRole::accountant, "acc-1"), school},
        {"a teacher", hrScreensUser(UserRole::teacher, "t-1"), std::nullopt},
        {"an HR manager without a school", schoolless, HrFigures{}},
        {"nobody signed in", std::nullopt, HrFigures{}},
    };
    for (const HrAnalyticsReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        HrAnalyticsEnvironment env(c.user);
        storeHrHubSchool(env.service());
        const AsyncValue<HrFigures> figures = env.figures();
        // A refusal must arrive as an error that names the permission "hrView". The loop then
        // moves on, since there is no value to compare.
        if (!c.figures) {
            ASSERT_TRUE(figures.hasError());
            EXPECT_TRUE(failureText(figures.failure()).contains("hrView"))
                << failureText(figures.failure()).toStdString();
            continue;
        }
        ASSERT_TRUE(figures.valueOrNull());
        EXPECT_EQ(*figures.valueOrNull(), *c.figures);
    }
}

TEST(HrAnalytics, AFailedCountFailsTheFiguresInsteadOfGivingZeros) {
    HrAnalyticsEnvironment env(hrScreensUser());
    storeHrHubSchool(env.service());
    // Armed after the seeding, so that the one failure falls on the hub's own reads. A single
    // failed operation has to fail the figures as a whole, and its message has to reach the
    // caller.
    env.ruledBackend()->failNextOperations(1, errorCodes::unavailable, "Counting failed");
    const AsyncValue<HrFigures> figures = env.figures();
    ASSERT_TRUE(figures.hasError());
    EXPECT_TRUE(failureText(figures.failure()).contains("Counting failed"));
}

// Puts title, value, subtitle, colour and entrance delay into one text per card, in grid order, so
// a single list comparison covers the whole row. The tiles must be KpiCards, as the cast result is
// used unchecked.
QStringList hrHubFigureTexts(const HrDashboardScreen& screen) {
    QStringList texts;
    for (const QWidget* tile : screen.figuresGrid()->tiles()) {
        const KpiCardOptions& card = qobject_cast<const KpiCard*>(tile)->options();
        texts << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                     .arg(card.title, card.value, card.subtitle, card.highlighted ? "gold" : "plain")
                     .arg(card.entranceDelayMs);
    }
    return texts;
}

TEST(HrDashboardScreen, ShowsTheSchoolsFiguresAboveTheNineWays) {
    HrScreensHarness env(hrScreensUser(UserRole::schoolAdmin, "admin-1"));
    storeHrHubSchool(env.service());
    // A harness opens on the hub, as the column test below relies on. Leaving it and coming back
    // after the documents are stored makes the hub show figures that include them.
    env.go("/dashboard/hr/employees");
    env.go("/dashboard/hr");
    auto* screen = env.page<HrDashboardScreen>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->figuresGrid());
    // The conversion is 3 converted of 8 leads, 37.5%. The last number in each text is the
    // entrance delay, which grows by 40 ms from card to card.
    EXPECT_EQ(hrHubFigureTexts(*screen),
              (QStringList{"Employees | 8 | 7 active | gold | 0", "Pending Leaves | 3 |  | plain | 40",
                           "CRM Leads | 8 | 3 converted | plain | 80", "Conversion | 37.5% |  | plain | 120"}));
    for (const QWidget* tile : screen->figuresGrid()->tiles())
        EXPECT_EQ(tile->height(), HrDashboardScreen::figureTileHeight);
    EXPECT_TRUE(testing::hrShownTexts(*screen).contains("HR Operations"));

    // The order matters as well as the titles, because the route test below pairs tiles with
    // routes by position.
    QStringList tiles;
    for (const MorvikCard* tile : screen->navigationTiles()) {
        EXPECT_EQ(tile->size(), QSize(150, 110));
        tiles << testing::hrShownTexts(*tile).join("/") + (tile->isHighlighted() ? " (gold)" : "");
    }
    EXPECT_EQ(tiles, (QStringList{"Employees (gold)", "Masters", "Leave", "Payroll (gold)", "Performance",
                                  "Admission CRM", "Documents", "Reports", "Visitors"}));
}

TEST(HrDashboardScreen, ArrangesTheFiguresInFourTwoOrOneColumns) {
    HrScreensHarness env;
    auto* screen = env.page<HrDashboardScreen>();
    ASSERT_TRUE(screen && screen->figuresGrid());
    ResponsiveTileGrid& grid = *screen->figuresGrid();
    // The widths sit on both sides of each step: one column up to 599, two from 600 to 999, four
    // from 1000. Three columns never appear among them.
    const std::pair<int, int> widths[] = {{599, 1}, {600, 2}, {999, 2}, {1000, 4}};
    for (const auto& [width, columns] : widths) {
        SCOPED_TRACE(width);
        // The height is taken from heightForWidth for the same width, so the grid is laid out at
        // the size it asks for.
        grid.resize(width, grid.heightForWidth(width));
        // Tiles in the same column share their left edge, so the number of distinct x positions is
        // the number of columns.
        QSet<int> lefts;
        for (const QWidget* tile : grid.tiles())
            lefts.insert(tile->x());
        EXPECT_EQ(lefts.size(), columns);
    }
}

TEST(HrDashboardScreen, EachTileGoesToItsRoute) {
    // Listed in the order of the hub's tiles, since tile i is expected to open route i. A tile
    // added or moved on the hub needs the same change here.
    const QStringList routes{"/dashboard/hr/employees", "/dashboard/hr/masters",     "/dashboard/hr/leave",
                             "/dashboard/hr/payroll",   "/dashboard/hr/performance", "/dashboard/hr/crm",
                             "/dashboard/hr/documents", "/dashboard/hr/reports",     "/dashboard/facilities/visitors"};
    // A school administrator is used because this role is offered all nine tiles; an HR manager
    // lacks Visitors, and the last lookup would be out of range.
    HrScreensHarness env(hrScreensUser(UserRole::schoolAdmin, "admin-1"));
    for (qsizetype i = 0; i < routes.size(); ++i) {
        SCOPED_TRACE(routes[i].toStdString());
        // The previous click has left the hub, so each pass opens it again and fetches the screen
        // and its tiles anew.
        env.go("/dashboard/hr");
        auto* screen = env.page<HrDashboardScreen>();
        ASSERT_TRUE(screen);
        testing::hrClick(*screen->navigationTiles().at(static_cast<size_t>(i)));
        EXPECT_EQ(env.router().current().state.uri.path(), routes[i]);
    }
}

// One way for the figures to fail. The shown text is a part of the expected error, not the whole
// of it, and tiles is the number of navigation tiles that must still be there.
struct HrHubFailureCase {
    const char* name;
    std::optional<AppUser> user;
    bool failCount;
    const char* shown;
    std::size_t tiles;
};

TEST(HrDashboardScreen, ShowsAFailedOrRefusedCountAsItsErrorNeverAsZeros) {
    const HrHubFailureCase cases[] = {
        {"a failed count", hrScreensUser(), true, "Counting failed", 8},
        {"a teacher", hrScreensUser(UserRole::teacher, "t-1"), false, "hrView", 0},
    };
    for (const HrHubFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        HrScreensHarness env(c.user);
        storeHrHubSchool(env.service());
        env.go("/dashboard/hr/employees");
        // Armed while another page is open, so that the failure waits for the hub's first
        // operation. Arming it before the seeding could spend it on a stored document.
        if (c.failCount) env.ruledBackend()->failNextOperations(1, errorCodes::unavailable, "Counting failed");
        env.go("/dashboard/hr");
        auto* screen = env.page<HrDashboardScreen>();
        ASSERT_TRUE(screen);
        // On an error there is no grid and no card at all. The message takes their place in the
        // figures slot, so that a reader cannot mistake a failure for a school with nothing in it.
        EXPECT_FALSE(screen->figuresGrid());
        EXPECT_TRUE(screen->findChildren<KpiCard*>().isEmpty());
        EXPECT_TRUE(testing::hrShownTexts(*screen->figuresSlot()).join("\n").contains(c.shown))
            << testing::hrShownTexts(*screen).join("\n").toStdString();
        // The navigation does not depend on the figures: the HR manager keeps all eight tiles when
        // a count fails. The teacher has none because of the role.
        EXPECT_EQ(screen->navigationTiles().size(), c.tiles);
    }
}

struct HrHubTilesCase {
    UserRole role;
    std::vector<const char*> shown;

    // GoogleTest finds this function through the argument's type and prints the role's name for a
    // failing case, instead of the raw bytes of the struct.
    friend void PrintTo(const HrHubTilesCase& c, std::ostream* os) { *os << userRoleString(c.role).toStdString(); }
};

class HrHubTilesByRole : public ::testing::TestWithParam<HrHubTilesCase> {};

// The hub offers a tile only where the route gate lets the role in, so that no tile leads to "/unauthorized".
TEST_P(HrHubTilesByRole, ShowOnlyThePagesTheRoleMayOpen) {
    const HrHubTilesCase& c = GetParam();
    HrScreensHarness env(hrScreensUser(c.role, "u-1"));
    env.go("/dashboard/hr");
    auto* screen = env.page<HrDashboardScreen>();
    ASSERT_TRUE(screen);
    QStringList titles;
    for (const MorvikCard* tile : screen->navigationTiles())
        titles << testing::hrShownTexts(*tile).join("/");
    QStringList expected;
    for (const char* title : c.shown)
        expected << QString::fromLatin1(title);
    // Compares titles and order together, so a tile that is missing, extra or out of place fails
    // the case. For a teacher both lists are empty.
    EXPECT_EQ(titles, expected);
}

// Visitors is the one tile that separates the school administrator from the HR manager and the
// accountant, who are offered the same eight. A new tile on the hub has to be added here for the
// roles that may open it.
INSTANTIATE_TEST_SUITE_P(Cases, HrHubTilesByRole,
                         ::testing::Values(HrHubTilesCase{UserRole::schoolAdmin,
                                                          {"Employees", "Masters", "Leave", "Payroll", "Performance",
                                                           "Admission CRM", "Documents", "Reports", "Visitors"}},
                                           HrHubTilesCase{UserRole::hrManager,
                                                          {"Employees", "Masters", "Leave", "Payroll", "Performance",
                                                           "Admission CRM", "Documents", "Reports"}},
                                           HrHubTilesCase{UserRole::accountant,
                                                          {"Employees", "Masters", "Leave", "Payroll", "Performance",
                                                           "Admission CRM", "Documents", "Reports"}},
                                           HrHubTilesCase{UserRole::teacher, {}}));

} // namespace
} // namespace morvik
