#pragma once

#include "app/core/desktop/desktop_window_state.h"
#include "app/core/desktop/platform_capability_detector.h"
#include "app/core/errors/failure_or.h"
#include "app/core/plugins/preferences_store.h"

#include "morvik/platform/window_manager_plugin.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>

#include <functional>
#include <memory>

namespace morvik {

// The main window driven from the application: its size, minimum size, centring and title at start,
// its geometry kept under "desktop.window." keys of the preferences store as the user changes it, and
// the close request held back until the application has shut down in order.
class DesktopWindowManager final : private WindowListener {
public:
    using StoreOpener = std::function<FailureOr<PreferencesStore*>()>;
    // Ends the application with the given status.
    using ExitAction = std::function<void(int status)>;
    // Answers true when the window may close; a failed future lets it close too.
    using CloseInterceptor = std::function<QFuture<bool>()>;

    static constexpr double defaultWidth = 1400;
    static constexpr double defaultHeight = 900;
    static constexpr double minimumWidth = 1200;
    static constexpr double minimumHeight = 700;
    static constexpr double largestSide = 10000;
    static constexpr double positionBound = 20000;

    // `plugin` may be null (no window manager in this build): the native side then fails to set up.
    // The default exit action ends the event loop with the status, so the host's steps after it run.
    DesktopWindowManager(const PlatformCapabilityDetector& capabilities, std::shared_ptr<WindowManagerPlugin> plugin,
                         StoreOpener openStore, ExitAction exit = {});
    ~DesktopWindowManager() override;
    DesktopWindowManager(const DesktopWindowManager&) = delete;
    DesktopWindowManager& operator=(const DesktopWindowManager&) = delete;

    bool isSupported() const { return capabilities_.windowManagement; }
    // Never fails; the window is sized and shown later on the event loop.
    void initialize();
    bool isNativeReady() const { return nativeReady_; }

    // The stored state, with defaults for what is not stored.
    DesktopWindowState state() const;
    // Does nothing without a store.
    void saveState(const DesktopWindowState& state);
    void persistCurrentGeometry();
    // Back to a normal window: out of full screen and maximisation, restored when minimised.
    void restore();
    void setFullscreen(bool fullscreen);
    // Closes the window without asking the close interceptor.
    void close();
    // What the window's own close button does, also without the native side: asks the close interceptor
    // and ends the application when it allows (or fails). A request while it answers is answered with it.
    void requestClose();
    void dispose();

    void setCloseInterceptor(CloseInterceptor interceptor) { closeInterceptor_ = std::move(interceptor); }

private:
    FailureOr<void> setUpNative();
    void onWindowReady(double width, double height);
    static PreferenceValues storedValues(const DesktopWindowState& state);
    FailureOr<DesktopWindowState> liveGeometry();
    void forceQuit();

    void onWindowResize() override { persistCurrentGeometry(); }
    void onWindowMove() override { persistCurrentGeometry(); }
    void onWindowMaximize() override { saveState(state().withMaximized(true)); }
    void onWindowUnmaximize() override { saveState(state().withMaximized(false)); }
    void onWindowEnterFullScreen() override { saveState(state().withFullscreen(true)); }
    void onWindowLeaveFullScreen() override { saveState(state().withFullscreen(false)); }
    void onWindowClose() override { requestClose(); }

    PlatformCapabilityDetector capabilities_;
    std::shared_ptr<WindowManagerPlugin> plugin_;
    StoreOpener openStore_;
    ExitAction exit_;
    PreferencesStore* store_ = nullptr;
    bool nativeReady_ = false;
    bool listening_ = false;
    // A close request waits for the interceptor's answer; requests meanwhile are the same request.
    bool closePending_ = false;
    CloseInterceptor closeInterceptor_;
    // Callbacks that come back later run only while the manager lives.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

} // namespace morvik
