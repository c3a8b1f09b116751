#pragma once

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/features/settings/data/hybrid_settings_repository.h"
#include "app/features/settings/data/settings_repository_impl.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <memory>
#include <optional>

namespace morvik::testing {

inline AppUser settingsUser(UserRole role, std::optional<QString> school = QStringLiteral("A"),
                            const QString& uid = QStringLiteral("admin-a")) {
    return AppUser{.uid = uid, .role = role, .schoolId = std::move(school)};
}

// One desk: an offline stack over a memory local store whose cloud is `documents` (as the user, under
// the application's rules), and the offline-first settings repository of `user` over it, also as it
// works while the database refuses every call (an anonymous caller under the rules).
class SettingsDesk {
public:
    SettingsDesk(const RuledDocuments& documents, const AppUser& user) : user_(user) {
        offline.cloud = documents.asSignedInUser();
        ready = offline.build() && settle();
        refusingCloud_ = std::make_shared<DocumentDatabase>(documents.service().backend(), CallerIdentity{});
        RegisterAccessSources access{.currentUser = [this] { return std::optional<AppUser>(user_); },
                                     .schoolInEffect = [this] { return user_.schoolId; }};
        remote = std::make_shared<SettingsRepositoryImpl>(*documents.asSignedInUser(), offline.clock, access);
        repository =
            std::make_shared<HybridSettingsRepository>(remote, OfflineRegisterStore::servicesOf(offline.stack));
        refusingRepository = std::make_shared<HybridSettingsRepository>(
            std::make_shared<SettingsRepositoryImpl>(*refusingCloud_, offline.clock, access),
            OfflineRegisterStore::servicesOf(offline.stack));
    }

    void setOnline(bool online) { offline.network->set(online); }
    bool settle() {
        drainEvents();
        const bool idle = processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; });
        drainEvents();
        return idle;
    }
    bool syncSchool() {
        if (!settle()) return false;
        const QFuture<void> run = offline.stack.syncManager().syncAll(user_.schoolId.value_or(QString()), true);
        return processEventsUntil([&] { return run.isFinished(); }) && settle();
    }

    ConsoleCapture console;
    TemporaryFolder folder;
    MemoryOfflineStack offline{folder.path()};
    bool ready = false;
    std::shared_ptr<SettingsRepositoryImpl> remote;
    std::shared_ptr<HybridSettingsRepository> repository;
    // The same desk while the document database refuses every call.
    std::shared_ptr<HybridSettingsRepository> refusingRepository;

private:
    AppUser user_;
    std::shared_ptr<DocumentDatabase> refusingCloud_;
};

// A settings document of `school`; fields given as null are left out.
inline DocumentMap settingDocument(const QString& school, const char* key, const char* value,
                                   const char* category = "General", const char* dataType = "String") {
    DocumentMap document{{QStringLiteral("schoolId"), school}};
    if (key) document.set(QStringLiteral("key"), QString::fromUtf8(key));
    if (value) document.set(QStringLiteral("value"), QString::fromUtf8(value));
    if (category) document.set(QStringLiteral("category"), QString::fromUtf8(category));
    if (dataType) document.set(QStringLiteral("dataType"), QString::fromUtf8(dataType));
    return document;
}

inline DocumentMap profileDocument(const QString& school, const QString& name) {
    return {{QStringLiteral("schoolId"), school},
            {QStringLiteral("name"), name},
            {QStringLiteral("address"), QStringLiteral("1 Main Road")},
            {QStringLiteral("contactEmail"), QStringLiteral("office@") + school + QStringLiteral(".test")},
            {QStringLiteral("contactPhone"), QStringLiteral("0100")},
            {QStringLiteral("logoUrl"), QString()},
            {QStringLiteral("registrationNumber"), QStringLiteral("REG-") + school}};
}

// A clean local settings row of `school`, as an online read writes it.
inline Json settingRowOf(const QString& id, const QString& school, const QString& category) {
    return settingRow(AppSetting{.id = id, .key = id, .value = "v", .category = category, .dataType = "String"}, school,
                      false);
}

} // namespace morvik::testing
