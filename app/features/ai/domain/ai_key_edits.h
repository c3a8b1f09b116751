#pragma once

#include "app/features/ai/domain/ai_settings.h"

#include <QtCore/QString>

#include <map>
#include <set>
#include <vector>

namespace morvik {

// A provider whose key a school keeps, and the key's reference: the member of the school's ai_secrets
// document, "secrets/<reference>" in its settings document.
struct AiKeyReference {
    AiProviderId provider;
    QString reference;
};
// gemini_api_key, openai_api_key, anthropic_api_key, deepseek_api_key.
const std::vector<AiKeyReference>& aiKeyReferences();

// What a save does with one provider's key.
struct AiKeyEdit {
    enum class Kind { keep, remove, replace };
    Kind kind = Kind::keep;
    QString key; // the new key of `replace`

    static AiKeyEdit keep() { return {}; }
    static AiKeyEdit remove() { return {Kind::remove, {}}; }
    static AiKeyEdit replace(QString key) { return {Kind::replace, std::move(key)}; }
    // A key field's edit: an untouched field keeps the key, a blank or placeholder text removes it, any
    // other text is the new key.
    static AiKeyEdit ofField(bool touched, const QString& text);
};
// Providers not named keep their key.
using AiKeyEdits = std::map<AiProviderId, AiKeyEdit>;

// Which providers have a key kept, learnt without opening any.
struct AiKeyStates {
    std::set<AiProviderId> kept;

    bool isKept(AiProviderId provider) const { return kept.count(provider) > 0; }
    bool operator==(const AiKeyStates&) const = default;
};

} // namespace morvik
