/*
 * Rebuilds an older layout in a store of the current one, in a single transaction. A common script
 * first drops what the current layout added, then the script of the wanted version creates its own
 * indexes and sets the version number. Schema 3 orders integers by their double and then by what
 * rounding lost: 9007199254740993 becomes 9007199254740992 with a remainder of 1. Near the top the
 * double is 2^63, which does not fit a bigint, so the remainder is worked out without that cast:
 * the largest bigint gets -1.
 */
#include "postgres_older_schemas.h"

namespace morvik::testing {

namespace {

// What this version adds to the documents table: the order columns (their indexes go with them) and the
// document's text, and the functions of their keys.
const char* const olderSchemasDroppedSql = R"sql(
ALTER TABLE documents DROP COLUMN order_updated_at, DROP COLUMN order_created_at, DROP COLUMN order_date,
    DROP COLUMN order_timestamp, DROP COLUMN order_first_name, DROP COLUMN data_text;
DROP FUNCTION morvik_order_text(jsonb), morvik_real_order_hex(float8), morvik_order_hex(bigint);
DROP INDEX documents_by_school;
)sql";

// The common script has already dropped documents_by_school, so this one can create it again under
// the same name, here without the id.
const char* const schemaOneSql = R"sql(
CREATE INDEX documents_by_school ON documents (school_id, collection_path);
UPDATE morvik_schema SET version = 1;
)sql";

// The order key and indexes as schema 3 made them.
const char* const schemaThreeSql = R"sql(
CREATE TYPE morvik_order_key AS (
    rank smallint, approximate double precision, exact bigint, nanoseconds integer, text text COLLATE "C");
CREATE FUNCTION morvik_order_floor(rank integer) RETURNS morvik_order_key
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN ROW(rank, '-Infinity', -9223372036854775808, -2147483648, '')::morvik_order_key;
CREATE FUNCTION morvik_integer_order_key(n bigint) RETURNS morvik_order_key
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN ROW(3, n::float8, CASE WHEN n::float8 >= 9223372036854775807::float8 THEN n - 9223372036854775807 - 1
                                  ELSE n - n::float8::bigint END, 0, '')::morvik_order_key;
DO $body$ BEGIN
    EXECUTE format($function$
CREATE FUNCTION %1$I.morvik_order_key(value jsonb) RETURNS %1$I.morvik_order_key
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $key$
BEGIN
    RETURN CASE
        WHEN jsonb_typeof(value) <> 'object' THEN NULL
        WHEN value ? 'text' THEN ROW(5, 0, 0, 0, value ->> 'text')::%1$I.morvik_order_key
        WHEN value ? 'integer' THEN %1$I.morvik_integer_order_key((value -> 'integer')::bigint)
        WHEN value ? 'real' THEN CASE WHEN (value ->> 'real')::float8 = 'NaN'
                                      THEN ROW(2, 0, 0, 0, '')::%1$I.morvik_order_key
                                      ELSE ROW(3, (value ->> 'real')::float8, 0, 0, '')::%1$I.morvik_order_key END
        WHEN value ? 'boolean' THEN ROW(1, 0, (value -> 'boolean')::boolean::integer, 0, '')::%1$I.morvik_order_key
        WHEN value ? 'null' THEN ROW(0, 0, 0, 0, '')::%1$I.morvik_order_key
        WHEN value ? 'timestamp' THEN ROW(4, 0, (value #> '{timestamp,seconds}')::bigint,
                                          (value #> '{timestamp,nanoseconds}')::integer, '')::%1$I.morvik_order_key
        WHEN value ? 'list' THEN ROW(9, 0, 0, 0, '')::%1$I.morvik_order_key
        WHEN value ? 'map' THEN ROW(10, 0, 0, 0, '')::%1$I.morvik_order_key
    END;
END
$key$
$function$, current_schema());
END $body$;
CREATE INDEX documents_by_school ON documents (school_id, collection_path, id);
CREATE INDEX documents_by_school_and_updated_at
    ON documents (collection_path, school_id, morvik_order_key(data -> 'updatedAt'), id) WHERE data ? 'updatedAt';
CREATE INDEX documents_by_school_and_created_at
    ON documents (collection_path, school_id, morvik_order_key(data -> 'createdAt'), id) WHERE data ? 'createdAt';
CREATE INDEX documents_by_school_and_date
    ON documents (collection_path, school_id, morvik_order_key(data -> 'date'), id) WHERE data ? 'date';
CREATE INDEX documents_by_school_and_timestamp
    ON documents (collection_path, school_id, morvik_order_key(data -> 'timestamp'), id) WHERE data ? 'timestamp';
CREATE INDEX documents_by_school_and_first_name
    ON documents (collection_path, school_id, morvik_order_key(data -> 'firstName'), id) WHERE data ? 'firstName';
UPDATE morvik_schema SET version = 3;
)sql";

} // namespace

// Only 1 and 3 have a script; another number returns a message before the store is touched.
QString turnPostgresStoreBackToSchema(PostgresConnection& owner, int version) {
    if (version != 1 && version != 3) return QStringLiteral("no layout of schema %1 to turn back to").arg(version);
    // The order of the parts matters. The order columns go before the functions of their keys,
    // because PostgreSQL refuses to drop a function that a column still depends on, and
    // documents_by_school goes before either version creates its own. BEGIN and COMMIT around it
    // all keep a failed script from leaving a store between two layouts.
    const QByteArray script =
        QByteArray("BEGIN;\n") + olderSchemasDroppedSql + (version == 1 ? schemaOneSql : schemaThreeSql) + "COMMIT;\n";
    auto turned = owner.runScript(script.constData());
    // After a failed statement PostgreSQL refuses further commands until the transaction ends, so
    // the rollback makes the connection usable again. Its own result is ignored, since the caller
    // needs the first error.
    if (turned) return {};
    (void)owner.runScript("ROLLBACK");
    return turned.error().message;
}

qint64 postgresOrderColumnIndexes(PostgresConnection& owner) {
    // The pattern wants a column named order_... straight after school_id. Schema 3's indexes have
    // a call of morvik_order_key in that place and do not match, so a store turned back to schema
    // 1 or 3 counts 0.
    auto rows = owner.run("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexdef ~ "
                          "'\\(collection_path, school_id, order_[a-z_]+, id\\) WHERE'");
    // A failed query gives -1, which cannot be mistaken for a store that has no such index.
    return rows ? rows->integer(0, 0) : -1;
}

} // namespace morvik::testing
