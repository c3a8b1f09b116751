#pragma once

#include "document_database/postgres_connection.h"

namespace morvik::testing {

// Turns a store made by this version back into the layout an older version made, keeping its
// documents: schema 1 (no order keys; the school index without the id) or schema 3 (the order key a
// composite that each order index computed in its expression). Gives the server's error, empty on
// success.
QString turnPostgresStoreBackToSchema(PostgresConnection& owner, int version);
// How many indexes of the store order a school's documents by one of its order columns.
qint64 postgresOrderColumnIndexes(PostgresConnection& owner);

} // namespace morvik::testing
