/*
 * Drives the fee home, structures and reports pages through an AppRouter in a shown
 * RouterPageStack and checks the labels, tiles and locations that result. A test puts figures, a
 * failure or structures on the fake repository, then calls open(), which builds the window, goes
 * to the route and runs the queued events before anything is read. The lookups then search the
 * current page by widget type or object name. The test and the container share one fake, so data
 * changed later reaches a page that is visited again.
 */
#include "app/features/fees/presentation/fee_routes.h"
#include "app/features/fees/presentation/fee_screens.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/features/fees/presentation/fee_providers.h"

#include "fee_fake_repository.h"
#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;

// The fee pages under their routes for an accountant of school A, over a fake repository.
class FeeScreensTest : public ::testing::Test {
protected:
    void open(const QString& location) {
        // The page lookups go through window_, which is null until here, so open() has to come
        // before page(), texts(), tiles() and centredText().
        window_ = std::make_unique<RouterPageStack>(env_.container().read(appRouterProvider));
        // The size and the shown window give the layouts real geometry, which the divider check on
        // the home compares.
        window_->resize(1000, 800);
        window_->show();
        go(location);
    }
    AppRouter& router() { return *env_.container().read(appRouterProvider); }
    QString location() { return router().current().state.matchedLocation; }
    void go(const QString& to) {
        router().go(to);
        // Loading and page changes can still have events queued after go(); they run here so that
        // the caller reads the settled page.
        drainEvents();
    }
    QWidget* page() { return window_->currentPage(); }
    // Texts come in the order findChildren meets the labels, and the tests compare that order too.
    // No match gives an empty list.
    QStringList texts(const QString& objectName) {
        QStringList found;
        for (QLabel* label : page()->findChildren<QLabel*>(objectName))
            found << label->text();
        return found;
    }
    std::vector<ListTile*> tiles() {
        std::vector<ListTile*> all;
        for (ListTile* tile : page()->findChildren<ListTile*>())
            all.push_back(tile);
        return all;
    }
    QString centredText() {
        auto* slot = page()->findChild<ContentSlot*>();
        auto* label = slot && slot->content() ? slot->content()->findChild<QLabel*>() : nullptr;
        // findChild looks only below the content widget, so content that is itself the label is
        // caught by this cast. Null content casts to null and ends as an empty text.
        if (!label && slot) label = qobject_cast<QLabel*>(slot->content());
        return label ? label->text() : QString();
    }

    class Environment : public testing::SignedInContainer {
    public:
        Environment()
            : SignedInContainer(AppUser{
                  .uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = QStringLiteral("A")}) {
            // Default member initialisers run before this body, so fees already exists when it is
            // handed to the container.
            start({feeRepositoryProvider.overrideWithValue(fees), appRouterProvider.overrideWith([](Ref& ref) {
                       ProviderContainer& container = ref.container();
                       // Gives the ledgers tile a route to arrive at without building the real
                       // ledger page.
                       const auto stub = [](const RouteState&) -> QWidget* { return new QLabel("elsewhere"); };
                       std::vector<Route> routes{
                           {.pattern = "/dashboard/financials",
                            .page = feeDashboardPage(container),
                            .children = {{.pattern = "structures", .page = feeStructureListPage(container)},
                                         {.pattern = "reports", .page = feeReportsPage(container)},
                                         {.pattern = "ledgers", .page = stub}}}};
                       return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                          QStringLiteral("/dashboard/financials"));
                   })});
        }
        std::shared_ptr<testing::FeeFakeRepository> fees = std::make_shared<testing::FeeFakeRepository>();
    };

    Environment env_;
    // Declared after env_ and therefore destroyed before it, so the window goes while the router
    // it was built on still has its container.
    std::unique_ptr<RouterPageStack> window_;
};

TEST_F(FeeScreensTest, TheHomeShowsTheFiguresAsGivenAndADashForAMissingOne) {
    // The figures are set before open() because the page loads them on its first visit. There is
    // no key for the defaulters, which is the missing figure of this test.
    env_.fees->figures = Json{{"todayCollection", 1500.5},
                              {"monthlyCollection", 42000.0},
                              {"totalPending", 0},
                              {"feesAcademicYear", "2025-2026"}};
    open(QStringLiteral("/dashboard/financials"));
    EXPECT_EQ(texts(QStringLiteral("feeFigureLabel")),
              (QStringList{"Today's Collection", "Monthly Collection", "Total Pending", "Defaulters"}));
    // Numbers keep the form they have in the JSON: the double 42000.0 shows one decimal, the
    // integer 0 shows none, and the absent fourth figure becomes a dash without a rupee sign.
    EXPECT_EQ(texts(QStringLiteral("feeFigureValue")),
              (QStringList{QStringLiteral("\u20B91500.5"), QStringLiteral("\u20B942000.0"), QStringLiteral("\u20B90"),
                           QStringLiteral("\u2014")}));
}

TEST_F(FeeScreensTest, TheHomeTilesInTwoGroupsEachOpeningItsRoute) {
    open(QStringLiteral("/dashboard/financials"));
    const std::vector<ListTile*> all = tiles();
    // The lines below index up to all[5], so a wrong count has to end the test here.
    ASSERT_EQ(all.size(), 8u);
    QStringList routes;
    for (ListTile* tile : all)
        routes << tile->property("feeRoute").toString();
    EXPECT_EQ(routes,
              (QStringList{"/dashboard/financials/structures", "/dashboard/financials/ledgers",
                           "/dashboard/financials/collection-workflow", "/dashboard/financials/reports",
                           "/dashboard/financials/accounting", "/dashboard/payments", "/dashboard/payments/settings",
                           "/dashboard/communications/compose?channel=whatsapp&category=feeReminder"}));
    EXPECT_EQ(all[2]->subtitle(), QStringLiteral("Auto receipt \u00B7 late fee \u00B7 concession \u00B7 reminders"));
    auto* divider = page()->findChild<QFrame*>(QStringLiteral("feeTileDivider"));
    ASSERT_TRUE(divider);
    // geometry() is relative to the parent widget, so the comparison relies on tiles and divider
    // sharing one. The divider falls between the fifth and sixth tile: the five routes under
    // /dashboard/financials above, the other three below.
    EXPECT_LT(all[4]->geometry().bottom(), divider->geometry().top());
    EXPECT_GT(all[5]->geometry().top(), divider->geometry().bottom());

    // The click goes to the tile's card, not to the tile widget. Tile 1 is the ledgers tile, whose
    // target has a route in the test router.
    QTest::mouseClick(all[1]->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledgers"));
}

TEST_F(FeeScreensTest, TheHomeShowsAFailureAsError) {
    env_.fees->failure = ServerFailure(QStringLiteral("no connection"));
    open(QStringLiteral("/dashboard/financials"));
    EXPECT_TRUE(centredText().startsWith(QStringLiteral("Error: "))) << centredText().toStdString();
    EXPECT_TRUE(centredText().contains(QStringLiteral("no connection")));
}

TEST_F(FeeScreensTest, StructuresWithTheirTotalsOrTheEmptyText) {
    open(QStringLiteral("/dashboard/financials/structures"));
    // The fake has no structures yet, so the page shows a single message in its slot and no tiles.
    EXPECT_EQ(centredText(), QStringLiteral("No fee structures found."));

    env_.fees->structures = {FeeStructure{"fs1", "A", "2025-2026", "5", 5000, 20000, 1000, 0, 500, 750, 2000, 250}};
    // The page has already loaded the empty list; going to the home and back makes it load the new
    // one.
    go(QStringLiteral("/dashboard/financials"));
    go(QStringLiteral("/dashboard/financials/structures"));
    const std::vector<ListTile*> rows = tiles();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("Class 5"));
    // The total is the sum of the eight amounts: 5000 + 20000 + 1000 + 0 + 500 + 750 + 2000 + 250
    // = 29500.
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Total: \u20B929500.0"));
    ASSERT_TRUE(rows[0]->trailing());
    EXPECT_EQ(rows[0]->trailing()->objectName(), QStringLiteral("feeStructureEdit"));
}

TEST_F(FeeScreensTest, TheReportNamesWithThePendingOneMarked) {
    open(QStringLiteral("/dashboard/financials/reports"));
    QStringList names;
    for (ListTile* tile : tiles())
        names << tile->title();
    EXPECT_EQ(names, (QStringList{"Daily Collection Report", "Monthly Collection Report", "Pending Fee Report",
                                  "Defaulter List", "Class-wise Collection"}));
    const std::vector<ListTile*> all = tiles();
    // Index 2 is the Pending Fee Report in the list above; the first report stands for the
    // unmarked ones.
    ASSERT_TRUE(all[2]->trailing());
    EXPECT_EQ(all[2]->trailing()->objectName(), QStringLiteral("feeReportWarning"));
    EXPECT_FALSE(all[0]->trailing());
}

} // namespace
} // namespace morvik
