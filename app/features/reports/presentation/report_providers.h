#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/reports/data/reports_analytics.h"
#include "app/features/reports/domain/report_repository.h"

#include <functional>
#include <memory>
#include <vector>

namespace morvik {

class FolderLookup;
class ReportingBootstrap;

// The desktop's reporting stack, looked up at each call: null until it is ready (and once the container
// has gone).
using ReportingStackSource = std::function<ReportingBootstrap*()>;
extern const Provider<ReportingStackSource> reportingStackProvider;

// The school the report screens read: the school in effect, else the signed-in user's own, else the
// empty text (also when nobody is signed in).
extern const Provider<QString> reportsSchoolProvider;

// The stored report summaries of that school with the school's runs of the desk's report history; null
// without a document database.
extern const Provider<std::shared_ptr<ReportRepository>> reportRepositoryProvider;

// The listing's query: the defaults, which nothing changes.
class ReportQueryParamsNotifier final : public Notifier<ReportQueryParams> {
protected:
    ReportQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<ReportQueryParamsNotifier> reportQueryParamsProvider;

// The listing, newest first.
extern const FutureProvider<std::vector<ReportSummary>> reportListProvider;

// The reports dashboard's figures, read a page per turn of the event loop; kept while the program runs
// and read again when the sign-in or the school in effect changes. Without a user or a school no figure
// is read.
extern const FutureProvider<ReportsAnalytics> analyticsProvider;

// Where the exports find the user's documents folder.
extern const Provider<std::shared_ptr<const FolderLookup>> reportsFolderLookupProvider;

} // namespace morvik
