/*
 * Builds the AI reports service from the assistant's settings, prompts, usage and provider
 * registry, together with the school's executive figures. The figures are passed as a function
 * that loads the monthly bundle for a given school id, so they are fetched when a report asks and
 * not on creation. The provider gives null while a required service is missing.
 */
#include "app/features/ai/presentation/ai_reports_providers.h"

#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/ai/data/ai_reports_service.h"
#include "app/features/ai/presentation/ai_providers.h"
#include "app/features/dashboard/presentation/executive_analytics_providers.h"
#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// The executive figures the decision support reads too: the month's bundle.
const QString aiReportsBundlePeriod = QStringLiteral("monthly");

} // namespace

const Provider<std::shared_ptr<AiReportsService>> aiReportsServiceProvider =
    Provider<std::shared_ptr<AiReportsService>>(
        [](Ref& ref) -> std::shared_ptr<AiReportsService> {
            const std::shared_ptr<ExecutiveAnalyticsService> analytics = ref.watch(executiveAnalyticsServiceProvider);
            AiReportsDependencies dependencies{
                .settings = ref.watch(aiSettingsRepositoryProvider),
                .prompts = ref.watch(aiPromptRepositoryProvider),
                .usage = ref.watch(aiUsageAnalyticsServiceProvider),
                .registry = ref.watch(aiProviderRegistryProvider),
                .bundles =
                    [analytics](const QString& schoolId) { return analytics->load(aiReportsBundlePeriod, schoolId); },
                .clock = ref.watch(clockProvider)};
            // The bundle function above has already captured the analytics pointer, but it is not
            // called before this test, so a null pointer is never followed.
            if (!analytics || !dependencies.settings || !dependencies.prompts || !dependencies.usage ||
                !dependencies.registry)
                return nullptr;
            // A missing clock does not prevent the service, as the system clock takes its place.
            if (!dependencies.clock) dependencies.clock = &Clock::system();
            return std::make_shared<AiReportsService>(std::move(dependencies), watchRegisterAccess(ref));
        },
        "aiReportsServiceProvider");

} // namespace morvik
