/*
 * Runs one SQL command through psql as a child process and gathers its exit code and both output
 * streams, waiting at most 60 seconds.
 */
#include "support/psql_run.h"

#include "support/postgres_test_server.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace morvik::testing {

std::optional<PsqlRun> runPsql(const QString& connectionInfo, const QString& sql) {
    const QString psql = PostgresTestServer::binaries + QStringLiteral("/psql");
    if (!QFileInfo(psql).isExecutable()) return std::nullopt;
    QProcess process;
    // Verbose errors carry the SQLSTATE that refusedForPrivilege looks for.
    process.start(psql, {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-v", "VERBOSITY=verbose", "-d",
                         connectionInfo, "-c", sql});
    PsqlRun run;
    // Also false when psql could not start; `exitCode` then stays -1.
    if (!process.waitForFinished(60000)) {
        run.error = QStringLiteral("psql did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.error = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace morvik::testing
