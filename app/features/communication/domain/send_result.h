#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The outcome of one send: accepted (with the sender's id for the message) or failed with its reason.
// A simulated send asked no gateway; it says why ("the gateway is off").
struct SendResult {
    bool success = false;
    std::optional<QString> providerMessageId;
    std::optional<QString> lastError;
    bool simulated = false;
    std::optional<QString> simulatedReason;

    static SendResult ok(QString providerMessageId) { return {true, std::move(providerMessageId), {}, false, {}}; }
    static SendResult simulation(QString providerMessageId, QString reason) {
        return {true, std::move(providerMessageId), std::nullopt, true, std::move(reason)};
    }
    static SendResult fail(QString error) { return {false, std::nullopt, std::move(error), false, {}}; }

    bool operator==(const SendResult&) const = default;
};

} // namespace morvik
