/*
 * Checks the record kept for an AI request: its price, its stored form and the summary over many
 * of them. Prices are worked out from token counts and the provider's name as whole nanodollars,
 * and are rounded only when shown or summed up to four decimals. An event turns into a document
 * and back without loss, and a document with members missing is filled from defaults and from the
 * time of reading.
 */
#include "app/features/ai/domain/ai_usage_event.h"

#include "morvik/platform/document_value.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

UsdCost dollars(double value) {
    return UsdCost::fromDollars(value);
}

TEST(AiUsdCost, PricesRepliesExactlyByTheProvidersName) {
    struct Case {
        qint64 prompt;
        qint64 completion;
        const char* provider;
        qint64 nanodollars;
    };
    // A million prompt tokens at 150000000 nanodollars is 0.15 dollars, or 150 nanodollars a
    // token. Both spellings of OpenAI are priced, but "Gemini" with a capital is not: a name that
    // matches no price costs 0, as the mock does.
    for (const Case& c :
         {Case{1000000, 0, "openAi", 150000000}, Case{1000000, 0, "openai", 150000000},
          Case{1000, 2000, "gemini", 675000}, Case{1000, 1000, "anthropic", 18000000},
          Case{1000000, 1000000, "deepseek", 420000000}, Case{1000, 2000, "mock", 0}, Case{1000, 2000, "Gemini", 0}})
        EXPECT_EQ(estimateAiCostUsd(c.prompt, c.completion, c.provider).nanodollars(), c.nanodollars) << c.provider;
    EXPECT_DOUBLE_EQ(estimateAiCostUsd(1000, 2000, "gemini").dollars(), 0.000675);
    EXPECT_EQ(dollars(0.00012).fourDecimalText(), QStringLiteral("0.0001"));
    // Four decimals means steps of 100000 nanodollars. 0.00015 dollars is 150000, exactly one and
    // a half steps, and a half goes up to 0.0002; 0.00012 above goes down to 0.0001.
    EXPECT_EQ(dollars(0.00015).fourDecimalText(), QStringLiteral("0.0002"));
    EXPECT_EQ(dollars(12.5).fourDecimalText(), QStringLiteral("12.5000"));
}

TEST(AiUsageEvent, KeepsItsStoredFormAndReadsMissingMembersAsTheirDefaults) {
    // The 250 milliseconds are there so the round trip below fails if the stored time loses its
    // fraction of a second.
    const QDateTime made(QDate(2026, 5, 4), QTime(10, 15, 30, 250));
    AiUsageEvent event{.providerId = "gemini",
                       .model = "gemini-1.5-flash",
                       .userId = "u-1",
                       .schoolId = "school-a",
                       .latencyMs = 420,
                       .promptTokens = 12,
                       .completionTokens = 30,
                       .success = false,
                       .error = "Gemini HTTP 500: down",
                       .feature = "school_gpt",
                       .createdAt = made,
                       .estimatedCostUsd = estimateAiCostUsd(12, 30, "gemini")};
    const DocumentMap stored = aiUsageEventToDocument(event);
    // The order of members is part of the stored form. totalTokens is not set on the event but
    // derived as 12 + 30 = 42, and simulated is written even when it is false.
    EXPECT_EQ(stored.keys(), (QStringList{"providerId", "model", "userId", "schoolId", "latencyMs", "promptTokens",
                                          "completionTokens", "totalTokens", "success", "error", "feature",
                                          "estimatedCostUsd", "simulated", "createdAt"}));
    EXPECT_EQ(stored.value("totalTokens"), DocumentValue(qint64(42)));
    // The fallback time passed here is an invalid one, so equality shows that createdAt came from
    // the document.
    EXPECT_EQ(aiUsageEventFromDocument(stored, QDateTime()).value(), event);

    const QDateTime readTime(QDate(2026, 5, 5), QTime(9, 0));
    // A createdAt that is not a timestamp is replaced by the time of reading, and 12.7 is cut to
    // 12. A success member of the wrong type, tried further down, makes the whole read fail
    // instead.
    const auto bare = aiUsageEventFromDocument(DocumentMap{{"latencyMs", 12.7}, {"createdAt", "today"}}, readTime);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->providerId, QStringLiteral("mock"));
    EXPECT_EQ(bare->feature, QStringLiteral("chat"));
    EXPECT_TRUE(bare->success);
    EXPECT_EQ(bare->latencyMs, 12);
    EXPECT_EQ(bare->createdAt, readTime);
    EXPECT_FALSE(aiUsageEventFromDocument(DocumentMap{{"success", "no"}}, readTime));
}

TEST(AiUsageEvent, SummarisesCountsTheRoundedMeanAndTheCostToFourDecimals) {
    // Every event made here has 3 + 4 = 7 tokens, so three of them give the 21 expected below.
    const auto event = [](const char* provider, const char* feature, qint64 latency, double cost, bool success,
                          bool simulated) {
        return AiUsageEvent{.providerId = provider,
                            .latencyMs = latency,
                            .promptTokens = 3,
                            .completionTokens = 4,
                            .success = success,
                            .feature = feature,
                            .estimatedCostUsd = UsdCost::fromDollars(cost),
                            .simulated = simulated};
    };
    const AiUsageSummary summary = summarizeAiUsage({event("mock", "school_gpt", 10, 0.00012, true, true),
                                                     event("openAi", "chat", 20, 0.00021, false, false),
                                                     event("mock", "school_gpt", 25, 0, true, true)});
    EXPECT_EQ(summary.requests, 3);
    EXPECT_EQ(summary.tokens, 21);
    EXPECT_EQ(summary.errors, 1);
    // (10 + 20 + 25) / 3 is 18.33, which rounds to 18.
    EXPECT_EQ(summary.avgLatencyMs, 18);
    // 0.00012 + 0.00021 = 0.00033, rounded to 0.0003.
    EXPECT_EQ(summary.estimatedCostUsd, dollars(0.0003));
    EXPECT_EQ(summary.simulatedCount, 2);
    EXPECT_EQ(summary.byProvider, (std::vector<std::pair<QString, qint64>>{{"mock", 2}, {"openAi", 1}}));
    EXPECT_EQ(summary.byFeature, (std::vector<std::pair<QString, qint64>>{{"school_gpt", 2}, {"chat", 1}}));
    // 0.00004 is less than half of the smallest step of 0.0001, so the total becomes zero.
    EXPECT_EQ(summarizeAiUsage({event("mock", "chat", 0, 0.00004, true, false)}).estimatedCostUsd, UsdCost());
    // With no events there is no mean to divide for; the result is the plain empty summary.
    EXPECT_EQ(summarizeAiUsage({}), AiUsageSummary{});
}

} // namespace
} // namespace morvik
