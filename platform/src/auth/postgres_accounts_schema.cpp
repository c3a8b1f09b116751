/*
 * Builds the SQL that adds accounts, sessions and identity tokens to a PostgreSQL document store,
 * and installs it over a connection. An account and a session are both login roles of the server
 * with rows in tables beside them, so the server itself checks passwords and the functions know
 * their caller from session_user. An account's connection opens a session role, and that session
 * then reads its account, changes the password or issues identity tokens. The script is joined
 * from sections that rely on the ones before, with its settings taken from accountRules and
 * AuthenticationService. The documents table must exist before it runs.
 */
#include "auth/postgres_accounts_schema.h"

#include "auth/account_rules.h"
#include "auth/authentication_service.h"
#include "document_database/postgres_connection.h"

#include <QtCore/QCryptographicHash>

namespace morvik {

namespace {

// Roles, tables and grants. Roles are the cluster's: several stores of one server share them.
const char* const accountsTablesSql = R"sql(
SELECT pg_advisory_xact_lock(7104220002);
DO $body$
BEGIN
    IF to_regclass('documents') IS NULL THEN
        RAISE EXCEPTION 'the document store must be made before its accounts' USING ERRCODE = '55000';
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'morvik_provisioner') THEN
        CREATE ROLE morvik_provisioner NOLOGIN CREATEROLE;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'morvik_member') THEN
        CREATE ROLE morvik_member NOLOGIN;
    END IF;
    -- The functions below resolve names in the store's schema only (pg_catalog comes first anyway).
    PERFORM set_config('search_path', format('%I, pg_temp', current_schema()), true);
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO morvik_member, morvik_provisioner', current_schema());
    -- Only for the functions to change owner below; taken back at the end.
    EXECUTE format('GRANT CREATE ON SCHEMA %I TO morvik_provisioner', current_schema());
    -- An owner that is not a super user hands its functions to the provisioning role as its member.
    IF NOT pg_has_role(current_user, 'morvik_provisioner', 'MEMBER') THEN
        EXECUTE format('GRANT morvik_provisioner TO %I', current_user);
    END IF;
END
$body$;
-- No account holds the provisioning role (its CREATEROLE would reach past every check): the accounts
-- of earlier installations that were given it lose it.
DO $body$
DECLARE
    holder text;
BEGIN
    IF to_regclass('accounts') IS NULL THEN RETURN; END IF;
    FOR holder IN SELECT grantee.rolname FROM pg_auth_members
        JOIN pg_roles grantee ON grantee.oid = pg_auth_members.member
        WHERE pg_auth_members.roleid = 'morvik_provisioner'::regrole
            AND grantee.rolname IN (SELECT role_name FROM accounts UNION SELECT role_name FROM sessions)
    LOOP
        EXECUTE format('REVOKE morvik_provisioner FROM %I CASCADE', holder);
    END LOOP;
END
$body$;
CREATE TABLE IF NOT EXISTS account_roles (
    role_name text PRIMARY KEY,
    school_id text,
    app_role text NOT NULL
);
ALTER TABLE account_roles ADD COLUMN IF NOT EXISTS uid text;
CREATE TABLE IF NOT EXISTS accounts (
    role_name text PRIMARY KEY,
    uid text NOT NULL UNIQUE,
    email text NOT NULL UNIQUE,
    disabled boolean NOT NULL DEFAULT false,
    created timestamptz NOT NULL DEFAULT now(),
    password_changed timestamptz
);
CREATE TABLE IF NOT EXISTS sessions (
    role_name text PRIMARY KEY,
    account_role text NOT NULL REFERENCES accounts ON DELETE CASCADE,
    -- When the holder last proved the account's password (sign-in or reauthentication).
    authenticated_at timestamptz NOT NULL,
    created timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions (account_role);
-- Session roles that ended while they were connected: dropped once their last connection has gone.
CREATE TABLE IF NOT EXISTS ended_sessions (role_name text PRIMARY KEY);
CREATE TABLE IF NOT EXISTS identity_tokens (
    digest bytea PRIMARY KEY,
    account_role text NOT NULL REFERENCES accounts ON DELETE CASCADE,
    expires timestamptz NOT NULL
);
-- The sessions of earlier installations were members of their account's role: they hold the documents'
-- role instead.
DO $body$
DECLARE
    held record;
BEGIN
    FOR held IN SELECT sessions.role_name AS session_role, sessions.account_role FROM sessions
        JOIN pg_roles AS session_login ON session_login.rolname = sessions.role_name
        JOIN pg_roles AS account_login ON account_login.rolname = sessions.account_role
        JOIN pg_auth_members ON pg_auth_members.member = session_login.oid
            AND pg_auth_members.roleid = account_login.oid
    LOOP
        EXECUTE format('GRANT morvik_member TO %I', held.session_role);
        EXECUTE format('REVOKE %I FROM %I', held.account_role, held.session_role);
    END LOOP;
END
$body$;
REVOKE ALL ON account_roles, accounts, sessions, ended_sessions, identity_tokens FROM PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON account_roles, accounts, sessions, ended_sessions, identity_tokens
    TO morvik_provisioner;
GRANT SELECT, INSERT, UPDATE, DELETE ON documents TO morvik_member;
GRANT SELECT ON morvik_schema TO morvik_member;
GRANT USAGE ON SEQUENCE document_versions TO morvik_member;
)sql";

// Pure helpers of the typed document form and the account names.
const char* const helpersSql = R"sql(
CREATE OR REPLACE FUNCTION morvik_account_role_name(email text) RETURNS text LANGUAGE sql IMMUTABLE
    SET search_path FROM CURRENT AS $body$
    SELECT 'morvik_a_' || left(encode(sha256(convert_to(email, 'UTF8')), 'hex'), 40) $body$;
DROP FUNCTION IF EXISTS morvik_stored_role(text);
-- A role text is one of the stored roles exactly as they are stored; no other text is written.
CREATE OR REPLACE FUNCTION morvik_check_role(app_role text) RETURNS void LANGUAGE plpgsql IMMUTABLE
    SET search_path FROM CURRENT AS $body$
BEGIN
    IF app_role IS NULL OR NOT app_role = ANY (ARRAY[:stored_roles]) THEN
        RAISE EXCEPTION 'the role is none of the stored roles' USING ERRCODE = 'MVA07';
    END IF;
END
$body$;
CREATE OR REPLACE FUNCTION morvik_typed_time(at timestamptz) RETURNS jsonb LANGUAGE sql IMMUTABLE
    SET search_path FROM CURRENT AS $body$
    SELECT jsonb_build_object('timestamp', jsonb_build_object(
        'seconds', micros / 1000000, 'nanoseconds', (micros % 1000000) * 1000))
    FROM (SELECT (extract(epoch FROM at) * 1000000)::bigint AS micros) AS t $body$;
-- `data` (a document of the typed form) with the fields of `fields`, an array of [name, typed value]
-- pairs in order: a field it has keeps its place in the field order, a new one goes after the last.
CREATE OR REPLACE FUNCTION morvik_with_fields(data jsonb, fields jsonb) RETURNS jsonb LANGUAGE plpgsql IMMUTABLE
    SET search_path FROM CURRENT AS $body$
DECLARE
    next_at bigint;
    field jsonb;
    name text;
BEGIN
    SELECT coalesce(max((value ->> 'at')::bigint) + 1, 0) INTO next_at FROM jsonb_each(data);
    FOR field IN SELECT value FROM jsonb_array_elements(fields) WITH ORDINALITY ORDER BY ordinality LOOP
        name := field ->> 0;
        IF data ? name THEN
            data := jsonb_set(data, ARRAY[name], (field -> 1) || jsonb_build_object('at', data -> name -> 'at'));
        ELSE
            data := data || jsonb_build_object(name, (field -> 1) || jsonb_build_object('at', next_at));
            next_at := next_at + 1;
        END IF;
    END LOOP;
    RETURN data;
END
$body$;
)sql";

// The profiles users/<uid>, written past the row policies: these run as the store's owner.
const char* const profilesSql = R"sql(
-- Sets fields of the profile; without a profile, makes one when `create` says so. `touch` stamps
-- "updatedAt"; a new profile gets "createdAt" too.
CREATE OR REPLACE FUNCTION morvik_write_profile(p_uid text, p_fields jsonb, p_create boolean, p_touch boolean)
    RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $body$
DECLARE
    stored jsonb;
    fields jsonb := p_fields;
BEGIN
    SELECT data INTO stored FROM documents WHERE collection_path = 'users' AND id = p_uid FOR UPDATE;
    IF NOT FOUND THEN
        IF NOT p_create THEN RETURN; END IF;
        stored := '{}';
        fields := fields || jsonb_build_array(jsonb_build_array('createdAt', morvik_typed_time(now())));
    END IF;
    IF p_touch THEN
        fields := fields || jsonb_build_array(jsonb_build_array('updatedAt', morvik_typed_time(now())));
    END IF;
    stored := morvik_with_fields(stored, fields);
    INSERT INTO documents (collection_path, id, parent_path, school_id, data, version, update_time)
    VALUES ('users', p_uid, '', stored -> 'schoolId' ->> 'text', stored, nextval('document_versions'),
            transaction_timestamp())
    ON CONFLICT (collection_path, id) DO UPDATE SET school_id = excluded.school_id, data = excluded.data,
        version = excluded.version, update_time = excluded.update_time;
END
$body$;
-- Whether an account of school `p_school` (none: of the platform) may take the uid `p_uid`: no profile
-- has it yet, or that profile is of the same school.
CREATE OR REPLACE FUNCTION morvik_profile_claimable(p_uid text, p_school text) RETURNS boolean LANGUAGE sql STABLE
    SECURITY DEFINER SET search_path FROM CURRENT AS $body$
    SELECT NOT EXISTS (SELECT FROM documents WHERE collection_path = 'users' AND id = p_uid
        AND school_id IS DISTINCT FROM p_school) $body$;
CREATE OR REPLACE FUNCTION morvik_delete_profile(p_uid text) RETURNS void LANGUAGE sql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
    DELETE FROM documents WHERE collection_path = 'users' AND id = p_uid $body$;
-- A profile that says its user is inactive ("isActive", or "active" for accounts made at school
-- provisioning) or that is missing gives no administrative rights.
CREATE OR REPLACE FUNCTION morvik_profile_active(p_uid text) RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
    SELECT coalesce((
        SELECT CASE WHEN data -> 'isActive' ? 'boolean' THEN (data -> 'isActive' ->> 'boolean')::boolean
                    WHEN data -> 'active' ? 'boolean' THEN (data -> 'active' ->> 'boolean')::boolean
                    ELSE true END
        FROM documents WHERE collection_path = 'users' AND id = p_uid), false) $body$;
)sql";

// Sessions and passwords. Definer functions run as morvik_provisioner; session_user is the caller.
const char* const sessionsSql = R"sql(
CREATE OR REPLACE FUNCTION morvik_check_verifier(p_verifier text) RETURNS void LANGUAGE plpgsql IMMUTABLE
    SET search_path FROM CURRENT AS $body$
BEGIN
    -- A clear password would be kept by the server as given and could reach its log.
    IF p_verifier IS NULL OR p_verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN
        RAISE EXCEPTION 'a password is set as a SCRAM-SHA-256 verifier only' USING ERRCODE = 'MVA06';
    END IF;
END
$body$;
-- Drops a login role: a connection it still has keeps no privilege and no row of account_roles, so it
-- reads and writes nothing more. The caller's own role cannot be dropped while it is connected: it
-- loses its login and its memberships now, and is dropped by a later sweep.
CREATE OR REPLACE FUNCTION morvik_drop_login(p_role text) RETURNS void LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $body$
DECLARE
    member_of text;
BEGIN
    IF p_role <> session_user THEN
        BEGIN
            EXECUTE format('DROP ROLE IF EXISTS %I', p_role);
            RETURN;
        EXCEPTION WHEN dependent_objects_still_exist THEN
            -- Objects of a connection of the role (temporary tables): the sweep drops it later.
        END;
    END IF;
    EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', p_role);
    FOR member_of IN SELECT granted.rolname FROM pg_auth_members
        JOIN pg_roles granted ON granted.oid = pg_auth_members.roleid
        JOIN pg_roles grantee ON grantee.oid = pg_auth_members.member WHERE grantee.rolname = p_role
    LOOP
        EXECUTE format('REVOKE %I FROM %I', member_of, p_role);
    END LOOP;
    INSERT INTO ended_sessions (role_name) VALUES (p_role) ON CONFLICT DO NOTHING;
END
$body$;
CREATE OR REPLACE FUNCTION morvik_drop_ended_sessions() RETURNS void LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $body$
DECLARE
    ended text;
BEGIN
    FOR ended IN SELECT role_name FROM ended_sessions
        WHERE NOT EXISTS (SELECT FROM pg_stat_activity WHERE usename = ended_sessions.role_name)
        FOR UPDATE SKIP LOCKED
    LOOP
        BEGIN
            EXECUTE format('DROP ROLE IF EXISTS %I', ended);
            DELETE FROM ended_sessions WHERE role_name = ended;
        EXCEPTION WHEN dependent_objects_still_exist THEN
        END;
    END LOOP;
END
$body$;
-- Ends the account's sessions but `p_keep`.
CREATE OR REPLACE FUNCTION morvik_end_sessions_of(p_account text, p_keep text) RETURNS void LANGUAGE plpgsql
    SET search_path FROM CURRENT AS $body$
DECLARE
    ended text;
BEGIN
    FOR ended IN DELETE FROM sessions WHERE account_role = p_account AND role_name IS DISTINCT FROM p_keep
        RETURNING role_name
    LOOP
        DELETE FROM account_roles WHERE role_name = ended;
        PERFORM morvik_drop_login(ended);
    END LOOP;
END
$body$;
-- The caller's session, which must be current.
CREATE OR REPLACE FUNCTION morvik_caller_session() RETURNS sessions LANGUAGE plpgsql STABLE
    SET search_path FROM CURRENT AS $body$
DECLARE
    caller sessions;
BEGIN
    SELECT * INTO caller FROM sessions WHERE role_name = session_user;
    IF NOT FOUND THEN RAISE EXCEPTION 'the session has ended' USING ERRCODE = 'MVA05'; END IF;
    RETURN caller;
END
$body$;

-- Called by an account's own connection (its password proven): a new session role with the
-- verifier of its random password.
CREATE OR REPLACE FUNCTION morvik_open_session(p_verifier text)
    RETURNS TABLE (o_session text, o_uid text, o_email text) LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
DECLARE
    account accounts;
    session_role text := 'morvik_s_' || replace(gen_random_uuid()::text, '-', '');
BEGIN
    PERFORM morvik_check_verifier(p_verifier);
    PERFORM morvik_drop_ended_sessions();
    SELECT * INTO account FROM accounts WHERE role_name = session_user AND NOT disabled;
    IF NOT FOUND THEN RAISE EXCEPTION 'only an account opens a session' USING ERRCODE = '42501'; END IF;
    -- A member of the documents' role, never of the account's own: a session that could act as its
    -- account (SET ROLE) could set the account's password.
    EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE morvik_member', session_role, p_verifier);
    INSERT INTO sessions (role_name, account_role, authenticated_at) VALUES (session_role, account.role_name, now());
    INSERT INTO account_roles (role_name, school_id, app_role, uid)
        SELECT session_role, school_id, app_role, uid FROM account_roles WHERE role_name = account.role_name;
    RETURN QUERY SELECT session_role, account.uid, account.email;
END
$body$;
-- Called by a session: its account.
CREATE OR REPLACE FUNCTION morvik_session_account() RETURNS TABLE (o_uid text, o_email text) LANGUAGE plpgsql STABLE
    SECURITY DEFINER SET search_path FROM CURRENT AS $body$
BEGIN
    RETURN QUERY SELECT accounts.uid, accounts.email FROM accounts
        WHERE role_name = (morvik_caller_session()).account_role AND NOT disabled;
END
$body$;
-- Called by a session: ends it.
CREATE OR REPLACE FUNCTION morvik_end_session() RETURNS void LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
BEGIN
    DELETE FROM sessions WHERE role_name = session_user;
    DELETE FROM account_roles WHERE role_name = session_user;
    PERFORM morvik_drop_login(session_user);
    PERFORM morvik_drop_ended_sessions();
END
$body$;
-- Called by an account's own connection: its session `p_session` has proven the password now.
CREATE OR REPLACE FUNCTION morvik_note_sign_in(p_session text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
BEGIN
    UPDATE sessions SET authenticated_at = now() WHERE role_name = p_session AND account_role = session_user;
    IF NOT FOUND THEN RAISE EXCEPTION 'the session has ended' USING ERRCODE = 'MVA05'; END IF;
END
$body$;
-- Called by a session whose password was proven lately: the account's new password. The other
-- sessions end, and the profile no longer asks for a change.
CREATE OR REPLACE FUNCTION morvik_change_password(p_verifier text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
DECLARE
    caller sessions := morvik_caller_session();
    account_uid text;
BEGIN
    IF now() - caller.authenticated_at > make_interval(secs => :recent_login_seconds) THEN
        RAISE EXCEPTION 'changing the password needs a recent sign-in' USING ERRCODE = 'MVA03';
    END IF;
    PERFORM morvik_check_verifier(p_verifier);
    EXECUTE format('ALTER ROLE %I PASSWORD %L', caller.account_role, p_verifier);
    PERFORM morvik_end_sessions_of(caller.account_role, caller.role_name);
    UPDATE accounts SET password_changed = now() WHERE role_name = caller.account_role RETURNING uid INTO account_uid;
    PERFORM morvik_write_profile(account_uid, jsonb_build_array(
        jsonb_build_array('mustChangePassword', jsonb_build_object('boolean', false)),
        jsonb_build_array('passwordChangedAt', morvik_typed_time(now()))), false, false);
END
$body$;
-- Called by a session: keeps the digest of a new identity token; gives when it expires.
CREATE OR REPLACE FUNCTION morvik_issue_identity_token(p_digest bytea) RETURNS timestamptz LANGUAGE plpgsql
    SECURITY DEFINER SET search_path FROM CURRENT AS $body$
DECLARE
    expires_at timestamptz := now() + make_interval(secs => :identity_token_seconds);
BEGIN
    DELETE FROM identity_tokens WHERE expires <= now();
    INSERT INTO identity_tokens (digest, account_role, expires)
        VALUES (p_digest, (morvik_caller_session()).account_role, expires_at);
    RETURN expires_at;
END
$body$;
-- The account an identity token stands for while it has not expired; nothing otherwise.
CREATE OR REPLACE FUNCTION morvik_identity_token_user(p_digest bytea) RETURNS TABLE (o_uid text, o_email text)
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $body$
    SELECT accounts.uid, accounts.email FROM identity_tokens
        JOIN accounts ON accounts.role_name = identity_tokens.account_role
    WHERE identity_tokens.digest = p_digest AND identity_tokens.expires > now() AND NOT accounts.disabled $body$;
)sql";

// Accounts and their administration.
const char* const administrationSql = R"sql(
-- Makes an account with its profile; the callers decide who may.
CREATE OR REPLACE FUNCTION morvik_create_account(p_email text, p_uid text, p_verifier text, p_role text,
    p_school text, p_first_name text, p_last_name text, p_must_change boolean) RETURNS void LANGUAGE plpgsql
    SECURITY DEFINER SET search_path FROM CURRENT AS $body$
DECLARE
    account_role text := morvik_account_role_name(p_email);
    app_role text := p_role;
    school text := nullif(btrim(p_school), '');
    fields jsonb;
BEGIN
    PERFORM morvik_check_role(p_role);
    PERFORM morvik_check_verifier(p_verifier);
    IF EXISTS (SELECT FROM accounts WHERE role_name = account_role OR email = p_email)
        OR EXISTS (SELECT FROM pg_roles WHERE rolname = account_role) THEN
        RAISE EXCEPTION 'another account already uses this e-mail address' USING ERRCODE = 'MVA01';
    END IF;
    IF EXISTS (SELECT FROM accounts WHERE uid = p_uid) THEN
        RAISE EXCEPTION 'another account already has this uid' USING ERRCODE = 'MVA02';
    END IF;
    BEGIN
        EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE morvik_member', account_role, p_verifier);
    EXCEPTION WHEN duplicate_object THEN
        RAISE EXCEPTION 'another account already uses this e-mail address' USING ERRCODE = 'MVA01';
    END;
    INSERT INTO accounts (role_name, uid, email) VALUES (account_role, p_uid, p_email);
    INSERT INTO account_roles (role_name, school_id, app_role, uid) VALUES (account_role, school, app_role, p_uid);
    fields := jsonb_build_array(
        jsonb_build_array('uid', jsonb_build_object('text', p_uid)),
        jsonb_build_array('email', jsonb_build_object('text', p_email)),
        jsonb_build_array('firstName', jsonb_build_object('text', btrim(p_first_name))),
        jsonb_build_array('lastName', jsonb_build_object('text', btrim(p_last_name))),
        jsonb_build_array('role', jsonb_build_object('text', app_role)));
    IF school IS NOT NULL THEN
        fields := fields || jsonb_build_array(jsonb_build_array('schoolId', jsonb_build_object('text', school)));
    END IF;
    fields := fields || jsonb_build_array(
        jsonb_build_array('isActive', jsonb_build_object('boolean', true)),
        jsonb_build_array('mustChangePassword', jsonb_build_object('boolean', p_must_change)));
    PERFORM morvik_write_profile(p_uid, fields, true, true);
END
$body$;
-- The caller's account_roles row while its profile is active; a refusal otherwise.
CREATE OR REPLACE FUNCTION morvik_administering_caller() RETURNS account_roles LANGUAGE plpgsql STABLE
    SET search_path FROM CURRENT AS $body$
DECLARE
    caller account_roles;
BEGIN
    SELECT * INTO caller FROM account_roles WHERE role_name = session_user;
    IF NOT FOUND OR NOT morvik_profile_active(caller.uid) THEN
        RAISE EXCEPTION 'only an active administrator may administer accounts' USING ERRCODE = '42501';
    END IF;
    RETURN caller;
END
$body$;
CREATE OR REPLACE FUNCTION morvik_super_administrator() RETURNS account_roles LANGUAGE plpgsql STABLE
    SET search_path FROM CURRENT AS $body$
DECLARE
    caller account_roles := morvik_administering_caller();
BEGIN
    IF caller.app_role IS DISTINCT FROM 'superadmin' THEN
        RAISE EXCEPTION 'only a super administrator may administer other accounts' USING ERRCODE = '42501';
    END IF;
    RETURN caller;
END
$body$;
CREATE OR REPLACE FUNCTION morvik_account_by_uid(p_uid text) RETURNS accounts LANGUAGE plpgsql STABLE
    SET search_path FROM CURRENT AS $body$
DECLARE
    account accounts;
BEGIN
    SELECT * INTO account FROM accounts WHERE uid = p_uid;
    IF NOT FOUND THEN RAISE EXCEPTION 'there is no account with this uid' USING ERRCODE = 'MVA04'; END IF;
    RETURN account;
END
$body$;
-- A super administrator creates any account; a school administrator one of their own school that is
-- not a super administrator's.
CREATE OR REPLACE FUNCTION morvik_admin_create_account(p_email text, p_uid text, p_verifier text, p_role text,
    p_school text, p_first_name text, p_last_name text, p_must_change boolean) RETURNS void LANGUAGE plpgsql
    SECURITY DEFINER SET search_path FROM CURRENT AS $body$
DECLARE
    caller account_roles := morvik_administering_caller();
    caller_role text := coalesce(caller.app_role, '');
BEGIN
    PERFORM morvik_check_role(p_role);
    IF caller_role <> 'superadmin' AND NOT (caller_role = 'schooladmin' AND coalesce(caller.school_id, '') <> ''
        AND caller.school_id = btrim(p_school) AND p_role <> 'superadmin') THEN
        RAISE EXCEPTION 'only a super administrator, or a school administrator for their own school, may create accounts'
            USING ERRCODE = '42501';
    END IF;
    -- A profile of another school (one left by a deleted account) is not moved into the caller's.
    IF caller_role <> 'superadmin' AND NOT morvik_profile_claimable(p_uid, caller.school_id) THEN
        RAISE EXCEPTION 'the uid is a profile of another school' USING ERRCODE = '42501';
    END IF;
    PERFORM morvik_create_account(p_email, p_uid, p_verifier, p_role, p_school, p_first_name, p_last_name,
                                  p_must_change);
END
$body$;
CREATE OR REPLACE FUNCTION morvik_admin_reset_password(p_uid text, p_verifier text) RETURNS void LANGUAGE plpgsql
    SECURITY DEFINER SET search_path FROM CURRENT AS $body$
DECLARE
    caller account_roles := morvik_super_administrator();
    account accounts := morvik_account_by_uid(p_uid);
BEGIN
    PERFORM morvik_check_verifier(p_verifier);
    EXECUTE format('ALTER ROLE %I PASSWORD %L', account.role_name, p_verifier);
    PERFORM morvik_end_sessions_of(account.role_name, NULL);
    UPDATE accounts SET password_changed = now() WHERE role_name = account.role_name;
    -- A new password lifts a lock-out of failed sign-ins, where the server limits them.
    IF to_regprocedure('morvik_sign_in_guard_lift(name)') IS NOT NULL THEN
        EXECUTE 'SELECT morvik_sign_in_guard_lift($1)' USING account.role_name;
    END IF;
END
$body$;
CREATE OR REPLACE FUNCTION morvik_admin_delete_account(p_uid text) RETURNS void LANGUAGE plpgsql
    SECURITY DEFINER SET search_path FROM CURRENT AS $body$
DECLARE
    caller account_roles := morvik_super_administrator();
    account accounts;
BEGIN
    IF caller.uid = p_uid THEN
        RAISE EXCEPTION 'an administrator cannot delete their own account' USING ERRCODE = '42501';
    END IF;
    account := morvik_account_by_uid(p_uid);
    PERFORM morvik_end_sessions_of(account.role_name, NULL);
    DELETE FROM account_roles WHERE role_name = account.role_name;
    DELETE FROM accounts WHERE role_name = account.role_name;
    PERFORM morvik_drop_login(account.role_name);
    PERFORM morvik_delete_profile(p_uid);
END
$body$;
-- Local administration: a disabled account cannot log in and its sessions end.
CREATE OR REPLACE FUNCTION morvik_set_account_disabled(p_email text, p_disabled boolean) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $body$
DECLARE
    account accounts;
BEGIN
    UPDATE accounts SET disabled = p_disabled WHERE email = p_email RETURNING * INTO account;
    IF NOT FOUND THEN RAISE EXCEPTION 'there is no account with this e-mail address' USING ERRCODE = 'MVA04'; END IF;
    EXECUTE format('ALTER ROLE %I %s', account.role_name, CASE WHEN p_disabled THEN 'NOLOGIN' ELSE 'LOGIN' END);
    IF p_disabled THEN PERFORM morvik_end_sessions_of(account.role_name, NULL); END IF;
    PERFORM morvik_write_profile(account.uid, jsonb_build_array(
        jsonb_build_array('isActive', jsonb_build_object('boolean', NOT p_disabled))), false, true);
END
$body$;
)sql";

// Who owns and who may call which function. The internal ones are their owner's alone.
const char* const privilegesSql = R"sql(
DO $body$
DECLARE
    routine regprocedure;
    store oid := (SELECT oid FROM pg_namespace WHERE nspname = current_schema());
BEGIN
    FOR routine IN SELECT oid::regprocedure FROM pg_proc WHERE pronamespace = store
        AND proname IN ('morvik_check_verifier', 'morvik_check_role', 'morvik_drop_login', 'morvik_drop_ended_sessions',
            'morvik_end_sessions_of', 'morvik_caller_session', 'morvik_open_session', 'morvik_session_account',
            'morvik_end_session', 'morvik_note_sign_in', 'morvik_change_password', 'morvik_issue_identity_token',
            'morvik_identity_token_user', 'morvik_create_account', 'morvik_administering_caller',
            'morvik_super_administrator', 'morvik_account_by_uid', 'morvik_admin_create_account',
            'morvik_admin_reset_password', 'morvik_admin_delete_account', 'morvik_set_account_disabled')
    LOOP
        EXECUTE format('ALTER FUNCTION %s OWNER TO morvik_provisioner', routine);
        EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', routine);
    END LOOP;
    FOR routine IN SELECT oid::regprocedure FROM pg_proc WHERE pronamespace = store
        AND proname IN ('morvik_write_profile', 'morvik_profile_active', 'morvik_profile_claimable',
            'morvik_delete_profile')
    LOOP
        EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', routine);
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO morvik_provisioner', routine);
    END LOOP;
    FOR routine IN SELECT oid::regprocedure FROM pg_proc WHERE pronamespace = store
        AND proname IN ('morvik_open_session', 'morvik_session_account', 'morvik_end_session', 'morvik_note_sign_in',
            'morvik_change_password', 'morvik_issue_identity_token', 'morvik_identity_token_user',
            'morvik_admin_create_account', 'morvik_admin_reset_password', 'morvik_admin_delete_account')
    LOOP
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO morvik_member', routine);
    END LOOP;
    FOR routine IN SELECT oid::regprocedure FROM pg_proc WHERE pronamespace = store
        AND proname IN ('morvik_create_account', 'morvik_set_account_disabled')
    LOOP
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO CURRENT_USER', routine);
    END LOOP;
    EXECUTE format('REVOKE CREATE ON SCHEMA %I FROM morvik_provisioner', current_schema());
END
$body$;
)sql";

} // namespace

// Gives the name of the login role that belongs to an e-mail address, without asking the database.
// It must stay in step with morvik_account_role_name in the SQL helpers, which works out the same
// name when an account is made: if one of them changes alone, a sign-in looks for a role that was
// never created. The address must already be in its normalized form, since the digest of "A@x" is
// a different one from that of "a@x".
QString postgresAccountRoleName(const QString& normalizedEmail) {
    // The digest is taken over the UTF-8 bytes, as convert_to(email, 'UTF8') does on the SQL side.
    // Another encoding would give the same name for plain ASCII addresses and a different one as
    // soon as an address has any other letter.
    const QByteArray digest = QCryptographicHash::hash(normalizedEmail.toUtf8(), QCryptographicHash::Sha256);
    // PostgreSQL cuts identifiers at 63 bytes by default. The prefix has 9 characters and the
    // digest part 40 of its 64 hex digits, so a name is 49 long and is kept whole. Lower-case hex
    // matches what encode(..., 'hex') writes. The prefix also keeps accounts apart from session
    // roles, which start with morvik_s_.
    return QStringLiteral("morvik_a_") + QString::fromLatin1(digest.toHex().left(40));
}

// Joins the sections in the order they depend on each other and then puts the C++ settings into
// the text. The script can be run again on a store that already has it: tables are made if they do
// not exist, and functions are replaced in place. It has no BEGIN or COMMIT of its own, yet it
// needs to run inside one transaction, because its advisory lock and its search_path setting both
// last until the transaction ends.
QByteArray postgresAccountsSql() {
    // Tables come first because later functions use their row types, as in RETURNS sessions, which
    // the server looks up when the function is made. The advisory lock makes a second installer
    // wait for this one to finish. Roles belong to the whole server but tables to one schema, so a
    // role may exist already when the tables do not. The search_path set here is what the
    // functions store through SET search_path FROM CURRENT; without it they would keep whatever
    // path the connection had. On an older store the section also adds the uid column and moves
    // sessions over to morvik_member.
    QByteArray script = accountsTablesSql;
    // These helpers read no table. morvik_with_fields numbers fields by "at": with uid at 0 and
    // email at 1, writing email and role keeps email at 1 and puts role at 2, and an empty
    // document starts at 0. morvik_typed_time splits microseconds, so 1700000000123456 becomes
    // 1700000000 seconds and 123456000 nanoseconds. morvik_check_role tests for NULL separately,
    // because NULL = ANY (...) is NULL and the IF would then let it pass. The old
    // morvik_stored_role is dropped so that an upgraded store does not keep it.
    script += helpersSql;
    // morvik_write_profile locks the document row, merges the fields and writes the row back with
    // a new version. It copies the school from the merged data into the school_id column each
    // time, so column and document agree. With p_create false a missing profile is left missing.
    // morvik_profile_active reads the flags as activeOf() does in the document directory, but
    // answers false for a profile that does not exist. morvik_profile_claimable compares with IS
    // DISTINCT FROM, so two missing schools count as the same one, where <> would give NULL.
    script += profilesSql;
    // morvik_open_session runs on the account's own connection, makes a login role of morvik_s_
    // and 32 hex digits, and copies the account's account_roles row for it. Functions find their
    // caller by session_user, since current_user is the function's owner inside SECURITY DEFINER.
    // A role cannot be dropped by its own connection, so morvik_drop_login takes its login,
    // password and memberships and notes it in ended_sessions. The next opening or ending of a
    // session drops it once pg_stat_activity shows no connection. Passing NULL as p_keep ends all
    // sessions of an account, because IS DISTINCT FROM NULL holds for each name.
    script += sessionsSql;
    // morvik_create_account also looks in pg_roles, as another store on the same server may hold a
    // role for the same address; the duplicate_object handler covers one made between that look
    // and CREATE ROLE. Deleting an account ends its sessions before its row goes: the row's
    // cascade would remove the sessions rows, which are the way to find the login roles to drop.
    // Disabling needs both NOLOGIN and the end of the sessions, because NOLOGIN stops new logins
    // and leaves open connections alone. Enabling again restores the login, not the sessions.
    script += administrationSql;
    // Privileges come last because the functions are looked up by name in pg_proc and must exist
    // by then. A listed name without a function matches nothing and raises no error, so a new or
    // renamed function has to be entered here by hand. The handover to morvik_provisioner relies
    // on the first section, which gave that role CREATE on the schema and made the installer its
    // member; the closing REVOKE takes CREATE back. The profile functions are not handed over and
    // so keep the installer as owner, while the provisioning role may call them.
    script += privilegesSql;
    // The role texts become the element list of an SQL array. Two texts a and b give 'a', 'b', so
    // the check in morvik_check_role reads ARRAY['a', 'b'].
    QByteArrayList roles;
    for (const QString& role : accountRules::roleTexts())
        roles << "'" + role.toLatin1() + "'";
    // Plain text replacement is used because a function body is a string to the server, and a
    // bound parameter could not reach into it. The values are therefore fixed in the installed
    // function: after a change to accountRules::roleTexts(), a store goes on accepting the old
    // list until the script is run on it again.
    script.replace(":stored_roles", roles.join(", "));
    // Used in morvik_change_password, which compares the time since authenticated_at with this
    // many seconds. The test is a strict "greater than": if the constant were 300, a password
    // proven exactly 300 seconds ago would still do, and a moment later the change would be
    // refused with MVA03. morvik_note_sign_in sets authenticated_at to the present, so a session
    // can prove its password again without being replaced.
    script.replace(":recent_login_seconds", QByteArray::number(AuthenticationService::recentLoginSeconds));
    // Used in morvik_issue_identity_token, which adds it to now() and stores the sum with the
    // token's digest. Each issue first deletes the tokens that have expired, so the table is
    // tidied without a separate job. The lookup wants expires > now(), which means a token is
    // already refused at the very second it expires. A changed lifetime applies to tokens issued
    // after the next installation; rows already stored keep their own time.
    script.replace(":identity_token_seconds", QByteArray::number(AuthenticationService::identityTokenLifetimeSeconds));
    return script;
}

// Installs the accounts into the store that connectionInfo reaches, or brings an older
// installation up to date. The schema is the connection's current_schema(), so its search path
// decides which store is meant, and without a documents table there the script stops with an
// error. The connecting role must be allowed to create roles and to grant on the schema. It also
// becomes the owner of newly made tables and profile functions, and may call morvik_create_account
// and morvik_set_account_disabled, which members may not.
PlatformResult<void> installPostgresAccounts(const QString& connectionInfo) {
    auto connection = PostgresConnection::open(connectionInfo);
    // Nothing has been started at this point, so a failed connection needs no rollback and its
    // error is just passed on in the platform's form.
    if (!connection) return connection.error().toPlatformError();
    // One transaction makes the installation all or nothing. CREATE ROLE and GRANT are
    // transactional in PostgreSQL too, so a failure half way leaves no role without its tables and
    // no lasting CREATE right for morvik_provisioner. Other connections go on seeing the earlier
    // functions and privileges until COMMIT, and never a function that is made but not yet closed
    // to PUBLIC.
    const QByteArray script = "BEGIN;\n" + postgresAccountsSql() + "COMMIT;\n";
    // After a failed statement the server refuses further work in that transaction until it is
    // ended, which is what the ROLLBACK does. Its own result is ignored: if the connection itself
    // was lost, the rollback fails as well and the server undoes the open transaction anyway.
    if (auto installed = (*connection)->runScript(script.constData()); !installed) {
        (void)(*connection)->runScript("ROLLBACK");
        // The error given back is the script's, kept in `installed` while the rollback runs, so
        // the caller learns the cause and not how the cleanup went.
        return installed.error().toPlatformError();
    }
    // Reached after COMMIT went through, so success means the whole script is in force.
    return {};
}

} // namespace morvik
