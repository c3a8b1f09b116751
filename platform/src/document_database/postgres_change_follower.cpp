#include "document_database/postgres_change_follower.h"

#include <QtCore/QSocketNotifier>

#include <algorithm>

namespace morvik {

namespace {

// The channel the documents table's trigger notifies for the store of the connection's schema; under
// row security, the channels of the caller's scopes (none for a role that is no account's).
const char* const postgresChangeChannelSql = "SELECT left('morvik ' || current_schema(), 63)";
const char* const postgresScopedChannelsKnownSql = "SELECT to_regprocedure('morvik_change_channels()') IS NOT NULL";
const char* const postgresScopedChannelsSql = "SELECT morvik_change_channels()";

} // namespace

PostgresChangeFollower::PostgresChangeFollower(PostgresLogin login, PostgresFollowOptions options,
                                               NotificationHandler notified, std::function<void()> listening)
    : login_(std::move(login)), options_(std::move(options)), notified_(std::move(notified)),
      listening_(std::move(listening)), nextDelay_(options_.reconnectDelays.first) {
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, [this] { connectAndListen(); });
}

PostgresChangeFollower::~PostgresChangeFollower() {
    // The watch goes before the connection that owns its socket.
    watch_.reset();
}

bool PostgresChangeFollower::isListening() const {
    return watch_ && watch_->isEnabled();
}

void PostgresChangeFollower::start() {
    if (isListening() || retry_.isActive()) return;
    connectAndListen();
}

void PostgresChangeFollower::connectAndListen() {
    auto connection = PostgresConnection::open(login_);
    if (!connection) return tryAgainLater(connection.error().message);
    auto scoped = (*connection)->run(postgresScopedChannelsKnownSql);
    if (!scoped) return tryAgainLater(scoped.error().message);
    auto channels =
        (*connection)
            ->run(scoped->text(0, 0) == QLatin1String("t") ? postgresScopedChannelsSql : postgresChangeChannelSql);
    if (!channels) return tryAgainLater(channels.error().message);
    for (int row = 0; row < channels->size(); ++row) {
        const QByteArray listen = "LISTEN " + quotedPostgresIdentifier(channels->text(row, 0));
        if (auto listened = (*connection)->runScript(listen.constData()); !listened)
            return tryAgainLater(listened.error().message);
    }
    // A watch left from a lost connection goes before it.
    watch_.reset();
    connection_ = std::move(*connection);
    watch_ = std::make_unique<QSocketNotifier>(connection_->socket(), QSocketNotifier::Read);
    QObject::connect(watch_.get(), &QSocketNotifier::activated, [this] { takeNotifications(); });
    nextDelay_ = options_.reconnectDelays.first;
    warned_ = false;
    listening_();
}

void PostgresChangeFollower::tryAgainLater(const QString& reason) {
    if (!warned_) {
        warned_ = true;
        options_.writeLine(
            QStringLiteral("[DocumentDatabase] warning: other clients' changes are not followed while the "
                           "server's notifications cannot be received (%1); trying again")
                .arg(reason));
    }
    scheduleAttempt();
}

void PostgresChangeFollower::scheduleAttempt() {
    retry_.start(nextDelay_);
    nextDelay_ = std::min(nextDelay_ * 2, options_.reconnectDelays.longest);
}

void PostgresChangeFollower::takeNotifications() {
    auto notifications = connection_->takeNotifications();
    if (!notifications) {
        // The server went away. The watch stays, disabled, until a new connection replaces it: it is
        // not destroyed inside its own signal. What changes meanwhile is read once it listens again.
        watch_->setEnabled(false);
        scheduleAttempt();
        return;
    }
    if (!notifications->empty()) notified_(*notifications);
}

} // namespace morvik
