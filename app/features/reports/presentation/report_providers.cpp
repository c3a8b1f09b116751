/*
 * Wires the report screens to their data through providers that are computed again when what they
 * watch changes. The school feeds both the repository and the dashboard's figures; the repository
 * joins the stored summaries with the run history and in turn feeds the listing. Missing pieces
 * travel as values: without a database the repository is null, which the listing turns into a
 * failure.
 */
#include "app/features/reports/presentation/report_providers.h"

#include "app/core/desktop/application_desktop.h"
#include "app/core/desktop/desktop_bootstrap.h"
#include "app/core/desktop/folder_lookup.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/reporting/reporting_bootstrap.h"
#include "app/features/reports/data/report_repository_impl.h"
#include "app/features/reports/data/report_runs_repository.h"
#include "app/core/async/step_per_turn.h"

namespace morvik {

const Provider<QString> reportsSchoolProvider = Provider<QString>::autoDispose(
    [](Ref& ref) -> QString {
        // Only the presence of an id is tested, not its text, so an id in effect wins even when it
        // is empty. With "s2" in effect and "s1" on the account the result is "s2".
        if (const std::optional<QString> inEffect = ref.watch(effectiveSchoolIdProvider)) return *inEffect;
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        return user ? user->schoolId.value_or(QString()) : QString();
    },
    "reportsSchoolProvider");

const Provider<ReportingStackSource> reportingStackProvider(
    [](Ref& ref) -> ReportingStackSource {
        // The source handed out can outlive the container, so it holds a shared cell with the
        // container's address instead of the address itself. Disposal nulls the cell, and every
        // copy of the source then answers null.
        auto container = std::make_shared<ProviderContainer*>(&ref.container());
        ref.onDispose([container] { *container = nullptr; });
        return [container]() -> ReportingBootstrap* {
            // Read at each call and not watched, so a stack that becomes ready later is found
            // without this provider being rebuilt.
            DesktopBootstrap* desktop = *container ? (*container)->read(readyDesktopProvider) : nullptr;
            return desktop ? desktop->readyReporting() : nullptr;
        };
    },
    "reportingStackProvider");

const Provider<std::shared_ptr<ReportRepository>> reportRepositoryProvider =
    Provider<std::shared_ptr<ReportRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<ReportRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            const QString school = ref.watch(reportsSchoolProvider);
            const ReportingStackSource reporting = ref.watch(reportingStackProvider);
            return std::make_shared<ReportRunsRepository>(
                std::make_shared<ReportRepositoryImpl>(*documents, school),
                [reporting]() -> const ReportHistory* {
                    // The history is looked up when the repository asks for it, so a repository
                    // made before the stack was ready can still pick it up later.
                    const ReportingBootstrap* stack = reporting ? reporting() : nullptr;
                    return stack ? &stack->history() : nullptr;
                },
                school);
        },
        "reportRepositoryProvider");

const NotifierProvider<ReportQueryParamsNotifier> reportQueryParamsProvider =
    NotifierProvider<ReportQueryParamsNotifier>::autoDispose("reportQueryParamsProvider");

const FutureProvider<std::vector<ReportSummary>> reportListProvider =
    FutureProvider<std::vector<ReportSummary>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<ReportSummary>> {
            // Both are watched, so a new query, school or database reads the list again.
            const ReportQueryParams params = ref.watch(reportQueryParamsProvider);
            const std::shared_ptr<ReportRepository> repository = ref.watch(reportRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getReports(params);
        },
        "reportListProvider");

const FutureProvider<ReportsAnalytics> analyticsProvider(
    [](Ref& ref) -> QFuture<FailureOr<ReportsAnalytics>> {
        // All three are watched before the first return. A pass that ends early is therefore still
        // run again when a user, a school or the database arrives.
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        const QString school = ref.watch(reportsSchoolProvider);
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        // This check comes before the one for the database: a signed-out dashboard gets empty
        // figures, not an error.
        if (!user || school.isEmpty())
            return QtFuture::makeReadyFuture(FailureOr<ReportsAnalytics>(ReportsAnalytics{}));
        if (!documents) return QtFuture::makeReadyFuture(FailureOr<ReportsAnalytics>(documentDatabaseUnavailable()));
        // The two lambdas share ownership of the read, which keeps it alive between turns and up
        // to the final figures() call.
        auto read = std::make_shared<ReportsAnalyticsRead>(*documents, school);
        return stepPerTurnFuture<ReportsAnalytics>([read] { return read->step(); },
                                                   [read] { return FailureOr<ReportsAnalytics>(read->figures()); });
    },
    "analyticsProvider");

const Provider<std::shared_ptr<const FolderLookup>> reportsFolderLookupProvider(
    [](Ref&) -> std::shared_ptr<const FolderLookup> { return std::make_shared<QtFolderLookup>(); },
    "reportsFolderLookupProvider");

} // namespace morvik
