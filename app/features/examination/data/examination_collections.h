#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString studentMarks = QStringLiteral("student_marks");
inline const QString examinations = QStringLiteral("examinations");
inline const QString examSchedules = QStringLiteral("exam_schedules");
inline const QString reportCards = QStringLiteral("report_cards");
inline const QString examMarksLocks = QStringLiteral("exam_marks_locks");
} // namespace collections

// The kind of a report card's row in the local result table ("card_<card id>"), where the desks download
// the cards beside the marks and the examinations.
inline const QString reportCardLocalKind = QStringLiteral("card");

// The marks, examinations, their timetables, report cards and the marks locks.
CollectionSpecs examinationCollections();

} // namespace morvik
