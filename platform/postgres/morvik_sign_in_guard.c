/*
 * morvik_sign_in_guard: the server's limit of failed sign-ins of the system's login roles. Loaded by
 * shared_preload_libraries, it counts the failed password authentications of each account and session
 * role in shared memory and, after max_failures of them within the window, refuses the role's
 * connections for the lock-out time, even with the right password. Other roles (the database owner,
 * the administrators) are never counted, so a mistyped owner's password cannot lock the server out.
 */
#include "postgres.h"

#include "fmgr.h"
#include "libpq/auth.h"
#include "libpq/libpq-be.h"
#include "miscadmin.h"
#include "storage/ipc.h"
#include "storage/lwlock.h"
#include "storage/shmem.h"
#include "utils/guc.h"
#include "utils/timestamp.h"

#include "sign_in_guard_table.h"

#include <limits.h>
#include <string.h>

PG_MODULE_MAGIC;

#define GUARD_NAME "morvik_sign_in_guard"
/* Roles counted at once; a full table drops the counts that matter least (sign_in_guard_table.h). */
#define GUARD_CAPACITY 1024

/* The account roles and the session roles of the sign-in service. */
static const char* const guardedRolePrefixes[] = {"morvik_a_", "morvik_s_"};

/* The defaults are those of the embedded sign-in service (AuthenticationService). */
static int maxFailures = 5;
static int windowSeconds = 15 * 60;
static int lockOutSeconds = 15 * 60;

/* Set in the postmaster and inherited by every server process; none when the module was not preloaded. */
static SignInGuardTable* guardTable = NULL;
static LWLock* guardLock = NULL;

static ClientAuthentication_hook_type previousClientAuthentication = NULL;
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

static bool isGuarded(const char* role) {
    for (size_t i = 0; i < lengthof(guardedRolePrefixes); ++i)
        if (strncmp(role, guardedRolePrefixes[i], strlen(guardedRolePrefixes[i])) == 0) return true;
    return false;
}

static void guardClientAuthentication(Port* port, int status) {
    SignInGuardLimits limits;
    SignInGuardOutcome outcome;
    if (previousClientAuthentication) previousClientAuthentication(port, status);
    /* STATUS_EOF is a client that hung up, as one does to ask its user for the password. */
    if ((status != STATUS_OK && status != STATUS_ERROR) || !guardTable || !isGuarded(port->user_name)) return;
    limits.maxFailures = maxFailures;
    limits.windowMicros = (int64)windowSeconds * USECS_PER_SEC;
    limits.lockOutMicros = (int64)lockOutSeconds * USECS_PER_SEC;
    LWLockAcquire(guardLock, LW_EXCLUSIVE);
    outcome = signInGuardNoteAttempt(guardTable, port->user_name, status == STATUS_OK, GetCurrentTimestamp(), &limits);
    LWLockRelease(guardLock);
    if (outcome.evictedAnother)
        ereport(LOG, (errmsg(GUARD_NAME ": the table of failed sign-ins is full; an older count was dropped")));
    if (outcome.verdict == SIGN_IN_GUARD_LOCKED_OUT)
        ereport(FATAL,
                (errcode(ERRCODE_INVALID_AUTHORIZATION_SPECIFICATION), errmsg("too many failed sign-in attempts")));
}

/* morvik_sign_in_guard_lift(role name): forgets the role's failed sign-ins and ends its lock-out. */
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
    MarkGUCPrefixReserved(GUARD_NAME);

    previousShmemRequest = shmem_request_hook;
    shmem_request_hook = requestSharedMemory;
    previousShmemStartup = shmem_startup_hook;
    shmem_startup_hook = attachSharedMemory;
    previousClientAuthentication = ClientAuthentication_hook;
    ClientAuthentication_hook = guardClientAuthentication;
}
