/*
 * Checks the source that turns Qt's application signals into the app's own lifecycle states and
 * tells them to its listeners. Signals are emitted by hand on the running QGuiApplication, so no
 * window has to change and nothing quits. The remaining tests publish states directly to check the
 * listener list: order of telling, leaving, and leaving in the middle of a round.
 */
#include "app/core/offline/connectivity/app_lifecycle_source.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider_container.h"

#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace morvik {
namespace {

// Null when the test program runs with a plain QCoreApplication, which has no application state;
// the mapping test asserts on this before it goes on.
QGuiApplication* application() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

struct QtStateCase {
    const char* name;
    // None stands for the quit signal.
    std::optional<Qt::ApplicationState> qtState;
    AppLifecycleState expected;
    friend void PrintTo(const QtStateCase& c, std::ostream* out) { *out << c.name; }
};

class AppLifecycleSourceMapping : public ::testing::TestWithParam<QtStateCase> {};

// Emits one Qt change for each row and expects exactly one state. Comparing the whole vector also
// catches a change that is told twice.
TEST_P(AppLifecycleSourceMapping, TellsTheQtChangeAsItsLifecycleState) {
    ASSERT_NE(application(), nullptr);
    AppLifecycleSource source;
    source.attach(application());
    std::vector<AppLifecycleState> told;
    const auto subscription = source.listen([&](AppLifecycleState state) { told.push_back(state); });

    // applicationStateChanged can be emitted from outside, but aboutToQuit is a private signal in
    // Qt, so it is invoked by name through the meta-object. The direct connection type makes that
    // call run here and now, which the check below needs.
    if (const auto state = GetParam().qtState)
        Q_EMIT application()->applicationStateChanged(*state);
    else
        ASSERT_TRUE(QMetaObject::invokeMethod(application(), "aboutToQuit", Qt::DirectConnection));

    // Told within the change itself, not later on the event loop.
    EXPECT_EQ(told, std::vector<AppLifecycleState>{GetParam().expected});
}

// Two names differ between the sides: Qt's suspended becomes paused, and the quit signal, which is
// no application state at all, becomes detached.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppLifecycleSourceMapping,
    ::testing::Values(QtStateCase{"active", Qt::ApplicationActive, AppLifecycleState::resumed},
                      QtStateCase{"inactive", Qt::ApplicationInactive, AppLifecycleState::inactive},
                      QtStateCase{"hidden", Qt::ApplicationHidden, AppLifecycleState::hidden},
                      QtStateCase{"suspended", Qt::ApplicationSuspended, AppLifecycleState::paused},
                      QtStateCase{"quit", std::nullopt, AppLifecycleState::detached}));

TEST(AppLifecycleSourceTest, TellsEachListenerOnceInJoiningOrderUntilItLeaves) {
    AppLifecycleSource source;
    source.attach(application());
    // Attaching the same application again must not connect a second time. Otherwise the one
    // signal below would give four entries instead of two.
    source.attach(application());
    std::vector<QString> told;
    auto first = source.listen([&](AppLifecycleState) { told.push_back("first"); });
    const auto second = source.listen([&](AppLifecycleState) { told.push_back("second"); });

    Q_EMIT application()->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(told, (std::vector<QString>{"first", "second"}));

    first.cancel();
    // Publishes without Qt, to show that both ways reach the same listeners. After the cancel this
    // adds a single "second" to the two entries already there.
    source.publish(AppLifecycleState::paused);
    EXPECT_EQ(told, (std::vector<QString>{"first", "second", "second"}));
}

TEST(AppLifecycleSourceTest, AListenerMayLeaveWhileBeingTold) {
    AppLifecycleSource source;
    int told = 0;
    // Declared before listen() so that the callback can capture it by reference and cancel the
    // very subscription it runs under.
    Subscription self;
    self = source.listen([&](AppLifecycleState) {
        ++told;
        self.cancel();
    });
    const auto other = source.listen([&](AppLifecycleState) { ++told; });

    source.publish(AppLifecycleState::hidden);
    source.publish(AppLifecycleState::hidden);
    // The first round tells both listeners, although the first leaves during it, which makes 2.
    // The second round reaches only the other one, which makes 3. A result of 2 would mean that
    // leaving cost the other listener a round.
    EXPECT_EQ(told, 3);
}

TEST(AppLifecycleSourceTest, TheProgramsSourceFollowsTheRunningApplication) {
    ProviderContainer container;
    // Reading the provider is enough: the source comes attached, without a separate attach() by
    // the caller.
    EXPECT_TRUE(container.read(appLifecycleSourceProvider)->isAttached());
}

} // namespace
} // namespace morvik
