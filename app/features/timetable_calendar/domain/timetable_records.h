#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// One lesson slot of a class section. Every field is text and shown as stored: the day and the times
// are neither parsed nor sorted.
struct TimetablePeriod {
    QString id{};
    QString classId{};
    QString sectionId{};
    QString subjectId{};
    QString teacherId{};
    QString roomNumber{};
    QString dayOfWeek{};
    QString startTime{};
    QString endTime{};

    bool operator==(const TimetablePeriod&) const = default;
};

// A dated entry of the school's academic calendar; `type` is free text ("Holiday", "Exam week", ...).
struct AcademicEvent {
    QString id{};
    QString title{};
    QString type{};
    PreciseDateTime startDate{};
    PreciseDateTime endDate{};
    QString description{};
    QStringList applicableClasses{};

    bool operator==(const AcademicEvent&) const = default;
};

} // namespace morvik
