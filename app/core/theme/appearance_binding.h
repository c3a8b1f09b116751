#pragma once

#include "morvik/platform/subscription.h"

class QWidget;

namespace morvik {

class ProviderContainer;

// Puts the current appearance settings in force: the theme of the theme mode and the animations switch.
// `root` is the view the theme change fades over.
void applyAppearance(ProviderContainer& container, QWidget& root);

// Applies the settings now and again on every change, for as long as the subscription lives.
Subscription watchAppearance(ProviderContainer& container, QWidget& root);

} // namespace morvik
