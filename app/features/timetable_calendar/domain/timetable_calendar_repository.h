#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/timetable_calendar/domain/timetable_records.h"

#include <vector>

namespace morvik {

// The timetable periods and academic events of one school, read from the document database (the system
// never writes them). Lists keep the database's order; one unreadable document fails the whole list.
class TimetableCalendarRepository {
public:
    virtual ~TimetableCalendarRepository() = default;

    virtual FailureOr<std::vector<TimetablePeriod>> getClassTimetable(const QString& classId,
                                                                      const QString& sectionId) = 0;
    virtual FailureOr<std::vector<TimetablePeriod>> getTeacherTimetable(const QString& teacherId) = 0;
    // Every period of the school, of all classes and teachers.
    virtual FailureOr<std::vector<TimetablePeriod>> getSchoolTimetable() = 0;
    virtual FailureOr<std::vector<AcademicEvent>> getEvents() = 0;
};

} // namespace morvik
