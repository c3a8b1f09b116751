/*
 * Wires the executive analytics together: a KPI source over the local reporting engine feeds one
 * service, and a provider per period loads a bundle from that service for the school in effect.
 * The KPI source answers with an empty object whenever a stack it needs is not up, so a load goes
 * on without local values.
 */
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
        // The stacks are looked up at each load, and only once the offline stack is up: the desktop is made
        // on first use, which no load should cause. Nothing is looked up once the container has gone.
        auto container = std::make_shared<ProviderContainer*>(&ref.container());
        // The returned function may outlive this provider, so both share a pointer cell that
        // disposal sets to null; a plain reference to the container would dangle.
        ref.onDispose([container] { *container = nullptr; });
        return [container](const QString& schoolId) -> Json {
            ProviderContainer* stacks = *container;
            if (!stacks) return Json::object();
            const std::shared_ptr<HybridOfflineBootstrap> offline = stacks->read(hybridOfflineBootstrapProvider);
            // This check must stay ahead of the read of applicationDesktopProvider, which would
            // otherwise create the desktop.
            if (!offline || !offline->isReady()) return Json::object();
            const std::shared_ptr<ApplicationDesktop> desktop = stacks->read(applicationDesktopProvider);
            if (!desktop || !desktop->bootstrap()) return Json::object();
            const ReportingBootstrap& reporting = desktop->bootstrap()->reporting(); // throws before it is set
            // A reporting stack that is set but not ready also gives the empty object, so
            // computeKpis() runs only on a ready one.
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
            // Watched rather than read, so a change of school makes this provider load again for
            // the same period.
            const std::optional<QString> schoolId = ref.watch(executiveSchoolIdProvider);
            // Without a school the service is still called, with an empty id; it decides what such
            // a bundle holds.
            return ref.watch(executiveAnalyticsServiceProvider)->load(period, schoolId.value_or(QString()));
        },
        "executiveAnalyticsProvider");

} // namespace morvik
