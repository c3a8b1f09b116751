/*
 * Derives what the parent pages show from the signed-in parent's linked children. Child places,
 * attendance and homework go from that list to reads for each child or class section, while
 * results and timetable first go through parentPortalChildProvider, which settles on one child
 * from the stored choice. The derived providers watch their sources, so a new choice or an
 * invalidated source carries through to the pages. The choice is the one piece of state set from
 * outside; the providers derived from it and from the children are autoDispose.
 */
#include "app/features/portals/presentation/parent/parent_portal_providers.h"

#include "app/core/errors/failure.h"
#include "app/core/session/session_providers.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

#include <QtCore/QHash>

#include <set>

namespace morvik {

namespace {

// The signed-in parent's children, as every page here starts from.
AsyncValue<std::vector<Student>> watchedChildren(Ref& ref) {
    return ref.watch(parentChildrenProvider);
}

// The reads of `children`, one per item of `keys`, joined in order: loading while any is, the first
// failure when one fails.
template <class Record, class Key, class Read>
AsyncValue<std::vector<Record>> joinedReads(const std::vector<Key>& keys, Read read) {
    std::vector<Record> joined;
    bool loading = false;
    for (const Key& key : keys) {
        const AsyncValue<std::vector<Record>> part = read(key);
        // A failure ends the join at once, even when an earlier read is still loading: loading,
        // failed, loaded gives the failure. Keys after the failed one are not read in that pass.
        if (part.hasError()) return AsyncValue<std::vector<Record>>::error(part.failure());
        if (part.isLoading() || !part.hasValue()) {
            // Goes on to the next key instead of returning, so the remaining keys are read as well
            // and a later failure is still found.
            loading = true;
            continue;
        }
        joined.insert(joined.end(), part.value().begin(), part.value().end());
    }
    // No partial list is given out: with two of three children loaded, the whole stays loading.
    if (loading) return AsyncValue<std::vector<Record>>::loading();
    // Without keys the loop does nothing and this gives an empty list as data, so a page can show
    // its empty text.
    return AsyncValue<std::vector<Record>>::data(std::move(joined));
}

} // namespace

// Starts with both ids empty, which leaves parentPortalChildProvider at the first linked child.
const StateProvider<ParentPortalChoice> parentPortalChoiceProvider([](Ref&) { return ParentPortalChoice{}; },
                                                                   "parentPortalChoiceProvider");

void chooseParentPortalChild(ProviderContainer& container, const Student& child) {
    // Read once and not watched: the choice belongs to whoever is signed in at this moment. With
    // nobody signed in, the stored uid is empty.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    container.set(parentPortalChoiceProvider, ParentPortalChoice{user ? user->uid : QString(), child.id});
}

const Provider<AsyncValue<std::vector<ParentPortalChildPlace>>> parentPortalChildPlacesProvider =
    Provider<AsyncValue<std::vector<ParentPortalChildPlace>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<ParentPortalChildPlace>> {
            // Watched, so that a changed repository builds the places again. Either pointer may be
            // null, which the lookups below treat as a failed read.
            const std::shared_ptr<ClassRepository> classes = ref.watch(classRepositoryProvider);
            const std::shared_ptr<SectionRepository> sections = ref.watch(sectionRepositoryProvider);
            return watchedChildren(ref).whenData([&](const std::vector<Student>& children) {
                QHash<QString, QString> classNames;
                QHash<QString, QString> sectionNames;
                // Looks an id up once per pass and keeps the outcome, "-" included. Two children
                // in class c1 cause one getClassById call, and if it fails both show "-" without a
                // second try.
                const auto nameOf = [](QHash<QString, QString>& known, const QString& id, const auto& read) {
                    if (!known.contains(id)) {
                        const auto found = read(id);
                        // A failed read and an empty name both become "-", so an unreadable class
                        // costs its name and not the whole list of children.
                        known.insert(id, found && !found->name.isEmpty() ? found->name : QStringLiteral("-"));
                    }
                    return known.value(id);
                };
                std::vector<ParentPortalChildPlace> places;
                for (const Student& child : children) {
                    places.push_back({child,
                                      nameOf(classNames, child.classId,
                                             [&classes](const QString& id) {
                                                 return classes ? classes->getClassById(id)
                                                                : FailureOr<ClassEntity>(documentDatabaseUnavailable());
                                             }),
                                      nameOf(sectionNames, child.sectionId, [&sections](const QString& id) {
                                          return sections ? sections->getSectionById(id)
                                                          : FailureOr<Section>(documentDatabaseUnavailable());
                                      })});
                }
                return places;
            });
        },
        "parentPortalChildPlacesProvider");

const Provider<AsyncValue<std::optional<Student>>> parentPortalChildProvider =
    Provider<AsyncValue<std::optional<Student>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::optional<Student>> {
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            const ParentPortalChoice choice = ref.watch(parentPortalChoiceProvider);
            return watchedChildren(ref).whenData([&](const std::vector<Student>& children) -> std::optional<Student> {
                if (children.empty()) return std::nullopt;
                // A choice made under another uid is passed over here and not erased, so it counts
                // again if that parent signs back in before another choice replaces it.
                if (user && choice.parentUid == user->uid)
                    for (const Student& child : children)
                        if (child.id == choice.studentId) return child;
                // Also reached when the stored child is no longer linked: with children s1 and s2
                // and a stored s9, the result is s1. front() relies on the check for an empty list
                // above.
                return children.front();
            });
        },
        "parentPortalChildProvider");

const Provider<AsyncValue<std::vector<AttendanceRecord>>> parentPortalAttendanceProvider =
    Provider<AsyncValue<std::vector<AttendanceRecord>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<AttendanceRecord>> {
            const AsyncValue<std::vector<Student>> children = watchedChildren(ref);
            // Reads per child start only from a settled list. In the other states whenData carries
            // the result over to the record type, and its callback has no records to add.
            if (!children.hasValue() || children.isLoading() || children.hasError())
                return children.whenData([](const auto&) { return std::vector<AttendanceRecord>{}; });
            return joinedReads<AttendanceRecord>(children.value(), [&ref](const Student& child) {
                // Watching inside the join ties this provider to each child's own list, so a
                // change in one of them builds the joined list again.
                return ref.watch(attendanceListProvider(
                    AttendanceQueryParams{.targetType = attendanceStudentTarget, .targetId = child.id}));
            });
        },
        "parentPortalAttendanceProvider");

const Provider<AsyncValue<std::vector<Homework>>> parentPortalHomeworkProvider =
    Provider<AsyncValue<std::vector<Homework>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<Homework>> {
            const AsyncValue<std::vector<Student>> children = watchedChildren(ref);
            if (!children.hasValue() || children.isLoading() || children.hasError())
                return children.whenData([](const auto&) { return std::vector<Homework>{}; });
            // Brothers and sisters in one class section share its homework: it is read and shown once.
            std::vector<HomeworkListKey> keys;
            for (const Student& child : children.value()) {
                HomeworkListKey key{.classId = child.classId, .sectionId = child.sectionId};
                // The linear search keeps the children's order, which a sorted set would lose.
                // Children in c1/a, c1/b and c1/a give two keys, c1/a and then c1/b. The key is
                // moved only after the comparison is done.
                if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
            }
            return joinedReads<Homework>(
                keys, [&ref](const HomeworkListKey& key) { return ref.watch(homeworkListProvider(key)); });
        },
        "parentPortalHomeworkProvider");

const Provider<AsyncValue<std::vector<ReportCard>>> parentPortalResultsProvider =
    Provider<AsyncValue<std::vector<ReportCard>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<ReportCard>> {
            const AsyncValue<std::optional<Student>> child = ref.watch(parentPortalChildProvider);
            // The order of the tests matters: value() is looked into only once a value is known to
            // be there. A loaded value without a child ends here as well, and the callback turns
            // it into an empty list.
            if (child.isLoading() || child.hasError() || !child.hasValue() || !child.value())
                return child.whenData([](const auto&) { return std::vector<ReportCard>{}; });
            return ref.watch(studentReportCardsProvider(child.value()->id));
        },
        "parentPortalResultsProvider");

const Provider<AsyncValue<std::vector<TimetablePeriod>>> parentPortalTimetableProvider =
    Provider<AsyncValue<std::vector<TimetablePeriod>>>::autoDispose(
        [](Ref& ref) -> AsyncValue<std::vector<TimetablePeriod>> {
            const AsyncValue<std::optional<Student>> child = ref.watch(parentPortalChildProvider);
            // The same gate as for the results: without a child there is no class and section to
            // ask for.
            if (child.isLoading() || child.hasError() || !child.hasValue() || !child.value())
                return child.whenData([](const auto&) { return std::vector<TimetablePeriod>{}; });
            return ref.watch(classTimetableProvider({child.value()->classId, child.value()->sectionId}));
        },
        "parentPortalTimetableProvider");

void refreshParentPortal(ProviderContainer& container) {
    // Only the sources are invalidated; the providers above watch them and follow. The stored
    // choice is left alone, so a refresh stays on the same child as long as that child is still
    // linked.
    container.invalidate(parentChildrenProvider);
    container.invalidate(attendanceListProvider);
    container.invalidate(homeworkListProvider);
    container.invalidate(studentReportCardsProvider);
    container.invalidate(classTimetableProvider);
}

} // namespace morvik
