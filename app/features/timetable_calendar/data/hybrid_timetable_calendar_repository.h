#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/features/timetable_calendar/domain/timetable_calendar_repository.h"

#include <memory>

namespace morvik {

// The timetables and calendar of a desk with the offline stack. Online every read is the cloud's;
// offline a class's timetable is read from the periods the synchroniser downloaded into the local
// timetable table (every member of the school reads them), so that the portals show it without the
// cloud. The other reads need the cloud.
class HybridTimetableCalendarRepository final : public TimetableCalendarRepository {
public:
    HybridTimetableCalendarRepository(std::shared_ptr<TimetableCalendarRepository> cloud, QString schoolId,
                                      OfflineRegisterStore::Services services);

    FailureOr<std::vector<TimetablePeriod>> getClassTimetable(const QString& classId,
                                                              const QString& sectionId) override;
    FailureOr<std::vector<TimetablePeriod>> getTeacherTimetable(const QString& teacherId) override;
    FailureOr<std::vector<TimetablePeriod>> getSchoolTimetable() override;
    FailureOr<std::vector<AcademicEvent>> getEvents() override;

private:
    // The periods of the class section held in the local store, in id order.
    FailureOr<std::vector<TimetablePeriod>> localClassTimetable(const QString& classId, const QString& sectionId) const;

    std::shared_ptr<TimetableCalendarRepository> cloud_;
    QString schoolId_;
    OfflineRegisterStore store_;
};

} // namespace morvik
