/*
 * Sends the real router to the location of each route row that lies inside the frame and checks
 * that the page stack then shows that row's screen within a DashboardShell, with no error view.
 * One environment and one page stack serve the whole suite, so a case starts from wherever the
 * case before it left the router. The tenant context must have settled and the preview must be
 * open before the first case runs.
 */
#include "app/shell/dashboard/dashboard_shell.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/route_error_page.h"
#include "app/core/router/router_page_stack.h"
#include "app/shell/routes/route_placeholder_page.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/core/presentation/fallback_error_view.h"

#include "route_table_environment.h"
#include "route_table_rows.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <memory>

namespace morvik::testing {
namespace {

// Whether `page` or a widget inside it is the row's screen (or its placeholder).
bool showsScreen(const QWidget& page, const QString& screenClass) {
    // findChildren returns descendants only, so the page itself is put in first.
    std::vector<const QWidget*> widgets{&page};
    for (const QWidget* child : page.findChildren<QWidget*>())
        widgets.push_back(child);
    return std::any_of(widgets.begin(), widgets.end(), [&](const QWidget* widget) {
        // A placeholder answers for the screen it stands in for, so its own class name is not
        // compared.
        if (const auto* placeholder = qobject_cast<const RoutePlaceholderPage*>(widget)) {
            return placeholder->details().screenClass == screenClass;
        }
        // className() includes the namespace, so a row's "X" is compared as "morvik::X".
        return QString::fromLatin1(widget->metaObject()->className()) == QStringLiteral("morvik::") + screenClass;
    });
}

// The platform operator, previewing a school so that the school dashboard opens too, goes to every page of
// the frame through the real router and page stack.
class FrameWalk : public ::testing::TestWithParam<RouteRow> {
protected:
    static void SetUpTestSuite() {
        installFallbackErrorView();
        environment = new RouteTableEnvironment(operatorUser());
        ProviderContainer& container = environment->container();
        stack = new RouterPageStack(container.read(appRouterProvider));
        drainEvents(); // the tenant context settles on the signed-in operator first
        container.notifier(tenantContextProvider)
            .openSchoolPreview(QStringLiteral("Alpha School"), QStringLiteral("ALPHA"), QStringLiteral("s1"),
                               QStringLiteral("t1"));
        drainEvents();
    }
    static void TearDownTestSuite() {
        // The stack was built on the router from the environment's container, so it goes first.
        delete stack;
        delete environment;
    }

    static inline RouteTableEnvironment* environment = nullptr;
    static inline RouterPageStack* stack = nullptr;
};

TEST_P(FrameWalk, OpensThePageWithoutAnErrorView) {
    const RouteRow& row = GetParam();
    ConsoleCapture console; // the gate traces every decision
    AppRouter& router = environment->router();
    router.go(QString::fromUtf8(row.location), row.extra);
    drainEvents();

    // Only the path is compared: a location "/a?b=1" must match as "/a".
    EXPECT_EQ(router.current().state.matchedLocation, QUrl(row.location).path()) << "the gate let the operator in";
    const QWidget* page = stack->currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dynamic_cast<const RouteErrorPage*>(page), nullptr);
    EXPECT_NE(qobject_cast<const DashboardShell*>(page), nullptr) << "shown inside the frame";
    EXPECT_EQ(qobject_cast<const FallbackErrorView*>(page), nullptr);
    // findChild does not look at the page itself, which is why the line before checks it.
    EXPECT_EQ(page->findChild<FallbackErrorView*>(), nullptr);
    EXPECT_TRUE(showsScreen(*page, row.screen));
}

std::vector<RouteRow> frameRows() {
    std::vector<RouteRow> rows;
    for (const RouteRow& row : routeRows()) {
        if (row.insideFrame()) rows.push_back(row);
    }
    return rows;
}

// ValuesIn runs before SetUpTestSuite, so frameRows must not use the environment.
INSTANTIATE_TEST_SUITE_P(Pages, FrameWalk, ::testing::ValuesIn(frameRows()));

} // namespace
} // namespace morvik::testing
