/*
 * Checks the message bar laid over the bottom of a host widget: its default colour and duration,
 * its place, and that a newer bar replaces the shown one. The bar is a child of its host and
 * follows the host's size.
 */
#include "app/core/presentation/snack_bar.h"

#include "app/core/theme/active_theme.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(SnackBarTest, FloatsCentredOverTheBottomOfItsHostAndFollowsItsSize) {
    QWidget host;
    host.resize(1000, 700);
    host.show();
    SnackBar* bar = SnackBar::showOn(host, {.message = QStringLiteral("Branch saved")});

    EXPECT_EQ(bar->message(), QStringLiteral("Branch saved"));
    EXPECT_EQ(bar->background(), ActiveTheme::data().snackBar.background);
    EXPECT_EQ(bar->durationMs(), 4000);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), SnackBar::maxWidth);
    EXPECT_EQ(bar->geometry().center().x(), host.rect().center().x());
    EXPECT_EQ(bar->geometry().bottom() + 1, host.height() - SnackBar::bottomMargin);

    // A narrow host: the box keeps its margins and moves with the bottom.
    host.resize(300, 500);
    EXPECT_EQ(bar->width(), 300 - 2 * SnackBar::margin);
    EXPECT_EQ(bar->geometry().bottom() + 1, 500 - SnackBar::bottomMargin);
}

TEST(SnackBarTest, ANewerMessageTakesThePlaceOfTheShownOne) {
    QWidget host;
    host.resize(800, 600);
    SnackBar::showOn(host, {.message = QStringLiteral("first")});
    const SnackBar* second =
        SnackBar::showOn(host, {.message = QStringLiteral("second"), .background = QColor(0xEF, 0x44, 0x44)});

    EXPECT_EQ(SnackBar::of(host), second);
    // No event loop runs between the two calls, so the first bar must already have left the host.
    // With deleteLater() alone it would still be counted here.
    EXPECT_EQ(host.findChildren<SnackBar*>().size(), 1);
    EXPECT_EQ(second->background(), QColor(0xEF, 0x44, 0x44));
}

} // namespace
} // namespace morvik
