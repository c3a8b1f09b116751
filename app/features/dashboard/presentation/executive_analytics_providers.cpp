#include "app/features/dashboard/presentation/executive_analytics_providers.h"

#include "app/core/desktop/application_desktop.h"
#include "app/core/desktop/desktop_bootstrap.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/reporting/analytics_engine.h"
#include "app/core/reporting/reporting_bootstrap.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"

namespace morvik {

const Provider<ExecutiveKpiSnapshotSource> executiveKpiSnapshotSourceProvider(
    [](Ref& ref) -> ExecutiveKpiSnapshotSource {
        std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
        std::shared_ptr<ApplicationDesktop> desktop = ref.watch(applicationDesktopProvider);
        return [stack, desktop](const QString& schoolId) -> Json {
            if (!stack || !stack->isReady() || !desktop || !desktop->bootstrap()) return Json::object();
            const ReportingBootstrap& reporting = desktop->bootstrap()->reporting(); // throws before it is set
            if (!reporting.ready()) return Json::object();
            return reporting.analytics().computeKpis(schoolId).toMap();
        };
    },
    "executiveKpiSnapshotSourceProvider");

const Provider<std::shared_ptr<ExecutiveAnalyticsService>> executiveAnalyticsServiceProvider(
    [](Ref& ref) {
        return std::make_shared<ExecutiveAnalyticsService>(ref.watch(documentDatabaseProvider),
                                                           *ref.watch(clockProvider),
                                                           ref.watch(executiveKpiSnapshotSourceProvider));
    },
    "executiveAnalyticsServiceProvider");

const Provider<std::optional<QString>> executiveSchoolIdProvider = Provider<std::optional<QString>>::autoDispose(
    [](Ref& ref) { return ref.watch(effectiveSchoolIdProvider); }, "executiveSchoolIdProvider");

const FutureProviderFamily<ExecutiveAnalyticsBundle, QString> executiveAnalyticsProvider =
    FutureProvider<ExecutiveAnalyticsBundle>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& period) -> QFuture<FailureOr<ExecutiveAnalyticsBundle>> {
            const std::optional<QString> schoolId = ref.watch(executiveSchoolIdProvider);
            return ref.watch(executiveAnalyticsServiceProvider)->load(period, schoolId.value_or(QString()));
        },
        "executiveAnalyticsProvider");

} // namespace morvik
