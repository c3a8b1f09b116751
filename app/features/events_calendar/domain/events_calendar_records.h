#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// One event of the school's calendar; `type` is free text.
struct SchoolEvent {
    QString id{};
    QString title{};
    QString type{};
    PreciseDateTime startDate{};
    PreciseDateTime endDate{};
    QString description{};

    bool operator==(const SchoolEvent&) const = default;
};

// One in-app notification of the signed-in user. A `type` of exactly "Alert" is shown as a warning.
struct NotificationMessage {
    QString id{};
    QString title{};
    QString body{};
    QString type{};
    PreciseDateTime timestamp{};
    bool isRead = false;

    bool operator==(const NotificationMessage&) const = default;
};

// What the event list is asked for. The list holds every event of the school whatever these say:
// nothing narrows it yet.
struct EventQueryParams {
    std::optional<QString> searchQuery{};
    std::optional<QString> type{};
    std::optional<PreciseDateTime> fromDate{};
    std::optional<PreciseDateTime> toDate{};
    int offset = 0;
    int limit = 20;

    bool operator==(const EventQueryParams&) const = default;
};

} // namespace morvik
