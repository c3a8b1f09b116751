/*
 * Checks notifiers held by a ProviderContainer: building the first state, telling watchers of
 * changes, rebuilding when a watched provider changes, disposal and overriding. TermNotifier
 * derives its state from the academic year, and rename() changes it through setState. A shared
 * counter shows how often build ran, and two small notifiers cover a misused setState and a test
 * replacement.
 */
#include "app/core/state/notifier.h"

#include "app/core/state/provider_container.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace morvik {
namespace {

struct TermState {
    QString term;
    bool saving = false;

    // Equality over both fields decides what counts as a change: renaming to the same term tells
    // nobody.
    bool operator==(const TermState&) const = default;
};

const auto academicYearProvider = StateProvider<int>([](Ref&) { return 2024; });

// Counts runs of TermNotifier::build. The count outlives a test, so the fixture sets it back to
// zero.
int& builds() {
    static int count = 0;
    return count;
}

class TermNotifier : public Notifier<TermState> {
public:
    void rename(const QString& term) {
        // Edits a copy, so saving keeps its value and setState gets a whole new state to compare
        // with the old one.
        TermState next = state();
        next.term = term;
        setState(next);
    }
    // Operations read; only builds watch.
    int yearByWatch() { return ref().watch(academicYearProvider); }
    int yearByRead() { return ref().read(academicYearProvider); }

protected:
    TermState build(Ref& ref) override {
        ++builds();
        // Watching the year ties the state to it: a new year runs build again and replaces
        // whatever rename() had set.
        return {QStringLiteral("Term 1 of ") + QString::number(ref.watch(academicYearProvider)), false};
    }
};

class EagerNotifier : public Notifier<int> {
protected:
    int build(Ref&) override {
        // Refused while build is still running; the read that started the build gets
        // std::logic_error.
        setState(1);
        return 0;
    }
};

class FixedTermNotifier : public TermNotifier {
protected:
    // Skips the base build, so it neither adds to the count nor watches the year.
    TermState build(Ref&) override { return {QStringLiteral("Fixed"), true}; }
};

const auto termProvider = NotifierProvider<TermNotifier>("termProvider");
const auto loginFormProvider = NotifierProvider<TermNotifier>::autoDispose("loginFormProvider");
const auto eagerProvider = NotifierProvider<EagerNotifier>();

class NotifierProviderTest : public ::testing::Test {
protected:
    void SetUp() override { builds() = 0; }
};

TEST_F(NotifierProviderTest, ReadsTheBuiltStateAndTellsWatchersOfRealChanges) {
    ProviderContainer container;
    EXPECT_EQ(container.read(termProvider).term, "Term 1 of 2024");
    std::vector<TermState> heard;
    const Subscription subscription =
        container.watch(termProvider, [&](const TermState& state) { heard.push_back(state); });

    container.notifier(termProvider).rename(QStringLiteral("Term 2"));
    container.notifier(termProvider).rename(QStringLiteral("Term 2"));
    ASSERT_EQ(heard.size(), 1u) << "an equal state is no change";
    EXPECT_EQ(heard[0].term, "Term 2");
    EXPECT_EQ(container.read(termProvider).term, "Term 2");
}

TEST_F(NotifierProviderTest, AWatchedChangeBuildsAgainOnTheSameNotifier) {
    ProviderContainer container;
    const Subscription subscription = container.watch(termProvider, [](const TermState&) {});
    TermNotifier* before = &container.notifier(termProvider);
    before->rename(QStringLiteral("Renamed"));

    container.set(academicYearProvider, 2025);
    // One build for the watch, one for the new year.
    EXPECT_EQ(builds(), 2);
    EXPECT_EQ(&container.notifier(termProvider), before) << "callers keep talking to one instance";
    EXPECT_EQ(container.read(termProvider).term, "Term 1 of 2025");
}

TEST_F(NotifierProviderTest, AnAutoDisposeNotifierStartsAfreshAfterItsLastWatcher) {
    ProviderContainer container;
    {
        // This is the only watcher, so the end of the block drops the state together with the
        // typed term.
        const Subscription screen = container.watch(loginFormProvider, [](const TermState&) {});
        container.notifier(loginFormProvider).rename(QStringLiteral("typed"));
    }
    EXPECT_FALSE(container.exists(loginFormProvider));
    const Subscription again = container.watch(loginFormProvider, [](const TermState&) {});
    EXPECT_EQ(container.read(loginFormProvider).term, "Term 1 of 2024");
}

TEST_F(NotifierProviderTest, MisuseFailsClearly) {
    ProviderContainer container;
    EXPECT_THROW(container.read(eagerProvider), std::logic_error) << "setState inside build";
    // Watching is refused outside build, while reading on the next line works on the same
    // notifier.
    EXPECT_THROW(container.notifier(termProvider).yearByWatch(), std::logic_error);
    EXPECT_EQ(container.notifier(termProvider).yearByRead(), 2024);
}

TEST_F(NotifierProviderTest, ATestReplacesTheNotifier) {
    ProviderContainer container({termProvider.overrideWith([] { return std::make_unique<FixedTermNotifier>(); })});
    EXPECT_EQ(container.read(termProvider), (TermState{QStringLiteral("Fixed"), true}));
    // rename() comes from the base class and works on the replacement as well.
    container.notifier(termProvider).rename(QStringLiteral("Changed"));
    EXPECT_EQ(container.read(termProvider).term, "Changed");
}

} // namespace
} // namespace morvik
