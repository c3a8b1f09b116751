/*
 * Checks that a section heading builds its optional parts only from the options it is given: the
 * subtitle label needs a subtitle, and the action button needs both a label and a callback. A part
 * left out is a null pointer, not a hidden widget, so callers must test for null before using it.
 */
#include "app/core/presentation/section_header.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

TEST(SectionHeader, TheActionShowsOnlyWithBothItsLabelAndItsCallback) {
    int taps = 0;
    SectionHeader full({.title = QStringLiteral("Fee Collections"),
                        .subtitle = QStringLiteral("This month"),
                        .actionLabel = QStringLiteral("View all"),
                        .onAction = [&taps] { ++taps; }});
    EXPECT_EQ(full.title(), QStringLiteral("Fee Collections"));
    ASSERT_NE(full.subtitleLabel(), nullptr);
    EXPECT_EQ(full.subtitleLabel()->text(), QStringLiteral("This month"));
    ASSERT_NE(full.actionButton(), nullptr);
    EXPECT_EQ(full.actionButton()->text(), QStringLiteral("View all"));
    full.actionButton()->click();
    EXPECT_EQ(taps, 1);

    SectionHeader labelOnly({.title = QStringLiteral("Alerts"), .actionLabel = QStringLiteral("View all")});
    EXPECT_EQ(labelOnly.actionButton(), nullptr);
    EXPECT_EQ(labelOnly.subtitleLabel(), nullptr);
    SectionHeader callbackOnly({.title = QStringLiteral("Alerts"), .onAction = [] {}});
    EXPECT_EQ(callbackOnly.actionButton(), nullptr);
}

} // namespace
} // namespace morvik
