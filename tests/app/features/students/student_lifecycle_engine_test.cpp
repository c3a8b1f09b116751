/*
 * Checks the rules of StudentLifecycleEngine on plain values, with no database or window. Session
 * tests build a starting state, ask the engine whether an action is permitted, apply it regardless
 * and compare the result as a short text. The remaining tests cover the targets of a promotion,
 * the withdrawal of a student and the two generated codes. Where time matters the engine is given
 * a ManualClock, so the expected dates and numbers are fixed.
 */
#include "app/features/students/domain/student_lifecycle_engine.h"

#include "morvik/platform/clock.h"
#include "student_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace morvik {
namespace {

using testing::localTime;
using testing::sampleStudent;

// The starting states use the earlier time and the engine's clock shows the later one. A date that
// reads B was therefore left alone, and one that reads N was written by the action.
const QDateTime lifecycleBefore = localTime(2026, 1, 10, 9);
const QDateTime lifecycleNow = localTime(2026, 3, 14, 15, 30);

// The flags current, locked, closed (X) and archived as letters ('.' when false), then the dates
// opened, closed and locked: N now, B the earlier time, '.' none.
QString lifecycleSummary(const AcademicSessionState& s) {
    // A locked, current session opened and locked earlier reads "CL..|B.B". A date that is neither
    // of the two known times gives '?', which no expected text contains, so it fails the
    // comparison.
    const auto flag = [](bool on, char letter) { return on ? QChar(letter) : QChar('.'); };
    const auto date = [](const std::optional<QDateTime>& at) {
        if (!at) return QChar('.');
        if (*at == lifecycleNow) return QChar('N');
        return *at == lifecycleBefore ? QChar('B') : QChar('?');
    };
    return QString() + flag(s.isCurrent, 'C') + flag(s.isLocked, 'L') + flag(s.isClosed, 'X') +
           flag(s.isArchived, 'A') + '|' + date(s.openedAt) + date(s.closedAt) + date(s.lockedAt);
}

// Closed and locked bring their dates with them, and the opening date is set in each state.
// Archived has no date in the summary. Closed and locked together give ".LX.|BBB".
AcademicSessionState lifecycleState(bool current, bool locked, bool closed, bool archived) {
    AcademicSessionState s = AcademicSessionState::fresh("ay-1", "school-a");
    s.isCurrent = current;
    s.isLocked = locked;
    s.isClosed = closed;
    s.isArchived = archived;
    s.openedAt = lifecycleBefore;
    if (closed) s.closedAt = lifecycleBefore;
    if (locked) s.lockedAt = lifecycleBefore;
    return s;
}

// In these starting states "archived" is also closed, while "open" and "locked" are the two that
// are current.
enum class LifecycleStart { open, closed, locked, archived, closedLocked };

AcademicSessionState lifecycleStart(LifecycleStart start) {
    switch (start) {
    case LifecycleStart::open:
        return lifecycleState(true, false, false, false);
    case LifecycleStart::closed:
        return lifecycleState(false, false, true, false);
    case LifecycleStart::locked:
        return lifecycleState(true, true, false, false);
    case LifecycleStart::archived:
        return lifecycleState(false, false, true, true);
    case LifecycleStart::closedLocked:
        return lifecycleState(false, true, true, false);
    }
    // Reached only by a value outside the enumerators, since the switch covers each of them.
    return {};
}

// One row of the table: `permitted` is the expected answer of canMutateSession, and `after` is the
// expected summary once applySessionAction has run, whatever that answer was.
struct LifecycleActionCase {
    LifecycleStart start;
    const char* action;
    bool permitted;
    const char* after;

    // GoogleTest finds this by argument lookup and uses it to describe a failing row, for example
    // "close on C...|B..".
    friend void PrintTo(const LifecycleActionCase& c, std::ostream* out) {
        *out << c.action << " on " << lifecycleSummary(lifecycleStart(c.start)).toStdString();
    }
};

class LifecycleSessionActions : public ::testing::TestWithParam<LifecycleActionCase> {};

TEST_P(LifecycleSessionActions, ChangeTheStateAsTheActionSaysAndArePermittedOnlyWhereTheRulesAllow) {
    const LifecycleActionCase& c = GetParam();
    ManualClock clock(lifecycleNow);
    const StudentLifecycleEngine engine(clock);
    const AcademicSessionState before = lifecycleStart(c.start);
    EXPECT_EQ(engine.canMutateSession(before, c.action), c.permitted);
    // Applied even when the action is not permitted, because applySessionAction does not check
    // that itself. Closing a closed session is refused by canMutateSession, yet applying it still
    // moves the closing date from B to N. Code that changes a session has to ask first.
    const AcademicSessionState after = engine.applySessionAction(before, c.action);
    EXPECT_EQ(lifecycleSummary(after), c.after);
    EXPECT_EQ(after.academicYearId, "ay-1");
    EXPECT_EQ(after.schoolId, "school-a");
}

using LifecycleAt = LifecycleStart;
// "close" clears current and stamps the closing date; it is permitted only from the open state.
// "lock" stamps its date and leaves current alone, is permitted on an already locked session,
// whose date then moves to N, and is refused on a closed one. "archive" clears current, touches no
// date and needs a closed session. Reopening keeps the old closing and locking dates, so a date
// alone does not show that its flag is set. An unknown or empty action is refused and changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    EveryActionOnEveryState, LifecycleSessionActions,
    ::testing::Values(
        // "open" clears closed and locked but keeps archived; refused only when closed and archived.
        LifecycleActionCase{LifecycleAt::open, "open", true, "C...|N.."},
        LifecycleActionCase{LifecycleAt::closed, "open", true, "C...|NB."},
        LifecycleActionCase{LifecycleAt::locked, "open", true, "C...|N.B"},
        LifecycleActionCase{LifecycleAt::archived, "open", false, "C..A|NB."},
        LifecycleActionCase{LifecycleAt::closedLocked, "open", true, "C...|NBB"},
        LifecycleActionCase{LifecycleAt::open, "close", true, "..X.|BN."},
        LifecycleActionCase{LifecycleAt::closed, "close", false, "..X.|BN."},
        LifecycleActionCase{LifecycleAt::locked, "close", false, ".LX.|BNB"},
        LifecycleActionCase{LifecycleAt::archived, "close", false, "..XA|BN."},
        LifecycleActionCase{LifecycleAt::closedLocked, "close", false, ".LX.|BNB"},
        LifecycleActionCase{LifecycleAt::open, "lock", true, "CL..|B.N"},
        LifecycleActionCase{LifecycleAt::closed, "lock", false, ".LX.|BBN"},
        LifecycleActionCase{LifecycleAt::locked, "lock", true, "CL..|B.N"},
        LifecycleActionCase{LifecycleAt::archived, "lock", false, ".LXA|BBN"},
        LifecycleActionCase{LifecycleAt::closedLocked, "lock", false, ".LX.|BBN"},
        // "unlock" keeps the time of the lock.
        LifecycleActionCase{LifecycleAt::open, "unlock", false, "C...|B.."},
        LifecycleActionCase{LifecycleAt::closed, "unlock", false, "..X.|BB."},
        LifecycleActionCase{LifecycleAt::locked, "unlock", true, "C...|B.B"},
        LifecycleActionCase{LifecycleAt::archived, "unlock", false, "..XA|BB."},
        LifecycleActionCase{LifecycleAt::closedLocked, "unlock", false, "..X.|BBB"},
        LifecycleActionCase{LifecycleAt::open, "archive", false, "...A|B.."},
        LifecycleActionCase{LifecycleAt::closed, "archive", true, "..XA|BB."},
        LifecycleActionCase{LifecycleAt::locked, "archive", false, ".L.A|B.B"},
        LifecycleActionCase{LifecycleAt::archived, "archive", true, "..XA|BB."},
        LifecycleActionCase{LifecycleAt::closedLocked, "archive", true, ".LXA|BBB"},
        // "set_current" is never permitted; it clears closed alone.
        LifecycleActionCase{LifecycleAt::open, "set_current", false, "C...|B.."},
        LifecycleActionCase{LifecycleAt::closed, "set_current", false, "C...|BB."},
        LifecycleActionCase{LifecycleAt::locked, "set_current", false, "CL..|B.B"},
        LifecycleActionCase{LifecycleAt::archived, "set_current", false, "C..A|BB."},
        LifecycleActionCase{LifecycleAt::closedLocked, "set_current", false, "CL..|BBB"},
        // Actions compare exactly: "Open" is no action.
        LifecycleActionCase{LifecycleAt::open, "Open", false, "C...|B.."},
        LifecycleActionCase{LifecycleAt::closed, "Open", false, "..X.|BB."},
        LifecycleActionCase{LifecycleAt::locked, "Open", false, "CL..|B.B"},
        LifecycleActionCase{LifecycleAt::archived, "Open", false, "..XA|BB."},
        LifecycleActionCase{LifecycleAt::closedLocked, "Open", false, ".LX.|BBB"},
        LifecycleActionCase{LifecycleAt::open, "", false, "C...|B.."}));

// Permission follows the state reached so far: "archive" is refused until "close" has run, and
// once both have run "open" is refused.
TEST(LifecycleSessionActionsOnAFreshState, CloseThenArchiveIsPermittedStepByStep) {
    ManualClock clock(lifecycleNow);
    const StudentLifecycleEngine engine(clock);
    AcademicSessionState state = AcademicSessionState::fresh("ay-1", "school-a");
    EXPECT_FALSE(engine.canMutateSession(state, "archive"));
    state = engine.applySessionAction(state, "close");
    EXPECT_TRUE(engine.canMutateSession(state, "archive"));
    state = engine.applySessionAction(state, "archive");
    // The opening date is still '.', as a fresh state has none and closing does not fill it in.
    EXPECT_EQ(lifecycleSummary(state), "..XA|.N.");
    EXPECT_FALSE(engine.canMutateSession(state, "open"));
}

// The targets are looked at in the order class, section, year, although the year is the first
// argument. With year "" and class "   " both are missing, and the message names the class.
TEST(LifecyclePromotionTargets, TheFirstMissingTargetAfterTrimmingIsTheMessage) {
    const StudentLifecycleEngine engine;
    // A missing message means that the targets are complete. The member is spelled `klass` because
    // `class` is a keyword.
    const struct {
        const char* year;
        const char* klass;
        const char* section;
        std::optional<QString> message;
    } cases[] = {
        {"", "   ", "7", QStringLiteral("Target class required")},
        {"", "", "", QStringLiteral("Target class required")},
        {"ay", "c5", "", QStringLiteral("Target section required")},
        {"", "c5", " \t", QStringLiteral("Target section required")},
        {"", "c5", "A", QStringLiteral("Target academic year required")},
        {" \n", "c5", "A", QStringLiteral("Target academic year required")},
        {"ay", "c5", "A", std::nullopt},
        {" ay ", " c5 ", " A ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.validatePromotionTargets(c.year, c.klass, c.section), c.message)
            << c.year << "/" << c.klass << "/" << c.section;
}

TEST(LifecycleWithdrawal, DeactivatesAndArchivesTheStudentUpdatedNowKeepingEverythingElse) {
    ManualClock clock(lifecycleNow);
    const StudentLifecycleEngine engine(clock);
    Student student = sampleStudent();
    student.rollNumber = QStringLiteral("12");
    // The earlier update time carries an extra 250, which must not survive: the expected new value
    // is built from the clock's time without one.
    student.updatedAt = PreciseDateTime(lifecycleBefore, 250);
    const Student withdrawn = engine.applyWithdraw(student);
    EXPECT_FALSE(withdrawn.active);
    EXPECT_TRUE(withdrawn.archived);
    EXPECT_EQ(withdrawn.updatedAt, PreciseDateTime(lifecycleNow));

    // Comparing with a copy that differs in just three fields also catches a change to other
    // fields that the equality covers, such as the roll number set above.
    Student expected = student;
    expected.active = false;
    expected.archived = true;
    expected.updatedAt = PreciseDateTime(lifecycleNow);
    EXPECT_EQ(withdrawn, expected);
}

// For "st-ab9xyz81" in March 2026 the parts are 2026, 03 and the last six characters "9xyz81",
// giving "TC-202603-9XYZ81". An id of fewer than six characters is used whole, and an empty one
// leaves the closing dash. The month is padded to two digits but the year is not, so July 999
// reads "99907".
TEST(LifecycleCertificateNumbers, JoinTheYearTheTwoDigitMonthAndTheLastSixCharactersInUpperCase) {
    const struct {
        QDateTime at;
        const char* studentId;
        const char* number;
    } cases[] = {
        {localTime(2026, 3, 31, 23, 59), "st-ab9xyz81", "TC-202603-9XYZ81"},
        {localTime(2026, 12, 1), "abcdef", "TC-202612-ABCDEF"},
        {localTime(2026, 1, 1), "abcde", "TC-202601-ABCDE"},
        {localTime(2026, 1, 1), "1234567", "TC-202601-234567"},
        {localTime(2026, 1, 1), "", "TC-202601-"},
        {localTime(999, 7, 4), "x", "TC-99907-X"},
    };
    for (const auto& c : cases) {
        // Each case needs its own clock, as the year and month come from the engine's clock and
        // not from an argument.
        ManualClock clock(c.at);
        EXPECT_EQ(StudentLifecycleEngine(clock).generateTcNumber(c.studentId), c.number) << c.studentId;
    }
    ManualClock clock(lifecycleNow);
    const StudentLifecycleEngine engine(clock);
    // Nothing random or counted goes into the number, so asking again for the same student in the
    // same month repeats it.
    EXPECT_EQ(engine.generateTcNumber("st-1"), engine.generateTcNumber("st-1")) << "one month, one number";
}

// Only the school part changes case: "s7Qx" in school "ab12cd" gives "UID-AB12-s7Qx". A school id
// shorter than four characters is used whole without padding, and an empty part leaves its dashes
// in place, as in "UID--s7Qx".
TEST(LifecycleStudentCodes, JoinTheFirstFourCharactersOfTheSchoolInUpperCaseAndTheStudentIdAsItIs) {
    const StudentLifecycleEngine engine;
    const struct {
        const char* studentId;
        const char* schoolId;
        const char* code;
    } cases[] = {
        {"s7Qx", "ab12cd", "UID-AB12-s7Qx"},
        {"s7Qx", "ab12", "UID-AB12-s7Qx"},
        {"s7Qx", "ab1", "UID-AB1-s7Qx"},
        {"s7Qx", "", "UID--s7Qx"},
        {"", "zz", "UID-ZZ-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.generateUniqueStudentCode(c.studentId, c.schoolId), c.code) << c.schoolId;
}

} // namespace
} // namespace morvik
