/*
 * Checks how a KPI card adapts its layout to its height, picks its accent colour, plays its
 * entrance and answers a click. The entrance is tested by moving the animation's clock by hand and
 * reading opacity and shift from the card's surface effect, so no real time has to pass.
 */
#include "app/core/presentation/kpi_card.h"

#include "app/core/presentation/entrance_animation.h"
#include "app/core/presentation/surface_effect.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/theme_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QAbstractAnimation>
#include <QtTest/QTest>

namespace morvik {
namespace {

// Sets no colour, highlight, delay or tap action; the tests that need one add it to their copy.
KpiCardOptions collected() {
    return {.title = QStringLiteral("Fees collected"),
            .value = QStringLiteral("₹4,50,000"),
            .icon = QStringLiteral("payments"),
            .trendText = QStringLiteral("+12%"),
            .subtitle = QStringLiteral("This month")};
}

TEST(KpiCard, BelowOneHundredTwentyHighItTurnsCompact) {
    testing::ScopedAnimations off(false);
    KpiCard card(collected());
    card.resize(240, 110);
    EXPECT_TRUE(card.isCompact());
    EXPECT_FALSE(card.showsSubtitle());
    EXPECT_EQ(card.iconBoxSize(), 32);
    EXPECT_EQ(card.iconSize(), 16);
    EXPECT_EQ(card.valueFont().pixelSize(), 18);

    // The same card grows back from 110 to 140, so the compact state must follow each resize and
    // not stick.
    card.resize(240, 140);
    EXPECT_FALSE(card.isCompact());
    EXPECT_TRUE(card.showsSubtitle());
    EXPECT_EQ(card.iconBoxSize(), 40);
    EXPECT_EQ(card.iconSize(), 20);
    EXPECT_EQ(card.valueFont().pixelSize(), 24);
    EXPECT_EQ(card.valueFont().weight(), QFont::ExtraBold);
}

TEST(KpiCard, TheAccentIsGoldWhenHighlightedElseTheColourOrThePrimary) {
    auto options = collected();
    EXPECT_EQ(KpiCard(options).accentColor(), ActiveTheme::data().colors.primary);
    options.color = QColor(0x3B, 0x82, 0xF6);
    EXPECT_EQ(KpiCard(options).accentColor(), QColor(0x3B, 0x82, 0xF6));
    // The colour set above is still in the options, which shows that the highlight wins over it.
    options.highlighted = true;
    EXPECT_EQ(KpiCard(options).accentColor(), AppTheme::gold());
}

TEST(KpiCard, FadesAndSlidesInAfterItsDelay) {
    testing::ScopedAnimations on(true);
    auto options = collected();
    options.entranceDelayMs = 120;
    KpiCard card(options);
    SurfaceEffect* surface = card.surface();
    // The hidden, shifted state must be in place before show, or the card would flash at full
    // opacity first.
    EXPECT_EQ(surface->opacity(), 0);
    EXPECT_DOUBLE_EQ(surface->shift(), KpiCard::slideFrom);
    card.show();
    QAbstractAnimation* entrance = card.entrance()->animation();
    ASSERT_NE(entrance, nullptr);
    // The delay is part of the animation's own length, so the times set below count from its
    // start: 100 still lies within the delay of 120.
    EXPECT_EQ(entrance->totalDuration(), 120 + KpiCard::fadeMs);

    entrance->setCurrentTime(100);
    EXPECT_EQ(surface->opacity(), 0) << "nothing moves during the delay";
    entrance->setCurrentTime(120 + KpiCard::slideMs);
    EXPECT_DOUBLE_EQ(surface->shift(), 0) << "the slide ends before the fade";
    EXPECT_LT(surface->opacity(), 1);
    entrance->setCurrentTime(120 + KpiCard::fadeMs);
    EXPECT_DOUBLE_EQ(surface->opacity(), 1);

    card.setOptions(collected());
    EXPECT_DOUBLE_EQ(surface->opacity(), 1) << "new figures do not enter again";
}

TEST(KpiCard, TheWholeCardCanBeTapped) {
    testing::ScopedAnimations off(false);
    int taps = 0;
    auto options = collected();
    options.onTap = [&] { ++taps; };
    KpiCard card(options);
    card.resize(240, 150);
    card.show();
    // A point near the bottom right corner of the 240 by 150 card, to show that the tap area
    // covers more than the title or icon.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(200, 130));
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace morvik
