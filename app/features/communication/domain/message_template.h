#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/push/communication_category.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

// A ready-worded message of one channel and category; placeholders are names between double braces.
struct MessageTemplate {
    QString id;
    CommunicationCategory category = CommunicationCategory::general;
    CommunicationChannel channel = CommunicationChannel::fcm;
    QString name;
    QString subject;
    QString body;
    bool enabled = true;
    QString locale = QStringLiteral("en");

    bool operator==(const MessageTemplate&) const = default;
};

// The keys in field order.
Json messageTemplateToJson(const MessageTemplate& messageTemplate);
// Missing fields take their defaults; the channel is the one its exact name gives (else fcm), the category
// is read leniently; a field of another type fails the whole read.
FailureOr<MessageTemplate> messageTemplateFromJson(const Json& json);

// The templates the system ships.
struct DefaultMessageTemplates {
    // The WhatsApp, e-mail, SMS and push templates, in that order; a new list on each call.
    static std::vector<MessageTemplate> all();
};

} // namespace morvik
