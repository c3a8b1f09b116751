#pragma once

#include "app/core/push/communication_category.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/communication_vocabulary.h"
#include "app/features/communication/domain/send_result.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The ids of the documents a push send for one queue attempt writes, so that a send repeated after a run
// that ended during it rewrites them: the in-app notification record and the delivery log entry.
struct PushSendKeys {
    QString notificationId;
    QString logId;
};

// What the outbound queue asks of push messaging.
class QueuePushMessaging {
public:
    virtual ~QueuePushMessaging() = default;

    // The user's in-app notification record, then its delivery log entry.
    virtual SendResult sendToUser(const QString& userId, const QString& title, const QString& body,
                                  CommunicationCategory category, const std::optional<QString>& schoolId,
                                  const Json& data, const PushSendKeys& keys) = 0;
};

} // namespace morvik
