/*
 * Connects one desk to a shared cloud on a PostgreSQL server and makes the plugins over it. The
 * constructor prepares the logins and the document plugin; initialize() opens the documents, then
 * makes the sign-in service, the file storage and the default instance. The token store notes the
 * default session's token in a string shared with the cloud, and at each change of user
 * followDefaultUser() turns that token into a login for documents and files alike.
 */
#include "cloud_core/postgres_cloud.h"

#include "auth/document_account_directory.h"
#include "auth/file_session_token_store.h"
#include "auth/postgres_authentication_service.h"
#include "cloud_core/local_analytics.h"
#include "document_database/document_database_plugins.h"
#include "document_database/postgres_desk_documents.h"
#include "document_database/postgres_row_security.h"
#include "push/local_push_messaging.h"
#include "secrets/sodium_secret_sealer.h"
#include "storage/postgres_desk_file_storage.h"
#include "storage/private_files.h"

#include <QtCore/QDir>

namespace morvik {

namespace {

// The default instance's session file, whose token the cloud also notes: the desk connects as that
// session.
class NotedSessionTokenStore final : public SessionTokenStore {
public:
    NotedSessionTokenStore(const QString& path, std::shared_ptr<QString> noted)
        : file_(path), noted_(std::move(noted)) {}

    // Noting what was read lets a session restored from disk connect just like a newly saved one.
    QString load() override { return *noted_ = file_.load(); }

    PlatformResult<void> save(const QString& token) override {
        auto kept = file_.save(token);
        // Noted only once the file has kept it, so after a failed save the note still holds the
        // earlier token.
        if (kept) *noted_ = token;
        return kept;
    }

    void clear() override {
        noted_->clear();
        file_.clear();
    }

private:
    FileSessionTokenStore file_;
    std::shared_ptr<QString> noted_;
};

// The server as every connection of the desk reaches it. The desk's calls wait for their answers, so a
// server that does not answer is given up after a while unless the setting says how long.
QString deskServerInfo(const CloudLocation& location) {
    // libpq counts connect_timeout in seconds and by default waits without limit.
    // "host='db.example.org'" gains " connect_timeout='10'", while a setting that already has the
    // parameter passes unchanged.
    QString info = location.connectionInfo();
    if (!location.connectionParameters().contains(QStringLiteral("connect_timeout")))
        info += QStringLiteral(" connect_timeout='10'");
    return info;
}

QString gatePasswordOf(const PostgresCloudOptions& options) {
    // Only presence is tested, so even an empty password in the options wins over the environment
    // variable.
    if (options.gatePassword) return *options.gatePassword;
    return qEnvironmentVariable(PostgresCloud::gatePasswordVariable);
}

} // namespace

// MORVIK_CLOUD_DIR plays no part here. The session file's name differs from the embedded cloud's
// session-default.token, so a desk that changes clouds does not offer one cloud's token to the
// other.
PostgresCloudLayout::PostgresCloudLayout(const QString& dataFolder)
    : deskFolder(QDir::cleanPath(dataFolder + QStringLiteral("/cloud"))),
      defaultSessionToken(deskFolder + QStringLiteral("/server-session-default.token")),
      storageCache(deskFolder + QStringLiteral("/storage-cache")), pushState(deskFolder + QStringLiteral("/push.json")),
      analyticsState(deskFolder + QStringLiteral("/analytics.json")) {}

// desk_ reads serverInfo_ and options_, and documents_ captures desk_, so their declaration order
// in the header matters. The opener holds its own share of the desk, so the plugin does not need
// the cloud object to stay alive.
PostgresCloud::PostgresCloud(const CloudLocation& location, const QString& dataFolder, PostgresCloudOptions options)
    : layout_(dataFolder), serverInfo_(deskServerInfo(location)), options_(std::move(options)),
      desk_(std::make_shared<PostgresDeskDocuments>(
          PostgresLogin{serverInfo_, postgresSignInGateRole, gatePasswordOf(options_)})),
      documents_(std::make_shared<BackendDocumentDatabasePlugin>(
          [desk = desk_]() -> PlatformResult<std::shared_ptr<DocumentDatabaseBackend>> {
              if (auto opened = desk->open(); !opened)
                  return PlatformError(opened.error().code(),
                                       opened.error().message() +
                                           QStringLiteral(" (the gate's password is the setting %1, or the gate "
                                                          "role's entry in libpq's password file)")
                                               .arg(QString::fromLatin1(gatePasswordVariable)));
              return std::shared_ptr<DocumentDatabaseBackend>(desk);
          })),
      defaultToken_(std::make_shared<QString>()) {}

// Defined here, where the file storage that the header only forward-declares is a complete type.
PostgresCloud::~PostgresCloud() = default;

PlatformResult<void> PostgresCloud::initialize() {
    if (isInitialized()) return {};
    if (auto opened = documents_->open(); !opened) return opened;
    if (!ensurePrivateFolder(layout_.deskFolder) || !ensurePrivateFolder(layout_.storageCache))
        return PlatformError(errorCodes::internal,
                             QStringLiteral("Cannot create the desk's folder ") + layout_.deskFolder);
    // Set only after the last step that can fail, so a failed call can be repeated. The service
    // and the storage must both exist before start(), which calls followDefaultUser() at once.
    service_ = std::make_shared<PostgresAuthenticationService>(serverInfo_);
    storage_ = std::make_unique<PostgresDeskFileStorage>(layout_.storageCache);

    instances_.start(
        service_,
        [this] { return std::make_unique<NotedSessionTokenStore>(layout_.defaultSessionToken, defaultToken_); },
        [this](const std::optional<AuthUser>& user) { followDefaultUser(user); });
    return {};
}

int PostgresCloud::appCount() const {
    return instances_.count();
}

PlatformResult<Authentication*> PostgresCloud::authentication(const QString& appName) {
    return instances_.instance(appName);
}

PlatformResult<FileStorage*> PostgresCloud::fileStorage() {
    if (!isInitialized()) return cloudNotInitialized();
    return static_cast<FileStorage*>(storage_.get());
}

// The login comes from the noted token, not from `user`, so the token store must have noted the
// new token before the change of user is reported.
void PostgresCloud::followDefaultUser(const std::optional<AuthUser>& user) {
    std::optional<PostgresLogin> session;
    // A user whose token gives no login leaves the session empty and is handled below as if nobody
    // were signed in.
    if (user)
        if (auto login = service_->sessionLogin(*defaultToken_)) session = *login;
    // The desk has to switch first, because the profile below is read through it.
    desk_->actAs(session);
    storage_->actAs(session);
    auto database = documents_->database();
    if (!database) return;
    if (!session) {
        database->setCaller(CallerIdentity());
        return;
    }
    // The user's own profile, read as the user: the server lets everyone read their own.
    DocumentAccountDirectory directory(DocumentDatabase(desk_, CallerIdentity{user->uid, QString(), QString()}));
    // The identity used for this reading holds just the uid, as the role and school are what the
    // profile has yet to supply.
    database->setCaller(callerIdentityOf(directory, user->uid));
}

PostgresCloudPlugins createPostgresCloudPlugins(const CloudLocation& location, const QString& dataFolder,
                                                PostgresCloudOptions options) {
    const ConsoleLineWriter writeLine = options.writeLine;
    // Trimmed, so a value of blanks counts as unset and the sealer stays null.
    const QString secretsKey = qEnvironmentVariable(PostgresCloud::secretsKeyVariable).trimmed();
    auto cloud = std::make_shared<PostgresCloud>(location, dataFolder, std::move(options));
    const PostgresCloudLayout& layout = cloud->layout();
    std::shared_ptr<SecretSealerPlugin> sealer;
    // The key was made elsewhere, so a missing file must not be replaced by a new key: that could
    // not open what was sealed under the shared one.
    if (!secretsKey.isEmpty())
        sealer = std::make_shared<SodiumSecretSealer>(secretsKey, SodiumSecretSealer::KeyFileUse::existingOnly);
    return {cloud,
            cloud->documents(),
            cloudCorePluginOver(cloud),
            authenticationPluginOver(cloud),
            fileStoragePluginOver(cloud),
            std::make_shared<LocalAnalytics>(layout.analyticsState, writeLine),
            std::make_shared<LocalPushMessaging>(layout.pushState, writeLine),
            std::move(sealer)};
}

} // namespace morvik
