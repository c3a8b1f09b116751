#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <array>

class QPushButton;

namespace morvik {

class ContentSlot;
class ToggleSwitch;
struct AppearanceSettings;

// The application's appearance for the super administrator ("SuperAdmin only" for anyone else): the
// theme mode, four switches, the brand preview and the closing note. Every control stores at once
// through the AppearanceController.
class AppearanceManagerScreen final : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceManagerScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* content() const { return slot_; }
    // The segments "Light", "Dark", "System" and the four switches; null while not shown.
    QPushButton* themeSegment(const QString& label) const;
    ToggleSwitch* appearanceSwitch(const QString& title) const;

private:
    void rebuild();
    QWidget* controls();
    void showSettings(const AppearanceSettings& settings);

    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
