#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QString>

#include <span>

namespace morvik {

class PostgresConnection;

// The tables a store keeps on a PostgreSQL server and the version of their layout, recorded in a table
// of its own.
struct PostgresSchema {
    const char* versionTable; // a fixed name, never from outside
    const char* createSql;    // makes the tables; runs only when `versionTable` is missing
    int version;
    QString owner; // what the tables hold, for messages ("The document database")
    // upgrades[i] brings the tables of version i + 1 to version i + 2; it holds version - 1 steps. A step
    // of nullptr changes nothing of its own (a later step makes what it made).
    std::span<const char* const> upgrades = {};
};

// Makes the schema's tables when the connection's search path has none and records its version. A
// schema of this version is only read, so a role that may not create tables can open it; an older one
// is brought up to this version by its steps (which needs the rights of the tables' owner), and one
// recorded by a newer version is refused with "failed-precondition". Clients that start together do
// this one after the other.
PlatformResult<void> preparePostgresSchema(PostgresConnection& connection, const PostgresSchema& schema);

} // namespace morvik
