/*
 * Checks the text helpers behind AI completions: a token estimate, the flattening of a request
 * into one prompt, a local reply, and the cutting of text into pieces. No provider, store or event
 * loop takes part, so the checks compare return values with exact literals, spaces and line breaks
 * included.
 */
#include "app/features/ai/data/ai_completion_text.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(AiCompletionText, EstimatesAQuarterOfTheTrimmedUtf16LengthWithinItsBounds) {
    struct Case {
        QString text;
        qint64 tokens;
    };
    // Five units round up to 2, and three emoji make six units, which also give 2. The last text
    // has 4 x 1048576 + 1 units, so rounding up alone would give 1048577; the expected 1048576 is
    // the upper bound.
    for (const Case& c :
         {Case{QString(), 0}, Case{QStringLiteral("    "), 0}, Case{QStringLiteral("a"), 1},
          Case{QStringLiteral("abcde"), 2}, Case{QStringLiteral("  abcd  "), 1},
          // One emoji is two UTF-16 units.
          Case{QStringLiteral("\U0001F600\U0001F600\U0001F600"), 2}, Case{QString(4194305, QLatin1Char('x')), 1048576}})
        EXPECT_EQ(estimateAiTokens(c.text), c.tokens) << c.text.left(20).toStdString();
}

TEST(AiCompletionText, FlattensThePromptWithoutASeparatorAfterTheSystemText) {
    AiCompletionRequest request{.turns = {{"user", "Hi"}, {"assistant", "Hello"}}, .systemPrompt = "Be brief."};
    EXPECT_EQ(aiPromptText(request), QStringLiteral("Be brief.user: Hi\nassistant: Hello\n"));
}

TEST(AiCompletionText, TheLocalReplyNamesThePersonaAndQuotesTheLastTurn) {
    const QString tail = QStringLiteral(
        "\n\nThis is a **simulated** enterprise AI response. Configure a real Gemini or OpenAI API key in AI Settings "
        "to "
        "enable live completions.\n\n- Attendance, fees, homework, and transport can be queried via **AI Search**.\n- "
        "Conversations are stored per user with role-aware system prompts.");
    AiCompletionRequest request{.turns = {{"user", "first"}, {"assistant", "last one"}}};
    request.metadata.insert(QStringLiteral("persona"), QStringLiteral("Teacher"));
    EXPECT_EQ(aiContextReply(request),
              QStringLiteral("**Teacher**\n\nI understood your request:\n\n> last one") + tail);
    // Without a persona the heading falls back to a fixed name, and without turns the quote stays
    // empty.
    EXPECT_EQ(aiContextReply(AiCompletionRequest{}),
              QStringLiteral("**Zerevo ZAZ**\n\nI understood your request:\n\n> ") + tail);
}

TEST(AiCompletionText, CutsTextIntoWhitespaceRunsAndWordsOrFixedSlices) {
    EXPECT_EQ(aiWhitespaceRuns(QStringLiteral("ab cd")), (QStringList{"ab", " ", "cd"}));
    // Joining the pieces gives the input back, and two line breaks in a row stay one piece.
    EXPECT_EQ(aiWhitespaceRuns(QStringLiteral("  a\n\nb ")), (QStringList{"  ", "a", "\n\n", "b", " "}));
    EXPECT_TRUE(aiWhitespaceRuns(QString()).isEmpty());
    EXPECT_EQ(aiFixedSlices(QStringLiteral("abcdefg"), 3), (QStringList{"abc", "def", "g"}));
}

} // namespace
} // namespace morvik
