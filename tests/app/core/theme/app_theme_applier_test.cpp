/*
 * Applies themes to the running QApplication and checks what widgets then see: palette, font,
 * style sheet, size hints, the fade between two themes and the `ActiveTheme::changed` signal. The
 * last test goes the whole way, from a stored preference through the provider container and
 * `watchAppearance` to the active theme and the animations switch. Theme and switch belong to the
 * process, not to a test, so the fixture goes back to the dark theme afterwards and tests that
 * touch the switch hold a ScopedAnimations.
 */
#include "app/core/theme/app_theme_applier.h"

#include "app/core/plugins/preferences_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/appearance_binding.h"
#include "app/core/theme/appearance_providers.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"
#include "app/core/theme/theme_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtCore/QAbstractAnimation>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace morvik {
namespace {

class AppThemeApplierTest : public ::testing::Test {
protected:
    // Puts the dark theme back, as the palette, font and style sheet would otherwise carry over
    // into the next test, then runs the events still waiting.
    void TearDown() override {
        AppThemeApplier::apply(AppTheme::darkTheme());
        testing::drainEvents();
    }
};

TEST_F(AppThemeApplierTest, PutsThePaletteStyleSheetAndFontInForce) {
    AppThemeApplier::apply(AppTheme::lightTheme());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF6F7FB));
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Inter"));
    EXPECT_FALSE(ActiveTheme::data().dark);

    AppThemeApplier::apply(AppTheme::darkTheme());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFF0B1220));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("rgba(212, 175, 55, 255)")));
}

TEST_F(AppThemeApplierTest, TheStyleSheetGivesButtonsAndFieldsTheirThemeSizes) {
    AppThemeApplier::apply(AppTheme::lightTheme());
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* filled = new QPushButton(QStringLiteral("OK"));
    // The style sheet tells button kinds apart by this property. It is set before the widget is
    // polished, so the first polish already sees it.
    filled->setProperty("buttonStyle", QStringLiteral("filled"));
    auto* outlined = new QPushButton(QStringLiteral("OK"));
    auto* field = new QLineEdit;
    auto* wide = new QPushButton(QStringLiteral("Generate the annual report for every class"));
    wide->setProperty("buttonStyle", QStringLiteral("filled"));
    for (QWidget* widget : std::initializer_list<QWidget*>{filled, outlined, field, wide})
        layout->addWidget(widget);
    // The page is not shown, and showing is what normally polishes a widget. Without these calls
    // the size hints could be taken before the style sheet's rules are in effect.
    page.ensurePolished();
    for (QWidget* widget : std::initializer_list<QWidget*>{filled, outlined, field, wide})
        widget->ensurePolished();

    // The short label needs less room than the minimum, so the hint is exactly the minimum, with
    // padding and border already inside the 120 by 48.
    EXPECT_EQ(filled->sizeHint(), QSize(120, 48)) << "the minimum counts the whole button";
    EXPECT_EQ(outlined->sizeHint(), QSize(120, 48));
    EXPECT_GT(wide->sizeHint().width(), 120) << "a long label widens the button";
    EXPECT_EQ(wide->sizeHint().height(), 48);
    EXPECT_EQ(filled->palette().color(QPalette::ButtonText), QColor(Qt::black));

    // Taken before focus and error are set, as the height to compare with.
    const int resting = field->sizeHint().height();
    field->setFocus();
    field->setProperty("hasError", true);
    // Qt does not look at property selectors again when a property changes. Taking the style off
    // and putting it on again makes the `hasError` rule count.
    field->style()->unpolish(field);
    field->style()->polish(field);
    EXPECT_EQ(field->sizeHint().height(), resting) << "a thicker border does not change the field's height";
}

TEST_F(AppThemeApplierTest, ApplyingTheThemeInForceAgainChangesNothing) {
    AppThemeApplier::apply(AppTheme::lightTheme());
    // The spy starts after the first apply, so it counts just the two that follow: 0 for the same
    // theme, then 1 for the dark one.
    QSignalSpy changes(&ActiveTheme::instance(), &ActiveTheme::changed);
    AppThemeApplier::apply(AppTheme::lightTheme());
    EXPECT_EQ(changes.count(), 0);
    AppThemeApplier::apply(AppTheme::darkTheme());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(AppThemeApplierTest, AChangeFadesOverAVisibleRootOnlyWithAnimations) {
    AppThemeApplier::apply(AppTheme::darkTheme());
    QWidget root;
    root.resize(200, 100);
    root.show();
    {
        // The inner block ends this guard before the next one begins, so each restores the value
        // it found.
        testing::ScopedAnimations off(false);
        AppThemeApplier::apply(AppTheme::lightTheme(), &root);
        EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("themeChangeFade")), nullptr);
    }
    testing::ScopedAnimations on(true);
    AppThemeApplier::apply(AppTheme::darkTheme(), &root);
    auto* fade = root.findChild<QLabel*>(QStringLiteral("themeChangeFade"));
    ASSERT_NE(fade, nullptr);
    // The fade is a picture laid over the whole root, so its geometry must equal the root's own
    // rectangle.
    EXPECT_EQ(fade->geometry(), root.rect());
    auto* animation = fade->findChild<QAbstractAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), AppThemeApplier::changeDurationMs);
    // Jumping to the end time finishes the animation without waiting for it. The events are run
    // afterwards so that the removal of the label can take place.
    animation->setCurrentTime(animation->duration());
    testing::drainEvents();
    EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("themeChangeFade")), nullptr) << "the picture goes at the end";
}

TEST_F(AppThemeApplierTest, TheSystemModeFollowsThePlatformPreference) {
    const AppThemeData system = AppThemeApplier::themeFor(ThemeMode::system);
    // Compared with the platform's own answer rather than a fixed value, so the test holds on a
    // light and on a dark desktop.
    EXPECT_EQ(system.dark, AppThemeApplier::systemPrefersDark());
    EXPECT_FALSE(AppThemeApplier::themeFor(ThemeMode::light).dark);
    EXPECT_TRUE(AppThemeApplier::themeFor(ThemeMode::dark).dark);
}

TEST_F(AppThemeApplierTest, TheBindingFollowsTheThemeModeAndTheAnimationsSwitch) {
    // Declared first and so destroyed last: the switch that the controller turns off below is
    // restored after the binding and the container are gone.
    testing::ScopedAnimations restore(true);
    testing::TemporaryFolder folder;
    // The container gets a bare pointer to this store, so the store has to be declared before it
    // and outlive it.
    JsonFilePreferencesStore store(folder.filePath(QStringLiteral("preferences.json")));
    ProviderContainer container(
        {preferencesStoreProvider.overrideWith([&store](Ref&) -> PreferencesStore* { return &store; })});
    QWidget root;
    // Watching applies the current settings at once, before any change. The Subscription is kept
    // because the later changes must still reach the theme.
    const Subscription binding = watchAppearance(container, root);
    EXPECT_TRUE(ActiveTheme::data().dark) << "the default mode is dark";

    container.notifier(appearanceControllerProvider).toggleTheme();
    EXPECT_FALSE(ActiveTheme::data().dark);
    container.notifier(appearanceControllerProvider).setAnimationsEnabled(false);
    EXPECT_FALSE(AnimationPolicy::enabled());
}

} // namespace
} // namespace morvik
