#pragma once

#include "host/engine_project.h"

#include "morvik/platform/engine_context.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QLibrary>
#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace morvik {

class HostApplication;

// The one top-level window. Opening it registers the native plugins and loads the application library
// from the data folder; its entry routine, which puts its root view into the window, runs on the event
// loop's first turn, so that loading the library and the application's start are turns of their own.
// The window is shown only once the application has drawn its first frame.
class HostWindow final : public QWidget, public EngineContext {
    Q_OBJECT

public:
    HostWindow(EngineProject project, HostApplication* application);
    ~HostWindow() override;

    // False when the application library is missing or broken.
    bool open(const QString& title, const QRect& logicalGeometry);
    // True once the entry routine has refused to start; it has then ended the event loop with status 1.
    bool entryRefused() const { return entryRefused_; }

    // A second copy of the program asked for this window: restore it when minimised and raise it.
    void restoreAndRaise();

    // EngineContext
    PluginRegistry& plugins() override { return registry_; }
    QByteArrayList entrypointArguments() const override { return project_.entrypointArguments; }
    QString assetsPath() const override { return project_.assetsPath; }
    void setRootView(QWidget* view) override;
    void notifyFirstFrame() override;
    void setEventErrorHandler(EventErrorHandler handler) override;

protected:
#if defined(Q_OS_WIN)
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    bool startApplication();
    void reportPlacement() const;

    EngineProject project_;
    HostApplication* application_;
    PluginRegistry registry_;
    QLibrary library_;
    QVBoxLayout* layout_;
    QWidget* rootView_ = nullptr;
    bool entryRefused_ = false;
};

} // namespace morvik
