/*
 * Prices replies and rounds costs in whole nanodollars, so adding many small amounts gathers no
 * floating-point error. The rounded value and the four-decimal text both go through
 * roundedQuotient and therefore agree.
 */
#include "app/features/ai/domain/ai_usd_cost.h"

#include <QtCore/QStringList>

#include <cmath>
#include <vector>

namespace morvik {

namespace {

constexpr qint64 nanodollarsPerTenThousandth = 100000;

// A whole number of units divided by `step`, rounded to the nearest, a tie away from zero.
qint64 roundedQuotient(qint64 value, qint64 step) {
    // 250000 by a step of 100000 gives 300000 / 100000 = 3, and -250000 gives -3. The step must be
    // positive.
    const qint64 half = step / 2;
    return value >= 0 ? (value + half) / step : -((-value + half) / step);
}

struct AiTokenRates {
    QStringList names;
    qint64 promptMilli; // thousandths of a dollar per million tokens
    qint64 completionMilli;
};

} // namespace

UsdCost UsdCost::fromDollars(double dollars) {
    // A decimal such as 0.0003 has no exact double; llround brings the product back to the whole
    // 300000.
    return UsdCost(std::llround(dollars * 1e9));
}

UsdCost UsdCost::roundedToFourDecimals() const {
    return UsdCost(roundedQuotient(nanodollars_, nanodollarsPerTenThousandth) * nanodollarsPerTenThousandth);
}

QString UsdCost::fourDecimalText() const {
    const qint64 tenThousandths = roundedQuotient(nanodollars_, nanodollarsPerTenThousandth);
    // The sign is set apart because whole dollars would lose it: -1234567 nanodollars make -12
    // ten-thousandths, and -12 / 10000 is 0. The result is "-0.0012".
    const qint64 magnitude = tenThousandths < 0 ? -tenThousandths : tenThousandths;
    return QStringLiteral("%1%2.%3")
        .arg(tenThousandths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

UsdCost estimateAiCostUsd(qint64 promptTokens, qint64 completionTokens, const QString& providerName) {
    static const std::vector<AiTokenRates> table{
        {{QStringLiteral("openAi"), QStringLiteral("openai")}, 150, 600},
        {{QStringLiteral("gemini")}, 75, 300},
        {{QStringLiteral("anthropic")}, 3000, 15000},
        {{QStringLiteral("deepSeek"), QStringLiteral("deepseek")}, 140, 280},
    };
    // Thousandths of a dollar per million tokens are nanodollars per token, so no division is
    // needed: 1000 prompt and 500 completion tokens at 150 and 600 cost 450000 nanodollars, or
    // 0.00045 dollars.
    for (const AiTokenRates& rates : table)
        if (rates.names.contains(providerName))
            return UsdCost::fromNanodollars(promptTokens * rates.promptMilli +
                                            completionTokens * rates.completionMilli);
    return {};
}

} // namespace morvik
