#pragma once

#include "app/features/students/domain/student.h"
#include "app/features/students/domain/student_lifecycle.h"
#include "morvik/platform/clock.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The rules of the student lifecycle as pure functions of their arguments and the clock's local time:
// what a session action does and when it is permitted, what a promotion needs, what a departure does to
// a student, and how certificate numbers and student codes are formed. It writes nothing.
class StudentLifecycleEngine {
public:
    explicit StudentLifecycleEngine(const Clock& clock = Clock::system()) : clock_(&clock) {}

    // "open", "close", "lock", "unlock", "archive" or "set_current", compared exactly; any other text
    // gives the state unchanged.
    AcademicSessionState applySessionAction(const AcademicSessionState& state, const QString& action) const;
    // Whether the action is permitted on the state; "set_current" and unknown actions never are.
    bool canMutateSession(const AcademicSessionState& state, const QString& action) const;

    // The message of the first missing target (class, section, then academic year; each trimmed), or none.
    std::optional<QString> validatePromotionTargets(const QString& targetAcademicYearId, const QString& targetClassId,
                                                    const QString& targetSectionId) const;

    // The student inactive and archived, updated now; every other field kept.
    Student applyWithdraw(const Student& student) const;

    // "TC-", the year and two-digit month of today, "-" and the last six characters of the id, in
    // upper case ("TC-202603-9XYZ81").
    QString generateTcNumber(const QString& studentId) const;
    // "UID-", the first four characters of the school id in upper case, "-" and the student id as it is.
    QString generateUniqueStudentCode(const QString& studentId, const QString& schoolId) const;

private:
    const Clock* clock_;
};

} // namespace morvik
