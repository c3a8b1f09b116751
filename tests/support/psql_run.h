#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik::testing {

// What psql, the server's own client, made of one command: its rows unaligned, one a line, without
// headers, stopping at the first error, which it reports with its SQLSTATE ("ERROR:  42501: ...").
struct PsqlRun {
    int exitCode = -1;
    QString output;
    QString error;

    bool refusedForPrivilege() const { return exitCode != 0 && error.contains(QLatin1String("ERROR:  42501:")); }
};

// Runs `sql` with the test server's psql over `connectionInfo`; none when psql is not installed.
std::optional<PsqlRun> runPsql(const QString& connectionInfo, const QString& sql);

} // namespace morvik::testing
