#pragma once

#include "app/core/theme/app_theme_data.h"

#include <QtCore/QObject>

namespace morvik {

// The theme in force, for the components that paint themselves: they read it when they paint and repaint
// when it changes. Until a theme is applied it is the dark theme (the default theme mode).
class ActiveTheme final : public QObject {
    Q_OBJECT

public:
    static ActiveTheme& instance();
    static const AppThemeData& data() { return instance().theme_; }

    // Returns whether the theme changed (and `changed` was emitted).
    bool setTheme(const AppThemeData& theme);

Q_SIGNALS:
    void changed();

private:
    ActiveTheme();

    AppThemeData theme_;
};

} // namespace morvik
