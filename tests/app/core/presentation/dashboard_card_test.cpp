/*
 * Builds both kinds of dashboard tile from a braced set of options, then checks how a title is
 * broken into lines and that a left click runs the onTap callback.
 */
#include "app/core/presentation/dashboard_card.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/theme/theme_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

namespace morvik {
namespace {

TEST(DashboardCard, ALongTitleTakesThreeLinesAtMostWithAnEllipsis) {
    DashboardCard card({.title = QStringLiteral("Examination schedules, marks entry, report cards and the result "
                                                "analytics of every class and section of the school"),
                        .icon = QStringLiteral("school"),
                        .color = QColor(0x22, 0xC5, 0x5E)});
    // The title runs to more than a hundred characters, too many for three lines at this width, so
    // the last line must end in U+2026.
    card.resize(200, 180);
    const QStringList lines = card.titleLines();
    ASSERT_EQ(lines.size(), DashboardCard::maxTitleLines);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));

    DashboardCard shortTitle({.title = QStringLiteral("Homework"), .icon = QStringLiteral("menu_book")});
    shortTitle.resize(200, 180);
    EXPECT_EQ(shortTitle.titleLines(), QStringList{QStringLiteral("Homework")});
}

TEST(DashboardCard, TappingTheTileCallsItsAction) {
    testing::ScopedAnimations off(false);
    int taps = 0;
    DashboardCard card({.title = QStringLiteral("Attendance"), .onTap = [&] { ++taps; }});
    card.resize(200, 150);
    card.show();
    // The click lands 10 pixels in from the right and bottom edges of the 200 by 150 card, so the
    // tile has to react near its corner too.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(190, 140));
    EXPECT_EQ(taps, 1);
}

TEST(HubDashboardCard, IsAFixedTileThatCanBeTapped) {
    testing::ScopedAnimations off(false);
    int taps = 0;
    HubDashboardCard tile(
        {.title = QStringLiteral("Sections"), .icon = QStringLiteral("view_module"), .onTap = [&] { ++taps; }});
    tile.show();
    EXPECT_EQ(tile.size(), QSize(160, 120));
    // Without a position, QTest clicks the centre of the widget.
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace morvik
