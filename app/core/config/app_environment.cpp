/*
 * Maps the text of MORVIK_ENVIRONMENT to one of three environments and each of those back to a
 * name. Unrecognised text counts as production, so a mistyped setting turns verbose logs off
 * rather than on.
 */
#include "app/core/config/app_environment.h"

#ifndef MORVIK_ENVIRONMENT
#define MORVIK_ENVIRONMENT ""
#endif

namespace morvik {

AppEnvironment AppEnvironmentConfig::parse(const QString& setting) {
    const QString value = setting.trimmed().toLower();
    if (value == u"testing" || value == u"test" || value == u"staging") return AppEnvironment::testing;
    if (value == u"development" || value == u"dev") return AppEnvironment::development;
    return AppEnvironment::production;
}

AppEnvironment AppEnvironmentConfig::current() {
    // Parsed on the first call, then kept for the process. QStringLiteral needs the macro to
    // expand to a string literal.
    static const AppEnvironment environment = parse(QStringLiteral(MORVIK_ENVIRONMENT));
    return environment;
}

QString AppEnvironmentConfig::label(AppEnvironment environment) {
    switch (environment) {
    case AppEnvironment::development:
        return QStringLiteral("development");
    case AppEnvironment::testing:
        return QStringLiteral("testing");
    case AppEnvironment::production:
        return QStringLiteral("production");
    }
    return QStringLiteral("production");
}

} // namespace morvik
