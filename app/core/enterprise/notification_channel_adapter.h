#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

namespace morvik {

enum class NotificationChannel { local, fcm, desktop, email, sms, whatsapp };

QString notificationChannelName(NotificationChannel channel);

// One way of reaching people. The adapters only announce the channel: messages are sent by the
// communications services.
class NotificationChannelAdapter {
public:
    virtual ~NotificationChannelAdapter() = default;
    virtual NotificationChannel channel() const = 0;
    // Runs once the adapter is registered at start-up.
    virtual FailureOr<void> start() = 0;
};

// The in-process channel used while developing.
class DebugLocalAdapter final : public NotificationChannelAdapter {
public:
    NotificationChannel channel() const override { return NotificationChannel::local; }
    FailureOr<void> start() override { return {}; }
};

// Holds the place of a channel that the communications services serve.
class FutureChannelAdapter final : public NotificationChannelAdapter {
public:
    explicit FutureChannelAdapter(NotificationChannel channel) : channel_(channel) {}

    NotificationChannel channel() const override { return channel_; }
    FailureOr<void> start() override { return {}; }

private:
    NotificationChannel channel_;
};

} // namespace morvik
