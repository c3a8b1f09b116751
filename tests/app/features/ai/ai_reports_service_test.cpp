#include "app/features/ai/data/ai_reports_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/json.h"
#include "app/features/ai/data/ai_prompt_repository.h"
#include "app/features/ai/data/ai_provider_registry.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"
#include "app/features/ai/presentation/ai_providers.h"
#include "app/features/ai/presentation/screens/ai_reports_screen.h"
#include "app/features/dashboard/presentation/executive_analytics_providers.h"
#include "morvik/platform/clock.h"
#include "app/features/ai/data/ai_collections.h"
#include "app/features/students/data/student_collections.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_primary_button.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/executive_bundle_fixture.h"
#include "support/fake_http_server.h"
#include "support/ruled_signed_in_container.h"
#include "support/scripted_ai_provider.h"

#include <QtCore/QPromise>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace morvik {
namespace {

QDateTime reportsNow() {
    return QDateTime(QDate(2026, 6, 1), QTime(11, 0));
}

QFuture<FailureOr<ExecutiveAnalyticsBundle>> reportsReady(FailureOr<ExecutiveAnalyticsBundle> bundle) {
    QPromise<FailureOr<ExecutiveAnalyticsBundle>> promise;
    promise.start();
    promise.addResult(std::move(bundle));
    promise.finish();
    return promise.future();
}

struct ReportMetricsCase {
    AiReportType type;
    const char* firstLine; // the first KPI of the map the type reads
};

class AiReportSchoolMetrics : public ::testing::TestWithParam<ReportMetricsCase> {};

TEST_P(AiReportSchoolMetrics, ReadsTheBundlesMapForTheReportType) {
    const AiReportMetrics metrics = aiReportSchoolMetrics(testing::schoolWithFiguresBundle(), GetParam().type);
    ASSERT_FALSE(metrics.empty());
    EXPECT_EQ(metrics.front().first + ": " + metrics.front().second, QString::fromUtf8(GetParam().firstLine));
}

INSTANTIATE_TEST_SUITE_P(Types, AiReportSchoolMetrics,
                         ::testing::Values(ReportMetricsCase{AiReportType::attendance, "students: 412"},
                                           ReportMetricsCase{AiReportType::admissions, "students: 412"},
                                           ReportMetricsCase{AiReportType::performance, "attendance_trend_pct: 82.4"},
                                           ReportMetricsCase{AiReportType::fees, "fee_collection: 1845000.0"},
                                           ReportMetricsCase{AiReportType::hr, "employees: 41"},
                                           ReportMetricsCase{AiReportType::payroll, "employees: 41"},
                                           ReportMetricsCase{AiReportType::transport, "vehicles: 6"},
                                           ReportMetricsCase{AiReportType::inventory, "assets: 318"}));

// The reports of a principal of school A under the application's rules, from the fixture bundle.
class AiReportsServiceTest : public ::testing::Test {
protected:
    AiReportsService service(std::optional<QString> school = QStringLiteral("school-a")) {
        const DocumentDatabase& documents = *documents_.asSignedInUser();
        return AiReportsService(
            AiReportsDependencies{.settings = std::make_shared<AiSettingsRepository>(documents),
                                  .prompts = std::make_shared<AiPromptRepository>(documents),
                                  .usage = std::make_shared<AiUsageAnalyticsService>(documents, clock_),
                                  .registry = registry_,
                                  .bundles =
                                      [this](const QString& schoolId) {
                                          bundleSchools_ << schoolId;
                                          return reportsReady(bundle_);
                                      },
                                  .clock = &clock_},
            RegisterAccessSources{[this] { return std::optional(principal_); }, [school] { return school; }});
    }
    FailureOr<QString> report(AiReportType type, const QString& period = "This month",
                              std::optional<QString> school = QStringLiteral("school-a")) {
        std::optional<FailureOr<QString>> outcome;
        const Subscription run = service(std::move(school))
                                     .generateSchoolReport(period, type, principal_,
                                                           [&](const FailureOr<QString>& text) { outcome = text; });
        EXPECT_TRUE(testing::processEventsUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(FailureOr<QString>(GenericFailure("no answer")));
    }
    QString askedPrompt() const {
        return script_->requests.empty() ? QString() : script_->requests.back().turns.back().content;
    }
    bool setSettings(const DocumentMap& fields) {
        DocumentMap stored = fields;
        stored.set("schoolId", "school-a");
        return bool(documents_.service().collection(collections::aiSettings).doc("school-a").set(stored));
    }
    std::vector<DocumentMap> events() const {
        std::vector<DocumentMap> found;
        const auto read = documents_.service().collection(collections::aiUsageEvents).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& event : read.value())
                found.push_back(event.data());
        return found;
    }

    const AppUser principal_{.uid = "principal-1", .role = UserRole::principal, .schoolId = QStringLiteral("school-a")};
    testing::RuledDocuments documents_{principal_};
    ManualClock clock_{reportsNow()};
    ManualDelayScheduler scheduler_;
    std::shared_ptr<testing::AiScript> script_ = std::make_shared<testing::AiScript>(testing::AiScript{
        .result = {.content = "\n# Fee Report\nCollected 1845000.0.", .promptTokens = 210, .completionTokens = 95}});
    std::shared_ptr<AiProviderRegistry> registry_ = testing::scriptedAiRegistry(script_, scheduler_);
    FailureOr<ExecutiveAnalyticsBundle> bundle_ = testing::schoolWithFiguresBundle();
    QStringList bundleSchools_;
};

TEST_F(AiReportsServiceTest, WritesFromTheSchoolsKpisAtTemperatureFourTenthsAndReturnsTheReplyAsItCame) {
    const FailureOr<QString> written = report(AiReportType::fees, "This term");
    ASSERT_TRUE(written) << written.failure().message.toStdString();
    EXPECT_EQ(written.value(), "\n# Fee Report\nCollected 1845000.0.") << "leading white space stays";
    EXPECT_EQ(bundleSchools_, QStringList({"school-a"}));
    ASSERT_EQ(script_->requests.size(), 1u);
    const AiCompletionRequest& asked = script_->requests[0];
    EXPECT_EQ(asked.turns.size(), 1u);
    EXPECT_EQ(asked.turns[0].role, "user");
    EXPECT_EQ(asked.turns[0].content, "Generate an executive Fee Report for period: This term.\n"
                                      "Focus: collection, pending, defaulters\n"
                                      "Metrics:\n"
                                      "fee_collection: 1845000.0\n"
                                      "outstanding: 615000.0\n"
                                      "income: 2100000.0\n"
                                      "expenses: 1720000.5\n"
                                      "cash_in: 1845000.0\n"
                                      "cash_out: 1720000.5\n"
                                      "cash_flow: 124999.5\n"
                                      "budget_utilized_pct: 0.0\n"
                                      "net_income: 379999.5\n"
                                      "source: erp_summary\n"
                                      "generatedAt: 2026-06-01T11:00:00.000\n"
                                      "\nStructure:\n1. Executive summary\n2. Key KPIs\n3. Risks / exceptions\n"
                                      "4. Recommended actions\n");
    EXPECT_DOUBLE_EQ(asked.temperature, 0.4);
    EXPECT_EQ(asked.maxTokens, AiSettings::defaults().maxTokens);
    EXPECT_EQ(asked.model, AiSettings::defaults().model);
    EXPECT_TRUE(asked.systemPrompt.endsWith("\nYou write concise ERP management reports in markdown."));
    EXPECT_EQ(asked.metadata.value("feature").toString(), "ai_reports");
    EXPECT_EQ(asked.metadata.value("type").toString(), "fees");
}

TEST_F(AiReportsServiceTest, WithoutASchoolInEffectAsksForNoFiguresAndInventsNone) {
    const FailureOr<QString> written = report(AiReportType::attendance, "Today", std::nullopt);
    ASSERT_TRUE(written);
    EXPECT_TRUE(bundleSchools_.isEmpty()) << "no school's figures are read";
    EXPECT_TRUE(askedPrompt().contains("\nMetrics:\nNo school metrics available.\n\nStructure:"))
        << askedPrompt().toStdString();
    EXPECT_FALSE(askedPrompt().contains("plausible", Qt::CaseInsensitive));
    EXPECT_EQ(AiReportsService::metricsText({}), "No school metrics available.");
}

TEST_F(AiReportsServiceTest, AFailedOrBlankReplyIsAFailureAndNeverTheBuiltInReportsClaims) {
    script_->result = AiCompletionResult{.error = QString("OpenAI HTTP 500: busy")};
    const FailureOr<QString> failed = report(AiReportType::fees);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().message, "AI report failed: OpenAI HTTP 500: busy");

    script_->result = AiCompletionResult{.content = " \n\t ", .promptTokens = 40, .completionTokens = 1};
    const FailureOr<QString> blank = report(AiReportType::transport);
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.failure().message, "AI report failed: empty reply");

    const auto logged = events();
    ASSERT_EQ(logged.size(), 2u);
    for (const DocumentMap& event : logged)
        EXPECT_EQ(event.value("success"), DocumentValue(false));
}

TEST_F(AiReportsServiceTest, RecordsTheMockReplyAsSimulatedAtNoCostWithoutAskingTheQuota) {
    // The day's limit is reached; reports do not draw on it.
    ASSERT_TRUE(setSettings({{"dailyRequestLimit", qint64(1)}}));
    ASSERT_TRUE(documents_.service()
                    .collection(collections::aiUsageEvents)
                    .add(aiUsageEventToDocument(AiUsageEvent{.userId = "teacher-1",
                                                             .schoolId = QStringLiteral("school-a"),
                                                             .createdAt = reportsNow().addSecs(-60)})));
    ASSERT_TRUE(report(AiReportType::payroll));
    const auto logged = events();
    ASSERT_EQ(logged.size(), 2u);
    const auto event = std::find_if(logged.begin(), logged.end(), [](const DocumentMap& each) {
        return each.value("feature") == DocumentValue("report_payroll");
    });
    ASSERT_NE(event, logged.end());
    EXPECT_EQ(event->value("providerId"), DocumentValue("mock"));
    EXPECT_EQ(event->value("model"), DocumentValue("mock-school-gpt"));
    EXPECT_EQ(event->value("userId"), DocumentValue("principal-1"));
    EXPECT_EQ(event->value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(event->value("promptTokens"), DocumentValue(210));
    EXPECT_EQ(event->value("completionTokens"), DocumentValue(95));
    EXPECT_EQ(event->value("success"), DocumentValue(true));
    EXPECT_EQ(event->value("simulated"), DocumentValue(true));
    EXPECT_EQ(event->value("estimatedCostUsd"), DocumentValue(0.0));
    EXPECT_FALSE(event->contains("error"));
}

TEST_F(AiReportsServiceTest, WritesNoUsageEventWithLoggingOff) {
    ASSERT_TRUE(setSettings({{"loggingEnabled", false}}));
    ASSERT_TRUE(report(AiReportType::hr));
    EXPECT_TRUE(events().empty());
}

TEST_F(AiReportsServiceTest, AFailedLoadOfTheSchoolsFiguresIsTheFailureAndAsksNoProvider) {
    bundle_ = GenericFailure("permission-denied: students");
    const FailureOr<QString> written = report(AiReportType::attendance);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().message, "permission-denied: students");
    EXPECT_TRUE(script_->requests.empty());
    EXPECT_TRUE(events().empty());
}

// A principal's fee report on every backend under the application's access rules: the school's settings and
// prompts are read and its usage event is written as the principal.
class AiReportsCloudTest : public ::testing::TestWithParam<testing::BackendKind> {};

TEST_P(AiReportsCloudTest, APrincipalWritesTheReportAndItsUsageEventOfTheSchool) {
    testing::skipWhereBackendCannotStart(GetParam());
    if (IsSkipped()) return;
    const AppUser principal{.uid = "principal-1", .role = UserRole::principal, .schoolId = QStringLiteral("school-a")};
    testing::RuledDocuments documents(principal, GetParam());
    ASSERT_TRUE(documents.service()
                    .collection(collections::aiSettings)
                    .doc("school-a")
                    .set({{"schoolId", "school-a"}, {"maxTokens", qint64(700)}}));
    ManualClock clock{reportsNow()};
    ManualDelayScheduler scheduler;
    auto script = std::make_shared<testing::AiScript>(testing::AiScript{.result = {.content = "# Fee Report"}});
    const DocumentDatabase& desk = *documents.asSignedInUser();
    const AiReportsService reports(
        AiReportsDependencies{
            .settings = std::make_shared<AiSettingsRepository>(desk),
            .prompts = std::make_shared<AiPromptRepository>(desk),
            .usage = std::make_shared<AiUsageAnalyticsService>(desk, clock),
            .registry = testing::scriptedAiRegistry(script, scheduler),
            .bundles = [](const QString&) { return reportsReady(testing::schoolWithFiguresBundle()); },
            .clock = &clock},
        RegisterAccessSources{[principal] { return std::optional(principal); },
                              [] { return std::optional<QString>("school-a"); }});
    std::optional<FailureOr<QString>> outcome;
    const Subscription run = reports.generateSchoolReport("This month", AiReportType::fees, principal,
                                                          [&](const FailureOr<QString>& text) { outcome = text; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(*outcome) << outcome->failure().message.toStdString();
    EXPECT_EQ(outcome->value(), "# Fee Report");
    ASSERT_EQ(script->requests.size(), 1u);
    EXPECT_EQ(script->requests[0].maxTokens, 700) << "the school's own settings";
    const auto stored = documents.service().collection(collections::aiUsageEvents).get();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->begin()->data().value("feature"), DocumentValue("report_fees"));
    EXPECT_EQ(stored->begin()->data().value("schoolId"), DocumentValue("school-a"));
}

INSTANTIATE_TEST_SUITE_P(Backends, AiReportsCloudTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const ::testing::TestParamInfo<testing::BackendKind>& info) { return info.param.name; });

// A report through the OpenAI provider on the local fake server, with the school's key.
class AiReportsLiveTest : public AiReportsServiceTest {
protected:
    void SetUp() override {
        AiLiveEndpoints endpoints;
        endpoints.openAi = AiLiveEndpoint{server_.baseUrl(), std::chrono::seconds(90)};
        registry_ = std::make_shared<AiProviderRegistry>(buildDefaultAiRegistry(
            AiProviderKeys{.openAi = "sk-report-test"}, AiStreamPacing{pacing_, [](int) { return 0; }}, endpoints));
        ASSERT_TRUE(setSettings({{"providerId", "openAi"}, {"model", "gpt-4o-mini"}, {"maxTokens", qint64(900)}}));
    }
    FailureOr<QString> liveReport(AiReportType type) {
        std::optional<FailureOr<QString>> outcome;
        const Subscription run = service().generateSchoolReport(
            "This month", type, principal_, [&](const FailureOr<QString>& text) { outcome = text; });
        EXPECT_TRUE(testing::waitForEventsUntil([&] { return outcome.has_value(); }, std::chrono::seconds(10)));
        return outcome.value_or(FailureOr<QString>(GenericFailure("no answer")));
    }

    testing::ConsoleCapture console_;
    testing::FakeHttpServer server_;
    std::shared_ptr<ManualDelayScheduler> pacing_ = std::make_shared<ManualDelayScheduler>();
};

TEST_F(AiReportsLiveTest, SendsTheKpisAtTemperatureFourTenthsAndPricesTheReply) {
    server_.script("/v1/chat/completions",
                   {.body = R"({"choices":[{"message":{"content":"## Executive summary\nFees on track."}}],
                               "usage":{"prompt_tokens":1000,"completion_tokens":2000}})"});
    const FailureOr<QString> written = liveReport(AiReportType::fees);
    ASSERT_TRUE(written) << written.failure().message.toStdString();
    EXPECT_EQ(written.value(), "## Executive summary\nFees on track.");
    ASSERT_EQ(server_.requests().size(), 1u);
    const Json sent = Json::parse(server_.requests()[0].body.toStdString());
    EXPECT_DOUBLE_EQ(sent["temperature"].get<double>(), 0.4);
    EXPECT_EQ(sent["model"], "gpt-4o-mini");
    EXPECT_EQ(sent["max_tokens"], 900);
    const QString userTurn = QString::fromStdString(sent["messages"].back()["content"].get<std::string>());
    EXPECT_TRUE(userTurn.contains("Metrics:\nfee_collection: 1845000.0\noutstanding: 615000.0\nincome: 2100000.0\n"))
        << userTurn.toStdString();
    EXPECT_FALSE(server_.requests()[0].body.contains("1384500")) << "a fee report carries only the fee figures";

    const auto logged = events();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].value("providerId"), DocumentValue("openAi"));
    EXPECT_EQ(logged[0].value("simulated"), DocumentValue(false));
    // 1,000 prompt tokens at 0.15 and 2,000 completion tokens at 0.6 dollars per million.
    EXPECT_EQ(logged[0].value("estimatedCostUsd"), DocumentValue(0.00135));
    EXPECT_EQ(logged[0].value("success"), DocumentValue(true));
    EXPECT_TRUE(console_.matching("sk-report-test").isEmpty()) << "the key is never logged";
}

TEST_F(AiReportsLiveTest, AnHttpFailureIsShownAsTheReportsFailure) {
    server_.script("/v1/chat/completions", {.status = 503, .body = R"({"error":{"message":"overloaded"}})"});
    const FailureOr<QString> written = liveReport(AiReportType::inventory);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.failure().message.startsWith("AI report failed: ")) << written.failure().message.toStdString();
    EXPECT_FALSE(written.failure().message.contains("sk-report-test"));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].value("success"), DocumentValue(false));
}

// The reports screen of a signed-in user over the application's rules, with the school's figures computed
// from its stored records and the provider of the test.
class AiReportsScreenSession : public testing::RuledSignedInContainer {
public:
    AiReportsScreenSession(const AppUser& user, std::shared_ptr<AiProviderRegistry> registry)
        : RuledSignedInContainer(user) {
        for (const char* id : {"s1", "s2", "s3"})
            EXPECT_TRUE(service().collection(collections::students).doc(id).set({{"schoolId", "school-a"}}));
        start({aiProviderRegistryProvider.overrideWith([registry](Ref&) { return registry; }),
               clockProvider.overrideWithValue(&clock()),
               executiveKpiSnapshotSourceProvider.overrideWith(
                   [](Ref&) -> ExecutiveKpiSnapshotSource { return [](const QString&) { return Json::object(); }; })});
    }
};

std::optional<AppUser> reportsScreenPrincipal() {
    return AppUser{.uid = "principal-1", .role = UserRole::principal, .schoolId = QStringLiteral("school-a")};
}

QString reportsScreenText(const AiReportsScreen& screen, const char* name) {
    const auto* label = screen.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

TEST(AiReportsScreen, StartsEmptyAndShowsTheReportOfTheChosenTypeAndPeriodAsText) {
    ManualDelayScheduler scheduler;
    auto script = std::make_shared<testing::AiScript>(
        testing::AiScript{.result = {.content = "# Admission Report\n<b>3 students</b>"}});
    AiReportsScreenSession session(*reportsScreenPrincipal(), testing::scriptedAiRegistry(script, scheduler));
    AiReportsScreen screen(session.container());
    screen.resize(1000, 700);
    screen.show();
    const auto* empty = screen.findChild<ErpEmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), "No report yet");
    EXPECT_EQ(empty->message(), "Attendance, fees, transport, inventory, HR, payroll, admissions.");
    auto* type = screen.findChild<QComboBox*>("aiReportsType");
    auto* period = screen.findChild<QComboBox*>("aiReportsPeriod");
    ASSERT_EQ(type->count(), 8);
    EXPECT_EQ(type->currentText(), "Attendance Report");
    EXPECT_EQ(period->currentText(), "This month");
    type->setCurrentIndex(type->findText("Admission Report"));
    period->setCurrentIndex(period->findText("This year"));

    screen.findChild<MorvikPrimaryButton*>("aiReportsGenerate")->click();
    EXPECT_TRUE(screen.isBusy());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !screen.isBusy(); }));
    EXPECT_EQ(reportsScreenText(screen, "aiReportsText"), "# Admission Report\n<b>3 students</b>");
    EXPECT_EQ(screen.findChild<QLabel*>("aiReportsText")->textFormat(), Qt::PlainText) << "the markdown stays text";
    ASSERT_EQ(script->requests.size(), 1u);
    const QString prompt = script->requests[0].turns[0].content;
    EXPECT_TRUE(prompt.startsWith("Generate an executive Admission Report for period: This year.\n"));
    EXPECT_TRUE(prompt.contains("\nstudents: 3\n")) << "the school's own count: " << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("\nsource: erp_summary\ngeneratedAt: "));
}

TEST(AiReportsScreen, StaysLiveAndBusyWhileASlowProviderAnswersThenShowsItsFailure) {
    testing::ConsoleCapture console;
    testing::FakeHttpServer server;
    server.script("/v1/chat/completions",
                  {.status = 500, .body = "busy", .timing = testing::FakeHttpServer::Timing::held});
    AiLiveEndpoints endpoints;
    endpoints.openAi = AiLiveEndpoint{server.baseUrl(), std::chrono::seconds(90)};
    auto pacing = std::make_shared<ManualDelayScheduler>();
    auto registry = std::make_shared<AiProviderRegistry>(buildDefaultAiRegistry(
        AiProviderKeys{.openAi = "sk-report-test"}, AiStreamPacing{pacing, [](int) { return 0; }}, endpoints));
    AiReportsScreenSession session(*reportsScreenPrincipal(), registry);
    ASSERT_TRUE(session.service()
                    .collection(collections::aiSettings)
                    .doc("school-a")
                    .set({{"schoolId", "school-a"}, {"providerId", "openAi"}, {"model", "gpt-4o-mini"}}));
    AiReportsScreen screen(session.container());
    screen.resize(600, 700);
    screen.show();
    auto* generate = screen.findChild<MorvikPrimaryButton*>("aiReportsGenerate");
    generate->click();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !server.requests().empty(); }, std::chrono::seconds(10)));
    // The event loop runs on while the provider holds its answer: the choices still answer.
    auto* type = screen.findChild<QComboBox*>("aiReportsType");
    type->setCurrentIndex(3);
    EXPECT_EQ(screen.reportType(), AiReportType::transport);
    EXPECT_TRUE(screen.isBusy());
    EXPECT_TRUE(generate->isLoading());
    EXPECT_FALSE(generate->isEnabled());
    generate->click();
    server.release();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !screen.isBusy(); }, std::chrono::seconds(10)));
    EXPECT_EQ(server.requests().size(), 1u) << "a press while busy asks nothing";
    EXPECT_FALSE(generate->isLoading());
    EXPECT_TRUE(screen.reportText().isEmpty());
    EXPECT_TRUE(reportsScreenText(screen, "aiReportsError").startsWith("AI report failed: "));
    EXPECT_FALSE(reportsScreenText(screen, "aiReportsError").contains("expected ranges"));
}

TEST(AiReportsScreen, AGenerationThatRaisesLeavesBusyAndShowsTheErrorsText) {
    // A registry without the mock provider: selecting one raises.
    AiReportsScreenSession session(*reportsScreenPrincipal(), std::make_shared<AiProviderRegistry>());
    AiReportsScreen screen(session.container());
    screen.show();
    screen.generate();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !screen.isBusy(); }));
    EXPECT_EQ(screen.errorText(), "AI provider not registered: AiProviderId.mock");
    EXPECT_EQ(reportsScreenText(screen, "aiReportsError"), "AI provider not registered: AiProviderId.mock");
}

} // namespace
} // namespace morvik
