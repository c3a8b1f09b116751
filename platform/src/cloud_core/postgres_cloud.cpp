#include "cloud_core/postgres_cloud.h"

#include "auth/document_account_directory.h"
#include "auth/file_session_token_store.h"
#include "auth/postgres_authentication_service.h"
#include "cloud_core/local_analytics.h"
#include "document_database/document_database_plugins.h"
#include "document_database/postgres_desk_documents.h"
#include "document_database/postgres_row_security.h"
#include "push/local_push_messaging.h"
#include "storage/postgres_desk_file_storage.h"
#include "storage/private_files.h"

#include <QtCore/QDir>

namespace morvik {

namespace {

const QString postgresDefaultAppName = QString::fromLatin1(AuthenticationPlugin::defaultAppName);

// The default instance's session file, whose token the cloud also notes: the desk connects as that
// session.
class NotedSessionTokenStore final : public SessionTokenStore {
public:
    NotedSessionTokenStore(const QString& path, std::shared_ptr<QString> noted)
        : file_(path), noted_(std::move(noted)) {}

    QString load() override { return *noted_ = file_.load(); }

    PlatformResult<void> save(const QString& token) override {
        auto kept = file_.save(token);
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

QString gatePasswordOf(const PostgresCloudOptions& options) {
    if (options.gatePassword) return *options.gatePassword;
    return qEnvironmentVariable(PostgresCloud::gatePasswordVariable);
}

} // namespace

PostgresCloudLayout::PostgresCloudLayout(const QString& dataFolder)
    : deskFolder(QDir::cleanPath(dataFolder + QStringLiteral("/cloud"))),
      defaultSessionToken(deskFolder + QStringLiteral("/server-session-default.token")),
      storageCache(deskFolder + QStringLiteral("/storage-cache")), pushState(deskFolder + QStringLiteral("/push.json")),
      analyticsState(deskFolder + QStringLiteral("/analytics.json")) {}

PostgresCloud::PostgresCloud(const CloudLocation& location, const QString& dataFolder, PostgresCloudOptions options)
    : layout_(dataFolder), serverInfo_(location.connectionInfo()), options_(std::move(options)),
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

PostgresCloud::~PostgresCloud() = default;

PlatformResult<void> PostgresCloud::initialize() {
    if (isInitialized()) return {};
    if (auto opened = documents_->open(); !opened) return opened;
    if (!ensurePrivateFolder(layout_.deskFolder) || !ensurePrivateFolder(layout_.storageCache))
        return PlatformError(errorCodes::internal, QStringLiteral("Cannot create the desk's folder ") + layout_.deskFolder);
    service_ = std::make_shared<PostgresAuthenticationService>(serverInfo_);
    storage_ = std::make_unique<PostgresDeskFileStorage>(layout_.storageCache);

    auto defaultInstance = authentication(postgresDefaultAppName);
    if (!defaultInstance) return defaultInstance.error();
    QObject::connect(*defaultInstance, &Authentication::userChanged,
                     [this](const std::optional<AuthUser>& user) { followDefaultUser(user); });
    followDefaultUser((*defaultInstance)->currentUser());
    return {};
}

int PostgresCloud::appCount() const {
    return isInitialized() ? static_cast<int>(instances_.size()) : 0;
}

PlatformResult<Authentication*> PostgresCloud::authentication(const QString& appName) {
    if (!isInitialized()) return cloudNotInitialized();
    auto found = instances_.find(appName);
    if (found == instances_.end()) {
        // Only the default instance keeps its session across restarts, and only its user is the desk's.
        std::unique_ptr<SessionTokenStore> tokenStore;
        if (appName == postgresDefaultAppName)
            tokenStore = std::make_unique<NotedSessionTokenStore>(layout_.defaultSessionToken, defaultToken_);
        found = instances_.emplace(appName, std::make_unique<Authentication>(appName, service_, std::move(tokenStore)))
                    .first;
    }
    return found->second.get();
}

PlatformResult<FileStorage*> PostgresCloud::fileStorage() {
    if (!isInitialized()) return cloudNotInitialized();
    return static_cast<FileStorage*>(storage_.get());
}

void PostgresCloud::followDefaultUser(const std::optional<AuthUser>& user) {
    std::optional<PostgresLogin> session;
    if (user)
        if (auto login = service_->sessionLogin(*defaultToken_)) session = *login;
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
    database->setCaller(callerIdentityOf(directory, user->uid));
}

PostgresCloudPlugins createPostgresCloudPlugins(const CloudLocation& location, const QString& dataFolder,
                                                PostgresCloudOptions options) {
    const ConsoleLineWriter writeLine = options.writeLine;
    auto cloud = std::make_shared<PostgresCloud>(location, dataFolder, std::move(options));
    const PostgresCloudLayout& layout = cloud->layout();
    return {cloud,
            cloud->documents(),
            cloudCorePluginOver(cloud),
            authenticationPluginOver(cloud),
            fileStoragePluginOver(cloud),
            std::make_shared<LocalAnalytics>(layout.analyticsState, writeLine),
            std::make_shared<LocalPushMessaging>(layout.pushState, writeLine)};
}

} // namespace morvik
