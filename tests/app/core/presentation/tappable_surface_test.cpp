/*
 * Checks which action one press and release runs: the tap, the long press or neither. Each row of
 * the table gets a fresh surface and states the counts it expects. A long hold or a Ctrl click is
 * a long press only where such an action is set, and a tap otherwise; a release outside the
 * surface runs neither.
 */
#include "app/core/presentation/tappable_surface.h"

#include "support/event_loop.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct TappablePressCase {
    const char* name;
    bool withLongPress;
    Qt::KeyboardModifiers modifiers;
    int heldMs;
    bool releasedInside;
    int taps;
    int longPresses;
};

// What one press and release runs, by how long it was held, its modifiers and where it ended.
TEST(TappableSurfacePress, TapOrLongPressByHoldModifiersAndPlace) {
    const std::vector<TappablePressCase> cases{
        {"short click", true, {}, 10, true, 1, 0},
        {"held press", true, {}, TappableSurface::holdMs, true, 0, 1},
        {"ctrl click", true, Qt::ControlModifier, 10, true, 0, 1},
        {"held without a long press", false, {}, TappableSurface::holdMs + 100, true, 1, 0},
        {"ctrl click without a long press", false, Qt::ControlModifier, 10, true, 1, 0},
        {"dragged out", true, {}, 10, false, 0, 0},
        {"held and dragged out", true, {}, TappableSurface::holdMs + 100, false, 0, 0},
    };
    for (const TappablePressCase& c : cases) {
        TappableSurface surface;
        surface.resize(100, 40);
        surface.show();
        int taps = 0;
        int longPresses = 0;
        surface.setOnTap([&taps] { ++taps; });
        if (c.withLongPress) surface.setOnLongPress([&longPresses] { ++longPresses; });
        const QPoint inside(50, 20);
        QTest::mousePress(&surface, Qt::LeftButton, c.modifiers, inside);
        // Qt Test waits for the delay before it sends the release, so heldMs is the hold time. The
        // point (300, 20) lies outside the 100 by 40 surface.
        QTest::mouseRelease(&surface, Qt::LeftButton, c.modifiers, c.releasedInside ? inside : QPoint(300, 20),
                            c.heldMs);
        testing::drainEvents();
        EXPECT_EQ(taps, c.taps) << c.name;
        EXPECT_EQ(longPresses, c.longPresses) << c.name;
    }
}

} // namespace
} // namespace morvik
