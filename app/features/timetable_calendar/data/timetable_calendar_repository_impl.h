#pragma once

#include "app/features/timetable_calendar/domain/timetable_calendar_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// Periods in `timetable_periods` and events in `academic_events` whose `schoolId` is the school the
// repository was built for (empty text: the documents without a school).
class TimetableCalendarRepositoryImpl final : public TimetableCalendarRepository {
public:
    TimetableCalendarRepositoryImpl(DocumentDatabase database, QString schoolId);

    FailureOr<std::vector<TimetablePeriod>> getClassTimetable(const QString& classId,
                                                              const QString& sectionId) override;
    FailureOr<std::vector<TimetablePeriod>> getTeacherTimetable(const QString& teacherId) override;
    FailureOr<std::vector<TimetablePeriod>> getSchoolTimetable() override;
    FailureOr<std::vector<AcademicEvent>> getEvents() override;

private:
    Query periodsOfSchool() const;

    DocumentDatabase database_;
    QString schoolId_;
};

} // namespace morvik
