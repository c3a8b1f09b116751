/*
 * Picks the greeting's name, simplifying whitespace before each empty test, so a record name of
 * only spaces falls through to the account's names, and two blank account names end in the
 * fallback.
 */
#include "app/features/portals/presentation/shared/portal_greeting.h"

#include "app/core/session/session_providers.h"

namespace morvik {

QString portalGreeting(ProviderContainer& container, const PortalRecordName& recordName, const QString& fallback) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    if (!user) return fallback;
    QString name;
    if (const std::optional<QString> own = recordName(container, user->uid)) name = own->simplified();
    if (name.isEmpty()) name = (user->firstName + QLatin1Char(' ') + user->lastName).simplified();
    return name.isEmpty() ? fallback : QStringLiteral("Welcome, ") + name;
}

} // namespace morvik
