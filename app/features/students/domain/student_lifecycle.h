#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// What the lifecycle records about a student, an academic session, a class teacher and an admission
// over time. The records are values without equality: two records with equal fields are still two
// records. Their map forms (student_lifecycle_dto.h) are what the database and the local table hold.

enum class StudentLifecycleStatus { promoted, transferred, withdrawn };
enum class LifecycleEventType { promotion, transfer, withdrawal };
enum class AcademicRole { classTeacher };

// Stored names ("promoted"), the value a stored name gives (exactly, none for any other text), and the
// text form "StudentLifecycleStatus.promoted".
QString studentLifecycleStatusName(StudentLifecycleStatus status);
std::optional<StudentLifecycleStatus> studentLifecycleStatusFromName(const QString& name);
QString studentLifecycleStatusText(StudentLifecycleStatus status);
QString lifecycleEventTypeName(LifecycleEventType type);
std::optional<LifecycleEventType> lifecycleEventTypeFromName(const QString& name);
QString lifecycleEventTypeText(LifecycleEventType type);
QString academicRoleName(AcademicRole role);
std::optional<AcademicRole> academicRoleFromName(const QString& name);
QString academicRoleText(AcademicRole role);

// The changes a copy of a session state may carry. A flag or date left out keeps its value: a date is
// never cleared by a copy.
struct AcademicSessionStateChanges {
    std::optional<bool> isCurrent = std::nullopt;
    std::optional<bool> isLocked = std::nullopt;
    std::optional<bool> isClosed = std::nullopt;
    std::optional<bool> isArchived = std::nullopt;
    std::optional<QDateTime> openedAt = std::nullopt;
    std::optional<QDateTime> closedAt = std::nullopt;
    std::optional<QDateTime> lockedAt = std::nullopt;
};

// The state of one academic year of one school, stored under the academic year's id.
struct AcademicSessionState {
    QString academicYearId;
    QString schoolId;
    bool isCurrent = false;
    bool isLocked = false;
    bool isClosed = false;
    bool isArchived = false;
    std::optional<QDateTime> openedAt;
    std::optional<QDateTime> closedAt;
    std::optional<QDateTime> lockedAt;

    // A session that has no document yet: every flag false, no dates.
    static AcademicSessionState fresh(const QString& academicYearId, const QString& schoolId);
    // The academic year and school stay; see AcademicSessionStateChanges.
    AcademicSessionState copyWith(const AcademicSessionStateChanges& changes) const;
};

// A teacher's assignment to a class (or a subject) in an academic year.
struct TeacherAssignment {
    QString id;
    QString schoolId;
    QString teacherId;
    AcademicRole role = AcademicRole::classTeacher;
    QString academicYearId;
    std::optional<QString> classId;
    std::optional<QString> sectionId;
    std::optional<QString> subjectId;
    bool active = true;
};

// The lifecycle facts about one student that the student record does not hold, stored under the
// student's id.
struct StudentProfileExtension {
    QString studentId;
    QString schoolId;
    std::optional<QString> uniqueStudentCode;
    std::optional<QString> stream;
    std::optional<QString> medicalNotes;
    QStringList siblingStudentIds;
    std::optional<QString> emergencyContactName;
    std::optional<QString> emergencyContactMobile;
    StudentLifecycleStatus lifecycleStatus = StudentLifecycleStatus::promoted;
    bool documentVerified = false;
};

// One change of a student's lifecycle status; never changed once written.
struct StudentStatusHistory {
    QString id;
    QString schoolId;
    QString studentId;
    QString fromStatus;
    QString toStatus;
    LifecycleEventType eventType = LifecycleEventType::promotion;
    QString reason;
    // The acting user's id, or "system".
    QString performedBy;
    QDateTime at;
    // A JSON object; what it holds depends on the event.
    Json metadata = Json::object();
};

// One transfer, withdrawal or migration of a student with its transfer certificate number.
struct TransferRecord {
    QString id;
    QString schoolId;
    QString studentId;
    // "transfer", "withdrawal" or "migration".
    QString type;
    QString reason;
    QDateTime effectiveDate;
    QString performedBy;
    std::optional<QString> destinationSchool;
    QString tcNumber;
    QString status;
};

// A student of a promotion run that the rules kept where they stand, and why.
struct PromotionRefusal {
    QString studentId;
    QString message;
};

// What one promotion run gives its caller: the ids in the order of the request. A refused student is
// also among the failed ones.
struct PromotionResult {
    QStringList promoted;
    QStringList detained;
    QStringList failed;
    std::vector<PromotionRefusal> refused;
    QString runId;
};

// One step of an admission; never changed once written. `toStatus` names the step ("confirmed",
// "cancelled", "document_verified"), not the admission's new status.
struct AdmissionHistoryEntry {
    QString id;
    QString schoolId;
    QString admissionId;
    QString fromStatus;
    QString toStatus;
    QString note;
    QString performedBy;
    QDateTime at;
};

} // namespace morvik
