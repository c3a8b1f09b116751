// The program entry: one copy per user, the main window on the application library in data/.
#include "host/data_folder_lock.h"
#include "host/entrypoint_arguments.h"
#include "host/host_application.h"
#include "host/host_window.h"
#include "host/session_bus_warmup.h"
#include "host/single_instance_guard.h"
#include "host/window_geometry.h"

#include "morvik/platform/application_folders.h"
#include "morvik/platform/local_time_zone.h"

#include <QtCore/QDir>

#if defined(Q_OS_WIN)
#include "host/windows_support.h"
#endif

#include <cstdio>

// Runs the program from its first checks to its exit status. The copy must win the single-instance
// guard and then the lock on the data folder before a window exists. The window then opens on the
// application library, and the event loop runs until it closes.
int main(int argc, char** argv) {
    using namespace morvik;
    pinLocalTimeZone();
    HostApplication application(argc, argv);

    SingleInstanceGuard guard;
    if (guard.anotherInstanceRuns()) {
        // The result is not looked at: this copy exits with 0 even when the running one could not
        // be reached.
        guard.activateRunningInstance();
        return 0;
    }
    // Before the application library loads its data, while the process is small.
    const SessionBusWarmup sessionBus;
#if defined(Q_OS_WIN)
    attachConsoleWhenWanted();
    initializeComApartment();
#endif

    // The guard's name does not depend on the folder, so the folder has a lock of its own.
    const QString dataFolder = ApplicationFolders::applicationSupport();
    const DataFolderLock dataLock(dataFolder);
    if (!dataLock.acquired()) {
        std::fprintf(stderr, "[HOST] another process is using the data folder %s\n", qPrintable(dataFolder));
        return 1;
    }

    EngineProject project =
        EngineProject::onDataFolder(QDir(application.applicationDirPath()).filePath(QStringLiteral("data")));
    project.entrypointArguments = CollectEntrypointArguments(application.arguments());

    auto window = std::make_unique<HostWindow>(project, &application);
    if (!window->open(QStringLiteral("Morvik School ERP"), HostWindowPlacement::logical())) return 1;
    QObject::connect(&guard, &SingleInstanceGuard::activationRequested, window.get(), &HostWindow::restoreAndRaise);
    application.setQuitOnLastWindowClosed(true);

    application.exec();
    // The value of exec() is dropped; a refused entry routine alone turns the status into 1.
    const int status = window->entryRefused() ? 1 : 0;
#if defined(Q_OS_WIN)
    uninitializeCom();
#endif
    window.reset();
    return status;
}
