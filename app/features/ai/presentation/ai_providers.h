#pragma once

#include "app/features/ai/domain/ai_settings.h"
#include "app/core/state/provider.h"
#include "app/features/ai/data/ai_prompt_repository.h"
#include "app/features/ai/data/ai_provider_registry.h"
#include "app/features/ai/data/ai_quota_service.h"
#include "app/features/ai/data/ai_secret_store.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"

#include <memory>
#include <vector>

namespace morvik {

// The services of the assistant over the document database; none while it is not open.
extern const Provider<std::shared_ptr<AiSettingsRepository>> aiSettingsRepositoryProvider;
extern const Provider<std::shared_ptr<AiUsageAnalyticsService>> aiUsageAnalyticsServiceProvider;
extern const Provider<std::shared_ptr<AiQuotaService>> aiQuotaServiceProvider;
extern const Provider<std::shared_ptr<AiPromptRepository>> aiPromptRepositoryProvider;

// The sealed provider keys, over the desk's sealer (none where it keeps no key).
extern const Provider<std::shared_ptr<AiSecretStore>> aiSecretStoreProvider;

// The settings of the school in effect ("global" without one), live.
extern const StreamProvider<AiSettings> aiSettingsStreamProvider;
// Which providers the school in effect keeps a key for, live; no key is opened for it.
extern const StreamProvider<AiKeyStates> aiKeyStatesProvider;
// The providers of this desk with the keys of the school in effect opened, built again when its kept
// keys change; every assistant request takes its providers from here.
extern const Provider<std::shared_ptr<AiProviderRegistry>> aiProviderRegistryProvider;
// The usage within the signed-in user's reach: the summary, read once per creation, and the newest events.
extern const FutureProvider<AiUsageSummary> aiUsageSummaryProvider;
extern const StreamProvider<std::vector<AiUsageEvent>> aiUsageEventsProvider;
// The prompt library of the school in effect, live.
extern const StreamProvider<std::vector<AiPromptRecord>> aiPromptsStreamProvider;

} // namespace morvik
