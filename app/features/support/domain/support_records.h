#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

struct SupportTicket {
    QString id;
    QString title;
    QString description;
    QString status;
    QString priority;
    QDateTime createdAt;

    bool operator==(const SupportTicket&) const = default;
};

struct FaqItem {
    QString id;
    QString question;
    QString answer;
    QString category;

    bool operator==(const FaqItem&) const = default;
};

// The ticket list's parameters: held with their defaults and not applied (every ticket is listed).
struct TicketQueryParams {
    std::optional<QString> status;
    std::optional<QString> priority;

    bool operator==(const TicketQueryParams&) const = default;
};

} // namespace morvik
