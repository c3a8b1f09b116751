#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/students/domain/student_lifecycle.h"
#include "morvik/platform/document_value.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// The map forms of the lifecycle records, with text keys in the records' order. Dates are local ISO-8601
// text without zone designator; optional values that are none are null.
Json academicSessionStateToMap(const AcademicSessionState& state);
Json teacherAssignmentToMap(const TeacherAssignment& assignment);
Json studentProfileExtensionToMap(const StudentProfileExtension& extension);
Json studentStatusHistoryToMap(const StudentStatusHistory& history);
Json transferRecordToMap(const TransferRecord& transfer);
Json admissionHistoryEntryToMap(const AdmissionHistoryEntry& entry);

// A stored session state, read leniently: a missing or null key gives its default (the academic year id
// falls back to `id`, the document id), and a date that is empty or no date is none. A value of another
// kind (a number for text, text for a flag, a database timestamp for a date) fails the reading.
FailureOr<AcademicSessionState> academicSessionStateFromMap(const DocumentMap& map);

// The document of one promotion run: the run id, the school, the three lists, the targets, the reason,
// the server's time of the write and the acting user's id (null without one).
struct PromotionRunTargets {
    QString academicYearId;
    QString classId;
    QString sectionId;
};
DocumentMap promotionRunDocument(const PromotionResult& result, const QString& schoolId,
                                 const PromotionRunTargets& targets, const QString& reason,
                                 const std::optional<QString>& performedBy);

// The row of table `studentLifecycle` that copies a record for reports: its name is the payload's
// `name`, else its `studentId`, else the row id; written at `now`, clean, version 1.
Json studentLifecycleLocalRow(const QString& rowId, const QString& schoolId, const Json& payload, const QDateTime& now);

} // namespace morvik
