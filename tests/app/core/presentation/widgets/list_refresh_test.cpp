/*
 * Checks the ways to read a list again, by pulling the wheel past the top, by a button and by F5,
 * and how a failed read is shown in a content slot. The fixture counts the refresh callback's
 * calls and sends made-up wheel events to the scroll area's viewport.
 */
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"

#include "support/event_loop.h"

#include <QtGui/QShortcut>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// A screen with a list taller than itself, counting its refreshes.
class ListRefreshTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so refreshes gets its 0 after
    // this object is built; the callback must not run before that.
    ListRefreshTest() : refresh(new ListRefresh(screen, [this] { ++refreshes; })) {
        auto* column = new QVBoxLayout(&screen);
        auto* tall = new QLabel(QStringLiteral("rows"));
        tall->setMinimumHeight(2000);
        list->setWidget(tall);
        column->addWidget(list);
        refresh->watch(*list);
        // A window of 300 over a label of 2000 gives the scroll bar a range, which the scroll to
        // 500 needs. Draining the events finishes the layout before a test turns the wheel.
        screen.resize(300, 300);
        screen.show();
        testing::drainEvents();
    }

    // A positive delta turns the wheel up, and 120 is one notch of a usual mouse wheel. sendEvent
    // delivers at once, so the counter can be read on the next line.
    void wheel(int delta) {
        const QPointF at(10, 10);
        QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &event);
    }

    QWidget screen;
    QScrollArea* list = new QScrollArea;
    ListRefresh* refresh;
    int refreshes = 0;
};

// The wheel turned up past the top refreshes once per pull; turned elsewhere it only scrolls.
TEST_F(ListRefreshTest, TheGestureIsAPullPastTheTop) {
    wheel(120);
    EXPECT_EQ(refreshes, 0) << "one notch is not yet a pull";
    wheel(120);
    EXPECT_EQ(refreshes, 1);
    // A pull takes two notches, 240 in all, so this third one only begins the next pull.
    wheel(120);
    EXPECT_EQ(refreshes, 1) << "each pull starts again";

    // Half a pull is pending here. The turn down drops it, so the notch after it counts as a first
    // one again.
    wheel(-120);
    wheel(120);
    EXPECT_EQ(refreshes, 1) << "turning down ends the pull";

    list->verticalScrollBar()->setValue(500);
    wheel(120);
    wheel(120);
    wheel(120);
    EXPECT_EQ(refreshes, 1) << "below the top the wheel scrolls";
}

TEST_F(ListRefreshTest, TheButtonAndF5Refresh) {
    std::unique_ptr<QPushButton> button(refresh->makeButton());
    EXPECT_EQ(button->text(), QStringLiteral("Refresh"));
    button->click();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(refresh->shortcut()->key(), QKeySequence(Qt::Key_F5));
    // A shortcut fires only while its window is active, so the screen is activated before the key
    // is sent.
    QApplication::setActiveWindow(&screen);
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(refreshes, 2);
}

TEST(ShowAsyncContent, AFailureShowsItsMessageOrErrorWithItsKind) {
    const AsyncValue<int> failed = AsyncValue<int>::error(ServerFailure(QStringLiteral("store down")));
    const auto textIn = [](ContentSlot& slot) {
        return slot.content()->findChild<QLabel*>(QStringLiteral("centredMessage"))->text();
    };
    // Builds the widget for a loaded value; both reads below have failed, so the slot has to show
    // a message in its place.
    const auto build = [](int) { return new QWidget; };
    ContentSlot slot;
    showAsyncContent(slot, failed, build);
    EXPECT_EQ(textIn(slot), QStringLiteral("store down"));
    showAsyncContent(slot, failed, build, FailureDisplay::kindAndMessage);
    EXPECT_EQ(textIn(slot), QStringLiteral("Error: ServerFailure: store down"));
}

} // namespace
} // namespace morvik
