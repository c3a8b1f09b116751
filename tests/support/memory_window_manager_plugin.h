/*
 * Stands in for the main window with plain public fields that tests set and read. Calls from the
 * application are logged and may be refused before they touch a field, while the user's actions
 * change the state directly, unlogged and never refused. Both meet in the same private helpers,
 * which update the fields first and then tell the listeners, so a listener that asks for the state
 * during an event gets the new one.
 */
#pragma once

#include "morvik/platform/window_manager_plugin.h"

#include <QtCore/QObject>
#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace morvik::testing {

// The main window in memory: it holds size, position and flags, records every call by name, reports
// its own changes to the listeners as a real window would, and fails the calls named in `failing`.
class MemoryWindowManagerPlugin final : public WindowManagerPlugin {
public:
    WindowSize size{800, 600};
    WindowPosition position{0, 0};
    WindowSize minimumSize;
    QRectF availableGeometry{0, 0, 1920, 1040};
    QString title;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    bool resizable = false;
    bool maximizable = false;
    bool minimizable = false;
    // Starts true, unlike the other flags, so a call that passes false shows as a change.
    bool skipTaskbar = true;
    bool visible = false;
    bool focused = false;
    bool alwaysOnTop = false;
    bool preventClose = false;
    bool closed = false;
    bool destroyed = false;
    std::optional<WindowOptions> appliedOptions;

    QStringList calls;
    // Told each call by name as it is made, before it takes effect.
    std::function<void(const QString& call)> onCall;
    // Names must match the logged ones exactly; setPreventClose is logged with its argument, so
    // "setPreventClose(true)" can fail while "setPreventClose(false)" still works.
    std::set<QString> failing;
    // The listeners are not owned: each has to be removed before it is destroyed, or the next
    // event calls a dead object.
    std::vector<WindowListener*> listeners;

    // What the user does to the window. The size is taken as reported, below the minimum too, so that
    // tests can reach every width the geometry rules look at.
    void userResize(double width, double height) {
        size = {width, height};
        notify(&WindowListener::onWindowResize);
    }
    void userMove(double x, double y) {
        position = {x, y};
        notify(&WindowListener::onWindowMove);
    }
    // Maximizing a window that is already maximized sends no event.
    void userMaximize(bool on) { setMaximized(on); }
    void userFullScreen(bool on) { setFullScreenState(on); }
    // A close request: prevented ones become the close event, others close the window.
    void userClose() {
        if (preventClose)
            notify(&WindowListener::onWindowClose);
        else
            closed = true;
    }

    PlatformResult<void> ensureInitialized() override { return call("ensureInitialized"); }
    PlatformResult<void> waitUntilReadyToShow(const WindowOptions& options, std::function<void()> onReady) override {
        // When refused, the options are not applied and onReady is never run.
        if (auto failed = call("waitUntilReadyToShow"); !failed) return failed;
        appliedOptions = options;
        // The minimum has to be in place before resize, which clamps to it: a size of 300 x 200
        // with a minimum of 400 x 250 becomes 400 x 250.
        minimumSize = options.minimumSize;
        title = options.title;
        skipTaskbar = options.skipTaskbar;
        resize(options.size);
        // Centring comes after the resize because it works from the current size.
        if (options.center) centre();
        // A zero timer runs onReady from the event loop, after this call has returned, so a test
        // has to process events to see it. With context_ as the receiver, it is dropped if the
        // plugin is destroyed first.
        QTimer::singleShot(0, &context_, std::move(onReady));
        return {};
    }

    PlatformResult<bool> isFullScreen() override { return answer("isFullScreen", fullScreen); }
    PlatformResult<void> setFullScreen(bool on) override {
        return change("setFullScreen", [&] { setFullScreenState(on); });
    }
    PlatformResult<bool> isMaximized() override { return answer("isMaximized", maximized); }
    PlatformResult<void> maximize() override {
        return change("maximize", [&] { setMaximized(true); });
    }
    PlatformResult<void> unmaximize() override {
        return change("unmaximize", [&] { setMaximized(false); });
    }
    PlatformResult<bool> isMinimized() override { return answer("isMinimized", minimized); }
    // Clears only the minimized flag and sends no event; a maximized or full screen window stays
    // so.
    PlatformResult<void> restore() override {
        return change("restore", [&] { minimized = false; });
    }

    PlatformResult<void> setSize(WindowSize newSize) override {
        return change("setSize", [&] { resize(newSize); });
    }
    // The current size is left alone even when it is below the new minimum; the next setSize
    // applies the limit.
    PlatformResult<void> setMinimumSize(WindowSize newMinimum) override {
        return change("setMinimumSize", [&] { minimumSize = newMinimum; });
    }
    PlatformResult<void> center() override {
        return change("center", [&] { centre(); });
    }
    PlatformResult<void> setResizable(bool on) override {
        return change("setResizable", [&] { resizable = on; });
    }
    PlatformResult<void> setMaximizable(bool on) override {
        return change("setMaximizable", [&] { maximizable = on; });
    }
    PlatformResult<void> setMinimizable(bool on) override {
        return change("setMinimizable", [&] { minimizable = on; });
    }
    PlatformResult<void> setSkipTaskbar(bool on) override {
        return change("setSkipTaskbar", [&] { skipTaskbar = on; });
    }
    PlatformResult<void> show() override {
        return change("show", [&] { visible = true; });
    }
    PlatformResult<void> focus() override {
        return change("focus", [&] { focused = true; });
    }
    PlatformResult<void> setAlwaysOnTop(bool on) override {
        return change("setAlwaysOnTop", [&] { alwaysOnTop = on; });
    }

    PlatformResult<WindowSize> getSize() override { return answer("getSize", size); }
    PlatformResult<WindowPosition> getPosition() override { return answer("getPosition", position); }

    PlatformResult<void> addListener(WindowListener* listener) override {
        return change("addListener", [&] { listeners.push_back(listener); });
    }
    // Removes every entry of the listener. addListener does not look for duplicates, so one added
    // twice hears each event twice until then.
    PlatformResult<void> removeListener(WindowListener* listener) override {
        return change("removeListener", [&] { std::erase(listeners, listener); });
    }
    PlatformResult<void> setPreventClose(bool on) override {
        return change(on ? "setPreventClose(true)" : "setPreventClose(false)", [&] { preventClose = on; });
    }
    // Takes the same path as the user's close: with preventClose set, the listeners get the close
    // event and the window stays open.
    PlatformResult<void> close() override {
        return change("close", [&] { userClose(); });
    }
    // Ignores preventClose, sends no event and leaves `closed` as it was, so tests can tell it
    // from close().
    PlatformResult<void> destroy() override {
        return change("destroy", [&] {
            destroyed = true;
            visible = false;
        });
    }

private:
    // The call is logged even when it is refused. `failing` is read after onCall, so a hook can
    // still decide the outcome of the very call it is told about.
    PlatformResult<void> call(const QString& name) {
        calls << name;
        if (onCall) onCall(name);
        if (failing.contains(name)) return PlatformError(errorCodes::internal, name + QStringLiteral(" refused"));
        return {};
    }
    template <class Apply> PlatformResult<void> change(const QString& name, Apply&& apply) {
        if (auto failed = call(name); !failed) return failed;
        apply();
        return {};
    }
    // `value` refers to the field itself, so a change made by onCall shows in the answer.
    template <class T> PlatformResult<T> answer(const QString& name, const T& value) {
        if (auto failed = call(name); !failed) return failed.error();
        return value;
    }

    // Goes through a copy because a listener may add or remove listeners while it is being told.
    // The lookup skips those removed meanwhile, and those added wait for the next event.
    void notify(void (WindowListener::*event)()) {
        const std::vector<WindowListener*> current = listeners;
        for (WindowListener* listener : current)
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) (listener->*event)();
    }
    void resize(WindowSize requested) {
        size = {std::max(requested.width, minimumSize.width), std::max(requested.height, minimumSize.height)};
        notify(&WindowListener::onWindowResize);
    }
    void centre() {
        // A window of 800 x 600 in the default area of 1920 x 1040 lands at ((1920 - 800) / 2,
        // (1040 - 600) / 2) = (560, 220). A window larger than the area gets a position before its
        // origin.
        position = {availableGeometry.x() + (availableGeometry.width() - size.width) / 2,
                    availableGeometry.y() + (availableGeometry.height() - size.height) / 2};
        notify(&WindowListener::onWindowMove);
    }
    void setMaximized(bool on) {
        if (maximized == on) return;
        maximized = on;
        notify(on ? &WindowListener::onWindowMaximize : &WindowListener::onWindowUnmaximize);
    }
    void setFullScreenState(bool on) {
        if (fullScreen == on) return;
        fullScreen = on;
        notify(on ? &WindowListener::onWindowEnterFullScreen : &WindowListener::onWindowLeaveFullScreen);
    }

    QObject context_;
};

} // namespace morvik::testing
