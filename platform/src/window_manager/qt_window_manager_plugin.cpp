/*
 * Drives one top-level QWidget that it does not own, and turns the widget's events into listener
 * calls. Methods that touch the window first ask live, directly or through change, so once the
 * widget is deleted or destroy has run they return an error. Listeners hear of a change through
 * the widget's events: setSize resizes the widget, and eventFilter reports the resize that
 * follows. What a close event does depends on preventClose_ and closingForGood_, which eventFilter
 * reads when the event arrives.
 */
#include "window_manager/qt_window_manager_plugin.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {
// Rounds to the nearest whole number: 799.6 becomes 800, where a plain cast would cut it to 799.
int pixels(double logical) {
    return static_cast<int>(std::lround(logical));
}
} // namespace

QtWindowManagerPlugin::QtWindowManagerPlugin(QWidget* window) : window_(window) {
    if (window_) window_->installEventFilter(this);
}

QtWindowManagerPlugin::~QtWindowManagerPlugin() {
    if (window_) window_->removeEventFilter(this);
}

// After destroy the widget may still exist, merely closed and hidden, so destroyed_ counts as gone
// too. The error is written just when null is returned.
QWidget* QtWindowManagerPlugin::live(PlatformError* error) const {
    if (!window_ || destroyed_) {
        *error = PlatformError(errorCodes::failedPrecondition, QStringLiteral("the main window is gone"));
        return nullptr;
    }
    return window_.data();
}

// Runs the given change on the live window, or returns the error without running it. Success means
// that the window was there, not that the window system did what was asked.
template <class Change> PlatformResult<void> QtWindowManagerPlugin::change(Change&& apply) {
    PlatformError error(errorCodes::internal, {});
    QWidget* window = live(&error);
    if (!window) return error;
    apply(*window);
    return {};
}

PlatformResult<void> QtWindowManagerPlugin::ensureInitialized() {
    // The empty change still runs the check for a live window.
    return change([](QWidget&) {});
}

PlatformResult<void> QtWindowManagerPlugin::waitUntilReadyToShow(const WindowOptions& options,
                                                                 std::function<void()> onReady) {
    auto applied = change([&options](QWidget& window) {
        window.setMinimumSize(pixels(options.minimumSize.width), pixels(options.minimumSize.height));
        // QWidget keeps its size within its limits: with a minimum width of 800, a requested 600
        // becomes 800.
        window.resize(pixels(options.size.width), pixels(options.size.height));
        window.setWindowTitle(options.title);
    });
    if (!applied) return applied;
    // A step that fails ends the setup: earlier changes stay and onReady is not called.
    if (auto taskbar = setSkipTaskbar(options.skipTaskbar); !taskbar) return taskbar;
    if (auto titleBar = setFlag(Qt::FramelessWindowHint, options.titleBarStyle == TitleBarStyle::hidden); !titleBar)
        return titleBar;
    // Comes after the resize, as center works from the window's current size.
    if (options.center) {
        if (auto centred = center(); !centred) return centred;
    }
    // The widget exists already: it is ready as soon as the event loop comes round.
    QTimer::singleShot(0, this, [onReady = std::move(onReady)] {
        // The plugin is the timer's context, so this does not run if the plugin is deleted first.
        if (onReady) onReady();
    });
    return {};
}

PlatformResult<bool> QtWindowManagerPlugin::isFullScreen() {
    PlatformError error(errorCodes::internal, {});
    QWidget* window = live(&error);
    if (!window) return error;
    return window->isFullScreen();
}

PlatformResult<void> QtWindowManagerPlugin::setFullScreen(bool fullScreen) {
    return change([fullScreen](QWidget& window) {
        // Just the full-screen bit changes, so a window that was maximized is still maximized when
        // it leaves full screen.
        window.setWindowState(fullScreen ? window.windowState() | Qt::WindowFullScreen
                                         : window.windowState() & ~Qt::WindowFullScreen);
    });
}

PlatformResult<bool> QtWindowManagerPlugin::isMaximized() {
    PlatformError error(errorCodes::internal, {});
    QWidget* window = live(&error);
    if (!window) return error;
    return window->isMaximized();
}

PlatformResult<void> QtWindowManagerPlugin::maximize() {
    return change([](QWidget& window) { window.setWindowState(window.windowState() | Qt::WindowMaximized); });
}

PlatformResult<void> QtWindowManagerPlugin::unmaximize() {
    return change([](QWidget& window) { window.setWindowState(window.windowState() & ~Qt::WindowMaximized); });
}

PlatformResult<bool> QtWindowManagerPlugin::isMinimized() {
    PlatformError error(errorCodes::internal, {});
    QWidget* window = live(&error);
    if (!window) return error;
    return window->isMinimized();
}

PlatformResult<void> QtWindowManagerPlugin::restore() {
    // Clears the minimized bit alone: a window maximized before it was minimized comes back
    // maximized.
    return change([](QWidget& window) { window.setWindowState(window.windowState() & ~Qt::WindowMinimized); });
}

PlatformResult<void> QtWindowManagerPlugin::setSize(WindowSize size) {
    return change([size](QWidget& window) { window.resize(pixels(size.width), pixels(size.height)); });
}

PlatformResult<void> QtWindowManagerPlugin::setMinimumSize(WindowSize size) {
    return change([size](QWidget& window) { window.setMinimumSize(pixels(size.width), pixels(size.height)); });
}

PlatformResult<void> QtWindowManagerPlugin::center() {
    PlatformError error(errorCodes::internal, {});
    QWidget* window = live(&error);
    if (!window) return error;
    QScreen* screen = window->screen();
    if (!screen) return PlatformError(errorCodes::unavailable, QStringLiteral("the main window is on no screen"));
    const QRect available = screen->availableGeometry();
    const QSize size = window->size();
    // In an available area of 1920 by 1040 at (0, 0), a 1280 by 720 window goes to (320, 160). The
    // area's own x and y matter on a second screen, whose origin is not (0, 0). A window wider
    // than the area starts left of it.
    window->move(available.x() + (available.width() - size.width()) / 2,
                 available.y() + (available.height() - size.height()) / 2);
    return {};
}

PlatformResult<void> QtWindowManagerPlugin::setFlag(Qt::WindowType flag, bool on) {
    return change([flag, on](QWidget& window) {
        // Without this return, setting a flag that already stands could still make setWindowFlags
        // hide the window.
        if (window.windowFlags().testFlag(flag) == on) return;
        const Qt::WindowFlags flags = on ? window.windowFlags() | flag : window.windowFlags() & ~Qt::WindowFlags(flag);
        if (QWindow* native = window.windowHandle()) {
            // The native window takes the flag as it stands: QWidget::setWindowFlags would make it anew,
            // hiding it meanwhile and losing what the window system sends it in between.
            window.overrideWindowFlags(flags);
            // overrideWindowFlags changes the widget's own record alone; this call is what tells
            // the window system.
            native->setFlags(flags);
            return;
        }
        // With no native window yet there is nothing to make anew, and the flags apply when it is
        // created.
        window.setWindowFlags(flags);
    });
}

PlatformResult<void> QtWindowManagerPlugin::setResizable(bool resizable) {
    return change([this, resizable](QWidget& window) {
        if (resizable) {
            if (fixedSizeMinimum_) window.setMinimumSize(*fixedSizeMinimum_);
            fixedSizeMinimum_.reset();
            window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            // Saved on the first call alone, because setFixedSize overwrites the minimum. A window
            // with minimum 800 by 600 fixed at 1280 by 720 has 1280 by 720 as its minimum; saving
            // again would lose the 800 by 600.
            if (!fixedSizeMinimum_) fixedSizeMinimum_ = window.minimumSize();
            window.setFixedSize(window.size());
        }
    });
}

PlatformResult<void> QtWindowManagerPlugin::setMaximizable(bool maximizable) {
    return setFlag(Qt::WindowMaximizeButtonHint, maximizable);
}

PlatformResult<void> QtWindowManagerPlugin::setMinimizable(bool minimizable) {
    return setFlag(Qt::WindowMinimizeButtonHint, minimizable);
}

PlatformResult<void> QtWindowManagerPlugin::setSkipTaskbar(bool skip) {
    return setFlag(Qt::Tool, skip);
}

PlatformResult<void> QtWindowManagerPlugin::show() {
    return change([](QWidget& window) { window.show(); });
}

PlatformResult<void> QtWindowManagerPlugin::focus() {
    return change([](QWidget& window) {
        // raise changes the stacking order and activateWindow asks for the keyboard focus, which a
        // window system may decline without an error here.
        window.raise();
        window.activateWindow();
    });
}

PlatformResult<void> QtWindowManagerPlugin::setAlwaysOnTop(bool onTop) {
    return setFlag(Qt::WindowStaysOnTopHint, onTop);
}

PlatformResult<WindowSize> QtWindowManagerPlugin::getSize() {
    PlatformError error(errorCodes::internal, {});
    QWidget* window = live(&error);
    if (!window) return error;
    return WindowSize{static_cast<double>(window->width()), static_cast<double>(window->height())};
}

PlatformResult<WindowPosition> QtWindowManagerPlugin::getPosition() {
    PlatformError error(errorCodes::internal, {});
    QWidget* window = live(&error);
    if (!window) return error;
    // For a top-level widget Qt gives the position of the frame's corner, whereas the width and
    // height in getSize leave the frame out.
    return WindowPosition{static_cast<double>(window->x()), static_cast<double>(window->y())};
}

PlatformResult<void> QtWindowManagerPlugin::addListener(WindowListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
    return {};
}

// Listeners are not owned, so one must be removed before it is deleted. Removing one that was
// never added does nothing.
PlatformResult<void> QtWindowManagerPlugin::removeListener(WindowListener* listener) {
    std::erase(listeners_, listener);
    return {};
}

PlatformResult<void> QtWindowManagerPlugin::setPreventClose(bool prevent) {
    return change([this, prevent](QWidget&) { preventClose_ = prevent; });
}

PlatformResult<void> QtWindowManagerPlugin::close() {
    // Sends a close event through eventFilter. If the close is held back there, the window stays
    // open and this still returns success.
    return change([](QWidget& window) { window.close(); });
}

PlatformResult<void> QtWindowManagerPlugin::destroy() {
    auto closed = change([this](QWidget& window) {
        // Set before close, because the close event reaches eventFilter during that call and would
        // be held back otherwise.
        closingForGood_ = true;
        window.close();
        // Covers a widget that is still showing after the close, for example because it ignored
        // the event.
        window.hide();
    });
    // From here on eventFilter tells the listeners nothing more, and a second destroy returns the
    // error from live.
    if (closed) destroyed_ = true;
    return closed;
}

void QtWindowManagerPlugin::notify(void (WindowListener::*event)()) {
    // A copy: a listener may remove itself while it is told.
    const std::vector<WindowListener*> listeners = listeners_;
    // Each listener is looked up again before its call, so one removed by another during this
    // round is not called.
    for (WindowListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) (listener->*event)();
}

// Reports just the bits that differ: going from maximized to maximized and full screen gives
// onWindowEnterFullScreen alone. One change can give two calls, and minimizing gives none.
void QtWindowManagerPlugin::reportStateChange(Qt::WindowStates before, Qt::WindowStates after) {
    const auto changed = [&](Qt::WindowState state) { return before.testFlag(state) != after.testFlag(state); };
    if (changed(Qt::WindowMaximized))
        notify(after.testFlag(Qt::WindowMaximized) ? &WindowListener::onWindowMaximize
                                                   : &WindowListener::onWindowUnmaximize);
    if (changed(Qt::WindowFullScreen))
        notify(after.testFlag(Qt::WindowFullScreen) ? &WindowListener::onWindowEnterFullScreen
                                                    : &WindowListener::onWindowLeaveFullScreen);
}

bool QtWindowManagerPlugin::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.data() || destroyed_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        notify(&WindowListener::onWindowResize);
        break;
    case QEvent::Move:
        notify(&WindowListener::onWindowMove);
        break;
    case QEvent::WindowStateChange:
        // The event carries the old state alone; the widget already holds the new one when the
        // event is sent.
        reportStateChange(static_cast<QWindowStateChangeEvent*>(event)->oldState(), window_->windowState());
        break;
    case QEvent::Close:
        if (preventClose_ && !closingForGood_) {
            // Ignoring the event tells Qt that the close was refused, and returning true keeps it
            // from the widget's own handler. The listeners then decide, and may call destroy to
            // close after all.
            event->ignore();
            notify(&WindowListener::onWindowClose);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace morvik
