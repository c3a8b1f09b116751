#pragma once

#include "morvik/platform/window_manager_plugin.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>

#include <optional>
#include <vector>

class QWidget;

namespace morvik {

// The window manager over the host's top-level widget. An event filter turns the widget's resize,
// move, state-change and close events into listener calls.
class QtWindowManagerPlugin final : public QObject, public WindowManagerPlugin {
public:
    explicit QtWindowManagerPlugin(QWidget* window);
    ~QtWindowManagerPlugin() override;

    PlatformResult<void> ensureInitialized() override;
    PlatformResult<void> waitUntilReadyToShow(const WindowOptions& options, std::function<void()> onReady) override;

    PlatformResult<bool> isFullScreen() override;
    PlatformResult<void> setFullScreen(bool fullScreen) override;
    PlatformResult<bool> isMaximized() override;
    PlatformResult<void> maximize() override;
    PlatformResult<void> unmaximize() override;
    PlatformResult<bool> isMinimized() override;
    PlatformResult<void> restore() override;

    PlatformResult<void> setSize(WindowSize size) override;
    PlatformResult<void> setMinimumSize(WindowSize size) override;
    PlatformResult<void> center() override;
    PlatformResult<void> setResizable(bool resizable) override;
    PlatformResult<void> setMaximizable(bool maximizable) override;
    PlatformResult<void> setMinimizable(bool minimizable) override;
    PlatformResult<void> setSkipTaskbar(bool skip) override;
    PlatformResult<void> show() override;
    PlatformResult<void> focus() override;
    PlatformResult<void> setAlwaysOnTop(bool onTop) override;

    PlatformResult<WindowSize> getSize() override;
    PlatformResult<WindowPosition> getPosition() override;

    PlatformResult<void> addListener(WindowListener* listener) override;
    PlatformResult<void> removeListener(WindowListener* listener) override;

    PlatformResult<void> setPreventClose(bool prevent) override;
    PlatformResult<void> close() override;
    PlatformResult<void> destroy() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window, or null with the error to report when it is gone.
    QWidget* live(PlatformError* error) const;
    template <class Change> PlatformResult<void> change(Change&& apply);
    PlatformResult<void> setFlag(Qt::WindowType flag, bool on);
    void notify(void (WindowListener::*event)());
    void reportStateChange(Qt::WindowStates before, Qt::WindowStates after);

    QPointer<QWidget> window_;
    std::vector<WindowListener*> listeners_;
    // The minimum size to return to when a fixed-size window becomes resizable again.
    std::optional<QSize> fixedSizeMinimum_;
    bool preventClose_ = false;
    bool destroyed_ = false;
    // A close of our own (after destroy) must not be prevented.
    bool closingForGood_ = false;
};

} // namespace morvik
