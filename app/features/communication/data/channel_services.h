#pragma once

#include "app/core/push/communication_category.h"
#include "app/features/communication/domain/send_result.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace morvik {

class Clock;
class CommunicationConfigRepository;
class CommunicationLogRepository;

// What every channel send names besides its message. `logId` keys the delivery log entry, so that a
// send repeated for the same queue attempt rewrites its entry; without one the log makes an id.
struct ChannelSendContext {
    CommunicationCategory category = CommunicationCategory::general;
    std::optional<QString> recipientName;
    std::optional<QString> schoolId;
    std::optional<QString> userId;
    std::optional<QString> logId;
};

// What a channel service works through.
struct ChannelServiceDeps {
    std::shared_ptr<const CommunicationConfigRepository> config;
    std::shared_ptr<const CommunicationLogRepository> log;
    const Clock* clock = nullptr;
};

// The SMS, e-mail and WhatsApp sends. Each reads the school's gateway configuration (the built-in default
// when that fails), simulates the send unless the channel is on with provisioned credentials, and writes
// exactly one delivery log entry. No gateway is connected here: a send that would go live fails "<channel>
// gateway not connected" rather than report a message that went nowhere. None raises.
class SmsService {
public:
    explicit SmsService(ChannelServiceDeps deps) : deps_(std::move(deps)) {}

    SendResult send(const QString& phone, const QString& body, const ChannelSendContext& context) const;

private:
    ChannelServiceDeps deps_;
};

class EmailService {
public:
    explicit EmailService(ChannelServiceDeps deps) : deps_(std::move(deps)) {}

    SendResult send(const QString& to, const QString& subject, const QString& body,
                    const ChannelSendContext& context) const;

private:
    ChannelServiceDeps deps_;
};

class WhatsAppService {
public:
    explicit WhatsAppService(ChannelServiceDeps deps) : deps_(std::move(deps)) {}

    // `templateId` names the template a live dispatch would address; no gateway here makes one.
    SendResult send(const QString& phone, const QString& title, const QString& body, const ChannelSendContext& context,
                    const std::optional<QString>& templateId = std::nullopt) const;

private:
    ChannelServiceDeps deps_;
};

} // namespace morvik
