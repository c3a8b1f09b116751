#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/desktop/desktop_activity_event.h"
#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <deque>

namespace morvik {

class NativeStorageProvider;

// The desktop's activity feed: the newest 500 events in memory, the newest 100 stored so that recent
// activity survives a restart.
class DesktopActivityCenter {
public:
    static constexpr std::size_t feedLimit = 500;
    static constexpr std::size_t storedLimit = 100;
    static QString feedKey() { return QStringLiteral("activity.feed"); }

    explicit DesktopActivityCenter(NativeStorageProvider& storage, const Clock& clock = Clock::system())
        : storage_(storage), clock_(clock) {}

    // Loads the stored feed; what cannot be read is left out (and written to the console).
    void initialize();

    // Adds the event, publishes it and stores the feed; gives the failure of storing it.
    FailureOr<void> record(const QString& summary, const QString& type, const QString& entityType = {},
                           const QString& entityId = {}, const Json& details = Json::object());

    // Newest first.
    const std::deque<DesktopActivityEvent>& feed() const { return feed_; }
    const BroadcastStream<DesktopActivityEvent>& events() const { return events_; }

private:
    NativeStorageProvider& storage_;
    const Clock& clock_;
    std::deque<DesktopActivityEvent> feed_;
    BroadcastStream<DesktopActivityEvent> events_;
};

} // namespace morvik
