/*
 * Checks the general card: where margin and padding put its child, which outline it draws and when
 * it acts as a button. Giving it an action is what makes it focusable and tappable by mouse or
 * key; without one it takes no focus.
 */
#include "app/core/presentation/morvik_card.h"

#include "app/core/presentation/surface_effect.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/theme_palette.h"
#include "app/core/theme/theme_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace morvik {
namespace {

TEST(MorvikCard, TheMarginSurroundsTheBoxAndThePaddingTheChild) {
    auto* child = new QLabel(QStringLiteral("Attendance"));
    MorvikCard card(child, {.padding = QMargins(10, 10, 10, 10), .margin = QMargins(8, 8, 8, 8)});
    card.resize(300, 120);
    card.show();
    // The margin of 8 and the padding of 10 add up to 18 on both axes.
    EXPECT_EQ(child->geometry().topLeft(), QPoint(18, 18));
    auto* surface = qobject_cast<SurfaceEffect*>(card.graphicsEffect());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->shape().inset, QMargins(8, 8, 8, 8)) << "the shadow and outline follow the box, not the margin";
    EXPECT_TRUE(surface->shape().clip) << "the child is clipped to the rounded box";
    EXPECT_EQ(surface->shape().radius, 16);
}

TEST(MorvikCard, AHighlightedCardHasAGoldOutline) {
    MorvikCard card(new QLabel(QStringLiteral("Fees")), {.highlighted = true});
    EXPECT_EQ(card.outlineColor(), withOpacity(AppTheme::gold(), 0.40));
    card.setHighlighted(false);
    // The expected outline is worked out from the active theme, so the check holds in light and
    // dark alike.
    const AppThemeData& theme = ActiveTheme::data();
    EXPECT_EQ(card.outlineColor(), theme.dark ? withOpacity(theme.colors.outline, 0.5) : theme.colors.outline)
        << "the theme's outline, fainter in the dark theme";
}

TEST(MorvikCard, WithAnActionAClickOrAKeyCallsIt) {
    testing::ScopedAnimations off(false);
    int taps = 0;
    MorvikCard card(new QLabel(QStringLiteral("Library")), {.onTap = [&] { ++taps; }});
    card.resize(200, 100);
    card.show();
    EXPECT_EQ(card.focusPolicy(), Qt::StrongFocus);
    // One click, Space and Return count one tap each, which gives the three below.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(&card, Qt::Key_Space);
    QTest::keyClick(&card, Qt::Key_Return);
    EXPECT_EQ(taps, 3);

    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 250 lies beyond the card's width of 200, so the press is abandoned and the count stays
    // at three.
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(250, 5));
    EXPECT_EQ(taps, 3) << "a press released outside the card is no tap";
}

TEST(MorvikCard, WithoutAnActionItIsInert) {
    MorvikCard card(new QLabel(QStringLiteral("Library")));
    EXPECT_FALSE(card.isTappable());
    EXPECT_EQ(card.focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace morvik
