#pragma once

#include "cloud_core/cloud_location.h"
#include "cloud_core/cloud_services.h"
#include "cloud_core/console_line.h"
#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/push_messaging.h"
#include "morvik/platform/secret_sealer_plugin.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace morvik {

class PostgresAuthenticationService;
class PostgresDeskDocuments;
class PostgresDeskFileStorage;

// What one desk keeps of a shared cloud on a PostgreSQL server, all in <data folder>/cloud: its kept
// session, the copies of the files it downloaded, its push and analytics state.
struct PostgresCloudLayout {
    explicit PostgresCloudLayout(const QString& dataFolder);

    QString deskFolder;          // <data folder>/cloud
    QString defaultSessionToken; // server-session-default.token
    QString storageCache;        // storage-cache/
    QString pushState;           // push.json
    QString analyticsState;      // analytics.json
};

struct PostgresCloudOptions {
    ConsoleLineWriter writeLine = standardOutputLineWriter();
    // The sign-in gate's password; none: the environment variable's, else libpq's password file's.
    std::optional<QString> gatePassword;
};

// A school's shared cloud on a PostgreSQL server, as one desk uses it: the sign-in service over the
// server's own login roles, the document database and the file storage acting through the signed-in
// session's own role (through the sign-in gate's role while nobody is signed in), and analytics and push
// messages of this desk as the embedded cloud has them. The default instance keeps its session in the
// desk's folder, readable by its owner only; when its user changes, the documents and files switch to
// the new session's role and the document database acts for the new user's profile.
class PostgresCloud final : public CloudServices {
public:
    // The setting that holds the sign-in gate's password, when libpq's password file does not.
    static constexpr const char* gatePasswordVariable = "MORVIK_CLOUD_GATE_PASSWORD";
    // The setting naming this desk's copy of the key that `morvik-cloud init` wrote to
    // <data folder>/cloud-secrets.key; without it the desk keeps no provider key.
    static constexpr const char* secretsKeyVariable = "MORVIK_CLOUD_SECRETS_KEY";

    // `location` names a PostgreSQL server.
    PostgresCloud(const CloudLocation& location, const QString& dataFolder, PostgresCloudOptions options = {});
    ~PostgresCloud() override;

    const PostgresCloudLayout& layout() const { return layout_; }
    // The document database plugin the host registers under plugins::documentDatabase.
    const std::shared_ptr<DocumentDatabasePlugin>& documents() const { return documents_; }

    // Reaching the server is not needed: without it the desk works offline, and its sign-in says the
    // server cannot be reached. A server that refuses the gate's login fails it.
    PlatformResult<void> initialize() override;
    bool isInitialized() const { return service_ != nullptr; }
    int appCount() const override;
    PlatformResult<Authentication*> authentication(const QString& appName) override;
    PlatformResult<FileStorage*> fileStorage() override;

private:
    void followDefaultUser(const std::optional<AuthUser>& user);

    PostgresCloudLayout layout_;
    QString serverInfo_;
    PostgresCloudOptions options_;
    std::shared_ptr<PostgresDeskDocuments> desk_;
    std::shared_ptr<DocumentDatabasePlugin> documents_;
    std::shared_ptr<PostgresAuthenticationService> service_;
    std::unique_ptr<PostgresDeskFileStorage> storage_;
    // The token of the default instance's session, as its token store last kept or read it.
    std::shared_ptr<QString> defaultToken_;
    CloudAppInstances instances_;
};

// The plugins the host registers for a shared cloud on a PostgreSQL server, all over one PostgresCloud.
struct PostgresCloudPlugins {
    std::shared_ptr<PostgresCloud> cloud;
    std::shared_ptr<DocumentDatabasePlugin> documents;    // plugins::documentDatabase
    std::shared_ptr<CloudCorePlugin> cloudCore;           // plugins::cloudCore
    std::shared_ptr<AuthenticationPlugin> authentication; // plugins::authentication
    std::shared_ptr<FileStoragePlugin> fileStorage;       // plugins::fileStorage
    std::shared_ptr<AnalyticsPlugin> analytics;           // plugins::analytics
    std::shared_ptr<PushMessagingPlugin> pushMessaging;   // plugins::pushMessaging
    std::shared_ptr<SecretSealerPlugin> secretSealer;     // plugins::secretSealer; null without a key file
};

PostgresCloudPlugins createPostgresCloudPlugins(const CloudLocation& location, const QString& dataFolder,
                                                PostgresCloudOptions options = {});

} // namespace morvik
