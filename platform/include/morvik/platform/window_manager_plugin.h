#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QString>

#include <functional>

namespace morvik {

struct WindowSize {
    double width = 0;
    double height = 0;
    bool operator==(const WindowSize&) const = default;
};

struct WindowPosition {
    double x = 0;
    double y = 0;
    bool operator==(const WindowPosition&) const = default;
};

enum class TitleBarStyle { normal, hidden };

// What the window gets when it is first ready to be shown.
struct WindowOptions {
    WindowSize size;
    bool center = false;
    WindowSize minimumSize;
    bool skipTaskbar = false;
    QString title;
    TitleBarStyle titleBarStyle = TitleBarStyle::normal;
    bool operator==(const WindowOptions&) const = default;
};

// The main window's events. `onWindowClose` comes only while close prevention is on, in place of the
// window closing.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void onWindowResize() {}
    virtual void onWindowMove() {}
    virtual void onWindowMaximize() {}
    virtual void onWindowUnmaximize() {}
    virtual void onWindowEnterFullScreen() {}
    virtual void onWindowLeaveFullScreen() {}
    virtual void onWindowClose() {}
};

// The application's hold on the main window, which the host owns. Sizes and positions are in logical
// pixels. Every call reports its failure (for example a window already destroyed).
class WindowManagerPlugin : public Plugin {
public:
    virtual PlatformResult<void> ensureInitialized() = 0;
    // Applies the options once the window can be shown, then calls `onReady` later on the event loop,
    // never inside this call.
    virtual PlatformResult<void> waitUntilReadyToShow(const WindowOptions& options, std::function<void()> onReady) = 0;

    virtual PlatformResult<bool> isFullScreen() = 0;
    virtual PlatformResult<void> setFullScreen(bool fullScreen) = 0;
    virtual PlatformResult<bool> isMaximized() = 0;
    virtual PlatformResult<void> maximize() = 0;
    virtual PlatformResult<void> unmaximize() = 0;
    virtual PlatformResult<bool> isMinimized() = 0;
    virtual PlatformResult<void> restore() = 0;

    virtual PlatformResult<void> setSize(WindowSize size) = 0;
    virtual PlatformResult<void> setMinimumSize(WindowSize size) = 0;
    // Centres the window on the available area of the screen it is on.
    virtual PlatformResult<void> center() = 0;
    virtual PlatformResult<void> setResizable(bool resizable) = 0;
    virtual PlatformResult<void> setMaximizable(bool maximizable) = 0;
    virtual PlatformResult<void> setMinimizable(bool minimizable) = 0;
    virtual PlatformResult<void> setSkipTaskbar(bool skip) = 0;
    virtual PlatformResult<void> show() = 0;
    virtual PlatformResult<void> focus() = 0;
    virtual PlatformResult<void> setAlwaysOnTop(bool onTop) = 0;

    virtual PlatformResult<WindowSize> getSize() = 0;
    virtual PlatformResult<WindowPosition> getPosition() = 0;

    // A listener is not owned and must be removed before it goes.
    virtual PlatformResult<void> addListener(WindowListener* listener) = 0;
    virtual PlatformResult<void> removeListener(WindowListener* listener) = 0;

    // While on, a request to close the window leaves it open and becomes `onWindowClose`.
    virtual PlatformResult<void> setPreventClose(bool prevent) = 0;
    // Asks the window to close, as the user would.
    virtual PlatformResult<void> close() = 0;
    // Closes the window for good; every later call fails.
    virtual PlatformResult<void> destroy() = 0;
};

} // namespace morvik
