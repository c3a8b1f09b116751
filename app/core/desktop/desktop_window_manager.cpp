/*
 * Drives the native window through a plugin and keeps its geometry and states in a preference
 * store. `initialize` opens the store and then sets up the window, whose ready callback brings it
 * to a normal, centred state and shows it. `nativeReady_` guards most later plugin calls, while
 * the store can be used without a native window. Closing is held back by the plugin until
 * `requestClose` has asked the interceptor; `forceQuit` then lifts the hold, destroys the window
 * and exits.
 */
#include "app/core/desktop/desktop_window_manager.h"

#include "app/core/async/future_outcome.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <algorithm>
#include <initializer_list>

namespace morvik {

namespace {

// The title a state has when none is stored.
const QString defaultTitle = DesktopWindowState().title;

namespace keys {
// These names are the stored format: after renaming one, the value saved under the old name is no
// longer found.
const QString width = QStringLiteral("desktop.window.width");
const QString height = QStringLiteral("desktop.window.height");
const QString x = QStringLiteral("desktop.window.x");
const QString y = QStringLiteral("desktop.window.y");
const QString maximized = QStringLiteral("desktop.window.maximized");
const QString fullscreen = QStringLiteral("desktop.window.fullscreen");
const QString title = QStringLiteral("desktop.window.title");
const QString devicePixelRatio = QStringLiteral("desktop.window.devicePixelRatio");
const QString monitorIndex = QStringLiteral("desktop.window.monitorIndex");
const QString snapEdge = QStringLiteral("desktop.window.snapEdge");
} // namespace keys

// Widths that look like half of a common screen, and how close to the left a left half starts.
constexpr double snapMinimumWidth = 864;
constexpr double snapMaximumWidth = 1056;
constexpr double snapLeftBelow = 100;

// Runs the plugin calls in order up to the first that fails.
using PluginStep = std::function<PlatformResult<void>()>;
// The steps run before this returns, so they may capture the caller's locals by reference. An
// empty result means that each step succeeded.
FailureOr<void> inOrder(std::initializer_list<PluginStep> steps) {
    for (const PluginStep& step : steps)
        if (auto done = step(); !done) return failureOf(done.error(), Failure::Kind::generic);
    return {};
}

// Both width limits count as inside. A window 960 wide is "left" at x = 0 and "right" at x = 100,
// because the left limit itself is excluded; at a width of 1200 there is no edge. Whatever is not
// left counts as right, without a look at the screen's size.
std::optional<QString> snapEdgeFor(double width, double x, bool maximized, bool fullscreen) {
    if (maximized || fullscreen || width < snapMinimumWidth || width > snapMaximumWidth) return std::nullopt;
    return x < snapLeftBelow ? QStringLiteral("left") : QStringLiteral("right");
}

// A side outside the limits is replaced by the fallback, not moved to the nearest limit as
// `storedValues` does. The limits themselves are accepted.
double saneSide(double stored, double minimum, double fallback, double largest) {
    return stored < minimum || stored > largest ? fallback : stored;
}

} // namespace

// An empty `exit` is replaced by one that ends the application's event loop with the given status.
DesktopWindowManager::DesktopWindowManager(const PlatformCapabilityDetector& capabilities,
                                           std::shared_ptr<WindowManagerPlugin> plugin, StoreOpener openStore,
                                           ExitAction exit)
    : capabilities_(capabilities), plugin_(std::move(plugin)), openStore_(std::move(openStore)),
      exit_(exit ? std::move(exit) : ExitAction([](int status) { QCoreApplication::exit(status); })) {}

DesktopWindowManager::~DesktopWindowManager() {
    if (listening_ && plugin_) static_cast<void>(plugin_->removeListener(this));
}

void DesktopWindowManager::initialize() {
    // Opened before the support check, so the stored state can be read and saved even where the
    // native window is not supported.
    if (openStore_) {
        auto opened = openStore_();
        // After a failed opening the pointer is null: `state` then returns defaults and
        // `saveState` does nothing.
        store_ = opened ? *opened : nullptr;
    }
    if (!isSupported()) return;
    if (auto native = setUpNative(); !native) {
        writeLineWithStackTrace(QStringLiteral("DesktopWindowManager native init failed: ") + native.failure().message);
        // Set-up can fail after the listener was added, so it is removed before the flags are
        // cleared.
        if (listening_ && plugin_) static_cast<void>(plugin_->removeListener(this));
        listening_ = false;
        nativeReady_ = false;
    }
}

FailureOr<void> DesktopWindowManager::setUpNative() {
    if (!plugin_) return GenericFailure(QStringLiteral("the window manager plugin is not available"));
    WindowManagerPlugin& window = *plugin_;
    const DesktopWindowState stored = state();
    const double width = saneSide(stored.width, minimumWidth, defaultWidth, largestSide);
    const double height = saneSide(stored.height, minimumHeight, defaultHeight, largestSide);
    const WindowOptions options{.size = {width, height},
                                .center = true,
                                .minimumSize = {minimumWidth, minimumHeight},
                                .skipTaskbar = false,
                                .title = stored.title.isEmpty() ? defaultTitle : stored.title,
                                .titleBarStyle = TitleBarStyle::normal};
    // The ready callback may come late, so it uses `this` only while the context object is still
    // alive.
    const QPointer<QObject> alive(context_.get());
    auto set = inOrder({
        [&] { return window.ensureInitialized(); },
        [&] {
            return window.waitUntilReadyToShow(options, [this, alive, width, height] {
                if (alive) onWindowReady(width, height);
            });
        },
        [&] {
            auto added = window.addListener(this);
            // Recorded inside the step, so that a failure of the next one still gets the listener
            // removed.
            listening_ = static_cast<bool>(added);
            return added;
        },
        [&] { return window.setPreventClose(true); },
    });
    // Holding back the close is part of being ready: without it the window could close before the
    // interceptor is asked.
    nativeReady_ = static_cast<bool>(set);
    return set;
}

// The stored position and states are not applied: every start opens a normal, centred window.
void DesktopWindowManager::onWindowReady(double width, double height) {
    WindowManagerPlugin& window = *plugin_;
    // Special states are left first, so that the size and the centring below apply to a normal
    // window. A query that fails is treated as if the window were not in that state.
    if (auto full = window.isFullScreen(); full && *full) static_cast<void>(window.setFullScreen(false));
    if (auto maximized = window.isMaximized(); maximized && *maximized) static_cast<void>(window.unmaximize());
    if (auto minimized = window.isMinimized(); minimized && *minimized) static_cast<void>(window.restore());
    // Each group stops at its first failure; the next group still runs.
    static_cast<void>(inOrder({[&] {
                                   return window.setSize({width, height});
                               },
                               [&] {
                                   return window.setMinimumSize({minimumWidth, minimumHeight});
                               },
                               [&] { return window.center(); }}));
    static_cast<void>(
        inOrder({[&] { return window.setResizable(true); }, [&] { return window.setMaximizable(true); },
                 [&] { return window.setMinimizable(true); }, [&] { return window.setSkipTaskbar(false); }}));
    static_cast<void>(inOrder({[&] { return window.show(); }, [&] { return window.focus(); }}));
    // Briefly on top brings the window in front of the windows that were there before it.
    static_cast<void>(window.setAlwaysOnTop(true));
    // Taken back right away, or the window would stay above all others.
    static_cast<void>(window.setAlwaysOnTop(false));
}

DesktopWindowState DesktopWindowManager::state() const {
    // Starts from the defaults, which remain for keys that are not stored. Position and snap edge
    // have no default here and stay empty.
    DesktopWindowState state;
    if (!store_) return state;
    state.width = store_->getDouble(keys::width).value_or(state.width);
    state.height = store_->getDouble(keys::height).value_or(state.height);
    state.x = store_->getDouble(keys::x);
    state.y = store_->getDouble(keys::y);
    state.maximized = store_->getBool(keys::maximized).value_or(false);
    state.fullscreen = store_->getBool(keys::fullscreen).value_or(false);
    // The default covers only a missing key. A title stored as empty comes back empty, and
    // `setUpNative` replaces it when it builds the window options.
    state.title = store_->getString(keys::title).value_or(defaultTitle);
    state.devicePixelRatio = store_->getDouble(keys::devicePixelRatio).value_or(state.devicePixelRatio);
    state.monitorIndex = static_cast<int>(store_->getInt(keys::monitorIndex).value_or(0));
    state.snapEdge = store_->getString(keys::snapEdge);
    return state;
}

void DesktopWindowManager::saveState(const DesktopWindowState& state) {
    if (store_) static_cast<void>(store_->setValues(storedValues(state)));
}

// The keys of a state, all written together: one rewrite for the whole set.
PreferenceValues DesktopWindowManager::storedValues(const DesktopWindowState& state) {
    // Clamped on writing, so a side below the minimum is stored as the minimum and passes
    // `saneSide` at the next start.
    PreferenceValues values{{keys::width, std::clamp(state.width, minimumWidth, largestSide)},
                            {keys::height, std::clamp(state.height, minimumHeight, largestSide)}};
    // An unknown position gets no entry at all, which keeps it distinct from a position of 0.
    if (state.x) values.emplace_back(keys::x, *state.x);
    if (state.y) values.emplace_back(keys::y, *state.y);
    values.emplace_back(keys::maximized, state.maximized);
    values.emplace_back(keys::fullscreen, state.fullscreen);
    values.emplace_back(keys::title, state.title);
    // A ratio of 5.0 is written as 4.0, and one of 0.25 as 0.5.
    values.emplace_back(keys::devicePixelRatio, std::clamp(state.devicePixelRatio, 0.5, 4.0));
    values.emplace_back(keys::monitorIndex, static_cast<qint64>(state.monitorIndex));
    if (state.snapEdge) values.emplace_back(keys::snapEdge, *state.snapEdge);
    return values;
}

// All queries come before the state is built, so a failing one gives a failure and not a mix of
// live and stored geometry. The plugin must not be null; the caller ensures this by checking
// `nativeReady_`, which is set only after the plugin was found.
FailureOr<DesktopWindowState> DesktopWindowManager::liveGeometry() {
    const auto size = asFailureOr(plugin_->getSize(), Failure::Kind::generic);
    if (!size) return size.failure();
    const auto position = asFailureOr(plugin_->getPosition(), Failure::Kind::generic);
    if (!position) return position.failure();
    const auto maximized = asFailureOr(plugin_->isMaximized(), Failure::Kind::generic);
    if (!maximized) return maximized.failure();
    const auto fullscreen = asFailureOr(plugin_->isFullScreen(), Failure::Kind::generic);
    if (!fullscreen) return fullscreen.failure();

    // Begins with the stored state, so the title, pixel ratio and monitor index, which are not
    // queried, are carried over.
    DesktopWindowState live = state();
    live.width = size->width;
    live.height = size->height;
    live.x = std::clamp(position->x, -positionBound, positionBound);
    live.y = std::clamp(position->y, -positionBound, positionBound);
    live.maximized = *maximized;
    live.fullscreen = *fullscreen;
    // Worked out afresh from the clamped position, so an edge from an earlier snap does not
    // survive a move or a resize.
    live.snapEdge = snapEdgeFor(live.width, *live.x, live.maximized, live.fullscreen);
    return live;
}

// A drag or a resize sends many events in a turn: their geometry is written once, in the next turn.
void DesktopWindowManager::persistCurrentGeometry() {
    if (!nativeReady_) return;
    const auto failed = [](const FailureOr<void>& saved) {
        if (!saved) Console::writeLine(QStringLiteral("persistCurrentGeometry failed: ") + saved.failure().message);
    };
    // The geometry is read now and only the writing is put off, so the window may already be gone
    // when the store writes.
    auto live = liveGeometry();
    if (!live) return failed(live.failure());
    // The callback is also called on success and then prints nothing.
    if (store_) store_->setValuesInNextTurn(storedValues(*live), failed);
}

void DesktopWindowManager::restore() {
    // Stored before the native check, so the change is kept even without a native window.
    saveState(state().withMaximized(false).withFullscreen(false));
    if (!nativeReady_) return;
    WindowManagerPlugin& window = *plugin_;
    // Full screen and maximized are left before the final `restore`. Unlike in `onWindowReady`, a
    // failed query ends the sequence, and the steps after it do not run.
    auto restored = inOrder({
        [&]() -> PlatformResult<void> {
            auto full = window.isFullScreen();
            if (!full) return full.error();
            // An empty result counts as success, so a window that is not in full screen simply
            // moves on to the next step.
            return *full ? window.setFullScreen(false) : PlatformResult<void>();
        },
        [&]() -> PlatformResult<void> {
            auto maximized = window.isMaximized();
            if (!maximized) return maximized.error();
            return *maximized ? window.unmaximize() : PlatformResult<void>();
        },
        [&] { return window.restore(); },
    });
    if (!restored)
        Console::writeLine(QStringLiteral("DesktopWindowManager.restore failed: ") + restored.failure().message);
}

void DesktopWindowManager::setFullscreen(bool fullscreen) {
    // The wish is stored first and stays stored even if the plugin then refuses the change.
    saveState(state().withFullscreen(fullscreen));
    if (!nativeReady_) return;
    if (auto changed = plugin_->setFullScreen(fullscreen); !changed)
        Console::writeLine(QStringLiteral("DesktopWindowManager.setFullscreen failed: ") + changed.error().message());
}

void DesktopWindowManager::close() {
    if (!nativeReady_) return;
    // Measured while the window still exists. The hold on closing must then be lifted before
    // `close`, or the plugin would keep the window open.
    persistCurrentGeometry();
    auto closed = inOrder({[this] { return plugin_->setPreventClose(false); }, [this] { return plugin_->close(); }});
    if (!closed) Console::writeLine(QStringLiteral("DesktopWindowManager.close failed: ") + closed.failure().message);
}

void DesktopWindowManager::dispose() {
    // Makes a second call harmless, as well as one after `forceQuit`, which clears the same flag.
    if (!nativeReady_) return;
    static_cast<void>(plugin_->removeListener(this));
    // Nothing hears a close request any more: unless one is being answered, the window closes as any
    // window does rather than ignoring it.
    if (!closePending_) static_cast<void>(plugin_->setPreventClose(false));
    listening_ = false;
    nativeReady_ = false;
}

// Leads to `forceQuit` unless the interceptor answers false. Without an interceptor the program
// quits at once.
void DesktopWindowManager::requestClose() {
    // Further requests are dropped while an answer is awaited, so the interceptor is not asked
    // twice at the same time.
    if (closePending_) return;
    persistCurrentGeometry();
    if (!closeInterceptor_) {
        forceQuit();
        return;
    }
    closePending_ = true;
    QFuture<bool> answer;
    try {
        answer = closeInterceptor_();
    } catch (...) {
        // A throwing interceptor becomes a failed future, so that it takes the same path below as
        // one that fails later.
        answer = QtFuture::makeExceptionalFuture<bool>(std::current_exception());
    }
    whenFinished<bool>(answer, context_.get(), [this](const QFuture<bool>& finished) {
        // Cleared before the answer is looked at, so that a refused close can be requested again.
        closePending_ = false;
        const auto mayClose = futureOutcome(finished);
        // An interceptor that fails must not trap the user in the window, so an error counts as
        // consent.
        if (!mayClose) {
            Console::writeLine(QStringLiteral("Close interceptor error (allowing quit): ") +
                               mayClose.failure().message);
        } else if (!*mayClose) {
            return;
        }
        forceQuit();
    });
}

// Runs even after `dispose`: the application's own shutdown disposes the manager before it answers.
void DesktopWindowManager::forceQuit() {
    if (plugin_) {
        // The hold is lifted and the listener removed before `destroy`, so events from the dying
        // window no longer reach this object. `nativeReady_` is not checked, since `dispose` may
        // have cleared it already.
        static_cast<void>(plugin_->setPreventClose(false));
        static_cast<void>(plugin_->removeListener(this));
        listening_ = false;
        nativeReady_ = false;
        static_cast<void>(plugin_->destroy());
    }
    // Reached without a plugin too, so quitting does not depend on a native window.
    exit_(0);
}

} // namespace morvik
