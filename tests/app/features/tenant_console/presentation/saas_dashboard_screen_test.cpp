/*
 * Tests the console's start page: who may see it, what its figure tiles show, how they are laid
 * out and where its buttons lead. Most tests sign in or seed tenants first, open the screen, then
 * read the tiles through the figure grid, which is null whenever the figures cannot be shown.
 * Tiles are found by position, in the order tenants, branches, storage. The figures are read when
 * the screen opens, so records and planned failures have to be in place before that.
 */
#include "app/features/tenant_console/presentation/saas_dashboard_screen.h"

#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"

#include "console_screen_test.h"

#include "app/core/router/app_router_provider.h"

#include <QtWidgets/QPushButton>

#include <tuple>

namespace morvik::testing {
namespace {

class SaasDashboard : public ConsoleScreenTest {
protected:
    SaasDashboardScreen* open() { return show(new SaasDashboardScreen(container())); }

    // Gives an empty list when there is no grid, so callers check the size before indexing where
    // that can happen. A tile of another type would come back as null.
    static std::vector<const KpiCard*> tiles(const SaasDashboardScreen& screen) {
        std::vector<const KpiCard*> found;
        if (const ResponsiveTileGrid* grid = screen.figureGrid())
            for (const QWidget* tile : grid->tiles())
                found.push_back(qobject_cast<const KpiCard*>(tile));
        return found;
    }
};

// Covers both directions on one open screen: the notice gives way to the console when the super
// administrator signs in, and the figures disappear again when a principal does.
TEST_F(SaasDashboard, ShowsNothingButANoticeToAnyoneButTheSuperAdministrator) {
    signIn(AppUser{.uid = "p1", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("s1")});
    SaasDashboardScreen* screen = open();
    EXPECT_EQ(texts(*screen), QStringList{"SuperAdmin only — multi-tenant SaaS control plane"});
    EXPECT_EQ(screen->figureGrid(), nullptr);
    EXPECT_EQ(buttonLabelled(*screen, "Branches"), nullptr);

    signIn(superAdministrator());
    EXPECT_NE(screen->figureGrid(), nullptr) << "the console follows the signed-in user";
    signIn(AppUser{.uid = "p1", .role = UserRole::principal, .schoolId = QStringLiteral("s1")});
    EXPECT_EQ(screen->figureGrid(), nullptr);
}

// Of three tenants one is active, one suspended and one deleted, so the tile shows 1 while its
// subtitle still counts all 3. Storage adds up to 10.5 + 2 = 12.5, which is shown as 13 MB; Delta
// has no storage figure and adds nothing.
TEST_F(SaasDashboard, TilesCountTheTenantsBranchesAndStorage) {
    putTenant("a", "Alpha", "active", {{"storageUsedMb", 10.5}});
    putTenant("b", "Beta", "suspended", {{"storageUsedMb", 2}});
    putTenant("d", "Delta", "deleted");
    put("saas_branches", "b1", {{"name", "HQ"}});
    put("saas_branches", "b2", {{"name", "East"}});
    SaasDashboardScreen* screen = open();

    const auto shown = tiles(*screen);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->options().title, "Tenants (Schools)");
    EXPECT_EQ(shown[0]->options().value, "1");
    EXPECT_EQ(shown[0]->options().subtitle, "3 total · 1 suspended");
    EXPECT_TRUE(shown[0]->options().highlighted);
    EXPECT_EQ(shown[1]->options().title, "Branches");
    EXPECT_EQ(shown[1]->options().value, "2");
    EXPECT_EQ(shown[2]->options().title, "Storage");
    EXPECT_EQ(shown[2]->options().value, "13 MB");
    for (const auto* tile : shown)
        EXPECT_EQ(tile->height(), SaasDashboardScreen::tileHeight);
    EXPECT_EQ(screen->findChildren<ErpEmptyState*>().size(), 0u) << "live tenants: no invitation";
}

// The tiles remain next to the invitation. The deleted tenant still counts in the total of 1, so a
// zero total cannot be what triggers the invitation.
TEST_F(SaasDashboard, OnlyDeletedTenantsInviteTheFirstSchoolAndItsActionOpensTheList) {
    putTenant("d", "Delta", "deleted");
    SaasDashboardScreen* screen = open();
    const auto shown = tiles(*screen);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->options().subtitle, "1 total · 0 suspended");
    const auto empty = screen->findChildren<ErpEmptyState*>();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->title(), "No tenants yet");
    EXPECT_EQ(empty[0]->message(), "Create your first school tenant from Tenants / Schools.");
    click(buttonLabelled(*screen, "Open tenants"));
    EXPECT_EQ(location(), SaasConsolePaths::tenants);
}

TEST_F(SaasDashboard, EachChipReplacesTheLocationWithItsScreen) {
    const std::vector<std::pair<QString, QString>> chips{{"Tenants / Schools", SaasConsolePaths::tenants},
                                                         {"Branches", SaasConsolePaths::branches},
                                                         {"White Label", SaasConsolePaths::branding},
                                                         {"Custom Domains", SaasConsolePaths::domains},
                                                         {"Usage Analytics", SaasConsolePaths::usage}};
    for (const auto& [label, path] : chips) {
        // The screen is opened again for each chip, because the click before it has moved the
        // location away from the console.
        SaasDashboardScreen* screen = open();
        click(buttonLabelled(*screen, label));
        EXPECT_EQ(location(), path) << label.toStdString();
        // A pushed page would leave the console underneath and make the stack two deep.
        EXPECT_EQ(container().read(appRouterProvider)->stack().size(), 1u) << "replaced, not pushed";
    }
}

TEST_F(SaasDashboard, TheGridHasFourColumnsFrom1100TwoFrom700ElseOne) {
    SaasDashboardScreen* screen = open();
    ResponsiveTileGrid* grid = screen->figureGrid();
    ASSERT_NE(grid, nullptr);
    // The grid's available width is the screen's less its padding.
    const int padding = screen->width() - grid->width();
    // The row counts follow from three tiles: two columns need 2 rows, four need 1 and one needs
    // 3. With 140 per row and 16 between rows that gives 296, 140 and 452, plus the room for
    // shadows.
    for (const auto& [width, columns, rows] : {std::tuple{1099, 2, 2}, std::tuple{1100, 4, 1}, std::tuple{699, 1, 3}}) {
        screen->resize(width + padding, 2000);
        settle();
        // The resize must give the grid exactly the boundary width; one pixel off would put 1099
        // or 1100 on the wrong side of the threshold and make the column check meaningless.
        ASSERT_EQ(grid->width(), width);
        EXPECT_EQ(grid->columnCount(), columns) << width;
        EXPECT_EQ(grid->height(), grid->heightForWidth(width)) << "the layout gives the grid the height of its rows";
        EXPECT_EQ(grid->heightForWidth(width), rows * 140 + (rows - 1) * 16 + ResponsiveTileGrid::shadowRoom) << width;
        // In two or four columns the second tile shares the first row and stays at the top; only
        // in one column does it move down.
        EXPECT_EQ(grid->tiles()[1]->y() > 0, columns < 2) << "the second tile starts a row only in one column";
    }
}

TEST_F(SaasDashboard, FailedFiguresShowTheErrorTwiceAndRetryCountsThemAgain) {
    // The signed-in session settles first (its profile read), so that the failure meets the figures' read.
    (void)container();
    // Only one operation fails, so the failure is used up by the first read of the figures, and
    // both the seeding and the retry below succeed.
    backend_->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("backend down"));
    SaasDashboardScreen* screen = open();
    EXPECT_EQ(screen->figureGrid(), nullptr);
    EXPECT_TRUE(texts(*screen).join("|").contains("backend down"));
    const auto errors = screen->findChildren<ErpAsyncError*>();
    ASSERT_EQ(errors.size(), 1u);

    // The tenant is added after the failure, so the 1 shown after the retry can only come from a
    // new read.
    putTenant("a", "Alpha");
    click(buttonLabelled(*errors[0], "Retry"));
    ASSERT_NE(screen->figureGrid(), nullptr);
    EXPECT_EQ(tiles(*screen)[0]->options().value, "1");
    EXPECT_TRUE(screen->findChildren<ErpAsyncError*>().isEmpty());
}

// Closing the screen has to release the figures it was watching. If they outlived it, the second
// opening would still show 1, because Beta is added while no screen is open.
TEST_F(SaasDashboard, FiguresAreCountedAfreshEachTimeTheConsoleOpens) {
    putTenant("a", "Alpha");
    EXPECT_EQ(tiles(*open())[0]->options().value, "1");
    closeScreen();
    putTenant("b", "Beta");
    EXPECT_EQ(tiles(*open())[0]->options().value, "2") << "the figures went with the screen that watched them";
}

} // namespace
} // namespace morvik::testing
