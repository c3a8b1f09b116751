/*
 * Turns a notification channel into its short lower-case text through one constant table, so a
 * channel added to the enum needs its own row here too.
 */
#include "app/core/enterprise/notification_channel_adapter.h"

#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {
const EnumNames<NotificationChannel> channelNames{
    {NotificationChannel::local, "local"},     {NotificationChannel::fcm, "fcm"},
    {NotificationChannel::desktop, "desktop"}, {NotificationChannel::email, "email"},
    {NotificationChannel::sms, "sms"},         {NotificationChannel::whatsapp, "whatsapp"},
};
} // namespace

QString notificationChannelName(NotificationChannel channel) {
    return channelNames.name(channel);
}

} // namespace morvik
