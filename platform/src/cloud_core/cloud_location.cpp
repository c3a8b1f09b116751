/*
 * Turns the cloud setting into a location: empty text gives the default one, anything else must be
 * a PostgreSQL URI. libpq splits the URI into keywords, which are checked for a password, a
 * service, a database and the TLS mode, then kept as a map. `connectionInfo` later writes that map
 * out as a libpq connection string. The order matters: the user information is searched for a
 * password before libpq sees the text, and whether the hosts are local decides which TLS modes are
 * accepted.
 */
#include "cloud_core/cloud_location.h"

#include "document_database/postgres_connection.h"

#include <QtCore/QStringList>
#include <QtNetwork/QHostAddress>

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

namespace morvik {

namespace {

const QStringList uriSchemes{QStringLiteral("postgresql://"), QStringLiteral("postgres://")};
const QStringList tlsModes{QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
// With these modes a connection may run unencrypted: "allow" and "prefer" can both end up without
// TLS, so they are accepted only for servers on this machine.
const QStringList clearModes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer")};

// The message opens with the variable's name, so `why` has to carry the sentence on, as in "must
// not hold a password".
PlatformError refused(const QString& why) {
    return PlatformError(errorCodes::invalidArgument, QString::fromLatin1(CloudLocation::cloudVariable) + u' ' + why);
}

using ConnectionOptions = std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)>;

// libpq ends the array with a null keyword and leaves the value null for what was not given. Such
// entries are skipped, so finding a keyword in the map means it has a value. A null array gives an
// empty map.
std::map<QString, QString> givenOptions(const PQconninfoOption* options) {
    std::map<QString, QString> given;
    for (const PQconninfoOption* option = options; option && option->keyword; ++option)
        if (option->val) given[QString::fromUtf8(option->keyword)] = QString::fromUtf8(option->val);
    return given;
}

// Whether the URI's user information ("user:password@") holds a password, found the way libpq finds
// it: before the first "@" that comes ahead of any "/". Checked before libpq reads the URI, so that no
// message of its ever repeats the password.
bool uriHoldsPassword(const QString& uri, const QString& scheme) {
    for (qsizetype i = scheme.size(); i < uri.size() && uri[i] != u'/'; ++i)
        if (uri[i] == u'@') return uri.mid(scheme.size(), i - scheme.size()).contains(u':');
    return false;
}

// What libpq takes for a keyword the URI leaves out: its environment's value (PGHOST, PGHOSTADDR, or a
// service that PGSERVICE names), or empty (for the host: the local socket folder).
QString defaultOption(const char* keyword) {
    const ConnectionOptions defaults(PQconndefaults(), &PQconninfoFree);
    return givenOptions(defaults.get())[QString::fromLatin1(keyword)];
}

bool isLocalHost(const QString& host) {
    // An empty entry is libpq's default, the local socket folder.
    if (host.isEmpty() || host.startsWith(u'/')) return true;
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool allLocal(const QString& hosts) {
    for (const QString& host : hosts.split(u','))
        if (!isLocalHost(host)) return false;
    return true;
}

} // namespace

PlatformResult<CloudLocation> CloudLocation::fromSetting(const QString& value) {
    CloudLocation location;
    const QString uri = value.trimmed();
    if (uri.isEmpty()) return location;

    const auto scheme = std::find_if(uriSchemes.begin(), uriSchemes.end(),
                                     [&](const QString& candidate) { return uri.startsWith(candidate); });
    if (scheme == uriSchemes.end())
        return refused(QStringLiteral("must be a PostgreSQL URI (postgres://host:port/database) or empty for the "
                                      "embedded cloud"));
    const PlatformError passwordRefused =
        refused(QStringLiteral("must not hold a password: give it in libpq's password file (~/.pgpass) or PGPASSWORD"));
    if (uriHoldsPassword(uri, *scheme)) return passwordRefused;

    char* parseError = nullptr;
    const ConnectionOptions parsed(PQconninfoParse(uri.toUtf8().constData(), &parseError), &PQconninfoFree);
    if (!parsed) {
        // The message is allocated by libpq and is null when memory ran out; it is copied before
        // being freed.
        const QString why = parseError ? QString::fromUtf8(parseError).trimmed() : QStringLiteral("out of memory");
        PQfreemem(parseError);
        return refused(QStringLiteral("is not a valid PostgreSQL URI: ") + why);
    }
    std::map<QString, QString> parameters = givenOptions(parsed.get());
    // Catches a password given as a query parameter ("?password=..."), which the search of the
    // user information does not cover.
    if (parameters.contains(QStringLiteral("password"))) return passwordRefused;
    if (parameters.contains(QStringLiteral("service")))
        return refused(QStringLiteral("must name its server itself, not a connection service whose host and TLS "
                                      "cannot be checked here"));
    // Left out, the database would be picked by libpq from its environment or the user's name.
    if (parameters[QStringLiteral("dbname")].isEmpty())
        return refused(QStringLiteral("names no database: postgres://host:port/database"));

    // This reference adds an empty entry when the URI gives no mode. It stays valid while other
    // keys are added to the map, so assigning to it below changes the stored parameters.
    QString& sslMode = parameters[QStringLiteral("sslmode")];
    if (!sslMode.isEmpty() && !tlsModes.contains(sslMode) && !clearModes.contains(sslMode))
        return refused(QStringLiteral("has an unknown sslmode \"%1\"").arg(sslMode));
    // Where the URI names no host or address, the one libpq would take from its environment is
    // judged instead, so a remote PGHOST cannot slip past as a local default.
    const QString hosts =
        parameters.contains(QStringLiteral("host")) ? parameters[QStringLiteral("host")] : defaultOption("host");
    const QString addresses = parameters.contains(QStringLiteral("hostaddr")) ? parameters[QStringLiteral("hostaddr")]
                                                                              : defaultOption("hostaddr");
    if (!allLocal(hosts) || !allLocal(addresses)) {
        // Stored explicitly, so the strictest mode goes into the connection string and PGSSLMODE
        // or libpq's weaker default does not apply.
        if (sslMode.isEmpty()) sslMode = QStringLiteral("verify-full");
        if (clearModes.contains(sslMode))
            return refused(QStringLiteral("names a server that is not on this machine (%1): it must be reached over "
                                          "TLS, with sslmode require, verify-ca or verify-full, not \"%2\"")
                               .arg(addresses.isEmpty() ? hosts : hosts + u' ' + addresses, sslMode));
    }
    // Only a local server gets here without a mode. The empty entry is removed so that no blank
    // sslmode is written out, and `sslMode` must not be used after this.
    if (sslMode.isEmpty()) parameters.erase(QStringLiteral("sslmode"));

    location.backend_ = Backend::postgres;
    location.parameters_ = std::move(parameters);
    return location;
}

// An unset variable reads as empty text and so gives the default location.
PlatformResult<CloudLocation> CloudLocation::fromEnvironment() {
    return fromSetting(qEnvironmentVariable(cloudVariable));
}

// The values are quoted so that spaces or quotes in them cannot break up the pairs. `fromSetting`
// lets no password into the map, so libpq has to find it elsewhere when connecting.
QString CloudLocation::connectionInfo() const {
    QStringList pairs;
    for (const auto& [keyword, value] : parameters_)
        pairs << keyword + u'=' + quotedPostgresConnectionValue(value);
    return pairs.join(u' ');
}

} // namespace morvik
