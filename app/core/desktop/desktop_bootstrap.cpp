/*
 * Builds the desktop's services as a list of named start-up steps, each filling a slot that later
 * steps read through its accessor. The order of the list is therefore the order of dependency: a
 * step may read only what an earlier one has filled. Settings come from the options, where several
 * parts are optional and are replaced by a null pointer or a fallback. The module commands run as
 * a sequence of their own inside one step, and the start-up counts as complete for later calls
 * once the step "initialized" has set its flag.
 */
#include "app/core/desktop/desktop_bootstrap.h"

#include "app/core/cache/app_cache.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/desktop_activity_center.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_backup_service.h"
#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_crash_reporter.h"
#include "app/core/desktop/desktop_default_commands.h"
#include "app/core/desktop/desktop_dock_widget_manager.h"
#include "app/core/desktop/desktop_layout_catalog.h"
#include "app/core/desktop/desktop_lifecycle_observer.h"
#include "app/core/desktop/desktop_module_commands.h"
#include "app/core/desktop/desktop_multi_window_manager.h"
#include "app/core/desktop/desktop_notification_center.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/desktop/desktop_performance.h"
#include "app/core/desktop/desktop_permission_manager.h"
#include "app/core/desktop/desktop_preferences.h"
#include "app/core/desktop/desktop_session_recovery.h"
#include "app/core/desktop/desktop_shortcut_engine.h"
#include "app/core/desktop/desktop_status_bar_controller.h"
#include "app/core/desktop/desktop_startup_manager.h"
#include "app/core/desktop/desktop_sync_service.h"
#include "app/core/desktop/desktop_system_tray.h"
#include "app/core/desktop/desktop_task_manager.h"
#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/desktop/desktop_workspace_manager.h"
#include "app/core/desktop/native_file_manager.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/desktop/platform_service.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/reporting/reporting_bootstrap.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/enterprise/enterprise_platform_bootstrap.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/console.h"
#include "app/core/utils/number_text.h"
#include "morvik/platform/desktop_notifications_plugin.h"
#include "morvik/platform/system_tray_plugin.h"
#include "morvik/platform/window_manager_plugin.h"

#include <QtCore/QTimer>

namespace morvik {

namespace {

// Wraps plain synchronous work as the QFuture<void> that a step has to return. Steps whose service
// starts asynchronously return that service's own future instead.
constexpr auto now = &DesktopStartupSequence::now;

// The steps of the desktop services that have neither an operation nor a state: nothing is built or held, and the
// step keeps its place and its name in the start-up's lines.
QFuture<void> nothingToHold() {
    return DesktopStartupSequence::done();
}

// performance and database may be filled again; every other slot only once.
constexpr auto refillable = SetOnceRefill::allowed;
constexpr auto once = SetOnceRefill::refused;
// The leading space lets each ending follow the slot's name, so reading an empty paths slot is
// worded "DesktopBootstrap.paths is not initialized".
constexpr SetOnceWording slotWording{.alreadySet = " is already initialized", .readUnset = " is not initialized"};

QString slotName(const char* slot) {
    return QStringLiteral("DesktopBootstrap.") + QLatin1String(slot);
}

} // namespace

// Only names the slots and sets their refill rule; no service is built until the steps run.
// context_ is created here because both the step sequences and the delayed native extras need a
// QObject to run on.
DesktopBootstrap::DesktopBootstrap(DesktopBootstrapOptions options)
    : options_(std::move(options)), platform_(slotName("platform"), once, slotWording),
      capabilities_(slotName("capabilities"), once, slotWording), paths_(slotName("paths"), once, slotWording),
      fileIo_(slotName("fileIo"), once, slotWording), files_(slotName("files"), once, slotWording),
      storage_(slotName("storage"), once, slotWording), window_(slotName("window"), once, slotWording),
      tasks_(slotName("tasks"), once, slotWording), sync_(slotName("sync"), once, slotWording),
      notifications_(slotName("notifications"), once, slotWording),
      notificationCenter_(slotName("notificationCenter"), once, slotWording),
      permissions_(slotName("permissions"), once, slotWording), backup_(slotName("backup"), once, slotWording),
      crash_(slotName("crash"), once, slotWording), operationHistory_(slotName("operationHistory"), once, slotWording),
      performance_(slotName("performance"), refillable, slotWording),
      preferences_(slotName("preferences"), once, slotWording), systemTray_(slotName("systemTray"), once, slotWording),
      startup_(slotName("startup"), once, slotWording),
      sessionRecovery_(slotName("sessionRecovery"), once, slotWording),
      commandPalette_(slotName("commandPalette"), once, slotWording),
      globalSearch_(slotName("globalSearch"), once, slotWording),
      activityCenter_(slotName("activityCenter"), once, slotWording),
      taskManager_(slotName("taskManager"), once, slotWording),
      database_(slotName("database"), refillable, slotWording), reporting_(slotName("reporting"), once, slotWording),
      shortcuts_(slotName("shortcuts"), once, slotWording), multiWindow_(slotName("multiWindow"), once, slotWording),
      workspace_(slotName("workspace"), once, slotWording), dockWidgets_(slotName("dockWidgets"), once, slotWording),
      statusBar_(slotName("statusBar"), once, slotWording), context_(std::make_unique<QObject>()) {}

// Services refer to one another: the backup service, for one, keeps plain references to the
// database, the file manager and the storage. A service has to be gone before those it refers to,
// so the release is a step of its own rather than a side effect of member order.
DesktopBootstrap::~DesktopBootstrap() {
    releaseServices();
}

// Gives the routine names in the order in which runModuleCommandWirings runs them. Both walk the
// same table, so a wiring added there shows up in both places without a change here.
const QStringList& DesktopBootstrap::moduleCommandWiringOrder() {
    // Built on the first call and kept for the life of the program, which is what makes returning
    // a reference to it valid.
    static const QStringList order = [] {
        QStringList routines;
        for (const DesktopModuleCommandWiring& wiring : desktopModuleCommandWirings())
            routines << wiring.routine;
        return routines;
    }();
    return order;
}

// Services such as the backup service keep this reference instead of a copy, so a clock passed in
// through the options has to outlive them. Without one the system clock is used.
const Clock& DesktopBootstrap::clock() const {
    return options_.clock ? *options_.clock : Clock::system();
}

// Once the step "initialized" has run, a call returns a finished future and builds nothing, which
// matters because most slots refuse a second fill. The stepStarted hook is handed to this sequence
// only; the nested module wirings run without it.
QFuture<void> DesktopBootstrap::ensureInitialized() {
    if (initialized_) return DesktopStartupSequence::done();
    return DesktopStartupSequence::run(startupSteps(), context_.get(), options_.stepStarted);
}

// Turns each entry of the wiring table into a step and runs them as a sequence whose future
// becomes the result of the step "moduleCommands". It needs the palette, activity center, task
// manager, notification center and reporting slots filled, so it has to stay behind those steps.
QFuture<void> DesktopBootstrap::runModuleCommandWirings() {
    std::vector<DesktopStartupStep> wirings;
    // The lambda captures the table's own entry by reference and runs after this loop has ended,
    // so the table must stay alive until the sequence is through.
    for (const DesktopModuleCommandWiring& wiring : desktopModuleCommandWirings())
        wirings.push_back({wiring.routine, [this, &wiring] {
                               return now([this, &wiring] {
                                   // The accessors are called when the wiring runs, not when the
                                   // list is built. The two callbacks below go further and look up
                                   // their target on each call, so it may be set or replaced after
                                   // the wiring.
                                   wiring.wire({.palette = commandPalette(),
                                                .activity = activityCenter(),
                                                .taskManager = taskManager(),
                                                .notifications = notificationCenter(),
                                                .reports = reporting().registry(),
                                                .engine = reporting().engine(),
                                                .user = options_.reportingUser,
                                                .navigate =
                                                    [this](const QString& location) {
                                                        // Without a navigator the request is dropped
                                                        // silently; the command that asked for it gets no
                                                        // sign of that.
                                                        if (navigator_) navigator_(location);
                                                    },
                                                .exportBankTransfer =
                                                    [this] {
                                                        // False means that no export callback is set. True
                                                        // says only that the callback was called, not how
                                                        // the export ended.
                                                        if (!bankTransferExport_) return false;
                                                        bankTransferExport_();
                                                        return true;
                                                    }});
                               });
                           }});
    return DesktopStartupSequence::run(std::move(wirings), context_.get());
}

// Only builds the list; nothing is created until the sequence calls a step. When moving or adding
// one, check each accessor in its lambda against the steps above it: "backup" reads the database,
// files, storage, tasks, notifications and operation history, so it must come after all six.
std::vector<DesktopStartupStep> DesktopBootstrap::startupSteps() {
    std::vector<DesktopStartupStep> steps{
        {QStringLiteral("capabilities"),
         [this] { return now([this] { fill(capabilities_, options_.detectCapabilities()); }); }},
        {QStringLiteral("paths"), [this] { return now([this] { fill(paths_, options_.makePaths()); }); }},
        {QStringLiteral("fileIo"), [this] { return now([this] { fill(fileIo_, std::make_unique<SafeFileIo>()); }); }},
        {QStringLiteral("platform"),
         [this] {
             // The slot is filled first and initialize is then called on the service now in it.
             // The same pattern is used wherever a service needs more than its constructor.
             return now([this] { filled(platform_, std::make_unique<PlatformService>(paths())).initialize(); });
         }},
        {QStringLiteral("files"),
         [this] { return now([this] { fill(files_, std::make_unique<NativeFileManager>(paths(), fileIo())); }); }},
        {QStringLiteral("storage"),
         [this] {
             return now([this] {
                 // Having no preferences opener and failing to open the store lead to the same
                 // state: store_ is null and the start-up goes on. With no opener the result is a
                 // success holding a null pointer, so both cases pass through the next line.
                 const auto opened =
                     options_.preferences ? options_.preferences() : FailureOr<PreferencesStore*>(nullptr);
                 store_ = opened ? opened.value() : nullptr;
                 filled(storage_, std::make_unique<NativeStorageProvider>(paths(), store_)).initialize();
             });
         }},
        {QStringLiteral("operationHistory"),
         [this] {
             return now(
                 [this] { fill(operationHistory_, std::make_unique<DesktopOperationHistory>(storage(), clock())); });
         }},
        {QStringLiteral("preferences"),
         [this] {
             return now([this] {
                 // Takes store_ as well as the storage, and store_ is set by the step "storage";
                 // running earlier would pass on a store that has not been opened yet.
                 filled(preferences_, std::make_unique<DesktopPreferences>(storage(), store_)).initialize();
             });
         }},
        {QStringLiteral("window"),
         [this] {
             return now([this] {
                 // Turns a null store_ into a failure with a message, so the window manager never
                 // gets a null pointer as a successful result. store_ is read at each call, not
                 // when the lambda is made.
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
         [this] { return now([this] { fill(tasks_, std::make_unique<DesktopBackgroundTaskManager>(clock())); }); }},
        {QStringLiteral("notifications"),
         [this] {
             // initialize returns a future here, so it is handed back directly. Wrapping it in now
             // would lose that future, and the step would no longer stand for the end of the
             // initialisation.
             return filled(notifications_, std::make_unique<DesktopNotificationService>(options_.notificationsPlugin()))
                 .initialize();
         }},
        {QStringLiteral("notificationCenter"),
         [this] {
             return now([this] {
                 // The options have to supply delays: it is dereferenced here and again in
                 // buildStatusBar, with no fallback as there is for the clock.
                 filled(notificationCenter_, std::make_unique<DesktopNotificationCenter>(
                                                 notifications(), preferences(), storage(), *options_.delays, clock()))
                     .initialize();
             });
         }},
        {QStringLiteral("permissions"),
         [this] {
             return now([this] { fill(permissions_, std::make_unique<DesktopPermissionManager>(capabilities())); });
         }},
        {QStringLiteral("clipboard, printing, filePicker, dialogs"), nothingToHold},
        {QStringLiteral("shortcuts"),
         [this] {
             return now([this] {
                 // The default shortcuts are registered here, well before wireDefaultCommands
                 // receives this engine together with the palette.
                 filled(shortcuts_, std::make_unique<DesktopShortcutEngine>(preferences())).registerDefaults();
             });
         }},
        {QStringLiteral("menuBar"), nothingToHold},
        {QStringLiteral("multiWindow"),
         [this] { return now([this] { fill(multiWindow_, std::make_unique<DesktopMultiWindowManager>()); }); }},
        {QStringLiteral("recentFiles"), nothingToHold},
        {QStringLiteral("sessionRecovery"),
         [this] {
             return now([this] {
                 fill(sessionRecovery_,
                      std::make_unique<DesktopSessionRecovery>(storage(), operationHistory(), clock()));
             });
         }},
        {QStringLiteral("workspace"),
         [this] {
             return now([this] {
                 filled(workspace_,
                        std::make_unique<DesktopWorkspaceManager>(
                            storage(), DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::defaultLayout)))
                     .initialize();
             });
         }},
        {QStringLiteral("commandPalette"),
         [this] { return now([this] { fill(commandPalette_, std::make_unique<DesktopCommandPalette>()); }); }},
        {QStringLiteral("dockWidgets"), [this] { return now([this] { buildDockWidgets(); }); }},
        {QStringLiteral("database"), [this] { return now([this] { buildDatabase(); }); }},
        {QStringLiteral("globalSearch"),
         [this] { return now([this] { fill(globalSearch_, std::make_unique<DesktopGlobalSearch>()); }); }},
        {QStringLiteral("activityCenter"),
         [this] {
             return now([this] {
                 filled(activityCenter_, std::make_unique<DesktopActivityCenter>(storage(), clock())).initialize();
             });
         }},
        {QStringLiteral("taskManager"),
         [this] {
             return now([this] { fill(taskManager_, std::make_unique<DesktopTaskManager>(tasks(), clock())); });
         }},
        {QStringLiteral("export, import"), nothingToHold},
        {QStringLiteral("backup"),
         [this] {
             return now([this] {
                 fill(backup_, std::make_unique<DesktopBackupService>(database(), files(), storage(), tasks(),
                                                                      notifications(), operationHistory(), clock()));
             });
         }},
        {QStringLiteral("restore"), nothingToHold},
        {QStringLiteral("sync"),
         [this] {
             return now([this] {
                 // The synchroniser is looked up through a function, so the service can be built
                 // before an offline stack is ready. Unlike readyOfflineStack, this lookup asks
                 // only whether the options supply a stack, not whether it is ready.
                 fill(sync_,
                      std::make_unique<DesktopSyncService>(tasks(), [this]() -> std::optional<DesktopSynchroniser> {
                          if (!options_.offlineStack) return std::nullopt;
                          return DesktopSynchroniser::of(options_.offlineStack());
                      }));
             });
         }},
        {QStringLiteral("statusBar"), [this] { return now([this] { buildStatusBar(); }); }},
        {QStringLiteral("logsViewer"), nothingToHold},
        {QStringLiteral("crash"),
         [this] {
             return now([this] { fill(crash_, std::make_unique<DesktopCrashReporter>(fileIo(), paths(), clock())); });
         }},
        {QStringLiteral("performance"),
         [this] {
             return now([this] {
                 // Readiness is tested once, when this step runs. Without a ready stack the
                 // performance service is still built, with a null cache pointer.
                 HybridOfflineBootstrap* stack = readyOfflineStack();
                 fill(performance_,
                      std::make_unique<DesktopPerformance>(fileIo(), paths(), stack ? &stack->cache() : nullptr));
             });
         }},
        {QStringLiteral("windowsRegistry"), nothingToHold},
        {QStringLiteral("systemTray"),
         [this] {
             return now([this] {
                 // The tray is created from the preferences and the window manager, so both of
                 // those steps have to come earlier.
                 fill(systemTray_, std::make_unique<DesktopSystemTray>(
                                       capabilities(), createTray(preferences(), window(), options_.trayPlugin(),
                                                                  paths().folderLookup())));
             });
         }},
        {QStringLiteral("startup"),
         [this] {
             return now([this] {
                 fill(startup_, std::make_unique<DesktopStartupManager>(preferences(), options_.startupBackend()));
             });
         }},
        {QStringLiteral("closeInterceptor"), [this] { return now([this] { installCloseInterceptor(); }); }},
        {QStringLiteral("wirePhase68CommandsAndShortcuts"), [this] { return now([this] { wireDefaultCommands(); }); }},
        {QStringLiteral("reporting"), [this] { return startReporting(); }},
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
                 // The observer is optional, and so is its event source. bind comes before attach
                 // so that an event from the source finds the crash, sync and task services
                 // already in place.
                 if (!options_.lifecycleObserver) return;
                 options_.lifecycleObserver->bind(&crash(), &sync(), &tasks());
                 if (options_.lifecycleSource) options_.lifecycleObserver->attach(*options_.lifecycleSource);
             });
         }},
        {QStringLiteral("requestPermissions"),
         [this] {
             return now([this] {
                 // Asks for all five permissions in one call, late in the start-up, through the
                 // manager built by the step "permissions".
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
    // The step "nativeExtras" only posts a zero timer: initNativeExtras runs in a later turn of
    // the event loop and the sequence does not wait for it. With context_ as the receiver, Qt
    // drops the call if that object is destroyed first.
    return steps;
}

// Gives null both before the slot is filled and while reporting is still starting. isSet has to be
// asked first, since value is meant for a filled slot. The slot keeps ownership of the object
// returned.
ReportingBootstrap* DesktopBootstrap::readyReporting() const {
    if (!reporting_.isSet() || !reporting_.value()->ready()) return nullptr;
    return reporting_.value().get();
}

// Returns the future of reporting's own initialisation, so the step lasts as long as that does.
// This matters to the module wirings, which take the report registry and the engine from it.
// Without a reportingCloud function a null pointer is passed on.
QFuture<void> DesktopBootstrap::startReporting() {
    ReportingBootstrap& reporting =
        filled(reporting_,
               std::make_unique<ReportingBootstrap>(options_.reportingCloud ? options_.reportingCloud() : nullptr,
                                                    options_.reportingCollections, options_.reportingUser, clock()));
    return reporting.ensureInitialized({.activity = activityCenter(),
                                        .tasks = tasks(),
                                        .palette = commandPalette(),
                                        .database = database(),
                                        .fileIo = fileIo(),
                                        .files = files(),
                                        .notifications = notificationCenter(),
                                        .paths = paths(),
                                        .storage = storage(),
                                        .taskManager = taskManager()});
}

// Null covers two cases, no stack in the options and a stack that is not ready. The answer can
// change between calls, so a caller that keeps the pointer keeps the state of that moment.
HybridOfflineBootstrap* DesktopBootstrap::readyOfflineStack() const {
    if (!options_.offlineStack) return nullptr;
    HybridOfflineBootstrap& stack = options_.offlineStack();
    return stack.isReady() ? &stack : nullptr;
}

// Picks the database that the later services share: the one of the offline stack if that is ready
// at this moment, otherwise one built here. The slot holds a plain pointer in both cases and owns
// neither.
void DesktopBootstrap::buildDatabase() {
    if (HybridOfflineBootstrap* stack = readyOfflineStack()) {
        // Borrowed from the stack, which must therefore outlive the services built on it;
        // ownDatabase_ is left untouched on this path.
        fill(database_, &stack->localDb());
        return;
    }
    auto memory = std::make_unique<LocalDatabase>(std::make_unique<LocalDatabaseMemory>(clock()));
    // Initialised before it goes into the slot, so nothing can read a database that is not yet set
    // up.
    memory->initialize();
    // Moving the unique_ptr on the next line hands over ownership but leaves the object at its
    // address, so the pointer stored here stays valid. Taking it after the move would store null.
    fill(database_, memory.get());
    ownDatabase_ = std::move(memory);
}

// The manager is already in its slot when initialize runs, so it can be read afterwards even if
// initialize fails; the failure is only written to the console.
void DesktopBootstrap::buildDockWidgets() {
    // A malformed stored override leaves the defaults in place: the desktop starts all the same.
    if (const auto initialized =
            filled(dockWidgets_, std::make_unique<DesktopDockWidgetManager>(storage())).initialize();
        !initialized)
        Console::writeLine(QStringLiteral("DesktopBootstrap.dockWidgets: ") + initialized.failure().message);
}

// The two offline sources behave differently. The connectivity pointer is fixed here and stays
// null if the stack is not ready yet, while offlineStack is a function that checks again on each
// call and so can find a stack that became ready later.
void DesktopBootstrap::buildStatusBar() {
    HybridOfflineBootstrap* stack = readyOfflineStack();
    filled(statusBar_, std::make_unique<DesktopStatusBarController>(
                           DesktopStatusBarController::Sources{.sync = sync(),
                                                               .tasks = tasks(),
                                                               .notifications = notificationCenter(),
                                                               .connectivity = stack ? &stack->connectivity() : nullptr,
                                                               .offlineStack = [this] { return readyOfflineStack(); }},
                           *options_.delays, clock()))
        .start();
}

// Reads the sync slot as well as the window and palette ones, so this step cannot move ahead of
// "sync".
void DesktopBootstrap::wireDefaultCommands() {
    wireDefaultCommandsAndShortcuts({.palette = commandPalette(),
                                     .shortcuts = shortcuts(),
                                     .windows = multiWindow(),
                                     .workspace = workspace(),
                                     .window = window(),
                                     .sync = sync()});
}

// Reads the window and workspace slots, so it can run only after both are filled. "desktop=true"
// is fixed text, while the window value is the native state at the time of the call.
void DesktopBootstrap::logReady() const {
    Console::writeLine(QStringLiteral("Phase 6.8 DesktopBootstrap ready (platform=") + runningPlatformLabel() +
                       QStringLiteral(", desktop=true, window=") + boolText(window().isNativeReady()) +
                       QStringLiteral(", workspace=") +
                       desktopLayoutProfileNames().name(workspace().current().profile) + u')');
}

} // namespace morvik
