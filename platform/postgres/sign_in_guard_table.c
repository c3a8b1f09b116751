/*
 * Keeps the recent failed sign-ins of a fixed number of names, and when each name's lock-out ends,
 * in one flat block of memory. An attempt looks its name up by a linear scan: a running lock-out
 * answers at once, a success frees the entry, and a failure is added to it or to an entry taken
 * over for a new name. Nothing expires in the background; times are compared with the caller's
 * `now`, so stale entries stay until reused. There is no locking here: the guard module holds its
 * exclusive lock around each attempt and lift.
 */
#include "sign_in_guard_table.h"

#include <string.h>

/* Names are kept to 63 bytes and an ending zero; names alike in their first 63 bytes share an
   entry. */
#define SIGN_IN_GUARD_ROLE_SIZE 64

typedef struct SignInGuardEntry {
    char role[SIGN_IN_GUARD_ROLE_SIZE]; /* empty when the entry is free */
    int64_t lockedUntil;                /* 0 when the role is not locked out */
    int failureCount;                   /* the times in failedAt, oldest first */
    int64_t failedAt[SIGN_IN_GUARD_MOST_FAILURES];
} SignInGuardEntry;

struct SignInGuardTable {
    int capacity;
    SignInGuardEntry entries[];
};

size_t signInGuardTableSize(int capacity) {
    return offsetof(SignInGuardTable, entries) + (size_t)capacity * sizeof(SignInGuardEntry);
}

void signInGuardTableInit(SignInGuardTable* table, int capacity) {
    /* Zeroing marks every entry free, and must come before the capacity is stored, which it would
       wipe. */
    memset(table, 0, signInGuardTableSize(capacity));
    table->capacity = capacity;
}

static void clearEntry(SignInGuardEntry* entry) {
    memset(entry, 0, sizeof *entry);
}

static bool isLockedOut(const SignInGuardEntry* entry, int64_t now) {
    /* The end is exclusive: at exactly `lockedUntil` the role may try again. */
    return entry->lockedUntil > now;
}

/* Drops the failures that fell out of the window. */
static void forgetOldFailures(SignInGuardEntry* entry, int64_t now, const SignInGuardLimits* limits) {
    int dropped = 0;
    /* Relies on the oldest-first order to stop early; a failure exactly one window old still
       counts. */
    while (dropped < entry->failureCount && entry->failedAt[dropped] < now - limits->windowMicros)
        ++dropped;
    entry->failureCount -= dropped;
    memmove(entry->failedAt, entry->failedAt + dropped, (size_t)entry->failureCount * sizeof entry->failedAt[0]);
}

/* An entry holds something only while it is locked out or has a failure within the window. */
static bool isLive(const SignInGuardEntry* entry, int64_t now, const SignInGuardLimits* limits) {
    if (entry->role[0] == '\0') return false;
    if (isLockedOut(entry, now)) return true;
    return entry->failureCount > 0 && entry->failedAt[entry->failureCount - 1] >= now - limits->windowMicros;
}

static SignInGuardEntry* findEntry(SignInGuardTable* table, const char* role) {
    for (int i = 0; i < table->capacity; ++i) {
        SignInGuardEntry* entry = &table->entries[i];
        if (entry->role[0] != '\0' && strncmp(entry->role, role, SIGN_IN_GUARD_ROLE_SIZE - 1) == 0) return entry;
    }
    return NULL;
}

/* The entry to give a new role: one with nothing live, else the one whose loss helps an attacker least. */
static SignInGuardEntry* entryToReuse(SignInGuardTable* table, int64_t now, const SignInGuardLimits* limits,
                                      bool* evictedAnother) {
    SignInGuardEntry* stalestCount = NULL;
    SignInGuardEntry* soonestLockOut = NULL;
    for (int i = 0; i < table->capacity; ++i) {
        SignInGuardEntry* entry = &table->entries[i];
        if (!isLive(entry, now, limits)) {
            *evictedAnother = false;
            return entry;
        }
        if (isLockedOut(entry, now)) {
            if (!soonestLockOut || entry->lockedUntil < soonestLockOut->lockedUntil) soonestLockOut = entry;
        } else if (!stalestCount ||
                   entry->failedAt[entry->failureCount - 1] < stalestCount->failedAt[stalestCount->failureCount - 1]) {
            stalestCount = entry;
        }
    }
    *evictedAnother = true;
    /* A count is given up before any lock-out, so a flood of new names ends a lock-out only when
       every entry is locked. */
    return stalestCount ? stalestCount : soonestLockOut;
}

static void recordFailure(SignInGuardEntry* entry, int64_t now, const SignInGuardLimits* limits) {
    forgetOldFailures(entry, now, limits);
    /* Keeps the append inside the array if the limit exceeds its size, by dropping the oldest
       time. */
    if (entry->failureCount == SIGN_IN_GUARD_MOST_FAILURES) {
        --entry->failureCount;
        memmove(entry->failedAt, entry->failedAt + 1, (size_t)entry->failureCount * sizeof entry->failedAt[0]);
    }
    entry->failedAt[entry->failureCount++] = now;
    /* With a limit of 5, the fifth failure starts the lock-out, and the next attempt is the first
       one refused. */
    if (entry->failureCount >= limits->maxFailures) {
        entry->lockedUntil = now + limits->lockOutMicros;
        /* The failures that caused the lock-out do not count again after it. */
        entry->failureCount = 0;
    }
}

SignInGuardOutcome signInGuardNoteAttempt(SignInGuardTable* table, const char* role, bool succeeded, int64_t now,
                                          const SignInGuardLimits* limits) {
    SignInGuardOutcome outcome = {SIGN_IN_GUARD_ALLOWED, false};
    SignInGuardEntry* entry = findEntry(table, role);
    /* Checked before the result, so a right password is refused too, and further attempts do not
       lengthen the lock-out. */
    if (entry && isLockedOut(entry, now)) {
        outcome.verdict = SIGN_IN_GUARD_LOCKED_OUT;
        return outcome;
    }
    if (succeeded) {
        if (entry) clearEntry(entry);
        return outcome;
    }
    if (!entry) {
        entry = entryToReuse(table, now, limits, &outcome.evictedAnother);
        /* Clearing also supplies the ending zero that `strncpy` leaves out for a long name. */
        clearEntry(entry);
        strncpy(entry->role, role, SIGN_IN_GUARD_ROLE_SIZE - 1);
    }
    entry->lockedUntil = 0;
    recordFailure(entry, now, limits);
    return outcome;
}

void signInGuardLift(SignInGuardTable* table, const char* role) {
    SignInGuardEntry* entry = findEntry(table, role);
    if (entry) clearEntry(entry);
}
