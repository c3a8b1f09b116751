#include "app/core/router/router_page_stack.h"

#include "app/core/router/app_router.h"
#include "app/core/router/route_error_page.h"
#include "tests/support/event_loop.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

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
    testing::drainEvents();
    EXPECT_EQ(router->current().state.matchedLocation, QStringLiteral("/login"));
    EXPECT_EQ(stack.currentPage()->objectName(), QStringLiteral("login"));
}

} // namespace
} // namespace morvik
