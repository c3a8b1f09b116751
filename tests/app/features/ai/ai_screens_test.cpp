/*
 * Drives the three AI screens inside a signed-in session and checks the text they show and the
 * documents they store. Each test starts a session, builds a screen from its container, lets the
 * event loop run until the expected widgets or state appear, and then reads child widgets by type
 * or object name. Documents are planted and read back through the session's service handle, not
 * through the screen. Waiting comes before reading, because a screen fills in only while events
 * are processed.
 */
#include "app/features/ai/presentation/screens/ai_prompts_screen.h"
#include "app/features/ai/presentation/screens/ai_settings_screen.h"
#include "app/features/ai/presentation/screens/ai_usage_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/ai/domain/ai_usage_event.h"
#include "app/features/ai/data/ai_collections.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Also the id of the school's settings document, and spelled out inside the expected usage
// subtitle, so the two must change together.
const QString aiScreenSchool = QStringLiteral("school-a");

// The uid "u-1" reappears in the usage event, in the tile subtitle and in the saved updatedBy
// value.
AppUser aiScreenUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = aiScreenSchool};
}

// Titles come in the order findChildren visits the widgets, and tests compare whole lists, so a
// reordered list fails as surely as a missing tile.
QStringList aiTileTitles(const QWidget& screen) {
    QStringList titles;
    for (const ListTile* tile : screen.findChildren<ListTile*>())
        titles << tile->title();
    return titles;
}

// A session started once, before its first screen.
class AiSession : public testing::RuledSignedInContainer {
public:
    explicit AiSession(const AppUser& user) : RuledSignedInContainer(user) { start({}); }
};

// The caller owns the screen, which is built on the session's container. Tests declare the session
// first, so the screen is destroyed before it.
template <class Screen> std::unique_ptr<Screen> shown(testing::RuledSignedInContainer& session) {
    auto screen = std::make_unique<Screen>(session.container());
    screen->resize(900, 700);
    screen->show();
    return screen;
}

TEST(AiUsageScreen, ShowsTheEmptyStateThenTheSchoolsFailedSimulatedEvent) {
    AiSession session(aiScreenUser(UserRole::teacher));
    {
        // The inner block destroys this first screen before any event is stored, so the second one
        // below is built with the data already in place.
        auto screen = shown<AiUsageScreen>(session);
        ASSERT_TRUE(testing::processEventsUntil([&] { return screen->findChild<ErpEmptyState*>() != nullptr; }));
        EXPECT_EQ(screen->findChild<ErpEmptyState*>()->title(), QStringLiteral("No usage events yet"));
        QStringList cards;
        for (const QLabel* label : screen->findChildren<QLabel*>(QStringLiteral("aiUsageCardValue")))
            cards << label->text();
        // Six cards stand here, against seven once an event exists, so the number of cards depends
        // on the data as well as their values.
        EXPECT_EQ(cards, (QStringList{"0", "0", "0 ms", "0", "$0.0", "0"}));
    }
    // The values are picked to be traceable in the output: 10 + 20 tokens give 30, 0.00012 dollars
    // shows as $0.0001 at four decimals, success = false gives ERR and simulated = true gives SIM.
    const AiUsageEvent failed{.providerId = "mock",
                              .model = "mock-school-gpt",
                              .userId = "u-1",
                              .schoolId = aiScreenSchool,
                              .latencyMs = 35,
                              .promptTokens = 10,
                              .completionTokens = 20,
                              .success = false,
                              .feature = "school_gpt",
                              .createdAt = QDateTime(QDate(2026, 6, 1), QTime(9, 0)),
                              .estimatedCostUsd = UsdCost::fromDollars(0.00012),
                              .simulated = true};
    ASSERT_TRUE(session.service().collection(collections::aiUsageEvents).add(aiUsageEventToDocument(failed)));
    // A copy that differs only in its school. If it leaked into the teacher's view there would be
    // two tiles, and the cards would count 2 events and 60 tokens instead of 1 and 30.
    AiUsageEvent otherSchool = failed;
    otherSchool.schoolId = QStringLiteral("school-b");
    ASSERT_TRUE(session.service().collection(collections::aiUsageEvents).add(aiUsageEventToDocument(otherSchool)));

    auto screen = shown<AiUsageScreen>(session);
    ASSERT_TRUE(testing::processEventsUntil([&] { return aiTileTitles(*screen).size() == 1; }));
    const ListTile* tile = screen->findChild<ListTile*>();
    EXPECT_EQ(tile->title(), QStringLiteral("mock · mock-school-gpt · school_gpt"));
    EXPECT_EQ(tile->subtitle(),
              QStringLiteral("user=u-1 school=school-a tokens=30 latency=35ms cost=$0.0001 SIM ERR —"));
    QStringList cards;
    for (const QLabel* label : screen->findChildren<QLabel*>(QStringLiteral("aiUsageCardValue")))
        cards << label->text();
    EXPECT_EQ(cards, (QStringList{"1", "30", "35 ms", "1", "$0.0001", "1", "1"}));
}

TEST(AiPromptsScreen, ListsTheSeedsWhileTheLibraryIsEmptyAndMarksAnInactiveRecord) {
    // This user has no school, yet the prompt stored below for school "s-9" must still be listed.
    const AppUser platform{.uid = QStringLiteral("p-1"), .role = UserRole::superAdmin};
    AiSession session(platform);
    {
        auto screen = shown<AiPromptsScreen>(session);
        ASSERT_TRUE(testing::processEventsUntil([&] { return aiTileTitles(*screen).size() == 3; }));
        EXPECT_EQ(aiTileTitles(*screen), (QStringList{"System Core", "Teacher Persona", "Parent Persona"}));
        // Index 1 is the Teacher Persona. Only the start is compared, up to the line break, which
        // leaves the prompt's body text free to change.
        EXPECT_TRUE(screen->findChildren<ListTile*>()[1]->subtitle().startsWith("role · v1 · role=teacher\n"));
    }
    // No version is stored, and the subtitle still reads v1. The body has 130 characters so that
    // it passes the 120 the tile shows before the ellipsis.
    ASSERT_TRUE(session.service()
                    .collection(collections::aiPrompts)
                    .doc("p1")
                    .set({{"title", "Old notes"},
                          {"scope", "school"},
                          {"schoolId", "s-9"},
                          {"active", false},
                          {"body", QString(130, QLatin1Char('x'))}}));
    auto screen = shown<AiPromptsScreen>(session);
    // Comparing the whole list shows that one stored prompt replaces all three seeds instead of
    // joining them.
    ASSERT_TRUE(testing::processEventsUntil([&] { return aiTileTitles(*screen) == QStringList{"Old notes"}; }));
    EXPECT_EQ(screen->findChild<ListTile*>()->subtitle(),
              QStringLiteral("school · v1 · school=s-9\n") + QString(120, QLatin1Char('x')) + QStringLiteral("…"));
    EXPECT_NE(screen->findChild<QLabel*>(QStringLiteral("inactivePrompt")), nullptr);
}

class AiSettingsScreenTest : public ::testing::Test {
protected:
    // Entries are read by position, so this list also tells which index a test must activate: 0 is
    // the mock provider and 5 the future one.
    QStringList providerEntries(const AiSettingsScreen& screen) const {
        QStringList entries;
        for (int at = 0; at < screen.providerChoice()->count(); ++at)
            entries << screen.providerChoice()->itemText(at);
        return entries;
    }
};

TEST_F(AiSettingsScreenTest, HydratesOnceListsThePlaceholdersAndReplacesTheModelOnAChoice) {
    AiSession session(aiScreenUser(UserRole::schoolAdmin));
    // Written before the screen is built, so that these values are what it hydrates from.
    ASSERT_TRUE(session.service()
                    .collection(collections::aiSettings)
                    .doc(aiScreenSchool)
                    .set({{"providerId", "deepSeek"}, {"model", "deepseek-chat"}, {"maxTokens", qint64(512)}}));
    auto screen = shown<AiSettingsScreen>(session);
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen->isHydrated(); }));
    EXPECT_EQ(screen->modelField()->text(), QStringLiteral("deepseek-chat"));
    EXPECT_EQ(screen->maxTokensField()->text(), QStringLiteral("512"));
    // The lower-case suffix follows every entry but the mock one, even where the name already ends
    // in "(Placeholder)", hence the doubled word.
    EXPECT_EQ(screen->providerChoice()->currentText(), QStringLiteral("DeepSeek (Placeholder) (placeholder)"));
    EXPECT_EQ(providerEntries(*screen),
              (QStringList{"Mock Zerevo ZAZ", "Google Gemini (placeholder)", "OpenAI (placeholder)",
                           "Anthropic (Placeholder) (placeholder)", "DeepSeek (Placeholder) (placeholder)",
                           "Future Provider (placeholder)"}));

    screen->modelField()->setText("typed");
    ASSERT_TRUE(session.service().collection(collections::aiSettings).doc(aiScreenSchool).set({{"model", "later"}}));
    // The condition is never true, so the loop runs until its limit of 20 is spent. That gives the
    // later value time to arrive, and the result is ignored on purpose.
    testing::processEventsUntil([] { return false; }, 20);
    EXPECT_EQ(screen->modelField()->text(), QStringLiteral("typed")) << "a later value keeps the edits";

    // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent by
    // hand. The box itself stays on DeepSeek, so the new model must come from the index passed,
    // and it overwrites the typed text.
    Q_EMIT screen->providerChoice()->activated(5);
    EXPECT_EQ(screen->modelField()->text(), QStringLiteral("future-model"));
}

TEST_F(AiSettingsScreenTest, RefusesLettersInMaxTokensWithAMessageAndSavesNothing) {
    AiSession session(aiScreenUser(UserRole::schoolAdmin));
    auto screen = shown<AiSettingsScreen>(session);
    // Hydration completes even though the school has no settings document yet.
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen->isHydrated(); }));
    screen->maxTokensField()->setText("lots");
    screen->saveButton()->click();
    EXPECT_EQ(screen->maxTokensField()->errorText(), QStringLiteral("Enter a whole number"));
    // The read has to succeed and report a missing document; a failed read would not prove that
    // nothing was saved.
    const auto stored = session.service().collection(collections::aiSettings).doc(aiScreenSchool).get();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->exists());

    // The same screen is corrected and saved again, so a refusal must not block a later save.
    screen->maxTokensField()->setText("4096");
    screen->saveButton()->click();
    // No events are processed between the click and this check, so the save and its message have
    // to finish within the click.
    EXPECT_EQ(testing::shownSnackMessage(*screen), QStringLiteral("AI settings saved"));
    const auto saved = session.service().collection(collections::aiSettings).doc(aiScreenSchool).get();
    ASSERT_TRUE(saved && saved->exists());
    // The field's text is stored as a 64-bit whole number, not as a string.
    EXPECT_EQ(saved->data().value("maxTokens"), DocumentValue(qint64(4096)));
    EXPECT_EQ(saved->data().value("updatedBy"), DocumentValue("u-1"));
}

TEST_F(AiSettingsScreenTest, TellsAPrincipalThatAdminAccessIsRequired) {
    AiSession session(aiScreenUser(UserRole::principal));
    auto screen = shown<AiSettingsScreen>(session);
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen->isHydrated(); }));
    // QPushButton ignores click() while disabled, so the message also shows that the button stays
    // enabled for a principal and that the refusal comes on saving.
    screen->saveButton()->click();
    EXPECT_EQ(testing::shownSnackMessage(*screen), QStringLiteral("Admin access required"));
    const auto stored = session.service().collection(collections::aiSettings).doc(aiScreenSchool).get();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->exists());
}

} // namespace
} // namespace morvik
