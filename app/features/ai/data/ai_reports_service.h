#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/core/session/register_access.h"
#include "app/features/ai/domain/ai_report_type.h"
#include "app/features/dashboard/domain/executive_analytics_bundle.h"

#include "morvik/platform/subscription.h"

#include <QtCore/QFuture>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace morvik {

class AiPromptRepository;
class AiProviderRegistry;
class AiSettingsRepository;
class AiUsageAnalyticsService;
class Clock;

// The figures a report is written from, one line each in their order.
using AiReportMetrics = std::vector<std::pair<QString, QString>>;
// The executive figures of a school, loaded afresh.
using AiReportBundleSource = std::function<QFuture<FailureOr<ExecutiveAnalyticsBundle>>(const QString& schoolId)>;
// Told once, on a later turn of the event loop: the report's text, or why there is none.
using AiReportListener = std::function<void(const FailureOr<QString>& report)>;

// What the reports work with: the assistant's services, the providers, the school's figures and "now".
struct AiReportsDependencies {
    std::shared_ptr<const AiSettingsRepository> settings;
    std::shared_ptr<const AiPromptRepository> prompts;
    std::shared_ptr<const AiUsageAnalyticsService> usage;
    std::shared_ptr<const AiProviderRegistry> registry;
    AiReportBundleSource bundles;
    const Clock* clock = nullptr;
};

// Writes a short management report in markdown with the school's provider, from the executive figures of
// the school in effect; one usage event per report when logging is on. The daily quota is not consulted.
class AiReportsService {
public:
    static const QString failurePrefix; // "AI report failed: "
    static const QString noMetricsText; // "No school metrics available."

    // `access` names the school in effect, whose settings, prompts and figures a report uses.
    AiReportsService(AiReportsDependencies dependencies, RegisterAccessSources access);

    // A report from `metrics`. A provider that fails or answers only white space gives the failure
    // "AI report failed: " and its error (or "empty reply"); nothing stands in for the report.
    Subscription generateReport(const AiReportMetrics& metrics, const QString& period, AiReportType type,
                                const AppUser& user, AiReportListener listener) const;
    // A report from the school in effect's executive figures for the type, with "source" and "generatedAt";
    // without a school in effect, from no figures at all.
    Subscription generateSchoolReport(const QString& period, AiReportType type, const AppUser& user,
                                      AiReportListener listener) const;

    // The one user turn of a report.
    static QString promptFor(AiReportType type, const QString& period, const AiReportMetrics& metrics);
    // One "key: value" line per figure, or the text saying there are none.
    static QString metricsText(const AiReportMetrics& metrics);

private:
    AiReportsDependencies dependencies_;
    RegisterAccessSources access_;
};

// The executive KPIs of the bundle's map for the report type (performance: academic; fees: financial;
// attendance and admissions: overview; hr and payroll: hr; transport; inventory), in the map's order.
AiReportMetrics aiReportSchoolMetrics(const ExecutiveAnalyticsBundle& bundle, AiReportType type);

} // namespace morvik
