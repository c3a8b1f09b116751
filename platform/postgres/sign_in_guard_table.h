#pragma once

/*
 * The sign-in guard's count of failed sign-ins per role: plain C without the server's headers, so that
 * the module keeps it in shared memory and the tests drive it with a clock of their own. The caller
 * holds a lock around every call; times are microseconds on one clock.
 */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The highest limit of failures: a role's entry keeps the times of this many of its latest failures. */
#define SIGN_IN_GUARD_MOST_FAILURES 32

typedef struct SignInGuardLimits {
    int maxFailures; /* failures within the window that start a lock-out, 1..SIGN_IN_GUARD_MOST_FAILURES */
    int64_t windowMicros;
    int64_t lockOutMicros;
} SignInGuardLimits;

/* A bounded table of roles in memory the caller provides (signInGuardTableSize bytes, malloc's alignment). */
typedef struct SignInGuardTable SignInGuardTable;

typedef enum SignInGuardVerdict {
    SIGN_IN_GUARD_ALLOWED,    /* the authentication's own outcome stands */
    SIGN_IN_GUARD_LOCKED_OUT, /* the role is locked out: refuse the connection whatever the password */
} SignInGuardVerdict;

typedef struct SignInGuardOutcome {
    SignInGuardVerdict verdict;
    /* The table was full, and another role's live count or lock-out made room for this one. */
    bool evictedAnother;
} SignInGuardOutcome;

/* `capacity` is at least 1. */
size_t signInGuardTableSize(int capacity);
void signInGuardTableInit(SignInGuardTable* table, int capacity);

/*
 * Notes an authentication of `role` that succeeded or failed at `now`. A locked-out role is refused
 * and its attempt is not counted; a success forgets the role's failures; the failure that reaches
 * maxFailures within the window starts a lock-out of lockOutMicros and a fresh count.
 * Role names are kept to their first 63 bytes, as long as the server's own names are (NAMEDATALEN).
 * A full table makes room for a new role's failure by dropping, in this order, an entry with nothing
 * live, the entry whose latest failure is oldest, and the lock-out that ends first: an attacker who
 * floods the table with other names gains a few guesses per table-full of them, and no role ever
 * goes uncounted.
 */
SignInGuardOutcome signInGuardNoteAttempt(SignInGuardTable* table, const char* role, bool succeeded, int64_t now,
                                          const SignInGuardLimits* limits);

/* Forgets the failures and the lock-out of `role`. */
void signInGuardLift(SignInGuardTable* table, const char* role);

#ifdef __cplusplus
}
#endif
