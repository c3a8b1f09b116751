// The main window's manager over the in-memory window and over the real Qt plugin on a widget.
#include "app/core/desktop/desktop_window_manager.h"

#include "app/core/errors/failure_or.h"
#include "app/core/plugins/preferences_store.h"
#include "morvik/platform/atomic_file.h"
#include "window_manager/qt_window_manager_plugin.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/memory_window_manager_plugin.h"
#include "support/temporary_folder.h"

#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::drainEvents;
using testing::MemoryWindowManagerPlugin;
using testing::processEventsUntil;
using testing::TemporaryFolder;

// Fixes the platform to Windows, so the manager's choices do not follow the machine that runs the
// tests.
PlatformCapabilityDetector windowsDesktop() {
    return PlatformCapabilityDetector::forPlatform(AppPlatformKind::windows);
}

// The same Windows desktop with just the window management flag off. The degraded tests use it to
// make the manager leave the plugin alone while requested closes and the stored state keep
// working.
PlatformCapabilityDetector withoutWindowManagement() {
    PlatformCapabilityDetector capabilities = windowsDesktop();
    capabilities.windowManagement = false;
    return capabilities;
}

// The window as either backend shows it to a test.
class WindowUnderTest {
public:
    virtual ~WindowUnderTest() = default;
    virtual std::shared_ptr<WindowManagerPlugin> plugin() = 0;
    virtual bool isShown() const = 0;
    virtual QRectF geometry() const = 0;
    virtual QSizeF minimumSize() const = 0;
    virtual QString title() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual QRectF availableGeometry() const = 0;
    // Maximises from the user's side, past the manager, which can learn of it only through the
    // plugin.
    virtual void userMaximize() = 0;
};

class MemoryWindow final : public WindowUnderTest {
public:
    std::shared_ptr<WindowManagerPlugin> plugin() override { return window; }
    bool isShown() const override { return window->visible; }
    QRectF geometry() const override {
        return {window->position.x, window->position.y, window->size.width, window->size.height};
    }
    QSizeF minimumSize() const override { return {window->minimumSize.width, window->minimumSize.height}; }
    QString title() const override { return window->title; }
    bool isMaximized() const override { return window->maximized; }
    bool isFullScreen() const override { return window->fullScreen; }
    QRectF availableGeometry() const override { return window->availableGeometry; }
    void userMaximize() override { window->userMaximize(true); }

    // Public so that the event tests can fire user actions, set fields and inject failures
    // directly, beyond what the common view offers.
    std::shared_ptr<MemoryWindowManagerPlugin> window = std::make_shared<MemoryWindowManagerPlugin>();
};

class QtWindow final : public WindowUnderTest {
public:
    // The plugin is given the widget's address, so `widget_` is declared first: it is constructed
    // before the plugin and destroyed after this object's reference to it.
    QtWindow() : plugin_(std::make_shared<QtWindowManagerPlugin>(&widget_)) {}
    std::shared_ptr<WindowManagerPlugin> plugin() override { return plugin_; }
    bool isShown() const override { return widget_.isVisible(); }
    QRectF geometry() const override { return QRectF(widget_.pos(), widget_.size()); }
    QSizeF minimumSize() const override { return widget_.minimumSize(); }
    QString title() const override { return widget_.windowTitle(); }
    bool isMaximized() const override { return widget_.isMaximized(); }
    bool isFullScreen() const override { return widget_.isFullScreen(); }
    QRectF availableGeometry() const override { return widget_.screen()->availableGeometry(); }
    void userMaximize() override { widget_.showMaximized(); }

private:
    QWidget widget_;
    std::shared_ptr<QtWindowManagerPlugin> plugin_;
};

// A preferences file in a temporary folder and the managers made over it.
class WindowManagerFixture {
public:
    // Makes a manager over the shared store; calling it twice, as the restart test does, acts out
    // two runs of the application on the same preferences. An exit is recorded in `exits` instead
    // of ending the test process. Both callbacks capture the fixture, so it has to outlive every
    // manager it made.
    std::unique_ptr<DesktopWindowManager> manager(std::shared_ptr<WindowManagerPlugin> plugin,
                                                  PlatformCapabilityDetector capabilities = windowsDesktop()) {
        return std::make_unique<DesktopWindowManager>(
            capabilities, std::move(plugin), [this]() -> FailureOr<PreferencesStore*> { return &store; },
            [this](int status) { exits.push_back(status); });
    }

    // Declared before `store`, whose initialiser asks it for the file path; the store is therefore
    // also destroyed before the folder.
    TemporaryFolder folder;
    // How often the preferences file was rewritten, and whether the next rewrites fail.
    int rewrites = 0;
    // Makes the writer fail before it touches the disk, which leaves the last good file as it was.
    bool rewritesFail = false;
    JsonFilePreferencesStore store{
        folder.filePath("preferences.json"), [this](const QString& path, const QByteArray& bytes) -> FailureOr<void> {
            // Counted before the failure check, so an attempt that fails counts as a rewrite too.
            ++rewrites;
            if (rewritesFail) return GenericFailure("disk full");
            return asFailureOr(writeFileAtomically(path, bytes), Failure::Kind::server, ErrorText::detail);
        }};
    // The statuses the manager asked to exit with, in order. One clean quit gives {0}, and an
    // empty list means the application would still be running.
    std::vector<int> exits;
    ConsoleCapture console;
};

// Initialises the manager and runs the event loop, since the window is shown from a callback and
// not necessarily within initialize(). A failed ASSERT leaves just this helper, and the calling
// test goes on. The final drain lets work queued by the start finish before the test acts.
void startAndWaitUntilShown(DesktopWindowManager& manager, const WindowUnderTest& window) {
    manager.initialize();
    ASSERT_TRUE(processEventsUntil([&] { return window.isShown(); })) << "the ready callback never showed the window";
    drainEvents();
}

// ---- start-up geometry, over both backends ----

struct StartCase {
    const char* name;
    // Fills the store before the manager starts; an empty function stands for a first run with
    // nothing stored.
    std::function<void(PreferencesStore&)> stored;
    QSizeF expectedSize;
    QString expectedTitle;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

enum class Backend { memory, qt };

std::unique_ptr<WindowUnderTest> makeWindow(Backend backend) {
    if (backend == Backend::memory) return std::make_unique<MemoryWindow>();
    return std::make_unique<QtWindow>();
}

class WindowStart : public ::testing::TestWithParam<std::tuple<Backend, StartCase>>, protected WindowManagerFixture {};

// Starts a window from stored preferences and checks the result through the common view, so the
// in-memory plugin and the real widget must meet the same expectations. The preferences are
// written first because the manager reads them for its opening geometry.
TEST_P(WindowStart, OpensCentredNormalAndNoSmallerThanTheMinimum) {
    const auto& [backend, start] = GetParam();
    if (start.stored) start.stored(store);
    auto window = makeWindow(backend);
    auto windowManager = manager(window->plugin());

    startAndWaitUntilShown(*windowManager, *window);

    EXPECT_TRUE(windowManager->isNativeReady());
    const QRectF geometry = window->geometry();
    EXPECT_EQ(geometry.size(), start.expectedSize);
    const QRectF available = window->availableGeometry();
    // One pixel of tolerance covers rounding: when the free space around the window is odd,
    // whole-pixel positions put the centre half a pixel off.
    EXPECT_NEAR(geometry.center().x(), available.center().x(), 1.0);
    EXPECT_NEAR(geometry.center().y(), available.center().y(), 1.0);
    EXPECT_EQ(window->minimumSize(), QSizeF(1200, 700));
    EXPECT_EQ(window->title(), start.expectedTitle);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_FALSE(window->isFullScreen());
}

// A stored side outside its range is dropped for the default, not moved to the nearest limit: a
// width of 800 opens at 1400, not at the minimum of 1200, and a height of 10001 opens at 900. Each
// side is judged alone, so a width of 1300 is kept beside the default height of 900. Saving
// behaves differently and clamps.
const StartCase startCases[] = {
    {"NothingStored", nullptr, {1400, 900}, "Morvik School ERP"},
    {"StoredWidthBelowTheMinimum",
     [](PreferencesStore& s) { (void)s.setDouble("desktop.window.width", 800); },
     {1400, 900},
     "Morvik School ERP"},
    {"StoredWidthInRange",
     [](PreferencesStore& s) { (void)s.setDouble("desktop.window.width", 1300); },
     {1300, 900},
     "Morvik School ERP"},
    {"StoredSidesTooLarge",
     [](PreferencesStore& s) {
         (void)s.setDouble("desktop.window.width", 12000);
         (void)s.setDouble("desktop.window.height", 10001);
     },
     {1400, 900},
     "Morvik School ERP"},
    {"StoredHeightInRange",
     [](PreferencesStore& s) { (void)s.setDouble("desktop.window.height", 1000); },
     {1400, 1000},
     "Morvik School ERP"},
    {"StoredPositionAndStatesNotApplied",
     [](PreferencesStore& s) {
         (void)s.setDouble("desktop.window.x", 5);
         (void)s.setDouble("desktop.window.y", 5);
         (void)s.setBool("desktop.window.maximized", true);
         (void)s.setBool("desktop.window.fullscreen", true);
     },
     {1400, 900},
     "Morvik School ERP"},
    {"StoredTitle",
     [](PreferencesStore& s) { (void)s.setString("desktop.window.title", "Morvik - Campus North"); },
     {1400, 900},
     "Morvik - Campus North"},
    {"EmptyStoredTitle",
     [](PreferencesStore& s) { (void)s.setString("desktop.window.title", ""); },
     {1400, 900},
     "Morvik School ERP"},
};

// Crosses two backends with eight start cases, giving sixteen tests. The backend prefix keeps the
// names unique, as in MemoryStoredTitle and QtStoredTitle; GoogleTest rejects duplicate names
// within a suite.
INSTANTIATE_TEST_SUITE_P(BothBackends, WindowStart,
                         ::testing::Combine(::testing::Values(Backend::memory, Backend::qt),
                                            ::testing::ValuesIn(startCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Backend::memory ? "Memory" : "Qt") +
                                    std::get<1>(info.param).name;
                         });

class WindowRestart : public ::testing::TestWithParam<Backend>, protected WindowManagerFixture {};

// Both managers drive the same window, so the second one meets it still maximised and has to bring
// it back to normal at 1400 by 900. The first is disposed before the second is made, so that the
// two do not handle the same events.
TEST_P(WindowRestart, MaximisingIsStoredButTheNextStartOpensNormal) {
    auto window = makeWindow(GetParam());
    auto first = manager(window->plugin());
    startAndWaitUntilShown(*first, *window);

    window->userMaximize();
    // The real widget may report its new state only after some turns of the event loop, so the
    // test waits for the stored key before it looks at the window.
    ASSERT_TRUE(processEventsUntil([&] { return store.getBool("desktop.window.maximized") == true; }));
    ASSERT_TRUE(window->isMaximized());
    first->dispose();

    auto second = manager(window->plugin());
    second->initialize();
    ASSERT_TRUE(processEventsUntil([&] { return !window->isMaximized(); }));
    drainEvents();
    EXPECT_EQ(window->geometry().size(), QSizeF(1400, 900));
    EXPECT_TRUE(second->isNativeReady());
}

INSTANTIATE_TEST_SUITE_P(BothBackends, WindowRestart, ::testing::Values(Backend::memory, Backend::qt),
                         [](const auto& info) { return info.param == Backend::memory ? "Memory" : "Qt"; });

// ---- what the events store ----

class WindowEvents : public ::testing::Test, protected WindowManagerFixture {
protected:
    // Each event test starts from a window that is already shown, with the start's queued work
    // drained, so what it observes comes from its own actions.
    void SetUp() override {
        windowManager = manager(memory);
        startAndWaitUntilShown(*windowManager, window);
    }

    MemoryWindow window;
    // The same plugin object that `window` holds, so this member must come after `window`. The
    // manager comes last and is destroyed first, while the plugin and the fixture's store still
    // exist.
    std::shared_ptr<MemoryWindowManagerPlugin> memory = window.window;
    std::unique_ptr<DesktopWindowManager> windowManager;
};

struct SnapCase {
    const char* name;
    double width;
    double x;
    bool maximized;
    // An edge stored before the events, or nothing. It tells a kept edge apart from one that was
    // never stored.
    std::optional<QString> earlierEdge;
    std::optional<QString> expectedEdge;
    friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }
};

// WindowEvents is already a GoogleTest test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SnapEdge : public WindowEvents, public ::testing::WithParamInterface<SnapCase> {};

// Moves and then resizes the window and checks which edge is stored. The edge is judged from the
// width as the window reports it, while the stored width is clamped: 864 at x 99 stores "left"
// together with a width of 1200.
TEST_P(SnapEdge, HalfScreenWidthsStoreTheEdgeAndOthersKeepTheEarlierOne) {
    const SnapCase& snap = GetParam();
    if (snap.earlierEdge) {
        ASSERT_TRUE(store.setString("desktop.window.snapEdge", *snap.earlierEdge));
    }
    // Set as a plain field, not through userMaximize, so no event is sent and the manager meets
    // the state when it handles the move.
    memory->maximized = snap.maximized;

    memory->userMove(snap.x, 40);
    memory->userResize(snap.width, 800);

    EXPECT_EQ(store.getString("desktop.window.snapEdge"), snap.expectedEdge);
    EXPECT_EQ(store.getDouble("desktop.window.width"), std::max(snap.width, 1200.0)) << "stored widths are clamped";
    EXPECT_EQ(store.getDouble("desktop.window.x"), snap.x);
}

// The cases pin the limits on both sides. Widths 864 and 1056 count as half a screen, 863 and 1100
// do not; x 99 is the left edge and 100 already the right. A width that is no half leaves the key
// alone: absent stays absent, and "right" stays "right".
INSTANTIATE_TEST_SUITE_P(
    Widths, SnapEdge,
    ::testing::Values(SnapCase{"LeftHalf", 1000, 20, false, std::nullopt, "left"},
                      SnapCase{"RightHalf", 1000, 900, false, std::nullopt, "right"},
                      SnapCase{"NarrowestHalfAtTheLeftLimit", 864, 99, false, std::nullopt, "left"},
                      SnapCase{"WidestHalfJustPastTheLeftLimit", 1056, 100, false, std::nullopt, "right"},
                      SnapCase{"TooNarrowForAHalf", 863, 20, false, std::nullopt, std::nullopt},
                      SnapCase{"WiderThanAHalfKeepsTheEarlierEdge", 1100, 20, false, "right", "right"},
                      SnapCase{"MaximisedKeepsTheEarlierEdge", 1000, 20, true, "left", "left"}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions are clamped to 20000 in either direction, so -30000 is stored as -20000 and 25000 as
// 20000. Full screen is entered through the manager and left by the user, and both ways must end
// in the store.
TEST_F(WindowEvents, PositionIsClampedAndStatesAreStoredAsTheyChange) {
    memory->userMove(-30000, 25000);
    EXPECT_EQ(store.getDouble("desktop.window.x"), -20000);
    EXPECT_EQ(store.getDouble("desktop.window.y"), 20000);

    memory->userMaximize(true);
    EXPECT_EQ(store.getBool("desktop.window.maximized"), true);
    memory->userMaximize(false);
    EXPECT_EQ(store.getBool("desktop.window.maximized"), false);

    windowManager->setFullscreen(true);
    EXPECT_TRUE(memory->fullScreen);
    EXPECT_EQ(store.getBool("desktop.window.fullscreen"), true);
    memory->userFullScreen(false);
    EXPECT_EQ(store.getBool("desktop.window.fullscreen"), false);
}

TEST_F(WindowEvents, ADragRewritesThePreferencesOncePerTurnAndAnUnchangedStateNotAtAll) {
    // Flushes what the start may have left pending, so the count below covers the drag alone.
    drainEvents();
    rewrites = 0;
    // The last of the hundred steps has step 99, which gives x 199 and y 149.
    for (int step = 0; step < 100; ++step)
        memory->userMove(100 + step, 50 + step);
    EXPECT_EQ(rewrites, 0) << "nothing is written within the turn of the events";
    EXPECT_EQ(store.getDouble("desktop.window.x"), 199) << "the store answers with the latest values at once";
    drainEvents();
    EXPECT_EQ(rewrites, 1);
    // A second store reads the file itself, which shows that the values reached the disk and not
    // just the first store's memory.
    const JsonFilePreferencesStore reopened(store.filePath());
    EXPECT_EQ(reopened.getDouble("desktop.window.x"), 199);
    EXPECT_EQ(reopened.getDouble("desktop.window.y"), 149);

    memory->userMove(199, 149);
    drainEvents();
    EXPECT_EQ(rewrites, 1) << "a move to where the window already is changes no key";

    memory->userMaximize(true);
    // No events are drained before this check: unlike a move, a state change does not wait for the
    // turn to end.
    EXPECT_EQ(rewrites, 2) << "a state change writes every key in one rewrite, at once";
    EXPECT_EQ(JsonFilePreferencesStore(store.filePath()).getBool("desktop.window.maximized"), true);
}

// Two resizes in one turn share a single rewrite, yet each logs its failure, hence one rewrite and
// two lines. Nothing can be logged before the drain, because the rewrite has not run yet. The
// failed width stays in the store's memory and reaches the file with the next successful rewrite.
TEST_F(WindowEvents, AGeometryRewriteThatFailsIsLoggedWhenItRuns) {
    drainEvents();
    rewritesFail = true;
    rewrites = 0;
    memory->userResize(1500, 800);
    memory->userResize(1510, 810);
    EXPECT_TRUE(console.matching("persistCurrentGeometry failed").empty());
    drainEvents();
    EXPECT_EQ(rewrites, 1);
    EXPECT_EQ(console.matching("persistCurrentGeometry failed: disk full").size(), 2) << "each event hears it";
    EXPECT_EQ(store.getDouble("desktop.window.width"), 1510) << "memory keeps the change";

    rewritesFail = false;
    memory->userMove(120, 60);
    drainEvents();
    const JsonFilePreferencesStore reopened(store.filePath());
    EXPECT_EQ(reopened.getDouble("desktop.window.width"), 1510) << "the next change writes the earlier one too";
    EXPECT_EQ(reopened.getDouble("desktop.window.x"), 120);
}

TEST_F(WindowEvents, RestoreLeavesFullScreenAndMaximisationAndStoresBothOff) {
    memory->userMaximize(true);
    memory->userFullScreen(true);
    // Set directly, so the manager gets no event for it; restore() has to clear it along with the
    // other two states.
    memory->minimized = true;

    windowManager->restore();

    EXPECT_FALSE(memory->fullScreen);
    EXPECT_FALSE(memory->maximized);
    EXPECT_FALSE(memory->minimized);
    EXPECT_EQ(store.getBool("desktop.window.maximized"), false);
    EXPECT_EQ(store.getBool("desktop.window.fullscreen"), false);
}

// Storing geometry needs the position as well as the size. When one read is refused, nothing of
// that event is saved, not even the new width, so the store never holds half of a change.
TEST_F(WindowEvents, AFailingGeometryReadIsLoggedAndSavesNothing) {
    const auto widthBefore = store.getDouble("desktop.window.width");
    memory->failing = {"getPosition"};

    memory->userResize(1500, 800);

    EXPECT_EQ(console.matching("persistCurrentGeometry failed: internal: getPosition refused").size(), 1);
    EXPECT_EQ(store.getDouble("desktop.window.width"), widthBefore);
}

TEST_F(WindowEvents, CloseTurnsPreventionOffAndClosesWithoutTheInterceptor) {
    bool asked = false;
    // This interceptor would refuse, so the window can close only if close() does not ask it.
    windowManager->setCloseInterceptor([&] {
        asked = true;
        return QtFuture::makeReadyFuture(false);
    });
    memory->userResize(1500, 850);

    windowManager->close();

    EXPECT_TRUE(memory->closed);
    EXPECT_FALSE(asked);
    EXPECT_EQ(store.getDouble("desktop.window.width"), 1500);
}

// The second resize comes after dispose(), so the stored width stays at 1500 and does not become
// 1600. The plugin must hold no listener by then, or it would go on reporting to a disposed
// manager.
TEST_F(WindowEvents, DisposeStopsStoringEvents) {
    memory->userResize(1500, 850);
    windowManager->dispose();
    memory->userResize(1600, 850);

    EXPECT_FALSE(windowManager->isNativeReady());
    EXPECT_EQ(store.getDouble("desktop.window.width"), 1500);
    EXPECT_TRUE(memory->listeners.empty());
}

// ---- closing ----

struct CloseCase {
    const char* name;
    std::function<QFuture<bool>()> interceptor;
    bool quits;
    // The full line expected in the console; empty means that no interceptor error may be logged
    // at all.
    QString loggedLine;
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class CloseRequest : public WindowEvents, public ::testing::WithParamInterface<CloseCase> {};

// Sends a close request and waits for the answer to be handled. An allowed quit destroys the
// window and exits with 0, and a refusal does neither. An interceptor that fails counts as a yes,
// so a broken shutdown step cannot keep the application open.
TEST_P(CloseRequest, QuitsOnlyWhenTheInterceptorAllowsOrFails) {
    const CloseCase& close = GetParam();
    windowManager->setCloseInterceptor(close.interceptor);

    memory->userClose();
    drainEvents();

    EXPECT_EQ(memory->destroyed, close.quits);
    EXPECT_EQ(exits, close.quits ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_FALSE(memory->closed) << "the window never closes by itself while prevention is on";
    if (close.loggedLine.isEmpty())
        EXPECT_TRUE(console.matching("Close interceptor error").isEmpty());
    else
        EXPECT_EQ(console.matching(close.loggedLine).size(), 1);
}

// An interceptor can fail in two ways, by throwing before it returns a future or by returning a
// future that holds an exception. Both are logged with the same prefix and both let the quit go
// on.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseRequest,
    ::testing::Values(CloseCase{"AnswersTrue", [] { return QtFuture::makeReadyFuture(true); }, true, {}},
                      CloseCase{"AnswersFalse", [] { return QtFuture::makeReadyFuture(false); }, false, {}},
                      CloseCase{"Throws", []() -> QFuture<bool> { throw std::runtime_error("session store locked"); },
                                true, "Close interceptor error (allowing quit): session store locked"},
                      CloseCase{"FailsLater",
                                [] {
                                    return QtFuture::makeExceptionalFuture<bool>(
                                        std::make_exception_ptr(std::runtime_error("shutdown failed")));
                                },
                                true, "Close interceptor error (allowing quit): shutdown failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowEvents, ForceQuitStoresGeometryThenReleasesTheWindowBeforeExiting) {
    windowManager->setCloseInterceptor([] { return QtFuture::makeReadyFuture(true); });
    // Changes the size without a resize event, so 1450 can reach the store only if the close path
    // reads the geometry itself.
    memory->size = {1450, 880};
    memory->calls.clear();

    memory->userClose();
    drainEvents();
    // The exit goes to the fixture's callback and not to the plugin, so its status is added to the
    // call log here to compare everything as one list. at(0) throws, and so fails the test, if
    // nothing asked to exit.
    memory->calls << QStringLiteral("exit(%1)").arg(exits.at(0));

    EXPECT_EQ(store.getDouble("desktop.window.width"), 1450) << "the geometry at the close request is kept";
    const QStringList expectedTail{"setPreventClose(false)", "removeListener", "destroy", "exit(0)"};
    // Compares the last four entries only; calls made earlier in the close, such as geometry
    // reads, may vary.
    EXPECT_EQ(memory->calls.mid(memory->calls.size() - expectedTail.size()), expectedTail);
    EXPECT_FALSE(windowManager->isNativeReady());
}

TEST_F(WindowEvents, AnInterceptorThatDisposesTheManagerStillEndsTheApplication) {
    // The application's shutdown disposes the window manager before it answers.
    windowManager->setCloseInterceptor([this] {
        // After this the manager has let go of its plugin events while its own close is still in
        // progress; the answer that follows must still destroy the window and exit.
        windowManager->dispose();
        return QtFuture::makeReadyFuture(true);
    });

    memory->userClose();
    drainEvents();

    EXPECT_TRUE(memory->destroyed);
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(WindowEvents, RequestsWhileTheInterceptorIsAnsweringAskItOnce) {
    // Left unanswered until both requests have arrived, so the second one meets an interceptor
    // that is still busy.
    QPromise<bool> answer;
    int asked = 0;
    windowManager->setCloseInterceptor([&] {
        ++asked;
        return answer.future();
    });

    memory->userClose();
    memory->userClose();
    answer.start();
    answer.addResult(false);
    answer.finish();
    drainEvents();
    EXPECT_EQ(asked, 1);

    // The promise has already finished with false, so this request is answered at once and refused
    // again; only the number of questions matters here.
    memory->userClose();
    drainEvents();
    EXPECT_EQ(asked, 2) << "after a refusal the next request asks again";
}

// Once nothing listens for close requests (the manager disposed without a close being answered), the
// window closes as any window does instead of ignoring every request.
TEST_F(WindowEvents, AfterDisposeACloseRequestClosesTheWindow) {
    // Would allow a quit if it were asked. The window ending up closed shows that the request took
    // the window's own way instead.
    windowManager->setCloseInterceptor([] { return QtFuture::makeReadyFuture(true); });
    windowManager->dispose();

    memory->userClose();

    EXPECT_TRUE(memory->closed);
}

// A close asked for by the application takes the same path as the user's: the interceptor once,
// then the window destroyed and exit status 0.
TEST_F(WindowEvents, ARequestedCloseAsksTheInterceptorAndQuitsLikeTheCloseButton) {
    int asked = 0;
    windowManager->setCloseInterceptor([&] {
        ++asked;
        return QtFuture::makeReadyFuture(true);
    });

    windowManager->requestClose();
    drainEvents();

    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(memory->destroyed);
    EXPECT_EQ(exits, std::vector<int>{0});
}

// Without window management no plugin event reports a close, so requestClose() has to ask the
// interceptor and exit on its own.
TEST(DesktopWindowManagerDegraded, ARequestedCloseStillQuitsThroughTheInterceptor) {
    WindowManagerFixture fixture;
    auto memory = std::make_shared<MemoryWindowManagerPlugin>();
    auto windowManager = fixture.manager(memory, withoutWindowManagement());
    windowManager->initialize();
    bool asked = false;
    windowManager->setCloseInterceptor([&] {
        asked = true;
        return QtFuture::makeReadyFuture(true);
    });

    windowManager->requestClose();
    drainEvents();

    EXPECT_TRUE(asked);
    EXPECT_EQ(fixture.exits, std::vector<int>{0});
}

TEST_F(WindowEvents, WithoutAnInterceptorTheCloseRequestQuits) {
    // With no interceptor there is no answer to wait for, so the quit is complete when this call
    // returns and no events are drained.
    memory->userClose();
    EXPECT_TRUE(memory->destroyed);
    EXPECT_EQ(exits, std::vector<int>{0});
}

// ---- without the native side ----

TEST(DesktopWindowManagerDegraded, UnsupportedPlatformLeavesTheWindowAloneAndStoresNothingFromEvents) {
    WindowManagerFixture fixture;
    auto memory = std::make_shared<MemoryWindowManagerPlugin>();
    auto windowManager = fixture.manager(memory, withoutWindowManagement());

    windowManager->initialize();
    drainEvents();
    memory->userResize(1500, 800);
    memory->userClose();

    EXPECT_TRUE(memory->calls.isEmpty());
    EXPECT_TRUE(memory->closed) << "the close request is not intercepted";
    EXPECT_FALSE(fixture.store.containsKey("desktop.window.width"));
    EXPECT_TRUE(fixture.exits.empty());

    windowManager->saveState(windowManager->state().withMaximized(true));
    EXPECT_TRUE(windowManager->state().maximized) << "the stored state still works";
}

struct NativeFailureCase {
    const char* name;
    bool withPlugin;
    // The plugin call that refuses, spelled with its argument where the log has one; empty when no
    // call is made to fail.
    QString failingCall;
    QString loggedError;
    friend void PrintTo(const NativeFailureCase& c, std::ostream* os) { *os << c.name; }
};

class NativeInitFailure : public ::testing::TestWithParam<NativeFailureCase> {};

// Whichever step of the native start fails, the manager must log it once, report itself as not
// ready and leave no listener behind. A listener left there could turn a later close into an exit.
TEST_P(NativeInitFailure, IsLoggedWithItsTraceAndLeavesCloseUnintercepted) {
    const NativeFailureCase& failure = GetParam();
    WindowManagerFixture fixture;
    auto memory = std::make_shared<MemoryWindowManagerPlugin>();
    if (!failure.failingCall.isEmpty()) memory->failing = {failure.failingCall};
    auto windowManager = fixture.manager(failure.withPlugin ? memory : nullptr);

    windowManager->initialize();
    drainEvents();

    EXPECT_FALSE(windowManager->isNativeReady());
    // The line break at the end of the pattern requires the error text to end there, with the
    // trace on the lines after it.
    const QStringList lines =
        fixture.console.matching("DesktopWindowManager native init failed: " + failure.loggedError + "\n");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_GT(lines[0].count('\n'), 1) << "the stack trace follows the error";
    EXPECT_TRUE(memory->listeners.empty());
    // Cleared by hand so that prevention cannot hold the close back; with no listener, the request
    // must not become an exit.
    memory->preventClose = false;
    memory->userClose();
    EXPECT_TRUE(fixture.exits.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, NativeInitFailure,
    ::testing::Values(NativeFailureCase{"NoPlugin", false, {}, "the window manager plugin is not available"},
                      NativeFailureCase{"InitialiseRefused", true, "ensureInitialized",
                                        "internal: ensureInitialized refused"},
                      NativeFailureCase{"ClosePreventionRefused", true, "setPreventClose(true)",
                                        "internal: setPreventClose(true) refused"}),
    [](const auto& info) { return std::string(info.param.name); });

// The store callback fails here, so the saved width of 1600 has nowhere to go and the state still
// equals the defaults. A start without preferences must still show the window.
TEST(DesktopWindowManagerDegraded, WithoutAStoreTheStateIsTheDefaultsAndSavingDoesNothing) {
    auto memory = std::make_shared<MemoryWindowManagerPlugin>();
    DesktopWindowManager windowManager(
        windowsDesktop(), memory, [] { return FailureOr<PreferencesStore*>(GenericFailure("locked")); }, [](int) {});
    windowManager.initialize();
    DesktopWindowState wider;
    wider.width = 1600;
    windowManager.saveState(wider);
    EXPECT_EQ(windowManager.state(), DesktopWindowState{});
    ASSERT_TRUE(processEventsUntil([&] { return memory->visible; })) << "the window still opens";
}

// ---- the stored record ----

TEST(DesktopWindowState, SavingClampsSidesAndRatioAndLeavesAbsentValuesAlone) {
    WindowManagerFixture fixture;
    auto windowManager = fixture.manager(nullptr, withoutWindowManagement());
    windowManager->initialize();
    // Stored beforehand and left unset in the record below: an absent value must not erase what is
    // there, so x stays 30 and the edge "left".
    ASSERT_TRUE(fixture.store.setDouble("desktop.window.x", 30));
    ASSERT_TRUE(fixture.store.setString("desktop.window.snapEdge", "left"));

    DesktopWindowState outOfRange;
    outOfRange.width = 100;
    outOfRange.height = 20000;
    outOfRange.devicePixelRatio = 9;
    outOfRange.monitorIndex = 2;
    windowManager->saveState(outOfRange);
    DesktopWindowState stored = windowManager->state();
    EXPECT_EQ(stored.width, 1200);
    EXPECT_EQ(stored.height, 10000);
    EXPECT_EQ(stored.devicePixelRatio, 4.0);
    EXPECT_EQ(stored.monitorIndex, 2);
    EXPECT_EQ(stored.x, 30.0);
    EXPECT_EQ(stored.snapEdge, "left");

    outOfRange.width = 20000;
    outOfRange.height = 10;
    outOfRange.devicePixelRatio = 0.1;
    windowManager->saveState(outOfRange);
    stored = windowManager->state();
    EXPECT_EQ(stored.width, 10000);
    EXPECT_EQ(stored.height, 700);
    EXPECT_EQ(stored.devicePixelRatio, 0.5);
}

// `y` is never set and must appear as null rather than be left out, so a reader finds the same
// keys for any state. The title, the ratio of 1.0 and monitor 0 come from the defaults.
TEST(DesktopWindowState, MapHasEveryKeyWithNullForAbsentValues) {
    DesktopWindowState state;
    state.width = 1300;
    state.height = 800;
    state.x = 12.5;
    state.snapEdge = QStringLiteral("right");
    EXPECT_EQ(desktopWindowStateToJson(state.withFullscreen(true).withMaximized(true)),
              Json::parse(R"({"width":1300.0,"height":800.0,"x":12.5,"y":null,"maximized":true,"fullscreen":true,
                 "title":"Morvik School ERP","devicePixelRatio":1.0,"monitorIndex":0,"snapEdge":"right"})"));
}

} // namespace
} // namespace morvik
