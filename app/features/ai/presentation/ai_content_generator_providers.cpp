/*
 * Assembles the content generator from the settings, prompt, usage, quota and provider registry
 * services, each watched so that a replaced one builds a new generator. The result is null while
 * one of those five is absent, so whoever watches it must test it first.
 */
#include "app/features/ai/presentation/ai_content_generator_providers.h"

#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/ai/data/ai_content_generator_service.h"
#include "app/features/ai/presentation/ai_providers.h"
#include "morvik/platform/clock.h"

namespace morvik {

const Provider<std::shared_ptr<AiContentGeneratorService>> aiContentGeneratorServiceProvider =
    Provider<std::shared_ptr<AiContentGeneratorService>>(
        [](Ref& ref) -> std::shared_ptr<AiContentGeneratorService> {
            AiContentGeneratorDependencies dependencies{.settings = ref.watch(aiSettingsRepositoryProvider),
                                                        .prompts = ref.watch(aiPromptRepositoryProvider),
                                                        .usage = ref.watch(aiUsageAnalyticsServiceProvider),
                                                        .quota = ref.watch(aiQuotaServiceProvider),
                                                        .registry = ref.watch(aiProviderRegistryProvider),
                                                        .clock = ref.watch(clockProvider)};
            // The clock is left out of this test because it has a fallback below. The checks come
            // before the move, which empties the dependencies.
            if (!dependencies.settings || !dependencies.prompts || !dependencies.usage || !dependencies.quota ||
                !dependencies.registry)
                return nullptr;
            if (!dependencies.clock) dependencies.clock = &Clock::system();
            // Watching the register access ties the generator to it as well, so a change there
            // builds a new one.
            return std::make_shared<AiContentGeneratorService>(std::move(dependencies), watchRegisterAccess(ref));
        },
        "aiContentGeneratorServiceProvider");

} // namespace morvik
