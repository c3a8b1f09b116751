#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

enum class AiProviderId { gemini, openAi, anthropic, deepSeek, future, mock };

class DocumentMap;

// The stored name ("openAi").
QString aiProviderIdName(AiProviderId id);
// The text form: "AiProviderId." and the name.
QString aiProviderIdText(AiProviderId id);
// The id a stored name gives, compared exactly; mock for any other text.
AiProviderId aiProviderIdFromName(const QString& name);

// A school's choice of language-model provider, its sampling settings, switches, daily limits and keys.
// Deliberately without equality.
struct AiSettings {
    AiProviderId providerId = AiProviderId::mock;
    QString model = QStringLiteral("mock-school-gpt");
    double temperature = 0.7;
    qint64 maxTokens = 2048;
    bool streaming = true;
    bool safetyEnabled = true;
    bool loggingEnabled = true;
    qint64 dailyRequestLimit = 200;
    qint64 dailyTokenLimit = 200000;
    QString geminiApiKeyPlaceholder = QStringLiteral("YOUR_GEMINI_API_KEY");
    QString openAiApiKeyPlaceholder = QStringLiteral("YOUR_OPENAI_API_KEY");
    QString anthropicApiKeyPlaceholder = QStringLiteral("YOUR_ANTHROPIC_API_KEY");
    QString deepSeekApiKeyPlaceholder = QStringLiteral("YOUR_DEEPSEEK_API_KEY");
    std::optional<QDateTime> updatedAt{};
    std::optional<QString> updatedBy{};

    // The record every reader without a document uses.
    static const AiSettings& defaults();
    // Whether a key is no usable key: empty once trimmed, or holding "YOUR_" or "PLACEHOLDER" in any case.
    static bool isPlaceholderKey(const QString& key);
};

// The members in their fixed order with the four key references; "updatedBy" only when set.
Json aiSettingsToJson(const AiSettings& settings);
// A stored settings document, strictly: a member of another type fails the whole read; a real where a
// whole number stands is cut to a whole number; "updatedAt" only when it holds a timestamp.
FailureOr<AiSettings> aiSettingsFromDocument(const DocumentMap& data);

} // namespace morvik
