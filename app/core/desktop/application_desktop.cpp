#include "app/core/desktop/application_desktop.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/desktop_bootstrap.h"
#include "app/core/desktop/desktop_lifecycle_observer.h"

#include "morvik/platform/async_failure.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace morvik {

ApplicationDesktop::ApplicationDesktop(QCoreApplication& application, const MakeOptions& makeOptions,
                                       std::unique_ptr<DelayScheduler> delays)
    : QObject(&application), delays_(std::move(delays)), lifecycle_(std::make_unique<DesktopLifecycleObserver>()),
      bootstrap_(std::make_unique<DesktopBootstrap>(makeOptions(*lifecycle_, *delays_))) {
    connect(&application, &QCoreApplication::aboutToQuit, this, &ApplicationDesktop::release);
}

ApplicationDesktop::~ApplicationDesktop() {
    release();
}

void ApplicationDesktop::release() {
    // The observer holds the crash reporter, the sync service and the task manager: it goes first.
    lifecycle_.reset();
    bootstrap_.reset();
    delays_.reset();
}

ApplicationDesktop* applicationDesktop() {
    static QPointer<ApplicationDesktop> desktop;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return nullptr;
    if (!desktop)
        desktop =
            new ApplicationDesktop(*application, DesktopBootstrapOptions::system, std::make_unique<QtDelayScheduler>());
    return desktop.data();
}

QFuture<void> initializeApplicationDesktop() {
    ApplicationDesktop* desktop = applicationDesktop();
    if (!desktop || !desktop->bootstrap())
        return QtFuture::makeExceptionalFuture(
            AsyncFailure(QStringLiteral("the desktop is not available without a running application")));
    return desktop->bootstrap()->ensureInitialized();
}

} // namespace morvik
