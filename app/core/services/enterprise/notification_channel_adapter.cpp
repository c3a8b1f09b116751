/*
 * Gives each notification channel a fixed text name.
 */
#include "app/core/services/enterprise/notification_channel_adapter.h"

namespace morvik {

QString notificationChannelName(NotificationChannel channel) {
    // There is no default case, so compilers can warn when a new channel lacks a name.
    switch (channel) {
    case NotificationChannel::local:
        return QStringLiteral("local");
    case NotificationChannel::fcm:
        return QStringLiteral("fcm");
    case NotificationChannel::desktop:
        return QStringLiteral("desktop");
    case NotificationChannel::email:
        return QStringLiteral("email");
    case NotificationChannel::sms:
        return QStringLiteral("sms");
    case NotificationChannel::whatsapp:
        return QStringLiteral("whatsapp");
    }
    // Reached only by a value outside the cases above.
    return {};
}

} // namespace morvik
