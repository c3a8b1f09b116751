/*
 * Checks which action an empty state shows and how it makes its entrance. A button needs both a
 * label and a callback, unless the caller hands over a ready widget, which then wins. For the
 * entrance, the view starts transparent and slightly shrunk behind a graphics effect, show()
 * starts the animation, and the effect is gone once it has finished. With animations off no
 * animation is created, yet the effect is removed all the same.
 */
#include "app/core/presentation/erp_empty_state.h"

#include "app/core/presentation/entrance_animation.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/surface_effect.h"
#include "app/core/theme/theme_test_support.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QAbstractAnimation>
#include <QtTest/QTest>

namespace morvik {
namespace {

TEST(ErpEmptyState, AnActionLabelWithoutACallbackShowsNoButton) {
    const ErpEmptyState state({.title = QStringLiteral("No students"), .actionLabel = QStringLiteral("Add Student")});
    EXPECT_EQ(state.actionWidget(), nullptr);
    const ErpEmptyState callbackOnly({.title = QStringLiteral("No students"), .onAction = [] {}});
    EXPECT_EQ(callbackOnly.actionWidget(), nullptr);
}

TEST(ErpEmptyState, ALabelAndACallbackGiveAnAddButton) {
    testing::ScopedAnimations off(false);
    int added = 0;
    ErpEmptyState state({.icon = QStringLiteral("groups"),
                         .title = QStringLiteral("No students"),
                         .message = QStringLiteral("Add the first student of the class."),
                         .actionLabel = QStringLiteral("Add Student"),
                         .onAction = [&] { ++added; }});
    state.show();
    auto* button = qobject_cast<FilledIconButton*>(state.actionWidget());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Add Student"));
    EXPECT_EQ(button->iconName(), QStringLiteral("add"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(added, 1);
}

TEST(ErpEmptyState, AReadyButtonTakesThePlaceOfTheLabelledOne) {
    // Created without a parent and not deleted here: the state becomes its parent, as checked
    // below, and destroys it.
    auto* ready = new QWidget;
    const ErpEmptyState state({.title = QStringLiteral("Nothing here"),
                               .action = ready,
                               .actionLabel = QStringLiteral("Add"),
                               .onAction = [] {}});
    EXPECT_EQ(state.actionWidget(), ready);
    EXPECT_EQ(ready->parentWidget(), &state);
}

TEST(ErpEmptyState, FadesAndGrowsInOnceThenDrawsDirectly) {
    testing::ScopedAnimations on(true);
    ErpEmptyState state({.title = QStringLiteral("No notices")});
    // The effect is looked up before show() so that its starting values can be read.
    auto* surface = qobject_cast<SurfaceEffect*>(state.graphicsEffect());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->opacity(), 0) << "nothing shows before the entrance";
    EXPECT_DOUBLE_EQ(surface->scale(), ErpEmptyState::growFrom);
    state.show();
    QAbstractAnimation* entrance = state.entrance()->animation();
    ASSERT_NE(entrance, nullptr);
    // The total equals the fade alone, so growing runs alongside the fade and adds no time of its
    // own.
    EXPECT_EQ(entrance->totalDuration(), ErpEmptyState::fadeMs);
    // The clock is moved by hand, so the test neither waits nor depends on the machine's speed.
    entrance->setCurrentTime(ErpEmptyState::growMs);
    EXPECT_DOUBLE_EQ(surface->scale(), 1) << "full size after 400 ms";
    EXPECT_LT(surface->opacity(), 1) << "still fading";
    entrance->setCurrentTime(ErpEmptyState::fadeMs);
    // The effect is checked only after pending events have run. From here on surface must not be
    // used, since the effect it points to has left the widget.
    testing::drainEvents();
    EXPECT_EQ(state.graphicsEffect(), nullptr);
}

TEST(ErpEmptyState, WithAnimationsOffItAppearsAtRest) {
    testing::ScopedAnimations off(false);
    ErpEmptyState state({.title = QStringLiteral("No notices")});
    state.show();
    EXPECT_EQ(state.entrance()->animation(), nullptr);
    testing::drainEvents();
    EXPECT_EQ(state.graphicsEffect(), nullptr);
}

} // namespace
} // namespace morvik
