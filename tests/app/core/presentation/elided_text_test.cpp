/*
 * Checks that elidedLines() keeps to both a pixel width and a line count, and that text which fits
 * comes back unchanged.
 */
#include "app/core/presentation/elided_text.h"

#include "app/core/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetricsF>

namespace morvik {
namespace {

TEST(ElidedText, WrapsAtWordsAndEndsTheLastFittingLineWithAnEllipsis) {
    const QFont font = AppTheme::lightTheme().font(TextRole::bodyMedium);
    const QString text = QStringLiteral("The fee ledger of this student could not be loaded because the school's "
                                        "records are still being copied to this machine for the first time today");
    const QStringList lines = elidedLines(text, font, 160, 3);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    // The ellipsis is part of the measured line, so room for it has to come out of the 160 pixels.
    for (const QString& line : lines)
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 160.0) << line.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("The fee")));

    EXPECT_EQ(elidedLines(QStringLiteral("Short"), font, 160, 3), QStringList{QStringLiteral("Short")});
    EXPECT_TRUE(elidedLines(QString(), font, 160, 3).isEmpty());
    // A limit of zero lines gives an empty list even for text that would fit.
    EXPECT_EQ(elidedLines(QStringLiteral("Two words"), font, 160, 0), QStringList());
}

} // namespace
} // namespace morvik
