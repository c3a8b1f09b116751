#pragma once

#include "cloud_core/console_line.h"
#include "document_database/postgres_connection.h"

#include <QtCore/QString>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace morvik {

// How long the listening connection waits before each attempt to come back: the first delay, doubled
// after each failed attempt up to the longest.
struct PostgresReconnectDelays {
    std::chrono::milliseconds first{250};
    std::chrono::milliseconds longest{30'000};
};

// How a store follows other clients' changes.
struct PostgresFollowOptions {
    PostgresReconnectDelays reconnectDelays;
    // Where the warning goes.
    ConsoleLineWriter writeLine = standardOutputLineWriter();
};

// The change notifications of a document store (its trigger's channel; under row security the channels
// of the caller's scopes, whose notices name nothing), received on a connection of
// their own whose socket the event loop watches. When that connection breaks (the server stopped or
// restarted) or cannot be made, it is made again on a timer with a growing delay; each time it listens
// (the first time too) `listening` is called, so that what changed while nothing listened is read.
// While it cannot come back, one warning line says so, with the server's reason and nothing of the
// connection's settings.
class PostgresChangeFollower {
public:
    using NotificationHandler = std::function<void(const std::vector<PostgresConnection::Notification>&)>;

    PostgresChangeFollower(PostgresLogin login, PostgresFollowOptions options, NotificationHandler notified,
                           std::function<void()> listening);
    ~PostgresChangeFollower();
    PostgresChangeFollower(const PostgresChangeFollower&) = delete;
    PostgresChangeFollower& operator=(const PostgresChangeFollower&) = delete;

    // Listens unless it does already or waits to try again.
    void start();
    bool isListening() const;

private:
    void connectAndListen();
    // Warns once for the current outage and schedules the next attempt.
    void tryAgainLater(const QString& reason);
    void scheduleAttempt();
    void takeNotifications();

    PostgresLogin login_;
    PostgresFollowOptions options_;
    NotificationHandler notified_;
    std::function<void()> listening_;
    std::unique_ptr<PostgresConnection> connection_;
    std::unique_ptr<QSocketNotifier> watch_;
    QTimer retry_;
    std::chrono::milliseconds nextDelay_;
    // The warning of the current outage was written.
    bool warned_ = false;
};

} // namespace morvik
