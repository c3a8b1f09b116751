/*
 * Checks a push button that swaps its label for a progress ring while loading and takes presses
 * only when it has an action and is not loading. The tests read ringShare(), 0 with the label
 * shown and 1 with the ring in its place, to see how far the swap has gone. Animations are off
 * where an end state is read at once, and on where the fade itself is stepped.
 */
#include "app/core/presentation/morvik_primary_button.h"

#include "app/core/theme/theme_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>

namespace morvik {
namespace {

TEST(MorvikPrimaryButton, WhileLoadingAPressDoesNothingAndClearingRestoresTheAction) {
    testing::ScopedAnimations off(false);
    int presses = 0;
    MorvikPrimaryButton button(QStringLiteral("Sign In"), {.onPressed = [&] { ++presses; }, .loading = true});
    button.show();
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.ringShare(), 1) << "the ring shows in place of the label";
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 0);

    // The callback given at construction is kept while loading, so clearing the flag is enough to
    // make presses count again.
    button.setLoading(false);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.ringShare(), 0);
    EXPECT_EQ(button.text(), QStringLiteral("Sign In"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

TEST(MorvikPrimaryButton, WithoutAnActionItIsDisabled) {
    MorvikPrimaryButton button(QStringLiteral("Save"));
    EXPECT_FALSE(button.isEnabled());
    button.setOnPressed([] {});
    EXPECT_TRUE(button.isEnabled());
}

TEST(MorvikPrimaryButton, LabelAndRingCrossFade) {
    testing::ScopedAnimations on(true);
    MorvikPrimaryButton button(QStringLiteral("Save"), {.onPressed = [] {}});
    button.setLoading(true);
    auto* fade = button.findChild<QVariantAnimation*>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), MorvikPrimaryButton::crossFadeMs);
    // Setting the animation's time by hand avoids waiting for real time. The halfway value is
    // checked only as lying strictly between 0 and 1, so the easing curve is free to change.
    fade->setCurrentTime(MorvikPrimaryButton::crossFadeMs / 2);
    EXPECT_GT(button.ringShare(), 0);
    EXPECT_LT(button.ringShare(), 1);
    fade->setCurrentTime(MorvikPrimaryButton::crossFadeMs);
    EXPECT_EQ(button.ringShare(), 1);
}

TEST(MorvikPrimaryButton, FullWidthStretchesOtherwiseTheNaturalWidth) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* natural = new MorvikPrimaryButton(QStringLiteral("Save"), {.onPressed = [] {}});
    layout->addWidget(natural);
    QWidget column;
    auto* columnLayout = new QHBoxLayout(&column);
    auto* wide = new MorvikPrimaryButton(QStringLiteral("Save"), {.onPressed = [] {}, .fullWidth = true});
    columnLayout->addWidget(wide);
    for (QWidget* holder : {&row, &column}) {
        holder->resize(600, 100);
        holder->show();
    }
    EXPECT_EQ(natural->width(), 120) << "the label's width, but never narrower than the theme's minimum";
    // The margins come from the style, so they are read from the layout instead of being written
    // as numbers.
    EXPECT_EQ(wide->width(), 600 - columnLayout->contentsMargins().left() - columnLayout->contentsMargins().right());
}

} // namespace
} // namespace morvik
