#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString aiSettings = QStringLiteral("ai_settings");
inline const QString aiUsageEvents = QStringLiteral("ai_usage_events");
inline const QString aiPrompts = QStringLiteral("ai_prompts");
inline const QString aiSecrets = QStringLiteral("ai_secrets");
inline const QString schoolGptConversations = QStringLiteral("school_gpt_conversations");
inline const QString aiConversations = QStringLiteral("ai_conversations");
inline const QString aiQuotaReservations = QStringLiteral("ai_quota_reservations");
} // namespace collections

// The AI settings (a school's document named by its id), the usage events, the prompt library, the
// Zerevo ZAZ conversations and the assistant chat's conversations (each their author's own), and the
// places the day's requests take in a school's quota.
CollectionSpecs aiCollections();

} // namespace morvik
