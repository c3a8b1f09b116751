/*
 * Runs the application inside a native window that stays hidden until there is something to show.
 * Opening it creates the native handle, registers the plugins, loads the application library and
 * queues a call to its entry routine, which receives this window. The window appears when the
 * first frame is reported. Load failures come back from open(), while a failing entry routine ends
 * the event loop later with exit code 1.
 */
#include "host/host_window.h"

#include "host/host_application.h"
#include "host/native_plugins.h"
#include "host/window_geometry.h"

#include "morvik/platform/application_folders.h"

#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#if defined(Q_OS_WIN)
#include "host/windows_support.h"
#include <windows.h>
#endif

#include <cstdio>

namespace morvik {

namespace {
void hostLine(const QString& text) {
    // Flushed after each line, so that it arrives at once even when stdout is a pipe or a file and
    // therefore buffered.
    const QByteArray line = QStringLiteral("[HOST] %1\n").arg(text).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}
} // namespace

HostWindow::HostWindow(EngineProject project, HostApplication* application)
    : project_(std::move(project)), application_(application), layout_(new QVBoxLayout(this)) {
    // No margins or spacing, so the root view fills the whole window.
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

HostWindow::~HostWindow() {
    // The root view's code lives in the application library: destroy it while the library is loaded.
    delete rootView_;
}

bool HostWindow::open(const QString& title, const QRect& logicalGeometry) {
    setWindowTitle(title);
    setGeometry(logicalGeometry);
    winId(); // create the native window now, hidden until the first frame
#if defined(Q_OS_WIN)
    applyThemePreference(reinterpret_cast<void*>(winId()));
    applyProgramIcon(reinterpret_cast<void*>(winId()));
#endif
    // Done before the application starts, so that the plugins are registered by the time its entry
    // routine runs.
    RegisterNativePlugins(registry_, ApplicationFolders::applicationSupport(), this, project_.assetsPath);
    return startApplication();
}

// True means only that the library is loaded and the entry call is queued, not that the
// application has started well.
bool HostWindow::startApplication() {
    library_.setFileName(project_.applicationLibraryPath);
    if (!library_.load()) {
        hostLine(QStringLiteral("could not load the application library %1: %2")
                     .arg(project_.applicationLibraryPath, library_.errorString()));
        return false;
    }
    const auto entry = reinterpret_cast<MorvikAppEntry>(library_.resolve(morvikAppEntrySymbol));
    if (!entry) {
        hostLine(QStringLiteral("the application library %1 has no entry routine %2")
                     .arg(project_.applicationLibraryPath, QString::fromLatin1(morvikAppEntrySymbol)));
        return false;
    }
    // Queued, so the entry routine runs from the event loop after this function has returned.
    // QCoreApplication::exit has no effect before the loop runs, so a failure in a direct call at
    // start-up could not end the program.
    QMetaObject::invokeMethod(
        this,
        [this, entry] {
            const int status = entry(this);
            if (status == 0) return;
            entryRefused_ = true;
            hostLine(QStringLiteral("the application's entry routine failed with status %1").arg(status));
            QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    return true;
}

// Takes ownership of the view and deletes the previous one first, so the new view must be a
// different widget. Null just leaves the window empty.
void HostWindow::setRootView(QWidget* view) {
    if (rootView_) {
        layout_->removeWidget(rootView_);
        delete rootView_;
    }
    rootView_ = view;
    if (view) {
        layout_->addWidget(view);
        view->setFocus();
    }
}

// Does nothing while the window is visible, so repeated calls are harmless.
void HostWindow::notifyFirstFrame() {
    if (isVisible()) return;
    show();
    reportPlacement();
}

void HostWindow::setEventErrorHandler(EventErrorHandler handler) {
    application_->setEventErrorHandler(std::move(handler));
}

void HostWindow::restoreAndRaise() {
    // Only a minimized window is set to normal; a maximized one keeps its size.
    if (isMinimized()) showNormal();
    show();
    raise();
    // An open modal dialog goes back above the window it blocks and keeps the keyboard.
    QWidget* active = QApplication::activeModalWidget();
    if (active && active != this) {
        active->raise();
    } else {
        active = this;
    }
    active->activateWindow();
    hostLine(QStringLiteral("another copy was started: main window restored and raised"));
}

void HostWindow::reportPlacement() const {
    // Qt places the window in logical units and scales it by the screen's device pixel ratio, the
    // ratio of the monitor's DPI to 96.
    const double dpi = devicePixelRatioF() * 96.0;
    // geometry() leaves out the window frame, so the reported figures are those of the content
    // area.
    const QRect device = scaleForDpi(geometry(), dpi);
    hostLine(QStringLiteral("main window \"%1\" shown at (%2, %3) %4x%5 device pixels (%6 DPI)")
                 .arg(windowTitle())
                 .arg(device.x())
                 .arg(device.y())
                 .arg(device.width())
                 .arg(device.height())
                 .arg(dpi));
}

#if defined(Q_OS_WIN)
// Applies the theme again when the system's colours change and lets Qt handle that message too.
// Returning true, as for the power messages, stops a message here.
bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED) {
        applyThemePreference(reinterpret_cast<void*>(winId()));
    } else if (msg->message == WM_POWERBROADCAST &&
               (msg->wParam == PBT_APMSUSPEND || msg->wParam == PBT_APMRESUMESUSPEND ||
                msg->wParam == PBT_APMRESUMEAUTOMATIC)) {
        // Suspend and resume are answered at once and go no further.
        *result = 0;
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}
#endif

} // namespace morvik
