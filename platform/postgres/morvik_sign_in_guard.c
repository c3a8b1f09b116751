/*
 * morvik_sign_in_guard: the server's guard of the system's login roles. Loaded by shared_preload_libraries:
 *   - it counts the failed password authentications of each account and session role in shared memory
 *     and, after max_failures of them within the window, refuses the role's connections for the lock-out
 *     time, even with the right password. The sign-in gate, whose password every desk holds, is counted
 *     per client address: a desk that keeps failing locks its own address out, and the other desks still
 *     sign in. Other roles (the database owner, the administrators) are never counted, so a mistyped
 *     owner's password cannot lock the server out;
 *   - it refuses ALTER ROLE (a password, PASSWORD NULL or VALID UNTIL alike) and ALTER ROLE ... SET from
 *     a connection of one of the system's login roles, so that an account, a session or the gate can
 *     change no role's password or settings, its own included, but through the accounts' functions:
 *     those run as the provisioning role, which applies the program's rules and records the change.
 */
#include "postgres.h"

#include "fmgr.h"
#include "libpq/auth.h"
#include "libpq/libpq-be.h"
#include "miscadmin.h"
#include "storage/ipc.h"
#include "storage/lwlock.h"
#include "storage/shmem.h"
#include "tcop/utility.h"
#include "utils/guc.h"
#include "utils/timestamp.h"

#include "sign_in_guard_table.h"

#include <limits.h>
#include <string.h>

PG_MODULE_MAGIC;

#define GUARD_NAME "morvik_sign_in_guard"
/* Roles counted at once; a full table drops the counts that matter least (sign_in_guard_table.h). */
#define GUARD_CAPACITY 1024

/* The login roles of the system: those counted, and whether a role's failures count per client address. */
typedef struct GuardedRoles {
    const char* prefix;
    bool byAddress;
} GuardedRoles;

/* The account roles and the session roles of the sign-in service, and the sign-in gate. */
static const GuardedRoles guardedRolePrefixes[] = {{"morvik_a_", false}, {"morvik_s_", false}, {"morvik_gate", true}};

/* The owner of the accounts' functions, the one role that changes the login roles' passwords. */
#define GUARD_PROVISIONING_ROLE "morvik_provisioner"

/* What a server that loaded the module does: 2 refuses the login roles' own role changes and counts the gate. */
#define GUARD_VERSION 2
static int guardVersion = GUARD_VERSION;

/* The defaults are those of the embedded sign-in service (AuthenticationService). */
static int maxFailures = 5;
static int windowSeconds = 15 * 60;
static int lockOutSeconds = 15 * 60;

/* Set in the postmaster and inherited by every server process; none when the module was not preloaded. */
static SignInGuardTable* guardTable = NULL;
static LWLock* guardLock = NULL;

static ClientAuthentication_hook_type previousClientAuthentication = NULL;
static ProcessUtility_hook_type previousProcessUtility = NULL;
static shmem_request_hook_type previousShmemRequest = NULL;
static shmem_startup_hook_type previousShmemStartup = NULL;

void _PG_init(void);
PG_FUNCTION_INFO_V1(morvik_sign_in_guard_lift);

static void requestSharedMemory(void) {
    if (previousShmemRequest) previousShmemRequest();
    RequestAddinShmemSpace(signInGuardTableSize(GUARD_CAPACITY));
    RequestNamedLWLockTranche(GUARD_NAME, 1);
}

static void attachSharedMemory(void) {
    bool found = false;
    if (previousShmemStartup) previousShmemStartup();
    LWLockAcquire(AddinShmemInitLock, LW_EXCLUSIVE);
    guardTable = ShmemInitStruct(GUARD_NAME, signInGuardTableSize(GUARD_CAPACITY), &found);
    if (!found) signInGuardTableInit(guardTable, GUARD_CAPACITY);
    guardLock = &(GetNamedLWLockTranche(GUARD_NAME))->lock;
    LWLockRelease(AddinShmemInitLock);
}

/* The roles of the system's logins that `role` is one of; none for another role. */
static const GuardedRoles* guardedRolesOf(const char* role) {
    for (size_t i = 0; i < lengthof(guardedRolePrefixes); ++i)
        if (strncmp(role, guardedRolePrefixes[i].prefix, strlen(guardedRolePrefixes[i].prefix)) == 0)
            return &guardedRolePrefixes[i];
    return NULL;
}

/* The name `role`'s sign-ins are counted under: the role's, or for the gate the role's at the client's address. */
static void countedName(const GuardedRoles* roles, const Port* port, char* name, size_t size) {
    if (roles->byAddress)
        snprintf(name, size, "%s %s", port->user_name, port->remote_host ? port->remote_host : "");
    else
        snprintf(name, size, "%s", port->user_name);
}

static void guardClientAuthentication(Port* port, int status) {
    SignInGuardLimits limits;
    SignInGuardOutcome outcome;
    const GuardedRoles* roles = NULL;
    char name[NAMEDATALEN];
    if (previousClientAuthentication) previousClientAuthentication(port, status);
    /* STATUS_EOF is a client that hung up, as one does to ask its user for the password. */
    if (status != STATUS_OK && status != STATUS_ERROR) return;
    roles = guardedRolesOf(port->user_name);
    if (!guardTable || !roles) return;
    countedName(roles, port, name, sizeof name);
    limits.maxFailures = maxFailures;
    limits.windowMicros = (int64)windowSeconds * USECS_PER_SEC;
    limits.lockOutMicros = (int64)lockOutSeconds * USECS_PER_SEC;
    LWLockAcquire(guardLock, LW_EXCLUSIVE);
    outcome = signInGuardNoteAttempt(guardTable, name, status == STATUS_OK, GetCurrentTimestamp(), &limits);
    LWLockRelease(guardLock);
    if (outcome.evictedAnother)
        ereport(LOG, (errmsg(GUARD_NAME ": the table of failed sign-ins is full; an older count was dropped")));
    if (outcome.verdict == SIGN_IN_GUARD_LOCKED_OUT)
        ereport(FATAL,
                (errcode(ERRCODE_INVALID_AUTHORIZATION_SPECIFICATION), errmsg("too many failed sign-in attempts")));
}

static bool isSystemLogin(Oid role) {
    const char* name = GetUserNameFromId(role, true);
    return name && guardedRolesOf(name);
}

/*
 * A login role of the system changes roles through the accounts' functions only: a statement that
 * alters a role is refused when the connection's role, or the role it has set, is one of the system's
 * login roles, unless it runs as the provisioning role (inside those functions).
 */
static void guardProcessUtility(PlannedStmt* statement, const char* queryString, bool readOnlyTree,
                                ProcessUtilityContext context, ParamListInfo params, QueryEnvironment* queryEnv,
                                DestReceiver* dest, QueryCompletion* completion) {
    const NodeTag tag = nodeTag(statement->utilityStmt);
    if (tag == T_AlterRoleStmt || tag == T_AlterRoleSetStmt) {
        const char* current = GetUserNameFromId(GetUserId(), true);
        const bool provisioning = current && strcmp(current, GUARD_PROVISIONING_ROLE) == 0;
        if (!provisioning && (isSystemLogin(GetSessionUserId()) || isSystemLogin(GetUserId())))
            ereport(ERROR,
                    (errcode(ERRCODE_INSUFFICIENT_PRIVILEGE),
                     errmsg("a sign-in login changes passwords and roles through the accounts' functions only")));
    }
    if (previousProcessUtility)
        previousProcessUtility(statement, queryString, readOnlyTree, context, params, queryEnv, dest, completion);
    else
        standard_ProcessUtility(statement, queryString, readOnlyTree, context, params, queryEnv, dest, completion);
}

/*
 * morvik_sign_in_guard_lift(role name): forgets the role's failed sign-ins and ends its lock-out; the gate's
 * are named with the client's address ("morvik_gate 192.0.2.7").
 */
Datum morvik_sign_in_guard_lift(PG_FUNCTION_ARGS) {
    const Name role = PG_GETARG_NAME(0);
    if (!guardTable)
        ereport(ERROR, (errcode(ERRCODE_OBJECT_NOT_IN_PREREQUISITE_STATE),
                        errmsg(GUARD_NAME " must be loaded by shared_preload_libraries")));
    LWLockAcquire(guardLock, LW_EXCLUSIVE);
    signInGuardLift(guardTable, NameStr(*role));
    LWLockRelease(guardLock);
    PG_RETURN_VOID();
}

void _PG_init(void) {
    /* Shared memory is only had at the server's start. */
    if (!process_shared_preload_libraries_in_progress) return;
    DefineCustomIntVariable(GUARD_NAME ".max_failures",
                            "Failed sign-ins of an account or session role within the window that lock it out.", NULL,
                            &maxFailures, maxFailures, 1, SIGN_IN_GUARD_MOST_FAILURES, PGC_SIGHUP, 0, NULL, NULL, NULL);
    DefineCustomIntVariable(GUARD_NAME ".window", "The time within which failed sign-ins of a role are counted.", NULL,
                            &windowSeconds, windowSeconds, 1, INT_MAX, PGC_SIGHUP, GUC_UNIT_S, NULL, NULL, NULL);
    DefineCustomIntVariable(GUARD_NAME ".lock_out", "How long a role stays locked out after too many failed sign-ins.",
                            NULL, &lockOutSeconds, lockOutSeconds, 1, INT_MAX, PGC_SIGHUP, GUC_UNIT_S, NULL, NULL,
                            NULL);
    DefineCustomIntVariable(GUARD_NAME ".version", "What the loaded guard does, for the setup to check.", NULL,
                            &guardVersion, GUARD_VERSION, GUARD_VERSION, GUARD_VERSION, PGC_INTERNAL, 0, NULL, NULL,
                            NULL);
    MarkGUCPrefixReserved(GUARD_NAME);

    previousShmemRequest = shmem_request_hook;
    shmem_request_hook = requestSharedMemory;
    previousShmemStartup = shmem_startup_hook;
    shmem_startup_hook = attachSharedMemory;
    previousClientAuthentication = ClientAuthentication_hook;
    ClientAuthentication_hook = guardClientAuthentication;
    previousProcessUtility = ProcessUtility_hook;
    ProcessUtility_hook = guardProcessUtility;
}
