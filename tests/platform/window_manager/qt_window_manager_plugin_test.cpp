/*
 * Drives the window manager plugin against a real QWidget and checks both directions: calls on the
 * plugin change the widget, and changes of the widget reach the listener as named events. The
 * fixture shows the window and registers the listener before each test. Window events may arrive
 * late, so tests drain the event loop before they judge resizes, moves and state changes.
 */
#include "window_manager/qt_window_manager_plugin.h"

#include "support/event_loop.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;

// Counts what the window reports.
class RecordingListener final : public WindowListener {
public:
    void onWindowResize() override { events << "resize"; }
    void onWindowMove() override { events << "move"; }
    void onWindowMaximize() override { events << "maximize"; }
    void onWindowUnmaximize() override { events << "unmaximize"; }
    void onWindowEnterFullScreen() override { events << "enterFullScreen"; }
    void onWindowLeaveFullScreen() override { events << "leaveFullScreen"; }
    void onWindowClose() override { events << "close"; }

    QStringList events;
};

class QtWindowManagerPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        widget.resize(1300, 800);
        widget.show();
        // Draining before the listener is added keeps the events of the first show out of its
        // list, which lets tests compare the list exactly.
        drainEvents();
        ASSERT_TRUE(plugin.addListener(&listener));
    }

    QWidget widget;
    // Takes the address of widget, so it stays declared after it and is destroyed before it.
    QtWindowManagerPlugin plugin{&widget};
    RecordingListener listener;
};

TEST_F(QtWindowManagerPluginTest, ClosePreventionTurnsTheCloseIntoAnEvent) {
    ASSERT_TRUE(plugin.setPreventClose(true));
    // QWidget::close returns false when the close event is ignored, and the window then stays
    // open.
    EXPECT_FALSE(widget.close());
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(listener.events, QStringList{"close"});

    ASSERT_TRUE(plugin.setPreventClose(false));
    ASSERT_TRUE(plugin.close());
    EXPECT_FALSE(widget.isVisible());
    EXPECT_EQ(listener.events, QStringList{"close"}) << "an allowed close is no event";
}

TEST_F(QtWindowManagerPluginTest, StateChangesAndGeometryChangesReachTheListener) {
    ASSERT_TRUE(plugin.maximize());
    ASSERT_TRUE(plugin.unmaximize());
    ASSERT_TRUE(plugin.setFullScreen(true));
    EXPECT_EQ(plugin.isFullScreen().value(), true);
    ASSERT_TRUE(plugin.setFullScreen(false));
    drainEvents();
    EXPECT_TRUE(listener.events.contains("maximize"));
    EXPECT_TRUE(listener.events.contains("unmaximize"));
    EXPECT_TRUE(listener.events.contains("enterFullScreen"));
    EXPECT_TRUE(listener.events.contains("leaveFullScreen"));

    // State changes can bring resizes and moves of their own, so the list is emptied to make the
    // next checks prove something.
    listener.events.clear();
    ASSERT_TRUE(plugin.setSize({1250, 760}));
    // Moved through the widget, not the plugin, to show that changes made elsewhere are reported
    // too.
    widget.move(40, 30);
    drainEvents();
    EXPECT_TRUE(listener.events.contains("resize"));
    EXPECT_TRUE(listener.events.contains("move"));
    EXPECT_EQ(plugin.getSize().value(), (WindowSize{1250, 760}));
    EXPECT_EQ(plugin.getPosition().value(), (WindowPosition{40, 30}));
}

TEST_F(QtWindowManagerPluginTest, ARemovedListenerHearsNothing) {
    ASSERT_TRUE(plugin.removeListener(&listener));
    ASSERT_TRUE(plugin.setSize({1210, 710}));
    // Without this, the list could be empty merely because the events were still waiting.
    drainEvents();
    EXPECT_TRUE(listener.events.isEmpty());
}

TEST_F(QtWindowManagerPluginTest, NotResizableHoldsTheSizeAndResizableAgainKeepsTheMinimum) {
    ASSERT_TRUE(plugin.setMinimumSize({1200, 700}));
    ASSERT_TRUE(plugin.setResizable(false));
    widget.resize(1500, 900);
    // 1300 x 800 is the size from SetUp, so the fixed size is the current one, not the minimum.
    EXPECT_EQ(widget.size(), QSize(1300, 800));

    ASSERT_TRUE(plugin.setResizable(true));
    widget.resize(1000, 600);
    // The request for 1000 x 600 is raised to the 1200 x 700 minimum set before the size was
    // locked.
    EXPECT_EQ(widget.size(), QSize(1200, 700));
    widget.resize(1500, 900);
    EXPECT_EQ(widget.size(), QSize(1500, 900));
}

TEST_F(QtWindowManagerPluginTest, DestroyClosesThePreventedWindowForGoodAndLaterCallsFail) {
    // Prevention is left on to prove that destroy closes the window regardless of it.
    ASSERT_TRUE(plugin.setPreventClose(true));
    ASSERT_TRUE(plugin.destroy());

    EXPECT_FALSE(widget.isVisible());
    EXPECT_TRUE(listener.events.isEmpty()) << "its own close is not reported";
    const auto size = plugin.getSize();
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error().code(), errorCodes::failedPrecondition);
    EXPECT_FALSE(plugin.show());
}

TEST(QtWindowManagerPlugin, CallsFailWhenTheWindowIsGone) {
    auto widget = std::make_unique<QWidget>();
    QtWindowManagerPlugin plugin(widget.get());
    // The plugin still exists after its widget is deleted, and its calls must report failure
    // instead of reaching for the widget.
    widget.reset();
    EXPECT_FALSE(plugin.ensureInitialized());
    EXPECT_FALSE(plugin.center());
}

} // namespace
} // namespace morvik
