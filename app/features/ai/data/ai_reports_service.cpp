/*
 * Has an AI provider write a management report and hands the listener either the full text or a
 * failure. A school report first waits for the school's figures, turns the section that fits the
 * report type into key and value pairs, and then goes on as an ordinary report. The ordinary
 * report reads the settings, selects the provider, builds the prompt and runs a reply stream whose
 * pieces are collected into one text. Both return a subscription that stops the work at whichever
 * stage it has reached.
 */
#include "app/features/ai/data/ai_reports_service.h"

#include "app/core/async/future_outcome.h"
#include "app/core/session/user_role.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/number_text.h"
#include "app/features/ai/data/ai_prompt_repository.h"
#include "app/features/ai/data/ai_provider_registry.h"
#include "app/features/ai/data/ai_reply_stream.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"
#include "morvik/platform/clock.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <exception>

namespace morvik {

namespace {

constexpr double aiReportTemperature = 0.4;

QString aiReportValueText(const Json& value) {
    // Tested before the general number case, which is true for integers as well: 12 is written
    // from the integer and does not pass through a double.
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    if (value.is_number()) return numberText(value.get<double>());
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean()) return boolText(value.get<bool>());
    // What is left, such as null, a list or an object, is written as its JSON text, so null
    // becomes "null".
    return QString::fromStdString(value.dump());
}

// The reference points into the bundle and is good only as long as the bundle lives.
const Json& aiReportKpis(const ExecutiveAnalyticsBundle& bundle, AiReportType type) {
    switch (type) {
    case AiReportType::performance:
        return bundle.academic;
    case AiReportType::fees:
        return bundle.financial;
    case AiReportType::hr:
    case AiReportType::payroll:
        return bundle.hr;
    case AiReportType::transport:
        return bundle.transport;
    case AiReportType::inventory:
        return bundle.inventory;
    // These two types have no section chosen for them and use the overview. They are listed
    // instead of covered by a default, so that a compiler can warn when a new type is not handled.
    case AiReportType::attendance:
    case AiReportType::admissions:
        break;
    }
    return bundle.overview;
}

// A school report on its way: the wait for the school's figures, then the provider's reply.
struct AiSchoolReportRun {
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    // Empty during the wait for the figures and set once the report is started, so that `stop`
    // reaches both stages.
    Subscription reply;
    bool active = true;

    void stop() {
        // Cleared first, so that a wait which still reports finds the run stopped and starts no
        // report.
        active = false;
        reply.cancel();
        // The wait may be the one reporting now: let go of it later.
        if (context) context.release()->deleteLater();
    }
};

} // namespace

// Put before a provider's error by the reply stream and before the message for an empty reply, so
// both failures open alike.
const QString AiReportsService::failurePrefix = QStringLiteral("AI report failed: ");
// Takes the place of the metric lines, so that the prompt does not show an empty list.
const QString AiReportsService::noMetricsText = QStringLiteral("No school metrics available.");

AiReportMetrics aiReportSchoolMetrics(const ExecutiveAnalyticsBundle& bundle, AiReportType type) {
    AiReportMetrics metrics;
    const Json& kpis = aiReportKpis(bundle, type);
    // A section that is not an object, null for one, gives no metrics and is not an error. An
    // object {"dues": 12} gives the one pair "dues" and "12".
    if (!kpis.is_object()) return metrics;
    for (const auto& [key, value] : kpis.items())
        metrics.emplace_back(QString::fromStdString(key), aiReportValueText(value));
    return metrics;
}

AiReportsService::AiReportsService(AiReportsDependencies dependencies, RegisterAccessSources access)
    : dependencies_(std::move(dependencies)), access_(std::move(access)) {}

// The pairs keep their given order, one to a line as "dues: 12", with no line break after the
// last.
QString AiReportsService::metricsText(const AiReportMetrics& metrics) {
    if (metrics.empty()) return noMetricsText;
    QStringList lines;
    for (const auto& [key, value] : metrics)
        lines << key + QStringLiteral(": ") + value;
    return lines.join(QLatin1Char('\n'));
}

// This is the user's turn of the request only; the persona's prompt and the markdown instruction
// go into the system prompt in `generateReport`.
QString AiReportsService::promptFor(AiReportType type, const QString& period, const AiReportMetrics& metrics) {
    return QStringLiteral("Generate an executive ") + aiReportTypeTitle(type) + QStringLiteral(" for period: ") +
           period + QStringLiteral(".\nFocus: ") + aiReportTypeFocus(type) + QStringLiteral("\nMetrics:\n") +
           metricsText(metrics) +
           QStringLiteral("\n\nStructure:\n1. Executive summary\n2. Key KPIs\n3. Risks / exceptions\n4. Recommended "
                          "actions\n");
}

Subscription AiReportsService::generateReport(const AiReportMetrics& metrics, const QString& period, AiReportType type,
                                              const AppUser& user, AiReportListener listener) const {
    // Settled when the report is asked for and not on the later turn, so a change of school in
    // between does not mix settings, prompts and usage records of two schools.
    const std::optional<QString> school = aiSettingsSchoolFor(access_.school());
    // Shared by the two callbacks: one adds each piece, the other hands over the whole at the end.
    auto text = std::make_shared<QString>();
    AiTextStreamListener output{[text](const QString& piece) { *text += piece; },
                                [text, listener = std::move(listener)](const std::optional<Failure>& failure) {
                                    // Without a listener the report is still generated and its
                                    // usage recorded; only the outcome goes untold.
                                    if (!listener) return;
                                    // On failure the collected text is dropped and the listener
                                    // gets the failure alone.
                                    if (failure)
                                        listener(*failure);
                                    else
                                        listener(*text);
                                }};
    // The closure takes copies and not the service itself, so the report can outlive the service
    // it was asked from.
    return AiReplyStream::open(std::move(output), [use = dependencies_, metrics, period, type, user,
                                                   school](AiReplyStream& stream) {
        // Setting up may throw, for instance when `select` finds neither the chosen provider nor
        // the mock. Caught here, the exception becomes the report's end; otherwise the listener
        // would hear nothing.
        try {
            const auto stored = use.settings->get(school);
            // Settings that cannot be read do not stop the report: it goes on with the defaults.
            const AiSettings settings = stored ? stored.value() : AiSettings::defaults();
            AiLlmProvider& provider = use.registry->select(settings);
            const QString basePrompt = use.prompts->resolveSystemPrompt(userRoleString(user.role), school);
            AiCompletionRequest request{
                .turns = {{QStringLiteral("user"), promptFor(type, period, metrics)}},
                .systemPrompt = basePrompt + QStringLiteral("\nYou write concise ERP management reports in markdown."),
                .model = settings.model,
                .temperature = aiReportTemperature,
                .maxTokens = settings.maxTokens,
                .metadata = {{QStringLiteral("feature"), QStringLiteral("ai_reports")},
                             {QStringLiteral("type"), aiReportTypeName(type)}}};
            // True when the provider is not configured or the settings name the mock. The usage
            // event then carries an empty cost instead of an estimate from the token counts.
            const bool simulated = !(provider.isConfigured() && settings.providerId != AiProviderId::mock);
            // Taken from the provider selected and not from the settings, so that a fallback to
            // the mock is recorded under the mock's name.
            const QString providerName = aiProviderIdName(provider.id());
            // Asked for whole (the false), since the listener gets the text only at the end. The
            // call shares the registry, which keeps the provider alive while the reply runs.
            stream.reply(
                AiReplyCall{use.registry, &provider, std::move(request), false, failurePrefix}, *use.clock,
                [use, type, settings, simulated, providerName, user,
                 school](const AiReplyTally& reply) -> std::optional<Failure> {
                    // A reply of nothing but white space counts as no answer, even when the
                    // provider reports no failure.
                    const bool answered = !reply.failed && !reply.text.trimmed().isEmpty();
                    // Recorded before the outcome is decided, so failed and empty replies are
                    // logged too, with success false. A report stopped early is not logged, as
                    // this callback then does not run.
                    if (settings.loggingEnabled)
                        use.usage->log(AiUsageEvent{
                            .providerId = providerName,
                            .model = settings.model,
                            .userId = user.uid,
                            .schoolId = school,
                            .latencyMs = reply.latencyMs,
                            .promptTokens = reply.promptTokens,
                            .completionTokens = reply.completionTokens,
                            .success = answered,
                            .feature = QStringLiteral("report_") + aiReportTypeName(type),
                            .createdAt = use.clock->now(),
                            .estimatedCostUsd =
                                simulated ? UsdCost()
                                          : estimateAiCostUsd(reply.promptTokens, reply.completionTokens, providerName),
                            .simulated = simulated});
                    // The text already starts with the failure prefix, which the stream put before
                    // the error, so it is not added again here.
                    if (reply.failed) return GenericFailure(reply.text);
                    if (!answered) return GenericFailure(failurePrefix + QStringLiteral("empty reply"));
                    return std::nullopt;
                });
        } catch (const std::exception& error) {
            stream.end(GenericFailure(QString::fromUtf8(error.what())));
        }
    });
}

Subscription AiReportsService::generateSchoolReport(const QString& period, AiReportType type, const AppUser& user,
                                                    AiReportListener listener) const {
    const std::optional<QString> school = access_.school();
    // With no school there are no figures to wait for; the prompt then carries the text for
    // missing metrics.
    if (!school || school->isEmpty()) return generateReport({}, period, type, user, std::move(listener));
    auto run = std::make_shared<AiSchoolReportRun>();
    // The callback holds a copy of the service, so the wait may outlast the object it was started
    // on.
    whenFinished<FailureOr<ExecutiveAnalyticsBundle>>(
        dependencies_.bundles(*school), run->context.get(),
        [service = *this, run, period, type, user,
         listener = std::move(listener)](const QFuture<FailureOr<ExecutiveAnalyticsBundle>>& loaded) {
            if (!run->active) return;
            // Failure comes in two layers: the outer one is of the future itself, the inner one of
            // the loading. The listener gets whichever occurred, and no provider is asked.
            const FailureOr<FailureOr<ExecutiveAnalyticsBundle>> outcome = futureOutcome(loaded);
            if (!outcome || !outcome.value()) {
                run->active = false;
                listener(outcome ? outcome.value().failure() : outcome.failure());
                return;
            }
            AiReportMetrics metrics = aiReportSchoolMetrics(outcome.value().value(), type);
            // With this pair and the next the list is not empty, so a school whose section gave no
            // figures does not get the text for missing metrics.
            metrics.emplace_back(QStringLiteral("source"), QStringLiteral("erp_summary"));
            metrics.emplace_back(QStringLiteral("generatedAt"), isoDateTimeText(service.dependencies_.clock->now()));
            run->reply = service.generateReport(metrics, period, type, user, listener);
        });
    // The closure shares the run with the wait, so stopping works before the figures arrive and
    // after.
    return Subscription([run] { run->stop(); });
}

} // namespace morvik
