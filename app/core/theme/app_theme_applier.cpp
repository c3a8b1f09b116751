/*
 * Switches the whole application to a theme: it skips a theme already in force, lays a fading
 * picture of the old look over the window if wanted, then sets fonts, style, palette and style
 * sheet. ActiveTheme is told last, so components that paint themselves repaint when everything
 * else is in place. It works on application-wide Qt state and so needs a running QApplication.
 */
#include "app/core/theme/app_theme_applier.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_fonts.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/theme_palette.h"
#include "app/core/theme/theme_style_sheet.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleFactory>

namespace morvik {

namespace {

// Separates the first apply from later ones: ActiveTheme starts out holding the dark theme, so
// comparing themes alone would skip a first apply of dark and leave Qt's own look.
bool& everApplied() {
    static bool applied = false;
    return applied;
}

// A picture of the old look laid over `root`, fading out while the new one shows through.
void fadeOutOldLook(QWidget& root) {
    auto* overlay = new QLabel(&root);
    overlay->setObjectName(QStringLiteral("themeChangeFade"));
    // Clicks reach the widgets underneath while the picture fades.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Must be grabbed before the new palette and style sheet are set, or it would show the new
    // look.
    overlay->setPixmap(root.grab());
    overlay->setGeometry(root.rect());
    auto* effect = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(effect);
    overlay->show();
    overlay->raise();
    // The overlay owns the animation and the effect, so deleting it at the end, or closing the
    // window midway, removes all three.
    auto* fade = new QPropertyAnimation(effect, "opacity", overlay);
    fade->setDuration(AppThemeApplier::changeDurationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
    fade->start();
}

} // namespace

bool AppThemeApplier::systemPrefersDark() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Asked afresh on each call, so a change of the platform's setting is seen; the branch for
    // older Qt keeps its first answer.
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    // Taken once, before the first theme replaces the platform's palette.
    static const bool dark = [] {
        const QPalette platform = QGuiApplication::palette();
        // A window background darker than its text means a dark platform: lightness 30 against 240
        // gives true.
        return platform.color(QPalette::Window).lightness() < platform.color(QPalette::WindowText).lightness();
    }();
    return dark;
#endif
}

AppThemeData AppThemeApplier::themeFor(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light:
        return AppTheme::lightTheme();
    case ThemeMode::dark:
        return AppTheme::darkTheme();
    case ThemeMode::system:
        return systemPrefersDark() ? AppTheme::darkTheme() : AppTheme::lightTheme();
    }
    // Reached only by a value outside the enumerators, such as one cast from a bad number.
    return AppTheme::darkTheme();
}

void AppThemeApplier::apply(const AppThemeData& theme, QWidget* root) {
    systemPrefersDark(); // remembered before our palette hides the platform's
    if (everApplied() && ActiveTheme::data() == theme) return;
    // The first apply never fades, as there is no earlier theme to fade from.
    const bool fade = everApplied() && root && root->isVisible() && AnimationPolicy::enabled();
    if (fade) fadeOutOldLook(*root);

    // Comes before setFont, so that the bundled family is known when the application font is
    // chosen.
    AppFonts::ensureLoaded();
    if (!everApplied()) {
        // If Fusion cannot be created the current style stays; otherwise QApplication takes
        // ownership of it.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    }
    everApplied() = true;
    QApplication::setPalette(themePalette(theme));
    QApplication::setFont(theme.font(TextRole::bodyMedium));
    qApp->setStyleSheet(themeStyleSheet(theme));
    ActiveTheme::instance().setTheme(theme);
}

} // namespace morvik
