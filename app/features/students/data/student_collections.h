#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString students = QStringLiteral("students");
inline const QString admissionHistory = QStringLiteral("admission_history");
inline const QString academicSessionState = QStringLiteral("academic_session_state");
inline const QString teacherAssignments = QStringLiteral("teacher_assignments");
inline const QString studentProfileExtensions = QStringLiteral("student_profile_extensions");
inline const QString studentStatusHistory = QStringLiteral("student_status_history");
inline const QString studentTransfers = QStringLiteral("student_transfers");
inline const QString studentPromotionRuns = QStringLiteral("student_promotion_runs");
// How often each school has issued a transfer certificate number, under "<school id>_<number>".
inline const QString transferCertificateNumbers = QStringLiteral("transfer_certificate_numbers");
} // namespace collections

// The students' register.
CollectionSpecs studentCollections();
// The student lifecycle's records: session state, teacher assignments, profile extensions, status
// history, transfers, promotion runs, transfer certificate numbers and the admission steps' history.
CollectionSpecs studentLifecycleCollections();

} // namespace morvik
