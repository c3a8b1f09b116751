/*
 * Converts theme modes to their stored names and back through one table, so that writing and
 * reading cannot drift apart.
 */
#include "app/core/theme/appearance_settings.h"

#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {
const EnumNames<ThemeMode> modeNames{
    {ThemeMode::system, "system"},
    {ThemeMode::light, "light"},
    {ThemeMode::dark, "dark"},
};
} // namespace

QString themeModeName(ThemeMode mode) {
    return modeNames.name(mode);
}

ThemeMode themeModeFromName(const QString& name) {
    return modeNames.valueOr(name, ThemeMode::dark);
}

} // namespace morvik
