#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// A notice, circular or announcement of the collection `notices`. Its status, schedule and school's
// targeting live in its lifecycle record (NoticeLifecycle).
struct Notice {
    QString id;
    QString title;
    QString content;
    PreciseDateTime date; // when it was issued: the list order key
    QString priority;     // "Normal", "High", "Emergency"...
    QString audience;     // "All", "Students", "Teachers", "Parents", "Staff"...
    QString type = QStringLiteral("Notice");
    QStringList attachments;
    QStringList readReceipts; // ids of the users who opened it

    bool operator==(const Notice&) const = default;
};

// What a notice list is asked for. Only `type` selects notices; the others are carried along.
struct CommunicationQueryParams {
    std::optional<QString> searchQuery;
    std::optional<QString> type;
    std::optional<QString> priority;
    std::optional<QString> audience;
    int offset = 0;
    int limit = 20;

    bool operator==(const CommunicationQueryParams&) const = default;
};

} // namespace morvik
