#pragma once

#include <QtCore/QByteArrayList>
#include <QtCore/QString>

#include <exception>
#include <functional>

class QObject;
class QWidget;

namespace morvik {

class PluginRegistry;

// What the host hands the application library when it starts it: the plugins, the arguments, the
// data folder's assets and the main window to put the root view into.
class EngineContext {
public:
    using EventErrorHandler = std::function<void(std::exception_ptr error, QObject* receiver)>;

    virtual ~EngineContext() = default;

    virtual PluginRegistry& plugins() = 0;
    // The command-line arguments after the program name, as UTF-8 (the application ignores them).
    virtual QByteArrayList entrypointArguments() const = 0;
    virtual QString assetsPath() const = 0;

    // Places the application's root view in the main window (the window takes ownership).
    virtual void setRootView(QWidget* view) = 0;
    // The application drew its first frame: the host shows the main window.
    virtual void notifyFirstFrame() = 0;
    // Exceptions that escape an event handler reach this handler instead of ending the process.
    virtual void setEventErrorHandler(EventErrorHandler handler) = 0;
};

} // namespace morvik

// The application library's entry routine, resolved by name by the host. Returns 0 once the user
// interface has been started.
using MorvikAppEntry = int (*)(morvik::EngineContext* context);
inline constexpr const char* morvikAppEntrySymbol = "morvik_app_entry";
