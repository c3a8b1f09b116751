#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>
#include <vector>

namespace morvik {

// One message of a conversation: "user" or "assistant".
struct AiChatTurn {
    QString role;
    QString content;

    bool operator==(const AiChatTurn&) const = default;
};

// What every assistant feature sends to a provider; the last turn is the one to answer. The metadata
// entry "persona" names the speaker of the local reply; the callers' other tags are read by no provider.
struct AiCompletionRequest {
    std::vector<AiChatTurn> turns;
    QString systemPrompt;
    QString model;
    double temperature = 0.7;
    qint64 maxTokens = 2048;
    QVariantMap metadata;
};

// A finished completion; the content is empty when the call failed.
struct AiCompletionResult {
    QString content;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    std::optional<QString> error;

    bool success() const { return !error && !content.isEmpty(); }
    bool operator==(const AiCompletionResult&) const = default;
};

// One element of a completion stream; exactly the last one is done and carries the token counts.
struct AiCompletionChunk {
    QString text;
    bool done = false;
    std::optional<qint64> promptTokens;
    std::optional<qint64> completionTokens;

    bool operator==(const AiCompletionChunk&) const = default;
};

} // namespace morvik
