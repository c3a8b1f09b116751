/*
 * Connects the appearance settings to what is on screen. Both entry points go through
 * applySettings, so the first application and later changes take the same path.
 */
#include "app/core/theme/appearance_binding.h"

#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/core/theme/appearance_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace morvik {

namespace {
void applySettings(const AppearanceSettings& settings, QWidget* root) {
    // Set first, so the switch already holds the new value when the theme is applied.
    AnimationPolicy::setEnabled(settings.animationsEnabled);
    AppThemeApplier::apply(AppThemeApplier::themeFor(settings.themeMode), root);
}
} // namespace

void applyAppearance(ProviderContainer& container, QWidget& root) {
    applySettings(container.read(appearanceControllerProvider), &root);
}

Subscription watchAppearance(ProviderContainer& container, QWidget& root) {
    applyAppearance(container, root);
    // The subscription can outlive the view; the QPointer then yields null instead of a dangling
    // pointer.
    return container.watch(appearanceControllerProvider,
                           [view = QPointer<QWidget>(&root)](const AppearanceSettings& settings) {
                               applySettings(settings, view.data());
                           });
}

} // namespace morvik
