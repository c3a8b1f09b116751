#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

// One entry of the desktop's activity feed ("Open /dashboard/hr").
struct DesktopActivityEvent {
    QString id;
    QString type;
    QString summary;
    QDateTime at;
    QString actor;
    QString entityType;
    QString entityId;
    Json details = Json::object();

    bool operator==(const DesktopActivityEvent&) const = default;
};

Json desktopActivityEventToJson(const DesktopActivityEvent& event);

// Missing texts read as empty, missing details as {}, a missing or unreadable time as `readAt`; a
// field of the wrong type is an error.
FailureOr<DesktopActivityEvent> desktopActivityEventFromJson(const Json& map, const QDateTime& readAt);

} // namespace morvik
