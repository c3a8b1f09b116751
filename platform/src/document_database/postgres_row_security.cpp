/*
 * Writes the SQL that lets PostgreSQL itself decide which rows of `documents` a login may read or
 * change, and runs it as one transaction. One set of conditions, made from the rule table, feeds
 * both the policies and the SECURITY DEFINER look-ups they rely on, so the two are always built
 * together. Those functions know the caller by `session_user` and its row of `account_roles`. The
 * pieces are joined in a fixed order, since later statements name functions and tables made by
 * earlier ones. The sign-in gate is installed separately and after the row security, because it is
 * granted a function which that script creates. Signing in then calls this function alone and
 * turns its row into a stored document.
 */
#include "document_database/postgres_row_security.h"

#include "auth/account_rules.h"
#include "document_database/document_reads_by_id.h"
#include "document_database/postgres_connection.h"
#include "document_database/postgres_document_json.h"
#include "document_database/postgres_policy_conditions.h"

#include <libpq-fe.h>

#include <QtCore/QStringList>

#include <memory>

namespace morvik {

namespace {

using SecuritySide = PolicyWriteSide;

// The functions of the store's schema that hand out what the caller's login role is: SECURITY DEFINER
// with the store's schema and then pg_temp as their search path, so that a table of the caller's own
// temporary schema cannot stand in for `account_roles`.
const char* const securityAccountsSql = R"sql(
SELECT set_config('search_path', quote_ident(current_schema()) || ', pg_temp', true);
CREATE TABLE IF NOT EXISTS account_roles (
    role_name text PRIMARY KEY,
    school_id text,
    app_role text NOT NULL
);
ALTER TABLE account_roles ADD COLUMN IF NOT EXISTS uid text;
REVOKE ALL ON account_roles FROM PUBLIC;
CREATE OR REPLACE FUNCTION morvik_account_school() RETURNS text LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$ SELECT school_id FROM account_roles WHERE role_name = session_user $body$;
CREATE OR REPLACE FUNCTION morvik_account_uid() RETURNS text LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
    SELECT nullif(uid, '') FROM account_roles WHERE role_name = session_user $body$;
-- The platform operator's role is the stored text itself.
CREATE OR REPLACE FUNCTION morvik_account_is_platform() RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
    SELECT coalesce((SELECT app_role = 'superadmin' FROM account_roles WHERE role_name = session_user), false) $body$;
)sql";

// Change notices that name nothing, so that a role learns only that something it may hear of changed
// and reads what changed through its own policies. The store's owner hears every change on one channel;
// each account's or session's login hears the scopes a change touches that are its (its school's
// documents, the documents of no school, or every change for the platform) on channels of its own,
// named from a secret of the store and the login. A login is told while it is connected, may log in
// and has its row of `account_roles`: a login that learnt its channels and then lost its account (its
// account disabled or deleted, its session ended) is told nothing more, and another role that listens
// on those channels hears nothing either. The channels of a caller's scopes are the caller's alone to
// ask for.
const char* const securityChangeNoticesSql = R"sql(
CREATE TABLE IF NOT EXISTS morvik_change_secret (secret text NOT NULL);
REVOKE ALL ON morvik_change_secret FROM PUBLIC;
INSERT INTO morvik_change_secret (secret) SELECT encode(sha256(convert_to(gen_random_uuid()::text ||
    gen_random_uuid()::text, 'UTF8')), 'hex') WHERE NOT EXISTS (SELECT FROM morvik_change_secret);
-- The channel of a scope under the store's secret: built-in functions only, inlined where it is called.
CREATE OR REPLACE FUNCTION morvik_change_channel(secret text, scope text) RETURNS text LANGUAGE sql IMMUTABLE
    RETURN 'morvik ' || left(encode(sha256(convert_to(secret || ' ' || scope, 'UTF8')), 'hex'), 48);
CREATE OR REPLACE FUNCTION morvik_change_channel(scope text) RETURNS text LANGUAGE sql STABLE
    SET search_path FROM CURRENT AS $body$
    SELECT morvik_change_channel(secret, scope) FROM morvik_change_secret $body$;
REVOKE ALL ON FUNCTION morvik_change_channel(text) FROM PUBLIC;
-- The scopes a login of `account_roles` hears: the platform's every change, a school's member its
-- school's documents and those of no school.
CREATE OR REPLACE FUNCTION morvik_login_scopes(app_role text, school text) RETURNS SETOF text LANGUAGE sql IMMUTABLE
    SET search_path FROM CURRENT AS $body$
    SELECT 'all for ' WHERE app_role = 'superadmin'
    UNION ALL SELECT 'shared for ' WHERE app_role <> 'superadmin'
    UNION ALL SELECT 'school ' || school || ' for ' WHERE app_role <> 'superadmin' AND school IS NOT NULL $body$;
CREATE OR REPLACE FUNCTION morvik_change_channels() RETURNS SETOF text LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
    SELECT morvik_change_channel('all') WHERE pg_has_role(session_user, (SELECT relowner FROM pg_class
        WHERE oid = 'documents'::regclass), 'MEMBER')
    UNION ALL SELECT morvik_change_channel(scope || role_name)
        FROM account_roles, morvik_login_scopes(app_role, school_id) AS scope
        WHERE role_name = session_user AND nullif(uid, '') IS NOT NULL $body$;
-- Once per statement, over the rows it changed: a write of many documents computes each channel once
-- (notices of one transaction that repeat reach a listener once either way).
CREATE OR REPLACE FUNCTION morvik_notify_changes(schools text[]) RETURNS void LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
DECLARE
    secret text := (SELECT stored.secret FROM morvik_change_secret AS stored);
    channel text;
BEGIN
    -- A statement that changed no row tells nothing.
    IF cardinality(schools) = 0 THEN RETURN; END IF;
    PERFORM pg_notify(morvik_change_channel(secret, 'all'), '');
    FOR channel IN SELECT DISTINCT morvik_change_channel(secret, heard.scope || listener.role_name)
        FROM account_roles AS listener
        JOIN pg_roles AS login ON login.rolname = listener.role_name AND login.rolcanlogin
        CROSS JOIN morvik_login_scopes(listener.app_role, listener.school_id) AS heard (scope)
        WHERE nullif(listener.uid, '') IS NOT NULL
            AND listener.role_name IN (SELECT usename FROM pg_stat_activity WHERE datname = current_database())
            AND heard.scope IN (SELECT 'all for ' UNION ALL
                SELECT DISTINCT coalesce('school ' || school || ' for ', 'shared for ') FROM unnest(schools) AS school)
    LOOP
        PERFORM pg_notify(channel, '');
    END LOOP;
END
$body$;
REVOKE ALL ON FUNCTION morvik_notify_changes(text[]) FROM PUBLIC;
CREATE OR REPLACE FUNCTION notify_documents_inserted() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
BEGIN
    PERFORM morvik_notify_changes(ARRAY(SELECT DISTINCT school_id FROM inserted));
    RETURN NULL;
END
$body$;
CREATE OR REPLACE FUNCTION notify_documents_updated() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
BEGIN
    PERFORM morvik_notify_changes(ARRAY(SELECT school_id FROM before_update UNION SELECT school_id FROM after_update));
    RETURN NULL;
END
$body$;
CREATE OR REPLACE FUNCTION notify_documents_deleted() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
BEGIN
    PERFORM morvik_notify_changes(ARRAY(SELECT DISTINCT school_id FROM deleted));
    RETURN NULL;
END
$body$;
DROP TRIGGER IF EXISTS documents_changed ON documents;
DROP FUNCTION IF EXISTS notify_document_change();
CREATE OR REPLACE TRIGGER documents_inserted AFTER INSERT ON documents REFERENCING NEW TABLE AS inserted
    FOR EACH STATEMENT EXECUTE FUNCTION notify_documents_inserted();
CREATE OR REPLACE TRIGGER documents_updated AFTER UPDATE ON documents
    REFERENCING OLD TABLE AS before_update NEW TABLE AS after_update
    FOR EACH STATEMENT EXECUTE FUNCTION notify_documents_updated();
CREATE OR REPLACE TRIGGER documents_deleted AFTER DELETE ON documents REFERENCING OLD TABLE AS deleted
    FOR EACH STATEMENT EXECUTE FUNCTION notify_documents_deleted();
)sql";

// Field values compared as the service compares them: a map's fields in any order, 5 apart from 5.0,
// -0 equal to 0, and NaN (NULL here) equal to nothing.
const char* const securityComparisonSql = R"sql(
CREATE OR REPLACE FUNCTION morvik_comparable_value(stored jsonb) RETURNS jsonb LANGUAGE plpgsql IMMUTABLE STRICT
    SET search_path FROM CURRENT AS $body$
DECLARE
    result jsonb;
    element jsonb;
    field record;
BEGIN
    IF stored ? 'map' THEN
        result := '{}';
        FOR field IN SELECT key, value FROM jsonb_each(stored -> 'map') LOOP
            element := morvik_comparable_value(field.value);
            IF element IS NULL THEN RETURN NULL; END IF;
            result := result || jsonb_build_object(field.key, element);
        END LOOP;
        RETURN jsonb_build_object('map', result);
    ELSIF stored ? 'list' THEN
        result := '[]';
        FOR element IN SELECT value FROM jsonb_array_elements(stored -> 'list') LOOP
            element := morvik_comparable_value(element);
            IF element IS NULL THEN RETURN NULL; END IF;
            result := result || jsonb_build_array(element);
        END LOOP;
        RETURN jsonb_build_object('list', result);
    ELSIF stored ? 'real' THEN
        IF lower(stored ->> 'real') LIKE '%nan%' THEN RETURN NULL; END IF;
        RETURN jsonb_build_object('real', CASE WHEN stored ->> 'real' = '-0' THEN '0' ELSE stored ->> 'real' END);
    END IF;
    RETURN stored - 'at';
END
$body$;
-- A document's fields but `editable`, comparable; NULL when one of them equals nothing.
CREATE OR REPLACE FUNCTION morvik_unchangeable_fields(data jsonb, editable text[]) RETURNS jsonb LANGUAGE plpgsql
    IMMUTABLE STRICT SET search_path FROM CURRENT AS $body$
DECLARE
    result jsonb := '{}';
    comparable jsonb;
    field record;
BEGIN
    FOR field IN SELECT key, value FROM jsonb_each(data) WHERE key <> ALL (editable) LOOP
        comparable := morvik_comparable_value(field.value);
        IF comparable IS NULL THEN RETURN NULL; END IF;
        result := result || jsonb_build_object(field.key, comparable);
    END LOOP;
    RETURN result;
END
$body$;
)sql";

// The documents a definer look-up of a school's documents answers about: its caller's school's, or any
// for the platform.
const QByteArray securityOwnSchoolCondition = "(school_id = morvik_account_school() OR morvik_account_is_platform())";

// Signature, attributes and body are pasted in as they are given, and only the body is quoted, so
// whatever goes into the first two must already be valid SQL.
QByteArray securityFunction(const QByteArray& signature, const QByteArray& attributes, const QByteArray& body) {
    // FROM CURRENT stores the search path in force at creation with the function. The script must
    // therefore have set its path first: the function then finds `documents` and `account_roles`
    // by that path, whatever path its caller has set.
    return "CREATE OR REPLACE FUNCTION " + signature + ' ' + attributes + "\n    SET search_path FROM CURRENT AS " +
           postgresDollarQuoted('\n' + body + '\n') + ";\n";
}

// The caller's role text exactly as stored: the accounts' functions write none but the stored roles.
QByteArray securityAccountRoleSql() {
    // Inside a SECURITY DEFINER function `current_user` is the function's owner, while
    // `session_user` is still the role that logged in, so only the latter finds the caller's row.
    // A login without a row gets NULL.
    return securityFunction("morvik_account_role() RETURNS text", "LANGUAGE sql STABLE SECURITY DEFINER",
                            "SELECT app_role FROM account_roles WHERE role_name = session_user");
}

// Gives the inside of an SQL IN list of pairs: (a, b) and (c, d) become "('a', 'b'), ('c', 'd')".
// No pairs give an empty text, and PostgreSQL refuses `IN ()` as a syntax error, so the callers
// put the condition `false` in its place.
QByteArray securityPairList(const std::vector<std::pair<QString, QString>>& pairs) {
    QByteArrayList quoted;
    for (const auto& [first, second] : pairs)
        quoted << '(' + postgresLiteral(first) + ", " + postgresLiteral(second) + ')';
    return quoted.join(", ");
}

// The look-ups the policies make in other documents, past the policies and only of the rows' own
// link and lock collections.
QByteArray securityLookupsSql(const PostgresPolicyConditions& conditions) {
    // Collection and field are arguments, and a member may call the function directly with names
    // of its own choosing. The pairs of the rule table are therefore written into the body, and a
    // pair that is not among them matches no document.
    const auto lists = conditions.linkLists();
    const QByteArray listed =
        lists.empty() ? QByteArray("false") : "(link_collection, link_field) IN (" + securityPairList(lists) + ')';
    // Reads the caller's own link document, the one whose id is its uid. The CASE yields NULL for
    // a field that is not a list, which gives no elements, where `jsonb_array_elements` on a
    // non-array would raise an error. Elements without text and empty texts drop out: a list of
    // text "s1", text "" and a real gives {s1}. With nothing left `array_agg` is NULL, which
    // coalesce turns into an empty array.
    QByteArray sql = securityFunction(
        "morvik_linked_people(link_collection text, link_field text) RETURNS text[]",
        "LANGUAGE sql STABLE SECURITY DEFINER",
        "SELECT coalesce(array_agg(person.value ->> 'text'), ARRAY[]::text[])\n"
        "FROM documents AS link, jsonb_array_elements(CASE WHEN jsonb_typeof(link.data -> link_field -> 'list') = "
        "'array' THEN link.data -> link_field -> 'list' END) AS person\n"
        "WHERE " +
            listed +
            " AND link.collection_path = link_collection AND link.id = morvik_account_uid()\n"
            "    AND (person.value ->> 'text') <> ''");
    // Confined like the linked people: only the pairs of collection and school field that the
    // rules name can be asked about.
    const auto addressees = conditions.addresseeLists();
    const QByteArray addressable =
        addressees.empty() ? QByteArray("false")
                           : "(addressee_collection, school_field) IN (" + securityPairList(addressees) + ')';
    // The school comes back only when it equals the caller's own. A caller of school s1 asking
    // about a user of s2 gets NULL, just as for a user who does not exist, so the answer does not
    // tell the two apart. STRICT gives NULL for a NULL argument without reading anything.
    sql += securityFunction(
        "morvik_addressee_school(addressee_collection text, school_field text, addressee text) RETURNS text",
        "LANGUAGE sql STABLE STRICT SECURITY DEFINER",
        "SELECT data -> school_field ->> 'text' FROM documents\n"
        "    WHERE " +
            addressable +
            " AND collection_path = addressee_collection AND id = addressee\n"
            "    AND data -> school_field ->> 'text' = morvik_account_school()");
    // The member list of the document a collection is kept under ("chatRooms/r1"), of the rows' own
    // collections and fields only (a collection of "*" names none). A list that does not name the caller
    // is told as empty (the policies ask whether it names the caller), unless the caller is the platform.
    const auto memberLists = conditions.parentMemberLists();
    // Here the pair is compared with the document's own `collection_path`, not with an argument,
    // because the function is given a whole parent path and works the collection out of it.
    const QByteArray listable = memberLists.empty()
                                    ? QByteArray("false")
                                    : "(collection_path, member_field) IN (" + securityPairList(memberLists) + ')';
    // The parent is split at its last slash by reversing it. For "chatRooms/r1", 12 characters
    // long, the slash is third in the reversed text, so left(12 - 3) gives "chatRooms" and right(3
    // - 1) gives "r1"; "a/b/c/d" splits into "a/b/c" and "d". The test for a slash is needed
    // because the position would otherwise be 0 and the two cuts would give no real collection and
    // id. A missing document or list gives NULL, which stays distinct from the empty list told to
    // a caller who is not on it.
    sql += securityFunction(
        "morvik_parent_member_list(parent text, member_field text) RETURNS jsonb",
        "LANGUAGE sql STABLE STRICT SECURITY DEFINER",
        "SELECT CASE WHEN list IS NULL THEN NULL\n"
        "    WHEN morvik_account_is_platform() OR list @> jsonb_build_array(jsonb_build_object('text', "
        "morvik_account_uid())) THEN list\n"
        "    ELSE '[]'::jsonb END\n"
        "FROM (SELECT data -> member_field -> 'list' AS list FROM documents\n"
        "    WHERE " +
            listable +
            " AND strpos(parent, '/') > 0\n"
            "    AND collection_path = left(parent, length(parent) - strpos(reverse(parent), '/'))\n"
            "    AND id = right(parent, strpos(reverse(parent), '/') - 1)) AS parent_document");
    // Only a collection is named here, with no field beside it, so a plain list of literals takes
    // the place of the pairs.
    QByteArrayList memberCollections;
    for (const QString& collection : conditions.memberAddresseeCollections())
        memberCollections << postgresLiteral(collection);
    const QByteArray named = memberCollections.isEmpty()
                                 ? QByteArray("false")
                                 : "member_collection IN (" + memberCollections.join(", ") + ')';
    // Tells only whether the document exists, whatever its school, and gives out none of its
    // fields.
    sql += securityFunction("morvik_member_exists(member_collection text, member text) RETURNS boolean",
                            "LANGUAGE sql STABLE STRICT SECURITY DEFINER",
                            "SELECT EXISTS (SELECT 1 FROM documents WHERE " + named +
                                " AND collection_path = member_collection AND id = member)");
    // The lock collections are written into the body for the same reason as the other look-ups'
    // names: the caller chooses the argument.
    QByteArrayList locks;
    for (const QString& collection : conditions.lockCollections())
        locks << postgresLiteral(collection);
    const QByteArray lockable = locks.isEmpty() ? QByteArray("false") : "lock_collection IN (" + locks.join(", ") + ')';
    // An id with a slash is looked up in its escaped form, "%" before "/": "50%/x" becomes
    // "50%25%2Fx". In the other order the "%" of the new "%2F" would be escaped once more. An id
    // without a slash is taken as it stands, so "50%" stays "50%". A missing lock, one of another
    // school and one whose `locked` is not true all give false, while a NULL argument gives NULL
    // because the function is STRICT.
    sql += securityFunction("morvik_lock_held(lock_collection text, lock_id text) RETURNS boolean",
                            "LANGUAGE sql STABLE STRICT SECURITY DEFINER",
                            "SELECT coalesce((SELECT (data -> 'locked' ->> 'boolean') = 'true' FROM documents\n"
                            "    WHERE " +
                                lockable + " AND " + securityOwnSchoolCondition +
                                " AND collection_path = lock_collection AND id = CASE WHEN strpos(lock_id, '/') > 0\n"
                                "        THEN replace(replace(lock_id, '%', '%25'), '/', '%2F') ELSE lock_id END), "
                                "false)");
    return sql;
}

// The rows are built around the name of the function's first argument, so the name passed here and
// the one in the signature below must stay the same.
QByteArray securitySignInLookupSql(const PostgresPolicyConditions& conditions) {
    QByteArrayList rows = conditions.signInLookupRows("lookup_collection");
    // VALUES needs at least one row, and the casts give its columns their types when the rules
    // name no sign-in collection. Since `applies` is false, this row never yields a document.
    if (rows.isEmpty()) rows << "(false, ARRAY[]::text[], ARRAY[]::text[])";
    // A document is found by its id or by one of the rule's look-up fields holding exactly that
    // text: field "login" and value "ann" match data containing {"login": {"text": "ann"}}. When
    // several documents share the value, the one with the smallest id is given, so the same data
    // always gives the same answer. The data is rebuilt from the visible keys alone, and a
    // document with none of them comes back as an empty object, not as NULL.
    QByteArray sql = securityFunction(
        "morvik_sign_in_lookup(lookup_collection text, lookup_field text, lookup_value text) "
        "RETURNS TABLE (id text, data jsonb)",
        "LANGUAGE sql STABLE SECURITY DEFINER",
        "SELECT found.id, (SELECT coalesce(jsonb_object_agg(field.key, field.value), '{}'::jsonb)\n"
        "    FROM jsonb_each(found.data) AS field WHERE field.key = ANY (rule.visible))\n"
        "FROM (VALUES " +
            rows.join(",\n    ") +
            ") AS rule (applies, lookup, visible)\n"
            "JOIN documents AS found ON found.collection_path = lookup_collection\n"
            "WHERE rule.applies AND ((lookup_field = " +
            postgresLiteral(documentIdFieldPath) +
            " AND found.id = lookup_value)\n"
            "    OR (lookup_field = ANY (rule.lookup)\n"
            "        AND found.data @> jsonb_build_object(lookup_field, jsonb_build_object('text', lookup_value))))\n"
            "ORDER BY found.id LIMIT 1");
    // PostgreSQL lets PUBLIC execute a new function unless told otherwise, so this has to follow
    // its creation. Replacing a function keeps its grants, and this takes away only PUBLIC's, so a
    // gate installed earlier can still call it after the script runs again.
    sql += "REVOKE ALL ON FUNCTION morvik_sign_in_lookup(text, text, text) FROM PUBLIC;\n";
    return sql;
}

// The definer functions the policies call are the members' alone: a role that is no account's (the
// gate) calls none of them. The role is the accounts'; made here when the documents come first.
const char* const securityHelperPrivilegesSql = R"sql(
DO $body$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'morvik_member') THEN
        CREATE ROLE morvik_member NOLOGIN;
    END IF;
END
$body$;
REVOKE ALL ON FUNCTION morvik_account_school(), morvik_account_uid(), morvik_account_is_platform(),
    morvik_account_role(), morvik_change_channels(), morvik_linked_people(text, text),
    morvik_addressee_school(text, text, text), morvik_parent_member_list(text, text),
    morvik_member_exists(text, text), morvik_lock_held(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION morvik_account_school(), morvik_account_uid(), morvik_account_is_platform(),
    morvik_account_role(), morvik_change_channels(), morvik_linked_people(text, text),
    morvik_addressee_school(text, text, text), morvik_parent_member_list(text, text),
    morvik_member_exists(text, text), morvik_lock_held(text, text) TO morvik_member;
)sql";

// Policies see one row at a time: an update is held to the old and the new row together here.
QByteArray securityUpdateTriggerSql(const PostgresPolicyConditions& conditions) {
    // Both sides are real rows here, told apart by the prefix of their columns. This is the one
    // place where a rule can compare them, for example to see that only editable fields changed.
    const QByteArray allowed = conditions.write(SecuritySide::document("OLD."), SecuritySide::document("NEW."));
    // The function is not SECURITY DEFINER on purpose of its first test: `row_security_active`
    // must be asked about the role that writes, and roles the policies do not bind, such as the
    // table's owner, pass unchecked. IS DISTINCT FROM treats two NULLs as equal, so an unchanged
    // NULL in the key is no move. The coalesce turns an undecided condition into a refusal;
    // without it `IF NOT NULL` would skip the RAISE and let the change through.
    QByteArray sql =
        securityFunction("morvik_check_document_update() RETURNS trigger", "LANGUAGE plpgsql",
                         "BEGIN\n"
                         "    IF NOT row_security_active(TG_RELID::regclass) THEN RETURN NEW; END IF;\n"
                         "    IF (NEW.collection_path, NEW.id, NEW.parent_path) IS DISTINCT FROM\n"
                         "            (OLD.collection_path, OLD.id, OLD.parent_path) THEN\n"
                         "        RAISE EXCEPTION 'a document keeps its place: remove it and write it anew'\n"
                         "            USING ERRCODE = 'insufficient_privilege';\n"
                         "    END IF;\n"
                         "    IF NOT coalesce(" +
                             allowed +
                             ", false) THEN\n"
                             "        RAISE EXCEPTION 'the change of %/% is not allowed', NEW.collection_path, NEW.id\n"
                             "            USING ERRCODE = 'insufficient_privilege';\n"
                             "    END IF;\n"
                             "    RETURN NEW;\n"
                             "END");
    // Being a BEFORE trigger for each row, it sees the old and new values before anything is
    // stored, and its exception undoes the whole statement, including rows that had already
    // passed.
    sql += "CREATE OR REPLACE TRIGGER documents_update_checked BEFORE UPDATE ON documents\n"
           "    FOR EACH ROW EXECUTE FUNCTION morvik_check_document_update();\n";
    return sql;
}

} // namespace

// `table` serves both as a literal compared with the catalogue and as an unquoted identifier, so
// it must be a plain lower-case name: "Documents" would fold to documents in the statements but
// match no policy in the catalogue.
QByteArray postgresPoliciesResetSql(const QByteArray& table, const QByteArray& signedInPolicy) {
    // The policies are dropped by what the catalogue lists, so one whose name is no longer used
    // goes too. The policy added at the end is restrictive: it can only narrow what permissive
    // policies allow and grants nothing itself. Until the caller adds permissive ones, roles bound
    // by row security reach no row, so this and the new policies belong in one transaction.
    return "DO $body$\nDECLARE\n    policy record;\nBEGIN\n"
           "    FOR policy IN SELECT policyname FROM pg_policies WHERE schemaname = current_schema() AND tablename = " +
           postgresLiteral(QString::fromLatin1(table)) + "\n    LOOP\n        EXECUTE format('DROP POLICY %I ON " +
           table +
           "', policy.policyname);\n    END LOOP;\nEND\n$body$;\n"
           "ALTER TABLE " +
           table +
           " ENABLE ROW LEVEL SECURITY;\n"
           "-- Without an account's uid a role is nobody the rules know. Asked once per statement, as a\n"
           "-- subquery: a call of its own would look the role up again for every row.\n"
           "CREATE POLICY " +
           signedInPolicy + " ON " + table +
           " AS RESTRICTIVE FOR ALL\n"
           "    USING ((SELECT morvik_account_uid()) IS NOT NULL) WITH CHECK ((SELECT morvik_account_uid()) IS NOT "
           "NULL);\n";
}

// Only the stored roles, as they are stored, are written as an account's role; rows of earlier
// installations are left to be read as they stand.
QByteArray securityStoredRolesSql() {
    QByteArrayList roles;
    for (const QString& role : accountRules::roleTexts())
        roles << postgresLiteral(role);
    // Dropped first because a constraint cannot be replaced in place and the list of roles may
    // have changed. NOT VALID skips the check of rows already there, but later inserts and updates
    // are checked, including an update of an old row that leaves its role alone.
    return "ALTER TABLE account_roles DROP CONSTRAINT IF EXISTS account_roles_stored_role;\n"
           "ALTER TABLE account_roles ADD CONSTRAINT account_roles_stored_role CHECK (app_role IN (" +
           roles.join(", ") + ")) NOT VALID;\n";
}

// The script expects the `documents` table to be there already, since it puts triggers and
// policies on it without making it.
QByteArray postgresRowSecuritySql(const TenantAccessRuleTable& table) {
    const PostgresPolicyConditions conditions(table);
    // These statements come first because they set the search path that later functions store, and
    // make the account functions. Bodies in LANGUAGE sql are normally checked when created, so
    // what they call has to exist by then.
    QByteArray script = securityAccountsSql;
    script += securityStoredRolesSql();
    script += securityChangeNoticesSql;
    script += securityAccountRoleSql();
    script += securityComparisonSql;
    script += securityLookupsSql(conditions);
    script += securitySignInLookupSql(conditions);
    // Its REVOKE and GRANT list functions from several of the pieces above, and naming one that
    // does not exist is an error. A new look-up for the policies must be added to both lists, or
    // PUBLIC keeps the right to call it.
    script += securityHelperPrivilegesSql;
    script += securityUpdateTriggerSql(conditions);
    // Must stand before the policies below: CREATE POLICY fails when the name is taken, so a
    // second run depends on the old ones being dropped here.
    script += postgresPoliciesResetSql("documents", "tenant_signed_in");
    // The empty prefix makes the condition use bare column names, which in a policy mean the row
    // being decided. This and the following policies are permissive, and a row must also pass
    // `tenant_signed_in`.
    script += "CREATE POLICY tenant_read ON documents FOR SELECT USING (\n    " + conditions.read("") + ");\n";
    // A new document has no earlier state, so the old side is none and only the new row is judged.
    script += "CREATE POLICY tenant_create ON documents FOR INSERT WITH CHECK (\n    " +
              conditions.write(SecuritySide::none(), SecuritySide::document("")) + ");\n";
    // USING sees only the old row and WITH CHECK only the new one, so each passes the side it
    // cannot see as open. A rule that depends on both is decided by the update trigger, and the
    // two have to be kept in step.
    script += "CREATE POLICY tenant_update ON documents FOR UPDATE USING (\n    " +
              conditions.write(SecuritySide::document(""), SecuritySide::open()) + ")\n    WITH CHECK (\n    " +
              conditions.write(SecuritySide::open(), SecuritySide::document("")) + ");\n";
    // The mirror of creating: the old row is judged and there is no new one.
    script += "CREATE POLICY tenant_remove ON documents FOR DELETE USING (\n    " +
              conditions.write(SecuritySide::document(""), SecuritySide::none()) + ");\n";
    return script;
}

PlatformResult<void> runPostgresScriptInTransaction(PostgresConnection& connection, const QByteArray& script) {
    // COMMIT follows the script directly, so the script must end its last statement with a
    // semicolon, and it must hold no COMMIT of its own, which would end the transaction early. A
    // search path set as local to the transaction, as the row security script does, is gone again
    // after it.
    const QByteArray transaction = "BEGIN;\n" + script + "COMMIT;\n";
    // After a failed statement PostgreSQL refuses further commands until the transaction ends, so
    // the ROLLBACK makes the connection usable again. Its own outcome is ignored, and the caller
    // gets the error that stopped the script.
    if (auto ran = connection.runScript(transaction.constData()); !ran) {
        (void)connection.runScript("ROLLBACK");
        return ran.error().toPlatformError();
    }
    return {};
}

// May be run again on a store that already has its row security: tables and the role are made only
// when missing, functions and triggers are replaced, and policies are dropped and made anew, so
// changed rules take effect by another run.
PlatformResult<void> installPostgresRowSecurity(const QString& connectionInfo, const TenantAccessRuleTable& table) {
    auto connection = PostgresConnection::open(connectionInfo);
    if (!connection) return connection.error().toPlatformError();
    return runPostgresScriptInTransaction(**connection, postgresRowSecuritySql(table));
}

PlatformResult<void> installPostgresSignInGate(const QString& connectionInfo, const QString& password) {
    // Tested before connecting, so a refused call leaves the server untouched.
    if (password.isEmpty())
        return PlatformError(errorCodes::invalidArgument, QStringLiteral("The sign-in gate needs a password"));
    auto connection = PostgresConnection::open(connectionInfo);
    if (!connection) return connection.error().toPlatformError();
    const QByteArray role = postgresSignInGateRole.toUtf8();
    // libpq computes the verifier on this side, so the clear password does not appear in the SQL
    // text. The algorithm is named outright and does not depend on the server's setting. The text
    // is allocated by libpq and has to be released with `PQfreemem`, which the deleter does on
    // every way out.
    std::unique_ptr<char, decltype(&PQfreemem)> verifier(PQencryptPasswordConn((*connection)->handle(),
                                                                               password.toUtf8().constData(),
                                                                               role.constData(), "scram-sha-256"),
                                                         &PQfreemem);
    // libpq gives NULL on failure and leaves the reason on the connection, so the message is read
    // while the connection is still open.
    if (!verifier)
        return PlatformError(errorCodes::internal, QStringLiteral("The gate's password could not be prepared: ") +
                                                       QString::fromUtf8(PQerrorMessage((*connection)->handle())));
    // The role's name is needed in two forms: as a quoted identifier where a statement names the
    // role, and as a text literal where it is compared with `rolname` or passed to RAISE and
    // format.
    const QByteArray name = quotedPostgresIdentifier(postgresSignInGateRole);
    const QByteArray literal = postgresLiteral(postgresSignInGateRole);
    // A new role has none of the rights only a super user gives (super user, replication, bypassing row
    // security), which a database owner with CREATEROLE may not name; a role that has one is refused.
    const QByteArray script =
        "DO " +
        postgresDollarQuoted("\nBEGIN\n    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = " + literal +
                             ") THEN\n        CREATE ROLE " + name +
                             ";\n    END IF;\n    IF (SELECT rolsuper OR rolreplication OR rolbypassrls FROM pg_roles "
                             "WHERE rolname = " +
                             literal +
                             ") THEN\n        RAISE EXCEPTION 'the role % may not be the sign-in gate: it has a super "
                             "user''s rights', " +
                             literal + " USING ERRCODE = 'insufficient_privilege';\n    END IF;\nEND\n") +
        ";\nALTER ROLE " + name + " WITH LOGIN NOCREATEDB NOCREATEROLE NOINHERIT PASSWORD " +
        postgresLiteral(QString::fromUtf8(verifier.get())) + ";\nDO " +
        postgresDollarQuoted("\nBEGIN\n    EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', current_schema(), " +
                             postgresLiteral(postgresSignInGateRole) + ");\nEND\n") +
        ";\nGRANT EXECUTE ON FUNCTION morvik_sign_in_lookup(text, text, text) TO " + name + ";\n";
    // The password is set even when the role already exists, so another run changes it. PostgreSQL
    // recognises a SCRAM verifier and stores it as it is. The schema's name is known only on the
    // server, hence the format inside a DO block. If the role is refused, or the look-up does not
    // exist yet, the whole script is undone, a newly created role included.
    return runPostgresScriptInTransaction(**connection, script);
}

PlatformResult<std::optional<StoredDocument>> lookUpForSignIn(PostgresConnection& connection,
                                                              const QString& collectionPath, const QString& field,
                                                              const QString& value) {
    // The three texts travel as parameters and never become part of the SQL, so quotes in a
    // sign-in name need no escaping. The casts fix their types, so that the call matches the
    // function's text arguments.
    auto rows = connection.run("SELECT id, data FROM morvik_sign_in_lookup($1::text, $2::text, $3::text)",
                               {collectionPath.toUtf8(), field.toUtf8(), value.toUtf8()});
    if (!rows) return rows.error().toPlatformError();
    // Finding nothing is a success without a value, which callers can tell from a failed query.
    // There is never more than one row, since the function limits itself to one.
    if (rows->size() == 0) return std::optional<StoredDocument>();
    // The function returns only the id and the data, so the key takes its collection from the
    // request.
    DocumentKey key{collectionPath, rows->text(0, 0)};
    auto data = decodePostgresDocument(rows->bytes(0, 1));
    // A document that is there but cannot be decoded is reported as an error naming its key, not
    // as one that was not found.
    if (!data) return unreadableStoredDocument(key);
    // The data holds only the fields the rule makes visible, and the look-up returns no version,
    // so 0 is filled in. The result should therefore not be taken for the full document or serve
    // as the base of a versioned write.
    return std::optional<StoredDocument>(StoredDocument{std::move(key), DocumentData(std::move(*data)), 0});
}

} // namespace morvik
