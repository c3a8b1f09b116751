/*
 * Checks ProviderContainer from lazy creation to disposal: caching, change notices, recomputation,
 * families, overrides, errors, cycles and futures. The providers are declared at namespace scope
 * and many log their creation and disposal to the shared trace(), while their state lives in the
 * container a test builds. Tests drive it with set, invalidate or a dropped Subscription, then
 * compare the trace with what watchers heard. trace() and pendingAnswers() outlive a test, so the
 * fixtures clear them before each one. Where a change waits for the event loop, the test has to
 * run it before checking.
 */
#include "app/core/state/provider_container.h"

#include "app/core/async/step_per_turn.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QPromise>
#include <QtCore/QString>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvik {
namespace {

// What the providers below did, in order: "create:x", "dispose:x", ...
std::vector<std::string>& trace() {
    static std::vector<std::string> events;
    return events;
}

// Matches whole event texts, so "create:parity" does not count "create:parityText".
int count(const std::string& event) {
    return static_cast<int>(std::count(trace().begin(), trace().end(), event));
}

// --- declarations (once, at namespace scope, as features declare them) ---

const auto counterProvider = StateProvider<int>(
    [](Ref& ref) {
        trace().push_back("create:counter");
        ref.onDispose([] { trace().push_back("dispose:counter"); });
        return 0;
    },
    "counterProvider");

const auto parityProvider = Provider<int>(
    [](Ref& ref) {
        trace().push_back("create:parity");
        return ref.watch(counterProvider) % 2;
    },
    "parityProvider");

// End of the chain counter, parity, text. Going from 0 to 2 changes the counter but not the
// parity, so this must not run again; going on to 3 gives "odd".
const auto parityTextProvider = Provider<std::string>([](Ref& ref) {
    trace().push_back("create:parityText");
    return ref.watch(parityProvider) == 0 ? std::string("even") : std::string("odd");
});

const auto doubledProvider = Provider<int>([](Ref& ref) { return ref.watch(counterProvider) * 2; });

// Watches the counter directly and through doubledProvider: must never see the two disagree.
const auto diamondProvider = Provider<std::string>([](Ref& ref) {
    trace().push_back("create:diamond");
    const int doubled = ref.watch(doubledProvider);
    const int counter = ref.watch(counterProvider);
    return std::to_string(counter) + "/" + std::to_string(doubled);
});

const auto screenFilterProvider = StateProvider<QString>::autoDispose(
    [](Ref& ref) {
        trace().push_back("create:filter");
        // Two callbacks are registered to make their order visible: at disposal the second one
        // runs first.
        ref.onDispose([] { trace().push_back("dispose:filter:first"); });
        ref.onDispose([] { trace().push_back("dispose:filter:second"); });
        return QString();
    },
    "screenFilterProvider");

// Texts are returned as QString: a string-builder expression would refer to temporaries that are gone.
const auto screenListProvider = Provider<QString>::autoDispose(
    [](Ref& ref) -> QString {
        trace().push_back("create:list");
        ref.onDispose([] { trace().push_back("dispose:list"); });
        return QStringLiteral("list for '") + ref.watch(screenFilterProvider) + QStringLiteral("'");
    },
    "screenListProvider");

// A dependent that lives as long as the container and watches an autoDispose provider.
const auto keptSummaryProvider = Provider<QString>([](Ref& ref) { return ref.watch(screenFilterProvider); });

// Logs the key as part of the event, so a test can tell which member was created and how often.
const auto greetingFamily = Provider<QString>::family<QString>([](Ref&, const QString& name) -> QString {
    trace().push_back("create:greeting:" + name.toStdString());
    return QStringLiteral("Hello ") + name;
});

const auto pageFamily = StateProvider<int>::autoDisposeFamily<int>([](Ref& ref, const int& section) {
    // Takes section by copy, because the callback runs at disposal, long after the reference
    // parameter is gone.
    ref.onDispose([section] { trace().push_back("dispose:page:" + std::to_string(section)); });
    return section * 100;
});

struct Repository {
    virtual ~Repository() = default;
    virtual FailureOr<std::vector<QString>> names() const = 0;
};

struct FixedRepository : Repository {
    // Inside the initializer's parentheses answer means the parameter, which hides the member of
    // the same name.
    explicit FixedRepository(FailureOr<std::vector<QString>> answer) : answer(std::move(answer)) {}
    FailureOr<std::vector<QString>> names() const override { return answer; }
    // Stays writable so that a test can change it between loads; the provider sees the new answer
    // once it is recomputed.
    FailureOr<std::vector<QString>> answer;
};

// Throws unless a container overrides it, so a test that forgets its repository fails at once with
// this message.
const auto repositoryProvider = Provider<std::shared_ptr<Repository>>(
    [](Ref&) -> std::shared_ptr<Repository> { throw std::runtime_error("no repository outside the test's override"); });

const auto namesProvider = FutureProvider<std::vector<QString>>([](Ref& ref) {
    trace().push_back("create:names");
    // The repository is read and not watched, and its answer comes back directly and not as a
    // QFuture. The provider therefore has its result at once, and a changed answer needs an
    // invalidate to be seen.
    return ref.read(repositoryProvider)->names();
});

// The exception is turned into an UnknownFailure that carries its text, unlike in a plain
// Provider, where it reaches the reader.
const auto throwingFutureProvider =
    FutureProvider<int>([](Ref&) -> FailureOr<int> { throw std::runtime_error("disk on fire"); });

const auto throwingProvider = Provider<int>([](Ref&) -> int {
    trace().push_back("create:throwing");
    throw std::runtime_error("not ready");
});

// Collects what it hears of the filter for as long as its state lasts.
const auto filterEchoProvider = Provider<std::shared_ptr<std::vector<QString>>>([](Ref& ref) {
    // Shared between the state and the listener: the listener goes on appending after this
    // function has returned, and a test that read the pointer sees the additions.
    auto heard = std::make_shared<std::vector<QString>>();
    ref.listen(screenFilterProvider, [heard](const QString& text) { heard->push_back(text); });
    return heard;
});

// Refreshes itself through a hook, as a timer inside a provider would.
std::function<void()>& refreshHook() {
    static std::function<void()> hook;
    return hook;
}

const auto tickProvider = Provider<int>([](Ref& ref) {
    trace().push_back("create:tick");
    // The hook refers to this state's Ref, so it must not be used once the state is gone; the
    // dispose callback empties it. On a recompute that callback runs before the new build, so the
    // hook set here survives.
    refreshHook() = [&ref] { ref.invalidateSelf(); };
    ref.onDispose([] { refreshHook() = nullptr; });
    // The number of builds so far, so each recompute yields a new value that watchers are told of:
    // 1, then 2.
    return count("create:tick");
});

// --- cycles ---

extern const Provider<int> cycleSecondProvider;
// Needs the extern declaration above, since the second provider is defined after this one. The
// functions run only on a read, when both objects exist.
const Provider<int> cycleFirstProvider([](Ref& ref) { return ref.watch(cycleSecondProvider) + 1; }, "cycleFirst");
const Provider<int> cycleSecondProvider([](Ref& ref) { return ref.watch(cycleFirstProvider) + 1; }, "cycleSecond");

extern const FutureProvider<int> selfFutureProvider;
// The shortest cycle, a future provider that watches itself. It shows that a cycle error is not
// turned into a failure as other exceptions are.
const FutureProvider<int>
    selfFutureProvider([](Ref& ref) -> FailureOr<int> { return ref.watch(selfFutureProvider).valueOr(0); },
                       "selfFuture");

class ProviderContainerTest : public ::testing::Test {
protected:
    void SetUp() override { trace().clear(); }
};

// Keeps the values a watcher hears, in order. The callback holds a pointer to the recorder, so
// declare the recorder before the Subscription: locals are destroyed in reverse order and the
// subscription then ends first.
template <class T> struct Recorder {
    std::vector<T> values;
    auto callback() {
        return [this](const T& value) { values.push_back(value); };
    }
};

TEST_F(ProviderContainerTest, CreatesLazilyOnceAndReadDoesNotSubscribe) {
    ProviderContainer container;
    EXPECT_FALSE(container.exists(parityProvider));
    EXPECT_TRUE(trace().empty()) << "nothing is created before it is used";

    // Reading parity builds the counter too, as parity watches it. The second read finds both
    // states ready, so each is created once.
    EXPECT_EQ(container.read(parityProvider), 0);
    EXPECT_EQ(container.read(parityProvider), 0);
    EXPECT_EQ(count("create:parity"), 1);
    EXPECT_EQ(count("create:counter"), 1);
    EXPECT_TRUE(container.exists(counterProvider));

    // A read-only dependent is not recomputed eagerly, only when it is read again.
    container.set(counterProvider, 1);
    EXPECT_EQ(count("create:parity"), 1);
    EXPECT_EQ(container.read(parityProvider), 1);
    EXPECT_EQ(count("create:parity"), 2);
}

TEST_F(ProviderContainerTest, WatchFiresOnChangeOnlyAndNeverForTheValueAtSubscription) {
    ProviderContainer container;
    // Creates the state and moves it off its initial 0 before anyone watches, so a notice at
    // subscription would show up as 4.
    container.set(counterProvider, 4);
    Recorder<int> heard;
    const Subscription subscription = container.watch(counterProvider, heard.callback());
    EXPECT_TRUE(heard.values.empty());

    container.set(counterProvider, 4);
    EXPECT_TRUE(heard.values.empty()) << "the same value is no change";
    container.set(counterProvider, 5);
    // Works from the current value, 5, which gives the 6 that is heard second.
    container.update(counterProvider, [](int value) { return value + 1; });
    EXPECT_EQ(heard.values, (std::vector<int>{5, 6}));
}

TEST_F(ProviderContainerTest, DependentsAreRecomputedOnlyWhenWhatTheyWatchChanged) {
    ProviderContainer container;
    Recorder<std::string> heard;
    const Subscription subscription = container.watch(parityTextProvider, heard.callback());
    // Subscribing has just built the whole chain; clearing leaves only what the changes below
    // cause.
    trace().clear();

    container.set(counterProvider, 2); // parity stays 0
    EXPECT_EQ(count("create:parity"), 1);
    EXPECT_EQ(count("create:parityText"), 0) << "its input did not change";
    EXPECT_TRUE(heard.values.empty());

    // 3 % 2 is 1, so parity differs this time and the change travels on to the text and its
    // watcher.
    container.set(counterProvider, 3);
    EXPECT_EQ(count("create:parityText"), 1);
    EXPECT_EQ(heard.values, (std::vector<std::string>{"odd"}));
}

TEST_F(ProviderContainerTest, ADiamondIsComputedOnceWithConsistentInputs) {
    ProviderContainer container;
    Recorder<std::string> heard;
    const Subscription subscription = container.watch(diamondProvider, heard.callback());
    trace().clear();

    // Both inputs of the diamond change through one set. A build between the two updates would
    // show a mixed text such as "7/0" or count twice.
    container.set(counterProvider, 7);
    EXPECT_EQ(count("create:diamond"), 1);
    EXPECT_EQ(heard.values, (std::vector<std::string>{"7/14"}));
}

TEST_F(ProviderContainerTest, InvalidateRecomputesAWatchedProviderAndDropsAnUnwatchedOne) {
    ProviderContainer container;
    container.set(counterProvider, 3);
    Recorder<int> heard;
    {
        const Subscription subscription = container.watch(counterProvider, heard.callback());
        // The counter stood at 3, so the rebuild to 0 is a change. One creation came from the set
        // above, the second from this call.
        container.invalidate(counterProvider);
        EXPECT_EQ(count("create:counter"), 2);
        EXPECT_EQ(count("dispose:counter"), 1) << "the previous state's callbacks run before the new one is built";
        EXPECT_EQ(heard.values, (std::vector<int>{0})) << "back to its initial value, and told";

        container.invalidate(counterProvider);
        EXPECT_EQ(count("create:counter"), 3);
        EXPECT_EQ(heard.values.size(), 1u) << "recomputed to the same value: nothing to tell";
    }
    // Unwatched (a keep-alive provider): its state goes, and the next read builds it anew.
    container.set(counterProvider, 9);
    container.invalidate(counterProvider);
    EXPECT_FALSE(container.exists(counterProvider));
    EXPECT_EQ(count("dispose:counter"), 3);
    // Reads through a fresh build: the 9 is gone and the fourth creation gives the initial 0.
    EXPECT_EQ(container.refresh(counterProvider), 0);
    EXPECT_EQ(count("create:counter"), 4);
}

TEST_F(ProviderContainerTest, FamilyMembersAreKeyedByValueAndIndependent) {
    ProviderContainer container;
    const QString name = QStringLiteral("Asha");
    EXPECT_EQ(container.read(greetingFamily(name)), "Hello Asha");
    // Uses a separately made QString, so sharing the state must rest on equal content and not on
    // the same object.
    EXPECT_EQ(container.read(greetingFamily(QStringLiteral("Asha"))), "Hello Asha");
    EXPECT_EQ(count("create:greeting:Asha"), 1) << "equal keys share one state";
    EXPECT_EQ(container.read(greetingFamily(QStringLiteral("Ravi"))), "Hello Ravi");
    // Asking whether a member exists names its key but creates no state.
    EXPECT_FALSE(container.exists(greetingFamily(QStringLiteral("Meena"))));

    Recorder<int> firstPage;
    const Subscription first = container.watch(pageFamily(1), firstPage.callback());
    const Subscription second = container.watch(pageFamily(2), [](int) { FAIL() << "another member changed"; });
    // Only member 1 may hear this; the watcher of member 2 fails the test when called.
    container.set(pageFamily(1), 101);
    EXPECT_EQ(firstPage.values, (std::vector<int>{101}));
    EXPECT_EQ(container.read(pageFamily(2)), 200);

    // Invalidating the family reaches every member that has a state.
    container.invalidate(greetingFamily);
    EXPECT_FALSE(container.exists(greetingFamily(QStringLiteral("Asha"))));
    EXPECT_FALSE(container.exists(greetingFamily(QStringLiteral("Ravi"))));
}

TEST_F(ProviderContainerTest, AutoDisposeGoesWithTheLastWatcherDependentsFirst) {
    ProviderContainer container;
    Subscription first = container.watch(screenListProvider, [](const QString&) {});
    Subscription second = container.watch(screenListProvider, [](const QString&) {});
    EXPECT_EQ(container.read(screenListProvider), "list for ''");

    first.cancel();
    EXPECT_TRUE(container.exists(screenListProvider)) << "one watcher is left";
    // From here on the trace holds disposals only. The list goes first because it depends on the
    // filter, whose two callbacks then run in reverse order.
    trace().clear();
    second.cancel();
    EXPECT_FALSE(container.exists(screenListProvider));
    EXPECT_FALSE(container.exists(screenFilterProvider)) << "a dependency is released with its dependent";
    EXPECT_EQ(trace(), (std::vector<std::string>{"dispose:list", "dispose:filter:second", "dispose:filter:first"}));

    // The next visit starts from the initial values.
    const Subscription again = container.watch(screenListProvider, [](const QString&) {});
    EXPECT_EQ(container.read(screenFilterProvider), "");
}

TEST_F(ProviderContainerTest, AKeptDependentKeepsItsAutoDisposeDependencyAlive) {
    ProviderContainer container;
    // Nobody watches the summary, but it is not autoDispose, so its state stays and goes on
    // counting as a watcher of the filter.
    container.read(keptSummaryProvider);
    testing::drainEvents();
    EXPECT_TRUE(container.exists(screenFilterProvider));
    container.set(screenFilterProvider, QStringLiteral("grade 5"));
    // Gives a release after the change its chance too: the summary must hold on to the filter even
    // before it is read again.
    testing::drainEvents();
    EXPECT_EQ(container.read(keptSummaryProvider), "grade 5");
}

TEST_F(ProviderContainerTest, AnUnwatchedAutoDisposeReadGoesOnTheNextTurnUnlessWatchedByThen) {
    ProviderContainer container;
    // set creates the state although nobody watches it, so it is due for disposal on the next
    // turn.
    container.set(screenFilterProvider, QStringLiteral("maths"));
    EXPECT_EQ(container.read(screenFilterProvider), "maths");
    EXPECT_TRUE(container.exists(screenFilterProvider)) << "kept until the event loop turns";
    testing::drainEvents();
    EXPECT_FALSE(container.exists(screenFilterProvider));
    EXPECT_EQ(count("dispose:filter:first"), 1);

    container.read(pageFamily(3));
    // Arrives before the event loop turns, so the disposal that the read left pending must not
    // take the state.
    const Subscription subscription = container.watch(pageFamily(3), [](int) {});
    testing::drainEvents();
    EXPECT_TRUE(container.exists(pageFamily(3)));
}

TEST_F(ProviderContainerTest, OverridesReplaceProvidersAndFamiliesInOneContainer) {
    ProviderContainer container({
        repositoryProvider.overrideWithValue(std::make_shared<FixedRepository>(std::vector<QString>{"Asha"})),
        counterProvider.overrideWith([](Ref&) { return 41; }),
        greetingFamily.overrideWith([](Ref&, const QString& name) -> QString { return QStringLiteral("Hi ") + name; }),
    });
    EXPECT_EQ(container.read(namesProvider).value(), (std::vector<QString>{"Asha"}));
    EXPECT_EQ(container.read(counterProvider), 41);
    // The override replaces only the initial value; the provider can still be set, and
    // doubledProvider follows it: 42 * 2 is 84.
    container.set(counterProvider, 42);
    EXPECT_EQ(container.read(doubledProvider), 84);
    EXPECT_EQ(container.read(greetingFamily(QStringLiteral("Ravi"))), "Hi Ravi");
    // The logging lives in the function that was replaced. This check has to come before the plain
    // container below, which runs the declared one.
    EXPECT_EQ(count("create:counter"), 0);

    ProviderContainer plain;
    EXPECT_EQ(plain.read(counterProvider), 0) << "another container keeps the declared behaviour";

    // A future provider is overridden with an AsyncValue, so a test can hold it in the loading
    // state with no future at all.
    ProviderContainer loading({namesProvider.overrideWithValue(AsyncValue<std::vector<QString>>::loading())});
    EXPECT_TRUE(loading.read(namesProvider).isLoading());

    // Two overrides of one provider in the same list are refused, and no order between them
    // decides.
    EXPECT_THROW(ProviderContainer({counterProvider.overrideWith([](Ref&) { return 1; }),
                                    counterProvider.overrideWith([](Ref&) { return 2; })}),
                 std::invalid_argument);
}

TEST_F(ProviderContainerTest, CreateExceptionsReachTheReaderAndTheNextReadTriesAgain) {
    ProviderContainer container;
    EXPECT_THROW(container.read(throwingProvider), std::runtime_error);
    EXPECT_THROW((void)container.watch(throwingProvider, [](int) {}), std::runtime_error);
    // One attempt by the read and one by the watch: the failure is not cached.
    EXPECT_EQ(count("create:throwing"), 2);
    EXPECT_FALSE(container.exists(throwingProvider)) << "a state that never built does not stay";
}

TEST_F(ProviderContainerTest, ACycleIsReportedWithItsPath) {
    ProviderContainer container;
    try {
        container.read(cycleFirstProvider);
        FAIL() << "a cycle must not compute";
    } catch (const ProviderCycleError& error) {
        // The path is made of the names given to the providers and ends with the one it began
        // with, which closes the circle.
        EXPECT_STREQ(error.what(), "Provider depends on itself: cycleFirst -> cycleSecond -> cycleFirst");
    }
    // Not turned into an error value: it is a programming error.
    EXPECT_THROW(container.read(selfFutureProvider), ProviderCycleError);
}

TEST_F(ProviderContainerTest, ListenersMayUnsubscribeOthersAndSetProvidersWhileTold) {
    ProviderContainer container;
    // Declared empty and filled in further down; the first listener holds it by reference and so
    // cancels the later subscription. It runs twice, so the second cancel meets a subscription
    // that has already ended.
    Subscription cancelled;
    std::vector<std::string> calls;
    const Subscription first = container.watch(counterProvider, [&](int value) {
        calls.push_back("first " + std::to_string(value));
        cancelled.cancel();
        // Sets the provider from inside its own notice, before the last listener has been told of
        // 1. That one must hear 2 and nothing of the 1.
        if (value == 1) container.set(counterProvider, 2);
    });
    cancelled = container.watch(counterProvider, [&](int) { calls.push_back("cancelled"); });
    const Subscription last =
        container.watch(counterProvider, [&](int value) { calls.push_back("last " + std::to_string(value)); });
    Recorder<int> doubled;
    const Subscription dependent = container.watch(doubledProvider, doubled.callback());

    container.set(counterProvider, 1);
    // The value changed again inside the first listener: the others hear the latest value, once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "last 2"}));
    // 2 * 2 is 4. The 2 that belongs to the passing value 1 must not appear.
    EXPECT_EQ(doubled.values, (std::vector<int>{4})) << "the dependent hears only of the settled value";
}

TEST_F(ProviderContainerTest, AListenerMayEndItsOwnSubscriptionAndLetItsProviderGo) {
    ProviderContainer container;
    Subscription subscription;
    int calls = 0;
    subscription = container.watch(screenFilterProvider, [&](const QString&) {
        ++calls;
        // The listener ends the only subscription while it is being called, so the provider's
        // state is due to go during its own notice. It is gone by the time set has returned, with
        // no turn of the event loop.
        subscription.cancel();
    });
    container.set(screenFilterProvider, QStringLiteral("a"));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(container.exists(screenFilterProvider));
}

TEST_F(ProviderContainerTest, SubscriptionsMayOutliveTheContainerWhichDisposesDependentsFirst) {
    Subscription subscription;
    {
        ProviderContainer container;
        // Kept outside the block, so it lives on after the container. The listener fails the test
        // when called, because disposal is not a change of value.
        subscription = container.watch(screenListProvider, [](const QString&) { FAIL(); });
        trace().clear();
    }
    EXPECT_EQ(trace(), (std::vector<std::string>{"dispose:list", "dispose:filter:second", "dispose:filter:first"}));
    // The container is gone by now, so cancelling must do nothing harmful.
    subscription.cancel();
}

TEST_F(ProviderContainerTest, ARefListenerLastsAsLongAsTheStateAndKeepsItsTargetAlive) {
    ProviderContainer container;
    // Copies the shared pointer, so the list outlives the state that is invalidated below.
    const auto heard = container.read(filterEchoProvider);
    testing::drainEvents();
    ASSERT_TRUE(container.exists(screenFilterProvider)) << "the listener watches it";
    container.set(screenFilterProvider, QStringLiteral("science"));
    EXPECT_EQ(*heard, (std::vector<QString>{"science"}));

    // The echo is unwatched, so invalidating drops it and does not rebuild it. That releases the
    // last watcher of the filter, which goes too.
    container.invalidate(filterEchoProvider);
    EXPECT_FALSE(container.exists(screenFilterProvider)) << "the listener went with the state";
}

TEST_F(ProviderContainerTest, InvalidateSelfRecomputesAWatchedProvider) {
    ProviderContainer container;
    Recorder<int> heard;
    {
        const Subscription subscription = container.watch(tickProvider, heard.callback());
        // Stands for a timer firing: the state is watched, so it is rebuilt at once and the second
        // build's value, 2, is heard.
        refreshHook()();
        EXPECT_EQ(heard.values, (std::vector<int>{2}));
    }
    const auto hook = refreshHook(); // a copy: dropping the state clears the hook
    // The subscription has ended, so this time the state is dropped and not rebuilt, and its
    // dispose callback leaves the shared hook empty.
    hook();
    EXPECT_FALSE(container.exists(tickProvider)) << "unwatched, its state is dropped";
    EXPECT_FALSE(refreshHook());
}

// --- future providers ---

TEST_F(ProviderContainerTest, ASynchronousFutureGivesDataOrErrorAtOnce) {
    auto repository = std::make_shared<FixedRepository>(std::vector<QString>{"Asha", "Ravi"});
    ProviderContainer container({repositoryProvider.overrideWithValue(repository)});
    const auto names = container.read(namesProvider);
    EXPECT_FALSE(names.isLoading());
    EXPECT_EQ(names.value(), (std::vector<QString>{"Asha", "Ravi"}));

    Recorder<AsyncValue<std::vector<QString>>> heard;
    const Subscription subscription = container.watch(namesProvider, heard.callback());
    // Changes the very object the override holds. Nothing is told until the invalidate, which asks
    // the repository again.
    repository->answer = ServerFailure(QStringLiteral("offline"));
    container.invalidate(namesProvider);
    // A single notice: the reload goes straight from data to error, with no loading state in
    // between.
    ASSERT_EQ(heard.values.size(), 1u);
    EXPECT_EQ(heard.values[0].failure(), ServerFailure(QStringLiteral("offline")));
    EXPECT_EQ(heard.values[0].value(), (std::vector<QString>{"Asha", "Ravi"})) << "the last data is kept";

    const auto thrown = container.read(throwingFutureProvider);
    EXPECT_EQ(thrown.failure(), UnknownFailure(QStringLiteral("disk on fire")));
}

// An asynchronous source the test answers by hand.
struct PendingAnswers {
    std::vector<std::unique_ptr<QPromise<FailureOr<int>>>> promises;
    // Each call stands for one request, and its position in promises is the index that answer()
    // takes. Tests can so answer requests in an order of their choice.
    QFuture<FailureOr<int>> next() {
        promises.push_back(std::make_unique<QPromise<FailureOr<int>>>());
        promises.back()->start();
        return promises.back()->future();
    }
    void answer(std::size_t index, FailureOr<int> result) {
        // The result has to go in before finish(), as a finished future takes no more results.
        promises[index]->addResult(std::move(result));
        promises[index]->finish();
    }
};

// Shared by the provider below and the tests, since a provider declared at namespace scope cannot
// reach a test's locals.
PendingAnswers& pendingAnswers() {
    static PendingAnswers answers;
    return answers;
}

const auto remoteTotalProvider = FutureProvider<int>([](Ref& ref) {
    // The value is not used. Watching it gives the tests a way to trigger a new request by setting
    // the counter.
    ref.watch(counterProvider);
    return pendingAnswers().next();
});

class AsyncFutureProviderTest : public ProviderContainerTest {
protected:
    void SetUp() override {
        // The base clears the trace; overriding SetUp without this call would leave the events of
        // earlier tests in it.
        ProviderContainerTest::SetUp();
        pendingAnswers().promises.clear();
    }
    // The containers are locals of the test bodies and are gone by now, so giving up the open
    // promises reaches no provider.
    void TearDown() override { pendingAnswers().promises.clear(); }
};

TEST_F(AsyncFutureProviderTest, LoadsUntilTheFutureAnswersOnTheEventLoop) {
    ProviderContainer container;
    Recorder<AsyncValue<int>> heard;
    const Subscription subscription = container.watch(remoteTotalProvider, heard.callback());
    // The first state is loading, but it is the value at subscription and so is not heard.
    EXPECT_TRUE(container.read(remoteTotalProvider).isLoading());

    pendingAnswers().answer(0, 12);
    EXPECT_TRUE(heard.values.empty()) << "the answer arrives through the event loop";
    ASSERT_TRUE(testing::processEventsUntil([&] { return !heard.values.empty(); }));
    EXPECT_EQ(heard.values.back(), AsyncValue<int>::data(12));

    // A reload keeps the data while it loads.
    container.invalidate(remoteTotalProvider);
    const auto reloading = container.read(remoteTotalProvider);
    EXPECT_TRUE(reloading.isLoading());
    EXPECT_EQ(reloading.value(), 12);
    // Index 1, because the reload sent a second request.
    pendingAnswers().answer(1, NetworkFailure(QStringLiteral("timed out")));
    // Three notices in all: the data 12, loading that still carries 12, and the failure.
    ASSERT_TRUE(testing::processEventsUntil([&] { return heard.values.size() == 3; }));
    EXPECT_EQ(heard.values.back().failure(), NetworkFailure(QStringLiteral("timed out")));
}

TEST_F(AsyncFutureProviderTest, ARecomputeDiscardsTheStaleAnswer) {
    ProviderContainer container;
    Recorder<AsyncValue<int>> heard;
    const Subscription subscription = container.watch(remoteTotalProvider, heard.callback());
    container.set(counterProvider, 1); // recomputed: a second request goes out
    ASSERT_EQ(pendingAnswers().promises.size(), 2u);

    // Both requests are answered before the event loop runs, the outdated one first. Only the
    // answer to the second may get through.
    pendingAnswers().answer(0, 100);
    pendingAnswers().answer(1, 200);
    testing::drainEvents();
    EXPECT_EQ(container.read(remoteTotalProvider), AsyncValue<int>::data(200));
    for (const auto& value : heard.values)
        EXPECT_NE(value.valueOr(0), 100) << "the stale answer never shows";
}

TEST_F(AsyncFutureProviderTest, AFutureThatEndsWithoutAnswerIsAnError) {
    ProviderContainer container;
    const Subscription subscription = container.watch(remoteTotalProvider, [](const AsyncValue<int>&) {});
    // Destroying an unfinished QPromise cancels and finishes its future, so the provider sees an
    // end without a result.
    pendingAnswers().promises.clear(); // the source gives up
    ASSERT_TRUE(testing::processEventsUntil([&] { return !container.read(remoteTotalProvider).isLoading(); }));
    EXPECT_TRUE(container.read(remoteTotalProvider).hasError());
}

// A computation that runs a step per turn stops once its container has gone: a step after that would read
// what the container held.
TEST(FutureProviderDisposal, AStepPerTurnComputationStopsWhenItsContainerGoes) {
    // Shared with the step functions, so the counter can still be read after the container has
    // gone.
    auto steps = std::make_shared<int>(0);
    const FutureProvider<int> slowProvider([steps](Ref&) {
        // The first function does a step and returns true when the work is done, the second makes
        // the result. A limit of 1000 steps leaves the work unfinished after the two turns below.
        return stepPerTurnFuture<int>([steps] { return ++*steps >= 1000; }, [steps] { return FailureOr<int>(*steps); });
    });
    {
        ProviderContainer container;
        const Subscription watched = container.watch(slowProvider, [](const AsyncValue<int>&) {});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_GE(*steps, 1);
        // Proves that the computation is under way and not yet done; otherwise an unchanged count
        // at the end would mean nothing.
        ASSERT_TRUE(container.read(slowProvider).isLoading());
    }
    const int whenGone = *steps;
    // Runs whatever was still posted when the container went; a computation that went on would
    // raise the count here.
    testing::drainEvents();
    EXPECT_EQ(*steps, whenGone) << "the step already posted sees the cancellation and stops";
}

} // namespace
} // namespace morvik
