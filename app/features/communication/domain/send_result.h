#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The outcome of one send: accepted (with the sender's id for the message) or failed with its reason.
// A simulated send asked no gateway.
struct SendResult {
    bool success = false;
    std::optional<QString> providerMessageId;
    std::optional<QString> lastError;
    bool simulated = false;

    static SendResult ok(QString providerMessageId, bool simulated = false) {
        return {true, std::move(providerMessageId), std::nullopt, simulated};
    }
    static SendResult fail(QString error) { return {false, std::nullopt, std::move(error), false}; }

    bool operator==(const SendResult&) const = default;
};

} // namespace morvik
