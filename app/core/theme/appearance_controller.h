#pragma once

#include "app/core/state/notifier.h"
#include "app/core/theme/appearance_settings.h"

#include <optional>

namespace morvik {

class PreferencesStore;

// Holds the user's appearance for the whole application. It starts from what the preferences store
// holds (the defaults when the store is missing or a key holds the wrong type), and every change is
// published first and stored afterwards, so the screen follows at once even when storing fails.
class AppearanceController : public Notifier<AppearanceSettings> {
public:
    void setThemeMode(ThemeMode mode);
    void setGoldMode(bool enabled);
    void setSidebarCollapsed(bool collapsed);
    void setDenseCards(bool dense);
    void setAnimationsEnabled(bool enabled);

    // Dark becomes light; light and system become dark.
    void toggleTheme();
    void toggleSidebar();

    // The stored settings, or nothing when a key holds a value of another type.
    static std::optional<AppearanceSettings> readFrom(const PreferencesStore& store);
    // Writes all five keys; a failed write is logged by the store and the rest are still written.
    static void writeTo(PreferencesStore& store, const AppearanceSettings& settings);

protected:
    AppearanceSettings build(Ref& ref) override;

private:
    void change(AppearanceSettings next);
    // Changes one setting and keeps the others.
    template <class T> void changeField(T AppearanceSettings::*field, T value) {
        AppearanceSettings next = state();
        next.*field = value;
        change(next);
    }
    PreferencesStore* store() const;
};

} // namespace morvik
