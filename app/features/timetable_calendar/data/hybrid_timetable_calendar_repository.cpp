/*
 * Chooses between the cloud repository and the local store for timetable reads. Only
 * getClassTimetable has an offline path: it asks the store whether the desk is online and, if not,
 * rebuilds the periods from local rows with the same strict JSON reader the cloud documents go
 * through. The other reads are handed straight to the cloud repository, whose result or failure is
 * returned unchanged.
 */
#include "app/features/timetable_calendar/data/hybrid_timetable_calendar_repository.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"

#include <algorithm>

namespace morvik {

namespace {

// The periods are only read on a desk: the register keeps no queue items and no cached lists.
const OfflineRegister timetableOfflineRegister{LocalEntityType::timetable, QStringLiteral("timetable_period"),
                                               QString()};

} // namespace

HybridTimetableCalendarRepository::HybridTimetableCalendarRepository(std::shared_ptr<TimetableCalendarRepository> cloud,
                                                                     QString schoolId,
                                                                     OfflineRegisterStore::Services services)
    : cloud_(std::move(cloud)), schoolId_(std::move(schoolId)), store_(timetableOfflineRegister, services) {}

FailureOr<std::vector<TimetablePeriod>>
HybridTimetableCalendarRepository::localClassTimetable(const QString& classId, const QString& sectionId) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<TimetablePeriod>> {
        LocalQuery query;
        query.schoolId = schoolId_;
        // The filter keys must match the names the stored rows use, which are those
        // timetablePeriodFromJson reads; the school goes in the query's own field.
        query.filters = Json{{"classId", toStd(classId)}, {"sectionId", toStd(sectionId)}};
        std::vector<TimetablePeriod> periods;
        for (const Json& row : store_.queryAll(query)) {
            auto period = timetablePeriodFromJson(EntityJsonCodec::domainMap(row));
            // One bad row fails the whole timetable, as in the cloud list, so a lesson is not
            // dropped silently. The prefix tells the reader that the local copy was the source.
            if (!period) return UnknownFailure(QStringLiteral("Offline timetable: ") + period.failure().message);
            periods.push_back(std::move(*period));
        }
        // Sorting fixes the order whatever order the rows arrive in. Ids compare as UTF-8 bytes,
        // not as numbers, so "p10" comes before "p2".
        std::sort(periods.begin(), periods.end(),
                  [](const TimetablePeriod& a, const TimetablePeriod& b) { return a.id.toUtf8() < b.id.toUtf8(); });
        // When no row matches, this is an empty list and a success, not a failure.
        return periods;
    });
}

FailureOr<std::vector<TimetablePeriod>> HybridTimetableCalendarRepository::getClassTimetable(const QString& classId,
                                                                                             const QString& sectionId) {
    // Asked on each call, so a desk that loses or regains its connection changes source at the
    // next read.
    if (!store_.online()) return localClassTimetable(classId, sectionId);
    return cloud_->getClassTimetable(classId, sectionId);
}

FailureOr<std::vector<TimetablePeriod>>
HybridTimetableCalendarRepository::getTeacherTimetable(const QString& teacherId) {
    return cloud_->getTeacherTimetable(teacherId);
}

FailureOr<std::vector<TimetablePeriod>> HybridTimetableCalendarRepository::getSchoolTimetable() {
    return cloud_->getSchoolTimetable();
}

FailureOr<std::vector<AcademicEvent>> HybridTimetableCalendarRepository::getEvents() {
    return cloud_->getEvents();
}

} // namespace morvik
