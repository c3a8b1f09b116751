#include "app/features/portals/presentation/student/student_portal_providers.h"

#include "app/core/session/session_providers.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

namespace morvik {

const Provider<AsyncValue<std::vector<TimetablePeriod>>> studentPortalTimetableProvider =
    Provider<AsyncValue<std::vector<TimetablePeriod>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<TimetablePeriod>> {
            using Periods = AsyncValue<std::vector<TimetablePeriod>>;
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            if (!user) return Periods::data({});
            const AsyncValue<Student> student = ref.watch(studentDetailProvider(user->uid));
            if (student.isLoading()) return Periods::loading();
            if (student.hasError()) return Periods::error(student.failure());
            return ref.watch(classTimetableProvider({student.value().classId, student.value().sectionId}));
        },
        "studentPortalTimetableProvider");

} // namespace morvik
