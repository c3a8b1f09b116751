/*
 * Wires the settings feature into the provider container. The repository provider chooses between
 * the cloud repository and a hybrid one over the offline stack, and the list and profile providers
 * watch it and read through it. The backup providers take the documents folder, the tasks and the
 * notifications from the running desktop. The school setting source and the backup job hold on to
 * the container instead, and read the providers at the time of a call.
 */
#include "app/features/settings/presentation/settings_providers.h"

#include "app/core/desktop/application_desktop.h"
#include "app/core/desktop/desktop_bootstrap.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/registers/collection_specs_provider.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/school_setting_source.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/settings/data/hybrid_settings_repository.h"
#include "app/features/settings/data/settings_repository_impl.h"
#include "app/features/settings/presentation/cloud_backup_job.h"

namespace morvik {

const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider =
    Provider<std::shared_ptr<SettingsRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<SettingsRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // Users of this provider must expect null: the list and profile providers turn it into
            // a failure, while the school setting source answers with no value.
            if (!documents) return nullptr;
            const RegisterAccessSources access = watchRegisterAccess(ref);
            auto cloud = std::make_shared<SettingsRepositoryImpl>(*documents, *ref.watch(clockProvider), access);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            if (!stack || !stack->isReady()) return cloud;
            // The hybrid repository wraps the cloud one made above, so what it sends there goes
            // through the same clock and access sources.
            return stackBoundRepository<SettingsRepository>(
                stack, std::make_shared<HybridSettingsRepository>(cloud, OfflineRegisterStore::servicesOf(*stack)));
        },
        "settingsRepositoryProvider");

const FutureProviderFamily<std::vector<AppSetting>, QString> settingsListProvider =
    FutureProvider<std::vector<AppSetting>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& category) -> FailureOr<std::vector<AppSetting>> {
            const std::shared_ptr<SettingsRepository> repository = ref.watch(settingsRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getSettingsByCategory(category);
        },
        "settingsListProvider");

ProviderOverride schoolSettingSourceOverride() {
    return schoolSettingSourceProvider.overrideWith([](Ref& ref) -> SchoolSettingSource {
        // The returned function outlives this builder call, so it captures the container's address
        // and not `ref`, and reads the repository anew each time it is called. The container must
        // outlive the function.
        ProviderContainer* container = &ref.container();
        return [container](const QString& category, const QString& key) -> FailureOr<std::optional<QString>> {
            const std::shared_ptr<SettingsRepository> repository = container->read(settingsRepositoryProvider);
            // No repository gives the same empty optional as a key that is not set, so a caller
            // cannot tell the two apart; a failed read is passed on as a failure.
            if (!repository) return std::optional<QString>();
            auto settings = repository->getSettingsByCategory(category);
            if (!settings) return settings.failure();
            // The category is loaded whole and searched in order, so of two settings with the same
            // key the first one counts.
            for (const AppSetting& setting : *settings)
                if (setting.key == key) return std::optional(setting.value);
            return std::optional<QString>();
        };
    });
}

const FutureProvider<SchoolProfile> schoolProfileProvider = FutureProvider<SchoolProfile>::autoDispose(
    [](Ref& ref) -> FailureOr<SchoolProfile> {
        const std::shared_ptr<SettingsRepository> repository = ref.watch(settingsRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        return repository->getSchoolProfile();
    },
    "schoolProfileProvider");

const Provider<std::optional<QString>> backupDocumentsFolderProvider = Provider<std::optional<QString>>::autoDispose(
    [](Ref& ref) -> std::optional<QString> {
        const std::shared_ptr<ApplicationDesktop> desktop = ref.watch(applicationDesktopProvider);
        DesktopBootstrap* bootstrap = desktop ? desktop->bootstrap() : nullptr;
        if (!bootstrap) return std::nullopt;
        // The provider's answer for "no folder" is an empty optional, so the exception is turned
        // into one here; exceptions of other types pass through.
        try {
            return bootstrap->paths().documents();
        } catch (const std::logic_error&) {
            return std::nullopt; // the desktop has not resolved its folders
        }
    },
    "backupDocumentsFolderProvider");

const Provider<CloudBackupDesktop> cloudBackupDesktopProvider = Provider<CloudBackupDesktop>::autoDispose(
    [](Ref& ref) -> CloudBackupDesktop {
        const std::shared_ptr<ApplicationDesktop> desktop = ref.watch(applicationDesktopProvider);
        DesktopBootstrap* bootstrap = desktop ? desktop->bootstrap() : nullptr;
        if (!bootstrap || !bootstrap->isInitialized()) return {};
        // These are plain addresses of objects reached through the bootstrap and carry no
        // ownership, so they must not be used once the bootstrap is gone.
        return {.tasks = &bootstrap->tasks(), .notifications = &bootstrap->notifications()};
    },
    "cloudBackupDesktopProvider");

// The one provider here without autoDispose: a job that could be disposed of with its last
// listener might go while a backup is still running. It watches nothing, so a change of user or
// database does not build a second job beside the running one.
const Provider<std::shared_ptr<CloudBackupJob>> cloudBackupJobProvider(
    [](Ref& ref) -> std::shared_ptr<CloudBackupJob> {
        ProviderContainer& container = ref.container();
        // Each call makes a new CloudRecordsBackup. The database, collections and clock are read
        // once, at that call; the folder, user and school are passed as functions, so the backup
        // gets the value in force whenever it asks.
        auto makeRun = [&container] {
            return std::make_unique<CloudRecordsBackup>(CloudRecordsBackup::Services{
                .documents = container.read(documentDatabaseProvider),
                .collections = container.read(collectionSpecsProvider),
                .documentsFolder = [&container] { return container.read(backupDocumentsFolderProvider); },
                .clock = *container.read(clockProvider),
                .access = {.currentUser = [&container] { return container.read(signedInUserProvider); },
                           .schoolInEffect = [&container] { return container.read(effectiveSchoolIdProvider); }}});
        };
        // The job receives a function and not a CloudBackupDesktop, since it would otherwise keep
        // the pointers from the time it was built for its whole life.
        return std::make_shared<CloudBackupJob>(std::move(makeRun),
                                                [&container] { return container.read(cloudBackupDesktopProvider); });
    },
    "cloudBackupJobProvider");

} // namespace morvik
