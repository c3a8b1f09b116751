/*
 * Holds the fixed table of key references and turns the state of a key field into an edit.
 */
#include "app/features/ai/domain/ai_key_edits.h"

namespace morvik {

const std::vector<AiKeyReference>& aiKeyReferences() {
    // Built once, on the first call, so the returned reference stays valid afterwards.
    static const std::vector<AiKeyReference> references{
        {AiProviderId::gemini, QStringLiteral("gemini_api_key")},
        {AiProviderId::openAi, QStringLiteral("openai_api_key")},
        {AiProviderId::anthropic, QStringLiteral("anthropic_api_key")},
        {AiProviderId::deepSeek, QStringLiteral("deepseek_api_key")},
    };
    return references;
}

AiKeyEdit AiKeyEdit::ofField(bool touched, const QString& text) {
    // Must come before the text test: an untouched blank field would otherwise remove the kept
    // key.
    if (!touched) return keep();
    if (AiSettings::isPlaceholderKey(text)) return remove();
    return replace(text.trimmed());
}

} // namespace morvik
