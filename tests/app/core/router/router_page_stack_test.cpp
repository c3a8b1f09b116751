/*
 * Checks how a widget stack follows the router: when the router's stack changes, the page of the
 * top route is built and put inside the frame its parent route supplies. An ordinary frame is
 * built again with the page, while one that implements RouteFrame is kept and handed the next page
 * as long as navigation stays within its route. A location without a route shows an error page
 * whose button leads back into the served routes.
 */
#include "app/core/router/router_page_stack.h"

#include "app/core/router/app_router.h"
#include "app/core/router/route_error_page.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

// The widget starts without a parent, so whoever receives it must take ownership. Its text doubles
// as the object name by which the tests find it.
QWidget* labelled(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(text);
    return label;
}

std::vector<Route> framedTree() {
    return {
        Route{.pattern = QStringLiteral("/login"), .page = [](const RouteState&) { return labelled("login"); }},
        Route{.pattern = QString(),
              .frame =
                  [](const RouteState&, QWidget* child) {
                      auto* frame = new QWidget;
                      frame->setObjectName(QStringLiteral("frame"));
                      // Reparenting makes the frame own the page and lets findChild reach it.
                      child->setParent(frame);
                      return frame;
                  },
              .children = {Route{.pattern = QStringLiteral("/dashboard/students/:id"),
                                 .page =
                                     [](const RouteState& state) {
                                         return labelled(state.pathParameters.value(QStringLiteral("id")));
                                     }}}},
    };
}

TEST(RouterPageStackTest, BuildsTheTopPageAfreshInsideItsFrame) {
    // An empty redirect means no gate: each location is taken as asked for.
    auto router = std::make_shared<AppRouter>(framedTree(), AppRouter::Redirect{}, QStringLiteral("/login"));
    RouterPageStack stack(router);
    EXPECT_EQ(stack.currentPage()->objectName(), QStringLiteral("login"));

    router->push(QStringLiteral("/dashboard/students/s7"));
    QWidget* page = stack.currentPage();
    EXPECT_EQ(page->objectName(), QStringLiteral("frame"));
    EXPECT_NE(page->findChild<QLabel*>(QStringLiteral("s7")), nullptr);

    router->pop();
    EXPECT_EQ(stack.currentPage()->objectName(), QStringLiteral("login"));
}

// A frame that keeps itself and takes each new page, as the dashboard frame does.
class KeptFrame final : public QWidget, public RouteFrame {
public:
    explicit KeptFrame(QWidget* page) { page->setParent(this); }
    void showPage(const RouteState& state, QWidget* page) override {
        shownLocations << state.matchedLocation;
        page->setParent(this);
    }
    QStringList shownLocations;
};

TEST(RouterPageStackTest, AFrameThatKeepsItselfTakesTheNextPageOfItsRoute) {
    int framesBuilt = 0;
    std::vector<Route> tree = framedTree();
    // Index 1 is the framed route of the tree; its page builder stays as it was.
    tree[1].frame = [&framesBuilt](const RouteState&, QWidget* child) -> QWidget* {
        ++framesBuilt;
        return new KeptFrame(child);
    };
    auto router =
        std::make_shared<AppRouter>(std::move(tree), AppRouter::Redirect{}, QStringLiteral("/dashboard/students/s1"));
    RouterPageStack stack(router);
    auto* frame = dynamic_cast<KeptFrame*>(stack.currentPage());
    ASSERT_NE(frame, nullptr);

    router->go(QStringLiteral("/dashboard/students/s2"));
    router->push(QStringLiteral("/dashboard/students/s3"));

    // The same pointer after a go and a push proves the frame was kept and not rebuilt. The list
    // below starts at s2 because s1 came in through the constructor.
    EXPECT_EQ(stack.currentPage(), frame);
    EXPECT_EQ(framesBuilt, 1);
    EXPECT_EQ(frame->shownLocations, (QStringList{"/dashboard/students/s2", "/dashboard/students/s3"}));
    EXPECT_NE(frame->findChild<QLabel*>(QStringLiteral("s3")), nullptr) << "each page is built afresh";

    // Leaving the frame's routes and coming back builds a new frame.
    router->go(QStringLiteral("/login"));
    // From here the old frame pointer is no longer used, as leaving the route may have ended that
    // frame's life.
    router->go(QStringLiteral("/dashboard/students/s4"));
    EXPECT_EQ(framesBuilt, 2);
}

TEST(RouterPageStackTest, ErrorPageNamesThePathAndLeadsHomeOrToLogin) {
    auto router = std::make_shared<AppRouter>(framedTree(), AppRouter::Redirect{}, QStringLiteral("/nowhere"));
    RouterPageStack stack(router);
    auto* error = dynamic_cast<RouteErrorPage*>(stack.currentPage());
    ASSERT_NE(error, nullptr);
    QPushButton* login = nullptr;
    for (auto* button : error->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Login")) login = button;
    }
    ASSERT_NE(login, nullptr);
    login->click();
    // Lets work queued by the click finish before the page is checked. Inside morvik this names
    // the project's own testing namespace, not GoogleTest's.
    testing::drainEvents();
    EXPECT_EQ(router->current().state.matchedLocation, QStringLiteral("/login"));
    EXPECT_EQ(stack.currentPage()->objectName(), QStringLiteral("login"));
}

} // namespace
} // namespace morvik
