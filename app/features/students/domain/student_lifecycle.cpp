/*
 * Converts the lifecycle enumerations to and from their stored names and builds academic session
 * states. Each enumeration has one table read in both directions, and the text forms put the
 * enumeration's name before the stored one. A session state starts from `fresh` and moves on
 * through `copyWith`, which leaves the original untouched.
 */
#include "app/features/students/domain/student_lifecycle.h"

#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {

// Writing and reading share this table, so changing a text here also changes what is recognised:
// records stored under the old text would no longer be matched.
const EnumNames<StudentLifecycleStatus> lifecycleStatusNames{
    {StudentLifecycleStatus::promoted, "promoted"},
    {StudentLifecycleStatus::transferred, "transferred"},
    {StudentLifecycleStatus::withdrawn, "withdrawn"},
};
const EnumNames<LifecycleEventType> eventTypeNames{
    {LifecycleEventType::promotion, "promotion"},
    {LifecycleEventType::transfer, "transfer"},
    {LifecycleEventType::withdrawal, "withdrawal"},
};
const EnumNames<AcademicRole> academicRoleNames{
    {AcademicRole::classTeacher, "classTeacher"},
};

// "AcademicRole" and "classTeacher" give "AcademicRole.classTeacher".
QString textForm(const char* enumeration, const QString& name) {
    return QLatin1String(enumeration) + QLatin1Char('.') + name;
}

} // namespace

QString studentLifecycleStatusName(StudentLifecycleStatus status) {
    return lifecycleStatusNames.name(status);
}

std::optional<StudentLifecycleStatus> studentLifecycleStatusFromName(const QString& name) {
    return lifecycleStatusNames.find(name);
}

QString studentLifecycleStatusText(StudentLifecycleStatus status) {
    return textForm("StudentLifecycleStatus", studentLifecycleStatusName(status));
}

QString lifecycleEventTypeName(LifecycleEventType type) {
    return eventTypeNames.name(type);
}

std::optional<LifecycleEventType> lifecycleEventTypeFromName(const QString& name) {
    return eventTypeNames.find(name);
}

QString lifecycleEventTypeText(LifecycleEventType type) {
    return textForm("LifecycleEventType", lifecycleEventTypeName(type));
}

QString academicRoleName(AcademicRole role) {
    return academicRoleNames.name(role);
}

std::optional<AcademicRole> academicRoleFromName(const QString& name) {
    return academicRoleNames.find(name);
}

QString academicRoleText(AcademicRole role) {
    return textForm("AcademicRole", academicRoleName(role));
}

// Only the two ids are set; the flags and dates come from the defaults of the struct's members.
AcademicSessionState AcademicSessionState::fresh(const QString& academicYearId, const QString& schoolId) {
    AcademicSessionState state;
    state.academicYearId = academicYearId;
    state.schoolId = schoolId;
    return state;
}

AcademicSessionState AcademicSessionState::copyWith(const AcademicSessionStateChanges& changes) const {
    AcademicSessionState copy = *this;
    // A flag given as false is a change, not an omission: `isLocked` = false unlocks the copy,
    // while an empty `isLocked` keeps the lock.
    copy.isCurrent = changes.isCurrent.value_or(isCurrent);
    copy.isLocked = changes.isLocked.value_or(isLocked);
    copy.isClosed = changes.isClosed.value_or(isClosed);
    copy.isArchived = changes.isArchived.value_or(isArchived);
    // Dates are replaced only when given, so a copy that sets `isClosed` to false still carries
    // the earlier `closedAt`; the flags, not the dates, tell the present state.
    if (changes.openedAt) copy.openedAt = changes.openedAt;
    if (changes.closedAt) copy.closedAt = changes.closedAt;
    if (changes.lockedAt) copy.lockedAt = changes.lockedAt;
    return copy;
}

} // namespace morvik
