#include "app/features/reports/presentation/report_providers.h"

#include "app/core/desktop/folder_lookup.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/reports/data/report_repository_impl.h"
#include "app/core/async/step_per_turn.h"

namespace morvik {

const Provider<QString> reportsSchoolProvider = Provider<QString>::autoDispose(
    [](Ref& ref) -> QString {
        if (const std::optional<QString> inEffect = ref.watch(effectiveSchoolIdProvider)) return *inEffect;
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        return user ? user->schoolId.value_or(QString()) : QString();
    },
    "reportsSchoolProvider");

const Provider<std::shared_ptr<ReportRepository>> reportRepositoryProvider =
    Provider<std::shared_ptr<ReportRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<ReportRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<ReportRepositoryImpl>(*documents, ref.watch(reportsSchoolProvider));
        },
        "reportRepositoryProvider");

const NotifierProvider<ReportQueryParamsNotifier> reportQueryParamsProvider =
    NotifierProvider<ReportQueryParamsNotifier>::autoDispose("reportQueryParamsProvider");

const FutureProvider<std::vector<ReportSummary>> reportListProvider =
    FutureProvider<std::vector<ReportSummary>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<ReportSummary>> {
            const ReportQueryParams params = ref.watch(reportQueryParamsProvider);
            const std::shared_ptr<ReportRepository> repository = ref.watch(reportRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getReports(params);
        },
        "reportListProvider");

const FutureProvider<ReportsAnalytics> analyticsProvider(
    [](Ref& ref) -> QFuture<FailureOr<ReportsAnalytics>> {
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        const QString school = ref.watch(reportsSchoolProvider);
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!user || school.isEmpty())
            return QtFuture::makeReadyFuture(FailureOr<ReportsAnalytics>(ReportsAnalytics{}));
        if (!documents) return QtFuture::makeReadyFuture(FailureOr<ReportsAnalytics>(documentDatabaseUnavailable()));
        auto read = std::make_shared<ReportsAnalyticsRead>(*documents, school);
        return stepPerTurnFuture<ReportsAnalytics>([read] { return read->step(); },
                                                   [read] { return FailureOr<ReportsAnalytics>(read->figures()); });
    },
    "analyticsProvider");

const Provider<std::shared_ptr<const FolderLookup>> reportsFolderLookupProvider(
    [](Ref&) -> std::shared_ptr<const FolderLookup> { return std::make_shared<QtFolderLookup>(); },
    "reportsFolderLookupProvider");

} // namespace morvik
