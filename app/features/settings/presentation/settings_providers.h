#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/settings/domain/settings_repository.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class CloudBackupJob;
struct CloudBackupDesktop;

// The settings repository: offline first when the offline stack was ready as it was built, else the
// document database's alone (until the provider builds again). Null without a document database.
extern const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider;
// The settings of a category ("General"), of the school in effect; a failure is the error.
extern const FutureProviderFamily<std::vector<AppSetting>, QString> settingsListProvider;
// The profile of the school in effect; a failure is the error.
extern const FutureProvider<SchoolProfile> schoolProfileProvider;

// The school settings other features read (`schoolSettingSourceProvider`), bound to this feature's
// repository: a setting of the category whose key is the one asked for; none without a document database.
ProviderOverride schoolSettingSourceOverride();

// The application documents folder, where a cloud backup is written: the running desktop's; none when
// it cannot be found.
extern const Provider<std::optional<QString>> backupDocumentsFolderProvider;
// The running desktop's background tasks and notifications, which a cloud backup or restore runs under;
// none until the desktop is up.
extern const Provider<CloudBackupDesktop> cloudBackupDesktopProvider;
// The school's cloud backup or restore, which runs on when its screen is left; kept with the container.
extern const Provider<std::shared_ptr<CloudBackupJob>> cloudBackupJobProvider;

} // namespace morvik
