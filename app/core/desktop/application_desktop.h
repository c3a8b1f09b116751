#pragma once

#include "app/core/state/provider.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>

#include <functional>
#include <memory>

class QCoreApplication;

namespace morvik {

class DelayScheduler;
class DesktopBootstrap;
class DesktopLifecycleObserver;
struct DesktopBootstrapOptions;

// The desktop of the running program: the lifecycle observer, the delays of the notification center
// and the bootstrap with every desktop service. It is a child of the application object and releases
// them when the application is about to quit (the observer first, then the bootstrap, whose services
// go in shutdown order), so that no desktop object outlives the application.
class ApplicationDesktop final : public QObject {
public:
    using MakeOptions = std::function<DesktopBootstrapOptions(DesktopLifecycleObserver&, DelayScheduler&)>;

    ApplicationDesktop(QCoreApplication& application, const MakeOptions& makeOptions,
                       std::unique_ptr<DelayScheduler> delays);
    ~ApplicationDesktop() override;

    // Null once released.
    DesktopBootstrap* bootstrap() const { return bootstrap_.get(); }
    DesktopLifecycleObserver* lifecycleObserver() const { return lifecycle_.get(); }

    // Releases the desktop now; a second call does nothing.
    void release();

private:
    std::unique_ptr<DelayScheduler> delays_;
    std::unique_ptr<DesktopLifecycleObserver> lifecycle_;
    std::unique_ptr<DesktopBootstrap> bootstrap_;
};

// The running program's desktop over the registered plugins, the offline stack and the application's
// lifecycle, made on first use as a child of the application object; null when there is no application
// object. It goes with the container unless the application took it first.
extern const Provider<std::shared_ptr<ApplicationDesktop>> applicationDesktopProvider;

// The desktop whose services are up, for the frame's keys, palette and commands; null until the start-up
// has finished (and again once the desktop is released).
extern const StateProvider<DesktopBootstrap*> readyDesktopProvider;

// Starts the desktop (`DesktopBootstrap::ensureInitialized`); fails when there is none or it has been
// released (the application has quit).
QFuture<void> initializeApplicationDesktop(ApplicationDesktop* desktop);

} // namespace morvik
