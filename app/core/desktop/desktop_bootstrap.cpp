#include "app/core/desktop/desktop_bootstrap.h"

#include "app/core/cache/app_cache.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/desktop/delay_scheduler.h"
#include "app/core/desktop/desktop_activity_center.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_backup_service.h"
#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_crash_reporter.h"
#include "app/core/desktop/desktop_lifecycle_observer.h"
#include "app/core/desktop/desktop_notification_center.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/desktop/desktop_performance.h"
#include "app/core/desktop/desktop_permission_manager.h"
#include "app/core/desktop/desktop_preferences.h"
#include "app/core/desktop/desktop_session_recovery.h"
#include "app/core/desktop/desktop_startup_manager.h"
#include "app/core/desktop/desktop_sync_service.h"
#include "app/core/desktop/desktop_system_tray.h"
#include "app/core/desktop/desktop_task_manager.h"
#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/desktop/desktop_window_state.h"
#include "app/core/desktop/future_outcome.h"
#include "app/core/desktop/native_file_manager.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/desktop/platform_service.h"
#include "app/core/desktop/safe_file_io.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/platform/preferences_store.h"
#include "app/core/services/enterprise/enterprise_platform_bootstrap.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/utils/boot_line.h"
#include "app/core/utils/clock.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/exception_text.h"
#include "app/core/utils/stack_trace.h"

#include "morvik/platform/async_failure.h"
#include "morvik/platform/desktop_notifications_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/system_tray_plugin.h"
#include "morvik/platform/window_manager_plugin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPromise>
#include <QtCore/QTimer>

namespace morvik {

namespace {

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// logsViewer, performance and database may be filled again; every other slot only once.
constexpr auto refillable = SlotRefill::allowed;

QFuture<void> done() {
    return QtFuture::makeReadyFuture();
}

// Runs a start-up step that answers at once as one that is waited for.
QFuture<void> now(const std::function<void()>& body) {
    body();
    return done();
}

template <class Plugin> std::shared_ptr<Plugin> applicationPlugin(const QString& name) {
    PluginRegistry* registry = applicationPlugins();
    return registry ? registry->get<Plugin>(name) : nullptr;
}

// Runs one step of the orderly shutdown; its error is written and the shutdown goes on.
void shutdownStep(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        Console::writeLine(QStringLiteral("DesktopBootstrap.shutdownForExit: ") +
                           exceptionText(std::current_exception()));
    }
}

} // namespace

DesktopBootstrapOptions DesktopBootstrapOptions::system() {
    static QtDelayScheduler delays;
    return {.detectCapabilities = PlatformCapabilityDetector::detect,
            .makePaths = [] { return std::make_unique<NativePathResolver>(); },
            .preferences = AppCache::applicationPreferences,
            .windowPlugin = [] { return applicationPlugin<WindowManagerPlugin>(plugins::windowManager); },
            .trayPlugin = [] { return applicationPlugin<SystemTrayPlugin>(plugins::systemTray); },
            .notificationsPlugin =
                [] { return applicationPlugin<DesktopNotificationsPlugin>(plugins::desktopNotifications); },
            .startupBackend = createStartupBackend,
            .exitApplication = [](int status) { QCoreApplication::exit(status); },
            .offlineStack = []() -> HybridOfflineBootstrap& { return HybridOfflineBootstrap::instance(); },
            .lifecycleObserver = &DesktopLifecycleObserver::instance(),
            .delays = &delays,
            .clock = &Clock::system(),
            .later = {},
            .stepStarted = {}};
}

DesktopBootstrap& DesktopBootstrap::instance() {
    static DesktopBootstrap bootstrap(DesktopBootstrapOptions::system());
    return bootstrap;
}

DesktopBootstrap::DesktopBootstrap(DesktopBootstrapOptions options)
    : options_(std::move(options)), platform_(QStringLiteral("platform")),
      capabilities_(QStringLiteral("capabilities")), paths_(QStringLiteral("paths")), fileIo_(QStringLiteral("fileIo")),
      files_(QStringLiteral("files")), storage_(QStringLiteral("storage")), window_(QStringLiteral("window")),
      tasks_(QStringLiteral("tasks")), sync_(QStringLiteral("sync")), notifications_(QStringLiteral("notifications")),
      notificationCenter_(QStringLiteral("notificationCenter")), permissions_(QStringLiteral("permissions")),
      clipboard_(QStringLiteral("clipboard")), printing_(QStringLiteral("printing")),
      filePicker_(QStringLiteral("filePicker")), export_(QStringLiteral("export")), import_(QStringLiteral("import")),
      backup_(QStringLiteral("backup")), restore_(QStringLiteral("restore")),
      logsViewer_(QStringLiteral("logsViewer"), refillable), crash_(QStringLiteral("crash")),
      operationHistory_(QStringLiteral("operationHistory")), performance_(QStringLiteral("performance"), refillable),
      preferences_(QStringLiteral("preferences")), menuBar_(QStringLiteral("menuBar")),
      systemTray_(QStringLiteral("systemTray")), startup_(QStringLiteral("startup")),
      dialogs_(QStringLiteral("dialogs")), sessionRecovery_(QStringLiteral("sessionRecovery")),
      recentFiles_(QStringLiteral("recentFiles")), commandPalette_(QStringLiteral("commandPalette")),
      globalSearch_(QStringLiteral("globalSearch")), activityCenter_(QStringLiteral("activityCenter")),
      taskManager_(QStringLiteral("taskManager")), database_(QStringLiteral("database"), refillable),
      windowsRegistry_(QStringLiteral("windowsRegistry")), context_(std::make_unique<QObject>()) {}

DesktopBootstrap::~DesktopBootstrap() = default;

const QStringList& DesktopBootstrap::moduleCommandWiringOrder() {
    static const QStringList order{QStringLiteral("wireHrDesktopCommands"),
                                   QStringLiteral("wireAccountingDesktopCommands"),
                                   QStringLiteral("wireStudentLifecycleDesktopCommands"),
                                   QStringLiteral("wireExaminationDesktopCommands"),
                                   QStringLiteral("wireCommunicationDesktopCommands"),
                                   QStringLiteral("wireFeeWorkflowDesktopCommands"),
                                   QStringLiteral("wireLibraryDesktopCommands"),
                                   QStringLiteral("wireTransportDesktopCommands"),
                                   QStringLiteral("wireInventoryDesktopCommands")};
    return order;
}

const Clock& DesktopBootstrap::clock() const {
    return options_.clock ? *options_.clock : Clock::system();
}

QFuture<void> DesktopBootstrap::ensureInitialized() {
    if (initialized_) return done();
    return runInOrder(startupSteps(), true);
}

QFuture<void> DesktopBootstrap::runInOrder(std::vector<Step> steps, bool traced) {
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    runSteps(std::make_shared<std::vector<Step>>(std::move(steps)), 0, traced, finished);
    return finished->future();
}

void DesktopBootstrap::runSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t next, bool traced,
                                std::shared_ptr<QPromise<void>> finished) {
    const auto fail = [finished](const QString& error) {
        finished->setException(std::make_exception_ptr(AsyncFailure(error)));
        finished->finish();
    };
    for (; next < steps->size(); ++next) {
        const Step& step = (*steps)[next];
        if (traced && options_.stepStarted) options_.stepStarted(QString::number(next + 1) + u' ' + step.name);
        QFuture<void> running;
        try {
            running = step.run();
        } catch (...) {
            fail(exceptionText(std::current_exception()));
            return;
        }
        if (!running.isFinished()) {
            whenFinished<void>(running, context_.get(),
                               [this, steps, next, traced, finished, fail](const QFuture<void>& waited) {
                                   if (const auto outcome = futureOutcome(waited); !outcome)
                                       fail(outcome.failure().message);
                                   else
                                       runSteps(steps, next + 1, traced, finished);
                               });
            return;
        }
        if (const auto outcome = futureOutcome(running); !outcome) {
            fail(outcome.failure().message);
            return;
        }
    }
    finished->finish();
}

QFuture<void> DesktopBootstrap::runLaterService(const QString& service, const DesktopLaterServices::Step& hook) {
    if (!hook) {
        writeBootLine(QStringLiteral("DesktopBootstrap: ") + service + QStringLiteral(" is not part of this build"));
        return done();
    }
    return hook(*this);
}

QFuture<void> DesktopBootstrap::runModuleCommandWirings() {
    std::vector<Step> wirings;
    for (const QString& routine : moduleCommandWiringOrder())
        wirings.push_back({routine, [this, routine] {
                               return runLaterService(routine, options_.later.moduleCommandWirings.value(routine));
                           }});
    return runInOrder(std::move(wirings), false);
}

std::vector<DesktopBootstrap::Step> DesktopBootstrap::startupSteps() {
    std::vector<Step> steps{
        {QStringLiteral("capabilities"),
         [this] { return now([this] { capabilities_.fill(options_.detectCapabilities()); }); }},
        {QStringLiteral("paths"), [this] { return now([this] { paths_.fill(options_.makePaths()); }); }},
        {QStringLiteral("fileIo"), [this] { return now([this] { fileIo_.fill(std::make_unique<SafeFileIo>()); }); }},
        {QStringLiteral("platform"),
         [this] {
             return now([this] { filled(platform_, std::make_unique<PlatformService>(paths())).initialize(); });
         }},
        {QStringLiteral("files"),
         [this] { return now([this] { files_.fill(std::make_unique<NativeFileManager>(paths(), fileIo())); }); }},
        {QStringLiteral("storage"),
         [this] {
             return now([this] {
                 const auto opened =
                     options_.preferences ? options_.preferences() : FailureOr<PreferencesStore*>(nullptr);
                 store_ = opened ? opened.value() : nullptr;
                 filled(storage_, std::make_unique<NativeStorageProvider>(paths(), store_)).initialize();
             });
         }},
        {QStringLiteral("operationHistory"),
         [this] {
             return now(
                 [this] { operationHistory_.fill(std::make_unique<DesktopOperationHistory>(storage(), clock())); });
         }},
        {QStringLiteral("preferences"),
         [this] {
             return now([this] {
                 filled(preferences_, std::make_unique<DesktopPreferences>(storage(), store_)).initialize();
             });
         }},
        {QStringLiteral("window"),
         [this] {
             return now([this] {
                 auto opener = [this]() -> FailureOr<PreferencesStore*> {
                     if (!store_) return GenericFailure(QStringLiteral("the preferences store is not available"));
                     return store_;
                 };
                 filled(window_, std::make_unique<DesktopWindowManager>(capabilities(), options_.windowPlugin(),
                                                                        std::move(opener), options_.exitApplication))
                     .initialize();
             });
         }},
        {QStringLiteral("tasks"),
         [this] { return now([this] { tasks_.fill(std::make_unique<DesktopBackgroundTaskManager>(clock())); }); }},
        {QStringLiteral("notifications"),
         [this] {
             return filled(notifications_, std::make_unique<DesktopNotificationService>(options_.notificationsPlugin()))
                 .initialize();
         }},
        {QStringLiteral("notificationCenter"),
         [this] {
             return now([this] {
                 filled(notificationCenter_, std::make_unique<DesktopNotificationCenter>(
                                                 notifications(), preferences(), storage(), *options_.delays, clock()))
                     .initialize();
             });
         }},
        {QStringLiteral("permissions"),
         [this] {
             return now([this] { permissions_.fill(std::make_unique<DesktopPermissionManager>(capabilities())); });
         }},
        {QStringLiteral("clipboard, printing, filePicker, dialogs"),
         [this] {
             return now([this] {
                 clipboard_.fill({});
                 printing_.fill({});
                 filePicker_.fill({});
                 dialogs_.fill({});
             });
         }},
        {QStringLiteral("shortcuts"),
         [this] { return runLaterService(QStringLiteral("DesktopShortcutEngine"), options_.later.buildShortcuts); }},
        {QStringLiteral("menuBar"), [this] { return now([this] { menuBar_.fill({}); }); }},
        {QStringLiteral("multiWindow"),
         [this] {
             return runLaterService(QStringLiteral("DesktopMultiWindowManager"), options_.later.buildMultiWindow);
         }},
        {QStringLiteral("recentFiles"), [this] { return now([this] { recentFiles_.fill({}); }); }},
        {QStringLiteral("sessionRecovery"),
         [this] {
             return now([this] {
                 sessionRecovery_.fill(
                     std::make_unique<DesktopSessionRecovery>(storage(), operationHistory(), clock()));
             });
         }},
        {QStringLiteral("workspace"),
         [this] { return runLaterService(QStringLiteral("DesktopWorkspaceManager"), options_.later.buildWorkspace); }},
        {QStringLiteral("commandPalette"),
         [this] { return now([this] { commandPalette_.fill(std::make_unique<DesktopCommandPalette>()); }); }},
        {QStringLiteral("dockWidgets"),
         [this] {
             return runLaterService(QStringLiteral("DesktopDockWidgetManager"), options_.later.buildDockWidgets);
         }},
        {QStringLiteral("database"), [this] { return now([this] { buildDatabase(); }); }},
        {QStringLiteral("globalSearch"),
         [this] { return now([this] { globalSearch_.fill(std::make_unique<DesktopGlobalSearch>()); }); }},
        {QStringLiteral("activityCenter"),
         [this] {
             return now([this] {
                 filled(activityCenter_, std::make_unique<DesktopActivityCenter>(storage(), clock())).initialize();
             });
         }},
        {QStringLiteral("taskManager"),
         [this] { return now([this] { taskManager_.fill(std::make_unique<DesktopTaskManager>(tasks(), clock())); }); }},
        {QStringLiteral("export, import"),
         [this] {
             return now([this] {
                 export_.fill({});
                 import_.fill({});
             });
         }},
        {QStringLiteral("backup"),
         [this] {
             return now([this] {
                 backup_.fill(std::make_unique<DesktopBackupService>(database(), files(), storage(), tasks(),
                                                                     notifications(), operationHistory(), clock()));
             });
         }},
        {QStringLiteral("restore"), [this] { return now([this] { restore_.fill({}); }); }},
        {QStringLiteral("sync"),
         [this] {
             return now([this] {
                 sync_.fill(
                     std::make_unique<DesktopSyncService>(tasks(), [this]() -> std::optional<DesktopSynchroniser> {
                         if (!options_.offlineStack) return std::nullopt;
                         return DesktopSynchroniser::of(options_.offlineStack());
                     }));
             });
         }},
        {QStringLiteral("statusBar"),
         [this] {
             return runLaterService(QStringLiteral("DesktopStatusBarController"), options_.later.startStatusBar);
         }},
        {QStringLiteral("logsViewer"), [this] { return now([this] { logsViewer_.fill({}); }); }},
        {QStringLiteral("crash"),
         [this] {
             return now([this] { crash_.fill(std::make_unique<DesktopCrashReporter>(fileIo(), paths(), clock())); });
         }},
        {QStringLiteral("performance"),
         [this] {
             return now([this] {
                 HybridOfflineBootstrap* stack = readyOfflineStack();
                 performance_.fill(
                     std::make_unique<DesktopPerformance>(fileIo(), paths(), stack ? &stack->cache() : nullptr));
             });
         }},
        {QStringLiteral("windowsRegistry"), [this] { return now([this] { windowsRegistry_.fill({}); }); }},
        {QStringLiteral("systemTray"),
         [this] {
             return now([this] {
                 systemTray_.fill(std::make_unique<DesktopSystemTray>(
                     capabilities(),
                     createTray(preferences(), window(), options_.trayPlugin(), paths().folderLookup())));
             });
         }},
        {QStringLiteral("startup"),
         [this] {
             return now([this] {
                 startup_.fill(std::make_unique<DesktopStartupManager>(preferences(), options_.startupBackend()));
             });
         }},
        {QStringLiteral("closeInterceptor"), [this] { return now([this] { installCloseInterceptor(); }); }},
        {QStringLiteral("wirePhase68CommandsAndShortcuts"),
         [this] {
             return runLaterService(QStringLiteral("wirePhase68CommandsAndShortcuts"),
                                    options_.later.wirePhase68CommandsAndShortcuts);
         }},
        {QStringLiteral("reporting"),
         [this] {
             return runLaterService(QStringLiteral("ReportingBootstrap"), options_.later.ensureReportingInitialized);
         }},
        {QStringLiteral("globalSearchProviders"),
         [this] {
             return now([this] {
                 globalSearch().addProvider({});
                 globalSearch().addProvider({});
             });
         }},
        {QStringLiteral("moduleCommands"), [this] { return runModuleCommandWirings(); }},
        {QStringLiteral("lifecycleObserver"),
         [this] {
             return now([this] {
                 if (!options_.lifecycleObserver) return;
                 options_.lifecycleObserver->bind(&crash(), &sync(), &tasks());
                 options_.lifecycleObserver->attach();
             });
         }},
        {QStringLiteral("requestPermissions"),
         [this] {
             return now([this] {
                 permissions().requestAll({DesktopPermission::filesystem, DesktopPermission::clipboard,
                                           DesktopPermission::printing, DesktopPermission::network,
                                           DesktopPermission::notifications});
             });
         }},
        {QStringLiteral("restoreSession"), [this] { return now([this] { startSessionRecovery(); }); }},
        {QStringLiteral("housekeeping"), [this] { return now([this] { runHousekeeping(); }); }},
        {QStringLiteral("initialized"), [this] { return now([this] { initialized_ = true; }); }},
        {QStringLiteral("nativeExtras"),
         [this] { return now([this] { QTimer::singleShot(0, context_.get(), [this] { initNativeExtras(); }); }); }},
        {QStringLiteral("ready"), [this] { return now([this] { logReady(); }); }},
    };
    return steps;
}

HybridOfflineBootstrap* DesktopBootstrap::readyOfflineStack() const {
    if (!options_.offlineStack) return nullptr;
    HybridOfflineBootstrap& stack = options_.offlineStack();
    return stack.isReady() ? &stack : nullptr;
}

void DesktopBootstrap::buildDatabase() {
    if (HybridOfflineBootstrap* stack = readyOfflineStack()) {
        database_.fill(&stack->localDb());
        return;
    }
    auto memory = std::make_unique<LocalDatabase>(std::make_unique<LocalDatabaseMemory>(clock()));
    memory->initialize();
    database_.fill(memory.get());
    ownDatabase_ = std::move(memory);
}

void DesktopBootstrap::installCloseInterceptor() {
    window().setCloseInterceptor([this] { return interceptClose(); });
}

QFuture<bool> DesktopBootstrap::interceptClose() {
    try {
        // The workspace's own state joins the session once the workspace manager is built.
        const Json session{{"closedAt", toStd(isoDateTimeText(clock().now()))},
                           {"window", window().state().toMap()},
                           {"workspace", Json::object()}};
        (void)sessionRecovery().saveSession(session);
    } catch (...) {
        // The session is a convenience; closing goes on without it.
    }
    auto answer = std::make_shared<QPromise<bool>>();
    answer->start();
    whenFinished<void>(shutdownForExit(), context_.get(), [answer](const QFuture<void>&) {
        answer->addResult(true);
        answer->finish();
    });
    return answer->future();
}

void DesktopBootstrap::startSessionRecovery() {
    if (!preferences().restoreSession()) return;
    QTimer::singleShot(0, context_.get(), [this] {
        try {
            if (const auto recovered = sessionRecovery().recoverAutomatically(); !recovered)
                Console::writeLine(QStringLiteral("Session recovery: ") + recovered.failure().message);
        } catch (...) {
            Console::writeLine(QStringLiteral("Session recovery: ") + exceptionText(std::current_exception()));
        }
    });
}

void DesktopBootstrap::runHousekeeping() {
    try {
        performance().cleanupMemoryCache();
    } catch (...) {
        return; // a cache that cannot be cleaned also skips the temporary folder, unreported
    }
    QTimer::singleShot(0, context_.get(), [this] {
        try {
            performance().cleanupTempFiles();
        } catch (...) {
            // Housekeeping never disturbs the start-up; what is left is tried at the next start.
        }
    });
}

void DesktopBootstrap::initNativeExtras() {
    try {
        systemTray().initialize();
        startup().initialize();
        trayActions_ = std::make_unique<StreamSubscription>(
            systemTray().actions().listen([this](const QString& action) { handleTrayAction(action); }));
    } catch (...) {
        writeLineWithStackTrace(QStringLiteral("Native extras init: ") + exceptionText(std::current_exception()));
    }
}

void DesktopBootstrap::handleTrayAction(const QString& action) {
    try {
        if (action == QLatin1String("tray.sync_now")) {
            sync().refreshInBackground();
        } else if (action == QLatin1String("tray.backup")) {
            const QString taskId = backup().createBackupInBackground();
            if (options_.later.openBackupProgressWindow)
                options_.later.openBackupProgressWindow(*this, taskId);
            else
                writeBootLine(QStringLiteral("DesktopBootstrap: DesktopMultiWindowManager is not part of this build "
                                             "(no progress window for backup task ") +
                              taskId + u')');
        } else if (action == QLatin1String("tray.quit")) {
            window().close();
        }
    } catch (...) {
        writeLineWithStackTrace(QStringLiteral("Native extras init: ") + exceptionText(std::current_exception()));
    }
}

void DesktopBootstrap::logReady() const {
    // The workspace's layout profile is named here once the workspace manager is built.
    Console::writeLine(QStringLiteral("Phase 6.8 DesktopBootstrap ready (platform=") + runningPlatformLabel() +
                       QStringLiteral(", desktop=true, window=") + boolText(window().isNativeReady()) +
                       QStringLiteral(", workspace=defaultLayout)"));
}

void DesktopBootstrap::syncManagerPause() {
    try {
        if (HybridOfflineBootstrap* stack = readyOfflineStack()) stack->syncManager().pause();
    } catch (...) {
        // Pausing is best effort: the process is about to end.
    }
}

QFuture<void> DesktopBootstrap::shutdownForExit() {
    if (initialized_) shutdownDesktopSide();
    shutdownOfflineStack();
    return done();
}

void DesktopBootstrap::shutdownDesktopSide() {
    shutdownStep([this] { syncManagerPause(); });
    shutdownStep([this] {
        trayActions_.reset();
        if (systemTray_.isFilled()) systemTray().dispose();
    });
    shutdownStep([this] {
        if (options_.later.stopStatusBar) options_.later.stopStatusBar(*this);
    });
    shutdownStep([this] {
        if (tasks_.isFilled()) tasks().dispose();
    });
    shutdownStep([this] {
        if (window_.isFilled()) window().dispose();
    });
}

void DesktopBootstrap::shutdownOfflineStack() {
    try {
        HybridOfflineBootstrap* stack = readyOfflineStack();
        if (!stack) return;
        stack->syncManager().pause();
        stack->syncManager().dispose();
        stack->connectivity().dispose();
    } catch (...) {
        Console::writeLine(QStringLiteral("Hybrid shutdown: ") + exceptionText(std::current_exception()));
    }
}

} // namespace morvik
