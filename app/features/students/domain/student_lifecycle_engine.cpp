/*
 * Works out what an academic session or a student record becomes and hands back the result without
 * storing it. Session actions arrive as plain strings: canMutateSession says whether one is
 * permitted and applySessionAction builds the new state, but the second never asks the first, so a
 * caller has to check before applying. Times and dates come from `clock_`, which is held by
 * address and so must outlive the engine.
 */
#include "app/features/students/domain/student_lifecycle_engine.h"

namespace morvik {

AcademicSessionState StudentLifecycleEngine::applySessionAction(const AcademicSessionState& state,
                                                                const QString& action) const {
    const QDateTime now = clock_->now();
    if (action == u"open")
        return state.copyWith({.isCurrent = true, .isLocked = false, .isClosed = false, .openedAt = now});
    if (action == u"close") return state.copyWith({.isCurrent = false, .isClosed = true, .closedAt = now});
    if (action == u"lock") return state.copyWith({.isLocked = true, .lockedAt = now});
    if (action == u"unlock") return state.copyWith({.isLocked = false});
    if (action == u"archive") return state.copyWith({.isCurrent = false, .isArchived = true});
    if (action == u"set_current") return state.copyWith({.isCurrent = true, .isClosed = false});
    return state;
}

bool StudentLifecycleEngine::canMutateSession(const AcademicSessionState& state, const QString& action) const {
    if (action == u"open") return !(state.isClosed && state.isArchived);
    // A locked session has to be unlocked before it can close, and once closed it can be neither
    // locked nor unlocked.
    if (action == u"close") return !state.isClosed && !state.isLocked;
    if (action == u"lock") return !state.isClosed;
    if (action == u"unlock") return state.isLocked && !state.isClosed;
    if (action == u"archive") return state.isClosed;
    return false;
}

std::optional<QString> StudentLifecycleEngine::validatePromotionTargets(const QString& targetAcademicYearId,
                                                                        const QString& targetClassId,
                                                                        const QString& targetSectionId) const {
    // Trimming makes a target of blanks count as missing.
    if (targetClassId.trimmed().isEmpty()) return QStringLiteral("Target class required");
    if (targetSectionId.trimmed().isEmpty()) return QStringLiteral("Target section required");
    if (targetAcademicYearId.trimmed().isEmpty()) return QStringLiteral("Target academic year required");
    return std::nullopt;
}

Student StudentLifecycleEngine::applyWithdraw(const Student& student) const {
    Student withdrawn = student;
    withdrawn.active = false;
    withdrawn.archived = true;
    withdrawn.updatedAt = PreciseDateTime(clock_->now());
    return withdrawn;
}

QString StudentLifecycleEngine::generateTcNumber(const QString& studentId) const {
    const QDate today = clock_->now().date();
    // March becomes "03", and an id shorter than six characters goes in whole. The id is filled in
    // last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("TC-%1%2-%3")
        .arg(today.year())
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(studentId.right(6))
        .toUpper();
}

QString StudentLifecycleEngine::generateUniqueStudentCode(const QString& studentId, const QString& schoolId) const {
    // School "abcdef" and student "s1" give "UID-ABCD-s1"; a shorter school id is used whole.
    return QStringLiteral("UID-") + schoolId.left(4).toUpper() + QLatin1Char('-') + studentId;
}

} // namespace morvik
