#pragma once

#include "auth/authentication_service.h"
#include "cloud_core/cloud_services.h"
#include "cloud_core/console_line.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/cloud_core_plugin.h"
#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/file_storage.h"
#include "morvik/platform/push_messaging.h"
#include "morvik/platform/secret_sealer_plugin.h"

#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

namespace morvik {

class FolderFileStorage;

struct EmbeddedCloudOptions {
    PasswordHashCost hashCost = PasswordHashCost::interactive();
    // "Now" for the sign-in rules; none: the system clock. It outlives the cloud.
    const Clock* clock = nullptr;
    ConsoleLineWriter writeLine = standardOutputLineWriter();
};

// The files of the embedded cloud. The cloud itself (documents, accounts, stored files) lies in the
// cloud folder: the environment variable MORVIK_CLOUD_DIR when it is set, so that several data folders
// share one cloud, else <data folder>/cloud. What belongs to one desk (its kept session, its push and
// analytics state) stays in <data folder>/cloud either way.
struct EmbeddedCloudLayout {
    explicit EmbeddedCloudLayout(const QString& dataFolder);

    // The environment variable naming the shared cloud folder.
    static constexpr const char* cloudDirVariable = "MORVIK_CLOUD_DIR";

    QString cloudFolder;         // documents.sqlite3 of the document database
    QString accountStore;        // auth.sqlite
    QString storageRoot;         // storage/
    QString storageMetadataRoot; // storage-metadata/
    QString secretsKey;          // secrets.key: the key the schools' provider keys are sealed under
    QString deskFolder;          // <data folder>/cloud
    QString defaultSessionToken; // session-default.token
    QString pushState;           // push.json
    QString analyticsState;      // analytics.json
};

// The cloud of one machine: the document database, the sign-in service and file storage in the data
// folder, opened together when the default app is initialised. Until then each service refuses its
// use with "failed-precondition", as the hosted one does before its app exists.
class EmbeddedCloud final : public CloudServices {
public:
    EmbeddedCloud(const QString& dataFolder, std::shared_ptr<DocumentDatabasePlugin> documents,
                  EmbeddedCloudOptions options = {});
    ~EmbeddedCloud() override;

    const EmbeddedCloudLayout& layout() const { return layout_; }

    PlatformResult<void> initialize() override;
    bool isInitialized() const { return service_ != nullptr; }
    int appCount() const override;

    PlatformResult<Authentication*> authentication(const QString& appName) override;
    PlatformResult<FileStorage*> fileStorage() override;
    // The sign-in service itself, for local administration.
    PlatformResult<std::shared_ptr<AuthenticationService>> authenticationService();

private:
    // The document database acts for the default instance's user, with the role and school of the
    // user's profile.
    void followDefaultUser(const std::optional<AuthUser>& user);

    EmbeddedCloudLayout layout_;
    std::shared_ptr<DocumentDatabasePlugin> documents_;
    EmbeddedCloudOptions options_;
    std::shared_ptr<AccountDirectory> directory_;
    std::shared_ptr<AuthenticationService> service_;
    std::unique_ptr<FolderFileStorage> storage_;
    CloudAppInstances instances_;
};

// The plugins the host registers for the embedded cloud, all over one EmbeddedCloud.
struct EmbeddedCloudPlugins {
    std::shared_ptr<EmbeddedCloud> cloud;
    std::shared_ptr<CloudCorePlugin> cloudCore;           // plugins::cloudCore
    std::shared_ptr<AuthenticationPlugin> authentication; // plugins::authentication
    std::shared_ptr<FileStoragePlugin> fileStorage;       // plugins::fileStorage
    std::shared_ptr<AnalyticsPlugin> analytics;           // plugins::analytics
    std::shared_ptr<PushMessagingPlugin> pushMessaging;   // plugins::pushMessaging
    std::shared_ptr<SecretSealerPlugin> secretSealer;     // plugins::secretSealer
};

// `documents` is the document database plugin the host registers under plugins::documentDatabase
// (made on <data folder>/cloud); initialising the cloud core opens it with the other backends.
EmbeddedCloudPlugins createEmbeddedCloudPlugins(const QString& dataFolder,
                                                std::shared_ptr<DocumentDatabasePlugin> documents,
                                                EmbeddedCloudOptions options = {});

} // namespace morvik
