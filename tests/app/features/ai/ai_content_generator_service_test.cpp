/*
 * Follows generated school content from a route value to a printed page. The first tests check how
 * a type is picked and how the prompts are worded. The fixture then runs the generator against a
 * ruled document store, a scripted provider and hand-moved time, and reads the logged usage events
 * back. Pieces are released by advancing the scheduler, so a test has to keep advancing it until
 * the run ends. The last tests read the PDF back as text, first built directly and then as handed
 * to the print plugin by the screen.
 */
#include "app/features/ai/data/ai_content_generator_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/features/ai/data/ai_prompt_repository.h"
#include "app/features/ai/data/ai_quota_service.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"
#include "app/features/ai/presentation/ai_content_document.h"
#include "app/features/ai/presentation/screens/ai_generator_screen.h"
#include "morvik/platform/clock.h"
#include "app/features/ai/data/ai_collections.h"

#include "app/core/presentation/morvik_text_field.h"

#include "support/event_loop.h"
#include "support/memory_printing_plugin.h"
#include "support/pdf_reading.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/scripted_ai_provider.h"

#include "app/core/plugins/printing_providers.h"
#include "app/features/ai/presentation/ai_providers.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct ContentTypeQueryCase {
    const char* text;
    AiContentType type;
};

class AiContentTypeQuery : public ::testing::TestWithParam<ContentTypeQueryCase> {};

TEST_P(AiContentTypeQuery, TakesTheFirstWordTheValueContains) {
    EXPECT_EQ(aiContentTypeFromQuery(QString::fromUtf8(GetParam().text)), GetParam().type) << GetParam().text;
}

// Matching looks inside words and ignores whole-word limits: "Software" and "Reward" name no
// content type, yet both give whatsapp through letters they contain. "Gazette" and the empty value
// match nothing and fall back to homework.
INSTANTIATE_TEST_SUITE_P(RouteValues, AiContentTypeQuery,
                         ::testing::Values(ContentTypeQueryCase{"Lesson", AiContentType::lessonPlan},
                                           ContentTypeQueryCase{"Homework", AiContentType::homework},
                                           ContentTypeQueryCase{"Circular", AiContentType::circular},
                                           ContentTypeQueryCase{"SMS", AiContentType::sms},
                                           ContentTypeQueryCase{"Exam", AiContentType::questionPaper},
                                           ContentTypeQueryCase{"Remarks", AiContentType::reportCardRemarks},
                                           ContentTypeQueryCase{"Software", AiContentType::whatsapp},
                                           ContentTypeQueryCase{"Reward", AiContentType::whatsapp},
                                           ContentTypeQueryCase{"Gazette", AiContentType::homework},
                                           ContentTypeQueryCase{"", AiContentType::homework}));

TEST(AiContentGeneratorPrompt, ListsOnlyTheContextFieldsThatAreNotBlank) {
    // A value made of spaces counts as blank just like an empty one, so the subject line is left
    // out too.
    const AiContentContext audienceOnly{{"class", ""}, {"subject", " "}, {"audience", "Parents"}};
    EXPECT_EQ(AiContentGeneratorService::userTurnFor(AiContentType::circular, "Sports day", audienceOnly),
              "Generate Circular content.\n\nUser request:\nSports day\n\nContext:\n- audience: Parents\n");
    // With every field blank the "Context:" heading goes as well, and what remains of that section
    // is the extra line breaks at the end.
    const AiContentContext empty{{"class", ""}, {"subject", ""}, {"audience", ""}};
    EXPECT_EQ(AiContentGeneratorService::userTurnFor(AiContentType::lessonPlan, "Fractions", empty),
              "Generate Lesson Plan content.\n\nUser request:\nFractions\n\n\n");
    EXPECT_EQ(AiContentGeneratorService::systemPromptFor("Base.", AiContentType::sms),
              "Base.\n\nYou are the Morvik School ERP Content Generator.\nContent type: SMS\nInstructions: Write a "
              "short SMS under 160 characters for parents.\nOutput markdown only. Be practical for Indian K-12 "
              "schools.\n");
    // Counts the pieces left by splitting at whitespace runs, empty ends included. The empty text
    // is one empty piece, and " two  words\n" gives "", "two", "words" and "", which makes 4.
    EXPECT_EQ(aiWhitespacePieceCount(""), 1);
    EXPECT_EQ(aiWhitespacePieceCount(" two  words\n"), 4);
}

// A fixed moment keeps the requests of a test on one day, which matters because the request limit
// is counted per day.
QDateTime generatorNow() {
    return QDateTime(QDate(2026, 6, 1), QTime(11, 0));
}

// The generator for a teacher of school A under the application's rules.
class AiContentGeneratorServiceTest : public ::testing::Test {
protected:
    // Builds a fresh generator on each call, reading and writing as the signed-in teacher. It
    // holds the address of the fixture's clock and a lambda that captures the fixture, so it must
    // not outlive the test.
    AiContentGeneratorService service() const {
        const DocumentDatabase& documents = *documents_.asSignedInUser();
        // The same usage service goes to the generator, which logs events, and to the quota
        // service, which is asked before a request is let through.
        auto usage = std::make_shared<AiUsageAnalyticsService>(documents, clock_);
        return AiContentGeneratorService(
            AiContentGeneratorDependencies{.settings = std::make_shared<AiSettingsRepository>(documents),
                                           .prompts = std::make_shared<AiPromptRepository>(documents),
                                           .usage = usage,
                                           .quota = std::make_shared<AiQuotaService>(documents, usage, clock_),
                                           .registry = registry_,
                                           .clock = &clock_},
            RegisterAccessSources{[this] { return std::optional(teacher_); },
                                  [] { return std::optional<QString>("school-a"); }});
    }
    // Runs one generation to its end and returns the pieces joined together. Failures come back
    // the same way, because the generator delivers their message as text; the failure passed to
    // the end callback is ignored here.
    QString generated(AiContentType type) {
        QString text;
        bool ended = false;
        // The service is a temporary that is gone after this statement, before the loop below
        // runs. The subscription is kept in a local so that it lasts until the text is complete.
        const Subscription run = service().generate(
            type, "Photosynthesis", {{"class", "7"}, {"subject", "Science"}, {"audience", ""}}, teacher_,
            AiTextStreamListener{[&](const QString& piece) { text += piece; },
                                 [&](const std::optional<Failure>&) { ended = true; }});
        // Each poll moves the scheduler on by one script pause, since paced pieces do not arrive
        // with real time. If the end is not reached, the expectation fails and the text so far is
        // returned.
        EXPECT_TRUE(testing::processEventsUntil([&] {
            scheduler_.advance(script_->pause);
            return ended;
        }));
        return text;
    }
    // Uses EXPECT and a second check of the read, because gtest's ASSERT macros cannot be used in
    // a function that returns a value. A failed read is reported and gives an empty list.
    std::vector<DocumentMap> events() const {
        std::vector<DocumentMap> found;
        const auto read = documents_.service().collection(collections::aiUsageEvents).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& event : read.value())
                found.push_back(event.data());
        return found;
    }

    // Declaration order matters from here on: documents_ is initialised from teacher_, and
    // registry_ from script_ and scheduler_, so those have to come first.
    const AppUser teacher_{.uid = "teacher-1", .role = UserRole::teacher, .schoolId = QStringLiteral("school-a")};
    testing::RuledDocuments documents_{teacher_};
    ManualClock clock_{generatorNow()};
    ManualDelayScheduler scheduler_;
    // Shared with the registry, so a test can change the result after the fixture is built and
    // read back the requests the provider received.
    std::shared_ptr<testing::AiScript> script_ = std::make_shared<testing::AiScript>(
        testing::AiScript{.pieces = {"Leaves ", "make food."}, .closing = {.done = true}});
    std::shared_ptr<AiProviderRegistry> registry_ = testing::scriptedAiRegistry(script_, scheduler_);
};

TEST_F(AiContentGeneratorServiceTest, ARequestWithoutCountsRecordsTheFallbacksUnderItsKind) {
    EXPECT_EQ(generated(AiContentType::lessonPlan), "Leaves make food.");
    ASSERT_EQ(script_->requests.size(), 1u);
    const AiCompletionRequest& asked = script_->requests[0];
    EXPECT_EQ(asked.turns.size(), 1u);
    // The audience passed by the helper is empty, so the subject is the last context line.
    EXPECT_TRUE(asked.turns[0].content.endsWith("Context:\n- class: 7\n- subject: Science\n"));
    EXPECT_TRUE(asked.systemPrompt.contains("Content type: Lesson Plan\n"));
    EXPECT_EQ(asked.metadata.value("type").toString(), "lessonPlan");
    EXPECT_EQ(asked.metadata.value("feature").toString(), "generator");
    const auto logged = events();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].value("feature"), DocumentValue("generator_lessonPlan"));
    EXPECT_EQ(logged[0].value("promptTokens"), DocumentValue(80));
    // The script closes without token counts, so the count comes from the text: "Leaves make
    // food." has three whitespace pieces. A quarter of its 17 units, rounded up, would give 5
    // instead.
    EXPECT_EQ(logged[0].value("completionTokens"), DocumentValue(3));
    EXPECT_EQ(logged[0].value("success"), DocumentValue(true));
}

TEST_F(AiContentGeneratorServiceTest, AFailedProviderOrAQuotaRefusalIsTheOutput) {
    // The settings document is keyed by the school id. It has to be stored before the first run,
    // because it sets the limit of 2 that the third run meets.
    ASSERT_TRUE(documents_.service()
                    .collection(collections::aiSettings)
                    .doc("school-a")
                    .set({{"schoolId", "school-a"}, {"streaming", false}, {"dailyRequestLimit", 2}}));
    script_->result = AiCompletionResult{.error = QString("OpenAI HTTP 500: busy")};
    EXPECT_EQ(generated(AiContentType::homework), "Generation failed: OpenAI HTTP 500: busy");
    ASSERT_EQ(events().size(), 1u);
    // A failed request is logged too and uses up the limit: the two failing runs make 2 / 2, and
    // the third is refused.
    EXPECT_EQ(events()[0].value("success"), DocumentValue(false));
    (void)generated(AiContentType::homework);
    EXPECT_EQ(generated(AiContentType::homework),
              "Daily AI request limit reached (2 / 2). Try again tomorrow or raise limits in AI Settings.");
    EXPECT_EQ(events().size(), 2u) << "a refusal records nothing";
    // The refusal comes before the provider is asked, so the script has seen just the first two
    // requests.
    EXPECT_EQ(script_->requests.size(), 2u);
}

TEST(AiContentDocument, IsAnA4DocumentWithTheHeadingFirstAndTheTextOverPages) {
    QString text;
    // Far more lines than one page holds, so the text has to flow on to a second page.
    for (int line = 0; line < 160; ++line)
        text += QStringLiteral("Line %1 of the **plan**\n").arg(line);
    const testing::PdfFacts facts = testing::readPdf(aiContentPdf("Lesson Plan", text));
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    // A4 is 210 x 297 mm, which is 595.28 x 841.89 points at 72 points to the inch.
    EXPECT_TRUE(facts.pageSize.startsWith("595.28 x 841.89 pts")) << facts.pageSize.toStdString();
    EXPECT_GE(facts.pages, 2);
    // The extracted text separates pages with form feeds, so the first section is the first page.
    const QString firstPage = facts.text.section(QChar('\f'), 0, 0);
    EXPECT_TRUE(firstPage.trimmed().startsWith("Lesson Plan"));
    // Finding the last line shows that nothing was cut off at a page break; the asterisks show
    // that markdown is printed as written.
    EXPECT_TRUE(facts.text.contains("Line 159 of the **plan**"));
}

TEST(AiGeneratorScreen, PrintsTheOutputThroughThePrintDialogAndShowsAPrinterFailure) {
    const AppUser teacher{.uid = "teacher-1", .role = UserRole::teacher, .schoolId = QStringLiteral("school-a")};
    auto printing = std::make_shared<testing::MemoryPrintingPlugin>();
    ManualDelayScheduler scheduler;
    auto script = std::make_shared<testing::AiScript>(testing::AiScript{.pieces = {"Read chapter 4."}});
    // Starts the container from the constructor, so that both overrides are in place before the
    // screen is built. The overrides hand out the test's own plugin and registry, which lets the
    // test inspect the jobs afterwards.
    struct Session : testing::RuledSignedInContainer {
        Session(const AppUser& user, std::vector<ProviderOverride> overrides) : RuledSignedInContainer(user) {
            start(std::move(overrides));
        }
    } session(teacher, {printingPluginProvider.overrideWith(
                            [printing](Ref&) -> std::shared_ptr<PrintingPlugin> { return printing; }),
                        aiProviderRegistryProvider.overrideWith(
                            [registry = testing::scriptedAiRegistry(script, scheduler)](Ref&) { return registry; })});
    AiGeneratorScreen screen(session.container(), "Homework");
    screen.resize(1000, 700);
    screen.show();
    // The prompt has to be filled in before the click, because a blank one starts nothing.
    for (MorvikTextField* field : screen.findChildren<MorvikTextField*>())
        if (field->label() == "Prompt / requirements") field->setText("Chapter 4");
    screen.findChild<QAbstractButton*>("aiGeneratorGenerate")->click();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        scheduler.advance(script->pause);
        return !screen.isBusy();
    }));
    const auto pressButton = [&](const QString& label) {
        for (QPushButton* button : screen.findChildren<QPushButton*>())
            if (button->text() == label) button->click();
    };
    pressButton("PDF / Print");
    ASSERT_EQ(printing->jobs.size(), 1u);
    const testing::PdfFacts facts = testing::readPdf(printing->jobs[0].pdf);
    EXPECT_TRUE(facts.text.contains("Homework"));
    EXPECT_TRUE(facts.text.contains("Read chapter 4."));
    // Makes the next print fail. The second press then has to bring the printer's own message to
    // the user.
    printing->answer = PlatformError(errorCodes::unavailable, "The printer is out of paper");
    pressButton("PDF / Print");
    EXPECT_TRUE(testing::shownSnackMessage(screen).contains("The printer is out of paper"));
}

} // namespace
} // namespace morvik
