/*
 * Supplies the calendar and timetable pages with their data. One provider picks the repository for
 * the school in effect; the list providers query it, and the derived providers choose a section's
 * timetable, choose the user's own timetable or reduce a list to a count. Because each step
 * watches the one before it, a change of school or database passes down to the pages. Loading and
 * failure are handed on at every derived step, so a page can tell them from an empty result.
 */
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/academics/presentation/academic_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/timetable_calendar/data/hybrid_timetable_calendar_repository.h"
#include "app/features/timetable_calendar/data/timetable_calendar_repository_impl.h"
#include "app/features/timetable_calendar/domain/calendar_counts.h"
#include "morvik/platform/clock.h"

#include <algorithm>

namespace morvik {

namespace {

// The moment is converted to local time before its date is taken: 22:30 UTC is already the next
// day in a zone three hours ahead. The date is fixed when the calling provider is computed.
QDate today(Ref& ref) {
    const Clock* clock = ref.watch(clockProvider);
    return clock->now().toLocalTime().date();
}

// How many of a loaded list pass `test`; loading and failure stay as they are.
template <class T, class Test> AsyncValue<int> countOf(const AsyncValue<std::vector<T>>& list, Test test) {
    // The failure is tested first and the missing value second, so list.value() is reached only
    // when there is a list. Three matches among five items give 3, and an empty list gives a
    // loaded 0, not loading.
    if (list.hasError()) return AsyncValue<int>::error(list.failure());
    if (!list.hasValue()) return AsyncValue<int>::loading();
    return AsyncValue<int>::data(static_cast<int>(std::count_if(list.value().begin(), list.value().end(), test)));
}

// The events the start page counts: a read of its own, so that the start page does not keep the academic
// calendar's list alive and that list reads the database again each time it is opened.
const FutureProvider<std::vector<AcademicEvent>> countedEventsProvider =
    FutureProvider<std::vector<AcademicEvent>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<AcademicEvent>> {
            // The repository provider is defined further down, which works because this body runs
            // only when the provider is read.
            const std::shared_ptr<TimetableCalendarRepository> repository =
                ref.watch(timetableCalendarRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getEvents();
        },
        "countedEventsProvider");

} // namespace

// Chooses between the plain repository and the one with offline support. Everything it depends on
// is watched, so a new database, school or offline stack leads to a new repository and, through
// it, to new queries.
const Provider<std::shared_ptr<TimetableCalendarRepository>> timetableCalendarRepositoryProvider =
    Provider<std::shared_ptr<TimetableCalendarRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<TimetableCalendarRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // The null is part of the contract: the list providers test for it and report the
            // database as unavailable.
            if (!documents) return nullptr;
            const QString school = ref.watch(effectiveSchoolIdProvider).value_or(QString());
            auto cloud = std::make_shared<TimetableCalendarRepositoryImpl>(*documents, school);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            // Without a ready offline stack the cloud repository serves alone, so the pages work
            // before the stack is up or when there is none.
            if (!stack || !stack->isReady()) return cloud;
            // The services are taken from the stack here, before the next statement moves the
            // stack pointer away; swapping the two would dereference an empty pointer.
            auto hybrid = std::make_shared<HybridTimetableCalendarRepository>(cloud, school,
                                                                              OfflineRegisterStore::servicesOf(*stack));
            return stackBoundRepository<TimetableCalendarRepository>(std::move(stack), std::move(hybrid));
        },
        "timetableCalendarRepositoryProvider");

const FutureProviderFamily<std::vector<TimetablePeriod>, ClassSectionKey> classTimetableProvider =
    FutureProvider<std::vector<TimetablePeriod>>::autoDisposeFamily<ClassSectionKey>(
        [](Ref& ref, const ClassSectionKey& key) -> FailureOr<std::vector<TimetablePeriod>> {
            const std::shared_ptr<TimetableCalendarRepository> repository =
                ref.watch(timetableCalendarRepositoryProvider);
            // A missing database becomes a failure rather than an empty list, so the page shows an
            // error instead of claiming that no periods exist.
            if (!repository) return documentDatabaseUnavailable();
            return repository->getClassTimetable(key.classId, key.sectionId);
        },
        "classTimetableProvider");

// Keyed by the teacher's id, so screens asking for the same teacher share one query while
// different teachers have separate results.
const FutureProviderFamily<std::vector<TimetablePeriod>, QString> teacherTimetableProvider =
    FutureProvider<std::vector<TimetablePeriod>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& teacherId) -> FailureOr<std::vector<TimetablePeriod>> {
            const std::shared_ptr<TimetableCalendarRepository> repository =
                ref.watch(timetableCalendarRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getTeacherTimetable(teacherId);
        },
        "teacherTimetableProvider");

const FutureProvider<std::vector<AcademicEvent>> academicEventsProvider =
    FutureProvider<std::vector<AcademicEvent>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<AcademicEvent>> {
            const std::shared_ptr<TimetableCalendarRepository> repository =
                ref.watch(timetableCalendarRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getEvents();
        },
        "academicEventsProvider");

const FutureProvider<std::vector<TimetablePeriod>> schoolTimetableProvider =
    FutureProvider<std::vector<TimetablePeriod>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<TimetablePeriod>> {
            const std::shared_ptr<TimetableCalendarRepository> repository =
                ref.watch(timetableCalendarRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getSchoolTimetable();
        },
        "schoolTimetableProvider");

// Walks from the class list to the first class's sections to that section's timetable, watching
// each step only once the one before it has loaded. With classes A and B, and sections x and y in
// A, the result is the timetable of A and x. If A has no section the result is empty, even when B
// has some.
const Provider<AsyncValue<std::vector<TimetablePeriod>>> firstClassTimetableProvider =
    Provider<AsyncValue<std::vector<TimetablePeriod>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<TimetablePeriod>> {
            using Periods = AsyncValue<std::vector<TimetablePeriod>>;
            const AsyncValue<std::vector<ClassEntity>> classes = ref.watch(classChoicesProvider(QString()));
            if (classes.hasError()) return Periods::error(classes.failure());
            if (!classes.hasValue()) return Periods::loading();
            // front() on an empty list is undefined, so this test has to stay ahead of it; the
            // same holds for the sections below.
            if (classes.value().empty()) return Periods::data({});
            const QString classId = classes.value().front().id;
            const AsyncValue<std::vector<Section>> sections = ref.watch(sectionChoicesProvider(classId));
            if (sections.hasError()) return Periods::error(sections.failure());
            if (!sections.hasValue()) return Periods::loading();
            if (sections.value().empty()) return Periods::data({});
            // The timetable's own loading, failure or data is passed on unchanged.
            return ref.watch(classTimetableProvider({classId, sections.value().front().id}));
        },
        "firstClassTimetableProvider");

const Provider<AsyncValue<std::vector<TimetablePeriod>>> ownTeacherTimetableProvider =
    Provider<AsyncValue<std::vector<TimetablePeriod>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<TimetablePeriod>> {
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            // Without a signed-in user the family is asked with an empty id rather than skipped. A
            // change of user moves the watch to the member for the new uid.
            return ref.watch(teacherTimetableProvider(user ? user->uid : QString()));
        },
        "ownTeacherTimetableProvider");

const Provider<AsyncValue<int>> todaysClassCountProvider = Provider<AsyncValue<int>>::autoDispose(
    [](Ref& ref) {
        // Counts periods, not distinct classes: a class with five periods today adds five. The
        // test may borrow the day by reference because countOf finishes counting before it
        // returns.
        const QDate day = today(ref);
        return countOf(ref.watch(schoolTimetableProvider),
                       [&day](const TimetablePeriod& period) { return periodFallsOn(period, day); });
    },
    "todaysClassCountProvider");

const Provider<AsyncValue<int>> upcomingEventCountProvider = Provider<AsyncValue<int>>::autoDispose(
    [](Ref& ref) {
        const QDate day = today(ref);
        // The end date decides, so an event under way still counts: on the 10th, one running from
        // the 8th to the 10th is in and one that ended on the 9th is out.
        return countOf(ref.watch(countedEventsProvider),
                       [&day](const AcademicEvent& event) { return endsOnOrAfter(event.endDate, day); });
    },
    "upcomingEventCountProvider");

const Provider<AsyncValue<int>> upcomingHolidayCountProvider = Provider<AsyncValue<int>>::autoDispose(
    [](Ref& ref) {
        const QDate day = today(ref);
        // Watches the same provider as the event count, so both figures come from one read. A
        // holiday that counts here is also part of the event figure.
        return countOf(ref.watch(countedEventsProvider), [&day](const AcademicEvent& event) {
            return isHoliday(event) && endsOnOrAfter(event.endDate, day);
        });
    },
    "upcomingHolidayCountProvider");

const Provider<AsyncValue<int>> upcomingExamCountProvider = Provider<AsyncValue<int>>::autoDispose(
    [](Ref& ref) {
        const QDate day = today(ref);
        // Exams come from the academics feature's list, so a failed read of the events leaves this
        // figure unaffected.
        return countOf(ref.watch(examListProvider),
                       [&day](const Exam& exam) { return endsOnOrAfter(exam.endDate, day); });
    },
    "upcomingExamCountProvider");

} // namespace morvik
