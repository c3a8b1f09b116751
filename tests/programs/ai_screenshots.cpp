// Renders the AI settings, usage and prompts screens to PNG files, for a person to look at.
// Usage: ai_screenshots <output folder>
//   ai_<screen>_<theme>_<width>.png for the settings of a school (DeepSeek chosen), its usage with three
//   events (one failed, two simulated) and the prompt library (one inactive record), in the light and dark
//   themes at 1000 and 600 pixels wide; ai_settings_keyed_* once an OpenAI key is kept
//   and OpenAI chosen; ai_school_gpt_* while a reply streams into a teacher's stored
//   conversation and ai_generator_* with a generated lesson plan.
//   ai_decision_risks_* (the risks tab) and ai_analytics_* over the month of a school with real figures.
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/ai/domain/ai_usage_event.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/async/delay_scheduler.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/ai/presentation/ai_decision_support_providers.h"
#include "app/features/ai/presentation/ai_providers.h"
#include "app/features/ai/presentation/ai_routes.h"
#include "app/features/ai/presentation/screens/ai_decision_support_screen.h"
#include "app/features/ai/presentation/screens/ai_generator_screen.h"
#include "app/features/ai/presentation/screens/school_gpt_screen.h"
#include "app/features/ai/presentation/widgets/markdown_lite.h"

#include "app/core/state/clock_provider.h"
#include "app/features/ai/presentation/screens/ai_nl_search_screen.h"
#include "app/features/ai/presentation/screens/ai_reports_screen.h"
#include "app/features/dashboard/presentation/executive_analytics_providers.h"
#include "app/features/ai/data/ai_collections.h"
#include "app/features/fees/data/fee_collections.h"

#include "support/executive_bundle_fixture.h"
#include "support/fake_secret_sealer.h"
#include "support/screenshots.h"
#include "support/scripted_ai_provider.h"
#include "support/signed_in_container.h"

#include <QtCore/QDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

class AiScreenshotEnvironment final : public morvik::testing::SignedInContainer {
public:
    AiScreenshotEnvironment()
        : SignedInContainer(AppUser{.uid = "admin-a", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        start({secretSealerProvider.overrideWithValue(sealer), appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{{.pattern = "/dashboard/ai/settings", .page = aiSettingsPage(container)},
                                             {.pattern = "/dashboard/ai/usage", .page = aiUsagePage(container)},
                                             {.pattern = "/dashboard/ai/prompts", .page = aiPromptsPage(container)}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/ai/settings"));
               })});
    }

    std::shared_ptr<morvik::testing::FakeSecretSealer> sealer = std::make_shared<morvik::testing::FakeSecretSealer>();
};

AiUsageEvent aiShotEvent(const char* provider, const char* model, const char* feature, qint64 latency, bool success,
                         bool simulated, double cost) {
    return AiUsageEvent{.providerId = provider,
                        .model = model,
                        .userId = "teacher-1",
                        .schoolId = QStringLiteral("A"),
                        .latencyMs = latency,
                        .promptTokens = 120,
                        .completionTokens = 340,
                        .success = success,
                        .error = success ? std::nullopt : std::optional<QString>("OpenAI HTTP 429: rate limited"),
                        .feature = feature,
                        .createdAt = QDateTime(QDate(2026, 6, 1), QTime(9, static_cast<int>(latency % 60))),
                        .estimatedCostUsd = UsdCost::fromDollars(cost),
                        .simulated = simulated};
}

// A teacher of school B whose assistant answers from a script paced by the program.
class AiConversationShots final : public morvik::testing::SignedInContainer {
public:
    AiConversationShots()
        : SignedInContainer(AppUser{.uid = "teacher-b", .role = UserRole::teacher, .schoolId = QStringLiteral("B")}) {
        start({aiProviderRegistryProvider.overrideWith(
            [registry = morvik::testing::scriptedAiRegistry(script, scheduler)](Ref&) { return registry; })});
    }
    std::shared_ptr<morvik::testing::AiScript> script =
        std::make_shared<morvik::testing::AiScript>(morvik::testing::AiScript{
            .pieces = {"Here is a plan for **Monday**:\n", "1. Revise *fractions* with the worksheet\n",
                       "2. Group work on `word problems`\n", "3. Exit ticket: <two questions> on the board\n"}});
    ManualDelayScheduler scheduler;
};

bool storeShotConversation(DocumentDatabase& documents, const QString& id, const QString& title, bool pinned,
                           const QStringList& texts, int minute) {
    DocumentList messages;
    for (int i = 0; i < texts.size(); ++i)
        messages.push_back(
            DocumentMap{{"id", QStringLiteral("%1-%2").arg(id).arg(i)},
                        {"role", i % 2 ? "assistant" : "user"},
                        {"content", texts[i]},
                        {"timestamp", Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(8, i)))}});
    return bool(documents.collection(collections::schoolGptConversations)
                    .doc(id)
                    .set({{"title", title},
                          {"userId", "teacher-b"},
                          {"schoolId", "B"},
                          {"rolePersona", "teacher"},
                          {"messages", messages},
                          {"pinned", pinned},
                          {"deleted", false},
                          {"updatedAt", Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, minute)))}}));
}

// ai_nl_search_* for "Students below 75%" and ai_reports_* with a fee report of a principal of school C written
// from its stored records (ai_reports_empty_* before it, at 600 pixels): a principal with a few stored records
// and an assistant that answers from a script.
class AiSearchReportShots final : public morvik::testing::SignedInContainer {
public:
    AiSearchReportShots()
        : SignedInContainer(
              AppUser{.uid = "principal-c", .role = UserRole::principal, .schoolId = QStringLiteral("C")}) {
        start({aiProviderRegistryProvider.overrideWith(
                   [registry = morvik::testing::scriptedAiRegistry(script, scheduler)](Ref&) { return registry; }),
               clockProvider.overrideWithValue(&clock()),
               executiveKpiSnapshotSourceProvider.overrideWith(
                   [](Ref&) -> ExecutiveKpiSnapshotSource { return [](const QString&) { return Json::object(); }; })});
    }
    std::shared_ptr<morvik::testing::AiScript> script =
        std::make_shared<morvik::testing::AiScript>(morvik::testing::AiScript{
            .result = {.content = "# Fee Report\n\n## Executive summary\nFees of ₹18,500 were collected this "
                                  "month; ₹6,000 is still outstanding.\n\n## Key KPIs\n- fee_collection: 18500.0\n"
                                  "- outstanding: 6000.0\n\n## Risks / exceptions\n1. One ledger carries the whole "
                                  "balance.\n\n## Recommended actions\n1. Remind the family before the 10th.\n"}});
    ManualDelayScheduler scheduler;
};

bool searchAndReportScreenshots(const QDir& out) {
    AiSearchReportShots env;
    const DocumentDatabase& documents = env.documents();
    if (!documents.collection(collections::feePayments)
             .add({{"schoolId", "C"}, {"amount", 12500}, {"paymentDate", "2026-06-01T08:30:00"}}) ||
        !documents.collection(collections::feePayments)
             .add({{"schoolId", "C"}, {"amount", 6000}, {"paymentDate", "2026-06-01T08:45:00"}}) ||
        !documents.collection(collections::feeLedgers).add({{"schoolId", "C"}, {"balance", 6000}}))
        return false;
    bool ok = true;
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            {
                AiNlSearchScreen search(env.container());
                search.resize(width, 900);
                search.show();
                search.search(QStringLiteral("Students below 75%"));
                ok &= saveScreenshot(search, out.filePath(QStringLiteral("ai_nl_search_") + suffix));
            }
            AiReportsScreen reports(env.container());
            reports.resize(width, 800);
            reports.show();
            auto* type = reports.findChild<QComboBox*>(QStringLiteral("aiReportsType"));
            type->setCurrentIndex(type->findText(QStringLiteral("Fee Report")));
            if (width == 600) ok &= saveScreenshot(reports, out.filePath(QStringLiteral("ai_reports_empty_") + suffix));
            reports.generate();
            ok &= morvik::testing::processEventsUntil([&reports] { return !reports.isBusy(); });
            ok &= saveScreenshot(reports, out.filePath(QStringLiteral("ai_reports_") + suffix));
        }
    }
    return ok;
}

bool conversationScreenshots(const QDir& out) {
    AiConversationShots env;
    if (!storeShotConversation(
            env.documents(), "week", "Plan next week's maths lessons", true,
            {"Plan next week's maths lessons for class 6", "Sure. Which topics does the class need?"}, 5) ||
        !storeShotConversation(env.documents(), "ptm", "Parent meeting notes", false,
                               {"Summarise the parent meeting", "The parents asked for **more homework help**."}, 1))
        return false;
    bool ok = true;
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            {
                SchoolGptScreen screen(env.container());
                screen.resize(width, 800);
                screen.show();
                morvik::testing::drainEvents();
                screen.findChild<MorvikTextField*>("schoolGptMessageInput")->setText("Make it a daily plan for Monday");
                screen.findChild<QAbstractButton*>("schoolGptSendButton")->click();
                morvik::testing::drainEvents();
                env.scheduler.advance(env.script->pause * 2);
                screen.streamingReply()->flush();
                ok &= saveScreenshot(screen, out.filePath(QStringLiteral("ai_school_gpt_") + suffix));
                while (screen.isBusy()) {
                    env.scheduler.advance(env.script->pause);
                    morvik::testing::drainEvents();
                }
            }
            AiGeneratorScreen generator(env.container(), "Lesson");
            generator.resize(width, 800);
            generator.show();
            for (MorvikTextField* field : generator.findChildren<MorvikTextField*>()) {
                if (field->label() == "Class / grade") field->setText("6");
                if (field->label() == "Subject") field->setText("Mathematics");
                if (field->label() == "Prompt / requirements") field->setText("Fractions revision before the test");
            }
            generator.findChild<QAbstractButton*>("aiGeneratorGenerate")->click();
            do {
                env.scheduler.advance(env.script->pause);
                morvik::testing::drainEvents();
            } while (generator.isBusy());
            ok &= saveScreenshot(generator, out.filePath(QStringLiteral("ai_generator_") + suffix));
        }
    }
    return ok;
}

// Decision support: a school administrator of school A, the month's figures of a school with real records.
class AiDecisionShots final : public morvik::testing::SignedInContainer {
public:
    AiDecisionShots()
        : SignedInContainer(AppUser{.uid = "admin-a", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        start({aiDecisionSupportServiceProvider.overrideWith([](Ref&) {
                   return std::make_shared<AiDecisionSupportService>(
                       [](const QString&, const QString&) {
                           return QtFuture::makeReadyFuture(
                               FailureOr<ExecutiveAnalyticsBundle>(morvik::testing::schoolWithFiguresBundle()));
                       },
                       [](const QString&) { return QtFuture::makeReadyFuture(Json::object()); },
                       std::make_shared<AiAnalyticsService>());
               }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/ai/decision-support", .page = aiDecisionSupportPage(container)},
                       {.pattern = "/dashboard/ai/analytics", .page = aiAnalyticsPage(container)}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/ai/decision-support"));
               })});
    }
};

bool decisionSupportScreenshots(const QDir& out) {
    AiDecisionShots env;
    RouterPageStack window(env.container().read(appRouterProvider));
    window.show();
    AppRouter& router = *env.container().read(appRouterProvider);
    bool ok = true;
    for (const int width : {1000, 600}) {
        window.resize(width, 1400);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            router.go(QStringLiteral("/dashboard/ai/decision-support"));
            morvik::testing::drainEvents();
            if (auto* screen = qobject_cast<AiDecisionSupportScreen*>(window.currentPage())) screen->selectTab(2);
            ok &= saveScreenshot(window, out.filePath(QStringLiteral("ai_decision_risks_") + suffix));
            router.go(QStringLiteral("/dashboard/ai/analytics"));
            ok &= saveScreenshot(window, out.filePath(QStringLiteral("ai_analytics_") + suffix));
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    AiScreenshotEnvironment env;
    if (!env.documents()
             .collection(collections::aiSettings)
             .doc("A")
             .set({{"providerId", "deepSeek"},
                   {"model", "deepseek-chat"},
                   {"temperature", 0.4},
                   {"maxTokens", qint64(1024)},
                   {"dailyRequestLimit", qint64(150)},
                   {"streaming", false}}))
        return 1;
    const CollectionReference events = env.documents().collection(collections::aiUsageEvents);
    for (const AiUsageEvent& event : {aiShotEvent("mock", "mock-school-gpt", "school_gpt", 42, true, true, 0),
                                      aiShotEvent("openAi", "gpt-4o-mini", "generator_Homework", 1250, false, false, 0),
                                      aiShotEvent("mock", "mock-school-gpt", "generator_Lesson", 18, true, true, 0)})
        if (!events.add(aiUsageEventToDocument(event))) return 1;
    if (!env.documents()
             .collection(collections::aiPrompts)
             .doc("old")
             .set({{"title", "Exam week tone"},
                   {"scope", "school"},
                   {"schoolId", "A"},
                   {"version", qint64(2)},
                   {"active", false},
                   {"body", "During exam week keep answers short and point to the timetable."}}) ||
        !env.documents()
             .collection(collections::aiPrompts)
             .doc("core")
             .set({{"title", "System Core"},
                   {"key", "system.core"},
                   {"scope", "system"},
                   {"version", qint64(3)},
                   {"body", "You are Zerevo ZAZ, the assistant of school A."}}))
        return 1;

    RouterPageStack window(env.container().read(appRouterProvider));
    window.show();
    AppRouter& router = *env.container().read(appRouterProvider);
    bool ok = true;
    const auto shoot = [&](const std::vector<std::pair<const char*, const char*>>& screens) {
        for (const int width : {1000, 600}) {
            window.resize(width, 800);
            for (const bool dark : {false, true}) {
                const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
                AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
                for (const auto& [screen, path] : screens) {
                    router.go(QString::fromLatin1(path));
                    // A page passed without a name is only left again, so the next one is built afresh.
                    if (screen)
                        ok &= saveScreenshot(window, out.filePath(QStringLiteral("ai_%1_").arg(screen) + suffix));
                }
            }
        }
    };
    shoot({{"settings", "/dashboard/ai/settings"},
           {"usage", "/dashboard/ai/usage"},
           {"prompts", "/dashboard/ai/prompts"}});
    const auto sealed = env.sealer->seal("A", "openai_api_key", "sk-screenshot");
    if (!sealed || !env.documents().collection(collections::aiSecrets).doc("A").set({{"openai_api_key", *sealed}}) ||
        !env.documents()
             .collection(collections::aiSettings)
             .doc("A")
             .set({{"providerId", "openAi"}, {"model", "gpt-4o-mini"}}, SetOptions::merged()))
        return 1;
    shoot({{nullptr, "/dashboard/ai/usage"}, {"settings_keyed", "/dashboard/ai/settings"}});
    ok &= searchAndReportScreenshots(out);
    ok &= conversationScreenshots(out);
    ok &= decisionSupportScreenshots(out);
    return ok ? 0 : 1;
}
