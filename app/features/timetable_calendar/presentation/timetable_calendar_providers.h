#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/timetable_calendar/domain/timetable_calendar_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The periods and events of the school in effect (the documents without a school when none is), built
// again when that school changes. Null without a document database.
extern const Provider<std::shared_ptr<TimetableCalendarRepository>> timetableCalendarRepositoryProvider;

// A class section whose timetable is asked for.
struct ClassSectionKey {
    QString classId{};
    QString sectionId{};

    bool operator==(const ClassSectionKey&) const = default;
    bool operator<(const ClassSectionKey& other) const {
        return classId != other.classId ? classId < other.classId : sectionId < other.sectionId;
    }
};

// One member per distinct key, each running its query once; the repository's failure is the error.
extern const FutureProviderFamily<std::vector<TimetablePeriod>, ClassSectionKey> classTimetableProvider;
extern const FutureProviderFamily<std::vector<TimetablePeriod>, QString> teacherTimetableProvider;
extern const FutureProvider<std::vector<AcademicEvent>> academicEventsProvider;
// Every period of the school.
extern const FutureProvider<std::vector<TimetablePeriod>> schoolTimetableProvider;

// The timetable of the school's first class and that class's first section, of every class and section
// of the school in the order of the structure's choice lists; empty when the school has no class or the
// class no section.
extern const Provider<AsyncValue<std::vector<TimetablePeriod>>> firstClassTimetableProvider;

// The timetable of the signed-in user as a teacher (periods whose `teacherId` is their uid).
extern const Provider<AsyncValue<std::vector<TimetablePeriod>>> ownTeacherTimetableProvider;

// The figures of the calendar start page, on the day of `clockProvider`: the periods held today, the
// academic events ending today or later, the holidays among them, and the exams ending today or later.
extern const Provider<AsyncValue<int>> todaysClassCountProvider;
extern const Provider<AsyncValue<int>> upcomingEventCountProvider;
extern const Provider<AsyncValue<int>> upcomingHolidayCountProvider;
extern const Provider<AsyncValue<int>> upcomingExamCountProvider;

} // namespace morvik
