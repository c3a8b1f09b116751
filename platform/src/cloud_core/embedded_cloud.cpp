/*
 * Assembles a cloud out of local files: documents, accounts and stored files, with the plugins
 * that expose them. The layout fixes the paths at construction; initialize() then opens the
 * backends and sets service_, which the other calls take as the sign that the cloud is ready. From
 * then on each change of the default instance's user also sets the caller of the document
 * database.
 */
#include "cloud_core/embedded_cloud.h"

#include "document_database/tenant_access_rules.h"

#include "auth/document_account_directory.h"
#include "auth/file_session_token_store.h"
#include "cloud_core/local_analytics.h"
#include "push/local_push_messaging.h"
#include "secrets/sodium_secret_sealer.h"
#include "storage/folder_file_storage.h"
#include "storage/private_files.h"

#include <QtCore/QDir>

namespace morvik {

namespace {

// An empty variable counts as unset. A relative path is resolved against the process's current
// folder, so "shared" in /srv/app gives /srv/app/shared.
QString sharedCloudFolder(const QString& deskFolder) {
    const QString configured = qEnvironmentVariable(EmbeddedCloudLayout::cloudDirVariable);
    return configured.isEmpty() ? deskFolder : QDir::cleanPath(QDir(configured).absolutePath());
}
} // namespace

// Members are initialised in the order the header declares them, so cloudFolder and deskFolder
// must stay declared ahead of the paths built on them. With the data folder /data and
// MORVIK_CLOUD_DIR=/shared, accountStore is /shared/auth.sqlite while pushState is
// /data/cloud/push.json.
EmbeddedCloudLayout::EmbeddedCloudLayout(const QString& dataFolder)
    : cloudFolder(sharedCloudFolder(QDir::cleanPath(dataFolder + QStringLiteral("/cloud")))),
      accountStore(cloudFolder + QStringLiteral("/auth.sqlite")), storageRoot(cloudFolder + QStringLiteral("/storage")),
      storageMetadataRoot(cloudFolder + QStringLiteral("/storage-metadata")),
      secretsKey(cloudFolder + QStringLiteral("/secrets.key")),
      deskFolder(QDir::cleanPath(dataFolder + QStringLiteral("/cloud"))),
      defaultSessionToken(deskFolder + QStringLiteral("/session-default.token")),
      pushState(deskFolder + QStringLiteral("/push.json")),
      analyticsState(deskFolder + QStringLiteral("/analytics.json")) {}

EmbeddedCloud::EmbeddedCloud(const QString& dataFolder, std::shared_ptr<DocumentDatabasePlugin> documents,
                             EmbeddedCloudOptions options)
    : layout_(dataFolder), documents_(std::move(documents)), options_(std::move(options)) {}

// Defined here because the header only forward-declares FolderFileStorage, and unique_ptr needs
// the complete type to delete it.
EmbeddedCloud::~EmbeddedCloud() = default;

// Every step that returns an error comes before the first member is assigned, so a failed call
// leaves isInitialized() false and the next call starts over.
PlatformResult<void> EmbeddedCloud::initialize() {
    if (isInitialized()) return {};
    if (auto opened = documents_->open(); !opened) return opened;
    auto database = documents_->database();
    if (!database) return database.error();
    auto store = AccountStore::open(layout_.accountStore);
    if (!store) return store.error();
    if (!ensurePrivateFolder(layout_.cloudFolder) || !ensurePrivateFolder(layout_.deskFolder) ||
        !ensurePrivateFolder(layout_.storageRoot) || !ensurePrivateFolder(layout_.storageMetadataRoot))
        return PlatformError(errorCodes::internal,
                             QStringLiteral("Cannot create the storage folder ") + layout_.storageRoot);

    // The store holds every caller of the application to the rules it was handed (see
    // DocumentDatabasePlugin::setTenantAccessRules); the service reads and writes profiles with its own
    // handle and identity, so the caller set on the application's handle never changes what it may do.
    directory_ =
        std::make_shared<DocumentAccountDirectory>(DocumentDatabase(database->backend(), serviceCallerIdentity()));
    service_ = std::make_shared<AuthenticationService>(*store, directory_,
                                                       AuthenticationServiceOptions{options_.hashCost, options_.clock});
    storage_ = std::make_unique<FolderFileStorage>(layout_.storageRoot, layout_.storageMetadataRoot);

    // start() calls followDefaultUser() before it returns, so directory_ must be set by now. The
    // lambdas hold a bare `this`; instances_ is declared last and so destroyed first, while the
    // members they use still exist.
    instances_.start(
        service_, [this] { return std::make_unique<FileSessionTokenStore>(layout_.defaultSessionToken); },
        [this](const std::optional<AuthUser>& user) { followDefaultUser(user); });
    return {};
}

int EmbeddedCloud::appCount() const {
    return instances_.count();
}

PlatformResult<Authentication*> EmbeddedCloud::authentication(const QString& appName) {
    return instances_.instance(appName);
}

PlatformResult<FileStorage*> EmbeddedCloud::fileStorage() {
    if (!isInitialized()) return cloudNotInitialized();
    return static_cast<FileStorage*>(storage_.get());
}

PlatformResult<std::shared_ptr<AuthenticationService>> EmbeddedCloud::authenticationService() {
    if (!isInitialized()) return cloudNotInitialized();
    return service_;
}

// With no user the caller becomes an empty identity, so the rights of the one who signed out do
// not linger.
void EmbeddedCloud::followDefaultUser(const std::optional<AuthUser>& user) {
    auto database = documents_->database();
    if (!database) return;
    database->setCaller(user ? callerIdentityOf(*directory_, user->uid) : CallerIdentity());
}

EmbeddedCloudPlugins createEmbeddedCloudPlugins(const QString& dataFolder,
                                                std::shared_ptr<DocumentDatabasePlugin> documents,
                                                EmbeddedCloudOptions options) {
    // Copied before the options are moved into the cloud, since the plugins below need the writer
    // too.
    const ConsoleLineWriter writeLine = options.writeLine;
    auto cloud = std::make_shared<EmbeddedCloud>(dataFolder, std::move(documents), std::move(options));
    const EmbeddedCloudLayout& layout = cloud->layout();
    // The three adapters share the cloud, so initialising it through cloudCore also makes
    // authentication and fileStorage usable. Analytics, push messages and the sealer are given
    // only their paths and do not depend on initialize().
    return {cloud,
            cloudCorePluginOver(cloud),
            authenticationPluginOver(cloud),
            fileStoragePluginOver(cloud),
            std::make_shared<LocalAnalytics>(layout.analyticsState, writeLine),
            std::make_shared<LocalPushMessaging>(layout.pushState, writeLine),
            std::make_shared<SodiumSecretSealer>(layout.secretsKey, SodiumSecretSealer::KeyFileUse::createWhenMissing)};
}

} // namespace morvik
