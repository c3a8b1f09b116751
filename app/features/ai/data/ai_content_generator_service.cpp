/*
 * Turns a request for a school text into one provider call and streams the reply to the listener.
 * A generation loads the school's settings, asks the quota for a place, picks the provider, builds
 * the two prompts and hands the call to the reply stream; when the reply is over, a callback gets
 * its tally and logs the usage event. The quota comes before the provider, so a refused request
 * neither calls one nor logs an event. The clock is a plain pointer that must be set and must
 * outlive the streams.
 */
#include "app/features/ai/data/ai_content_generator_service.h"

#include "app/core/session/user_role.h"
#include "app/features/ai/data/ai_prompt_repository.h"
#include "app/features/ai/data/ai_provider_registry.h"
#include "app/features/ai/data/ai_quota_service.h"
#include "app/features/ai/data/ai_reply_stream.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"
#include "morvik/platform/clock.h"

#include <QtCore/QRegularExpression>

namespace morvik {

namespace {

// What a generation records when the provider reports no prompt tokens.
constexpr qint64 aiGeneratorPromptTokenFallback = 80;

} // namespace

// Empty pieces at the ends count too: "a b" gives 2, but " a b " gives 4. It stands in for a
// completion token count when the provider reports none.
qint64 aiWhitespacePieceCount(const QString& text) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return text.split(whitespace).size();
}

AiContentGeneratorService::AiContentGeneratorService(AiContentGeneratorDependencies dependencies,
                                                     RegisterAccessSources access)
    : dependencies_(std::move(dependencies)), access_(std::move(access)) {}

QString AiContentGeneratorService::systemPromptFor(const QString& basePrompt, AiContentType type) {
    return basePrompt + QStringLiteral("\n\nYou are the Morvik School ERP Content Generator.\nContent type: ") +
           aiContentTypeLabel(type) + QStringLiteral("\nInstructions: ") + aiContentTypeInstruction(type) +
           QStringLiteral("\nOutput markdown only. Be practical for Indian K-12 schools.\n");
}

// Blank fields are left out, and the "Context:" heading goes with them when none remains. A class
// of "5" and a subject of " " give the single line "- class: 5"; trimming is only the test, so a
// kept value stays as typed.
QString AiContentGeneratorService::userTurnFor(AiContentType type, const QString& request,
                                               const AiContentContext& context) {
    QStringList lines;
    for (const auto& [key, value] : context)
        if (!value.trimmed().isEmpty()) lines << QStringLiteral("- ") + key + QStringLiteral(": ") + value;
    return QStringLiteral("Generate ") + aiContentTypeLabel(type) + QStringLiteral(" content.\n\nUser request:\n") +
           request + QStringLiteral("\n\n") +
           (lines.isEmpty() ? QString() : QStringLiteral("Context:\n") + lines.join(QLatin1Char('\n'))) +
           QStringLiteral("\n");
}

Subscription AiContentGeneratorService::generate(AiContentType type, const QString& request,
                                                 const AiContentContext& context, const AppUser& user,
                                                 AiTextStreamListener listener) const {
    const std::optional<QString> school = aiSettingsSchoolFor(access_.school());
    // The stream's work captures copies of the dependencies, the arguments and the school, not the
    // service itself, so it can outlive both the service and the caller's arguments. The school is
    // the one in effect when generate was called, even if it changes during the reply.
    return AiReplyStream::open(std::move(listener), [use = dependencies_, type, request, context, user,
                                                     school](AiReplyStream& stream) {
        const auto stored = use.settings->get(school);
        // Settings that cannot be read give way to the defaults, so the quota check and the choice
        // of provider still have values to work with.
        const AiSettings settings = stored ? stored.value() : AiSettings::defaults();
        const AiQuotaCheck quota = use.quota->reserve(QStringLiteral("ai_generator"), user, school, settings);
        if (!quota.allowed) {
            // A refusal reaches the listener as ordinary text, followed by the end of the stream,
            // not as a failure.
            stream.give(quota.message.value_or(QStringLiteral("AI quota exceeded")));
            stream.end();
            return;
        }
        AiLlmProvider& provider = use.registry->select(settings);
        const QString basePrompt = use.prompts->resolveSystemPrompt(userRoleString(user.role), school);
        AiCompletionRequest completion{.turns = {{QStringLiteral("user"), userTurnFor(type, request, context)}},
                                       .systemPrompt = systemPromptFor(basePrompt, type),
                                       .model = settings.model,
                                       .temperature = settings.temperature,
                                       .maxTokens = settings.maxTokens,
                                       .metadata = {{QStringLiteral("feature"), QStringLiteral("generator")},
                                                    {QStringLiteral("type"), aiContentTypeName(type)}}};
        // A reply counts as simulated when the provider is not configured or when the settings
        // name the mock one. A real provider id with an unconfigured provider is therefore
        // simulated as well, and is logged without an estimated cost.
        const bool simulated = !(provider.isConfigured() && settings.providerId != AiProviderId::mock);
        const QString providerName = aiProviderIdName(provider.id());
        stream.reply(
            AiReplyCall{use.registry, &provider, std::move(completion), settings.streaming,
                        QStringLiteral("Generation failed: ")},
            *use.clock,
            [use, type, settings, simulated, providerName, user,
             school](const AiReplyTally& reply) -> std::optional<Failure> {
                // Turning logging off skips only the usage event; the quota was already asked
                // above.
                if (!settings.loggingEnabled) return std::nullopt;
                // A count of zero is taken as not reported: the prompt then counts as 80 tokens
                // and the completion as the pieces of its text, so "Dear parents" gives 2. The
                // cost below is estimated from these same figures, which keeps event and cost in
                // step.
                const qint64 promptTokens = reply.promptTokens ? reply.promptTokens : aiGeneratorPromptTokenFallback;
                const qint64 completionTokens =
                    reply.completionTokens ? reply.completionTokens : aiWhitespacePieceCount(reply.text);
                // Success needs both tests: the failed flag must be clear and the text must not
                // open with the failure wording given to the call above. A failure that shows only
                // in the text is thus logged as one.
                use.usage->log(AiUsageEvent{
                    .providerId = providerName,
                    .model = settings.model,
                    .userId = user.uid,
                    .schoolId = school,
                    .latencyMs = reply.latencyMs,
                    .promptTokens = promptTokens,
                    .completionTokens = completionTokens,
                    .success = !reply.failed && !reply.text.startsWith(QStringLiteral("Generation failed")),
                    .feature = QStringLiteral("generator_") + aiContentTypeName(type),
                    .createdAt = use.clock->now(),
                    .estimatedCostUsd =
                        simulated ? UsdCost() : estimateAiCostUsd(promptTokens, completionTokens, providerName),
                    .simulated = simulated});
                return std::nullopt;
            });
    });
}

} // namespace morvik
