/*
 * Checks the colours a badge derives from its status and that its size follows its label.
 */
#include "app/core/presentation/erp_status_badge.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(ErpStatusBadge, TheTextIsTheStatusColourOnItselfAtFifteenOrTenPercent) {
    const std::vector<std::pair<ErpBadgeStatus, QRgb>> statuses = {
        {ErpBadgeStatus::success, 0xFF22C55E}, {ErpBadgeStatus::warning, 0xFFF59E0B},
        {ErpBadgeStatus::error, 0xFFEF4444},   {ErpBadgeStatus::info, 0xFF3B82F6},
        {ErpBadgeStatus::neutral, 0xFF94A3B8}, {ErpBadgeStatus::accent, 0xFF8B5CF6}};
    for (const auto& [status, color] : statuses) {
        const ErpStatusBadge::Colors colors = ErpStatusBadge::colorsFor(status);
        EXPECT_EQ(colors.text, QColor::fromRgba(color));
        // rgb() leaves the real alpha out, so this compares colour alone and the next line
        // compares opacity.
        EXPECT_EQ(colors.background.rgb(), colors.text.rgb());
        // Ten percent of 255 is 25.5, rounded to 26 for neutral; fifteen percent is 38.25, rounded
        // to 38 for the others.
        EXPECT_EQ(colors.background.alpha(), status == ErpBadgeStatus::neutral ? 26 : 38);
    }
}

TEST(ErpStatusBadge, AMediumBadgeIsAPillAroundItsTwelvePixelLabel) {
    ErpStatusBadge badge(QStringLiteral("Paid"), ErpBadgeStatus::success);
    EXPECT_EQ(badge.labelFont().pixelSize(), 12);
    EXPECT_EQ(badge.labelFont().weight(), QFont::Bold);
    const QSize shortLabel = badge.sizeHint();
    // A longer label may widen the badge but must not make it taller.
    badge.setLabel(QStringLiteral("Partially paid"));
    EXPECT_GT(badge.sizeHint().width(), shortLabel.width());
    EXPECT_EQ(badge.sizeHint().height(), shortLabel.height());
}

} // namespace
} // namespace morvik
