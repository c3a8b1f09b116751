#pragma once

#include <QtCore/QString>

namespace morvik {

enum class AppEnvironment { development, testing, production };

// The environment of this build, from the build setting MORVIK_ENVIRONMENT.
class AppEnvironmentConfig {
public:
    // The environment a setting text names: "production"/"prod", "testing"/"test"/"staging",
    // "development"/"dev", trimmed and in any case; anything else, the empty text included, is production.
    static AppEnvironment parse(const QString& setting);

    static AppEnvironment current();
    static QString label(AppEnvironment environment);
    static QString label() { return label(current()); }
    static bool isProduction() { return current() == AppEnvironment::production; }
    static bool allowVerboseLogs() { return !isProduction(); }
};

} // namespace morvik
