#pragma once

#include <QtCore/QString>

#include <compare>

namespace morvik {

// A cost in US dollars, exact to the billionth: the rates are thousandths of a dollar per million tokens,
// so a token count times a rate is whole in these units. Stored as a JSON number of dollars.
class UsdCost {
public:
    constexpr UsdCost() = default;
    static constexpr UsdCost fromNanodollars(qint64 nanodollars) { return UsdCost(nanodollars); }
    // A stored number of dollars, to the nearest billionth.
    static UsdCost fromDollars(double dollars);

    constexpr qint64 nanodollars() const { return nanodollars_; }
    double dollars() const { return static_cast<double>(nanodollars_) / 1e9; }
    // To 4 decimals, a tie away from zero.
    UsdCost roundedToFourDecimals() const;
    // Exactly 4 decimals ("0.0003"), a tie away from zero.
    QString fourDecimalText() const;

    constexpr UsdCost operator+(UsdCost other) const { return UsdCost(nanodollars_ + other.nanodollars_); }
    constexpr UsdCost& operator+=(UsdCost other) {
        nanodollars_ += other.nanodollars_;
        return *this;
    }
    auto operator<=>(const UsdCost&) const = default;

private:
    constexpr explicit UsdCost(qint64 nanodollars) : nanodollars_(nanodollars) {}
    qint64 nanodollars_ = 0;
};

// The price of a reply by the provider's stored name: US dollars per million prompt and completion tokens
// ("openAi" or "openai" 0.15 and 0.6, "gemini" 0.075 and 0.3, "anthropic" 3 and 15, "deepSeek" or
// "deepseek" 0.14 and 0.28, any other name nothing).
UsdCost estimateAiCostUsd(qint64 promptTokens, qint64 completionTokens, const QString& providerName);

} // namespace morvik
