#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QString>

#include <map>

namespace morvik {

// Where the system of record lies, as the setting MORVIK_CLOUD names it:
// - unset or empty: the embedded cloud of this machine (its folder is MORVIK_CLOUD_DIR's);
// - postgres://host:port/database or postgresql://...: a PostgreSQL server, with libpq's connection
//   parameters taken from the URI.
// A server that is not on this machine (any host but localhost, 127.0.0.0/8, ::1 or a Unix socket
// folder) is reached over TLS only: without an sslmode the server's certificate and name are checked
// (verify-full); require, verify-ca and verify-full are taken as given, and modes that would send
// the school's data in the clear are refused. A password is never taken from the setting, where it
// would be kept and shown in the clear: it comes from libpq's password file or PGPASSWORD. Everything
// refused is "invalid-argument" with a message naming the setting.
class CloudLocation {
public:
    static constexpr const char* cloudVariable = "MORVIK_CLOUD";

    enum class Backend { embedded, postgres };

    static PlatformResult<CloudLocation> fromSetting(const QString& value);
    // From the environment variable.
    static PlatformResult<CloudLocation> fromEnvironment();

    Backend backend() const { return backend_; }
    // libpq's keywords and their values (empty for the embedded cloud).
    const std::map<QString, QString>& connectionParameters() const { return parameters_; }
    // The parameters as a libpq connection string ("host='db.example.org' sslmode='verify-full' ...").
    QString connectionInfo() const;

private:
    CloudLocation() = default;

    Backend backend_ = Backend::embedded;
    std::map<QString, QString> parameters_;
};

} // namespace morvik
