/*
 * Checks how the timetable providers share queries, pass on failures and follow the school in
 * effect. The first two tests replace the repository with a counting fake, so they see how often
 * it is asked and what its failure becomes. The last one runs over a document store with a
 * signed-in admin and swaps the school while the lists are being watched. In each test the lists
 * are watched first and then read, and timetableIdsOf turns the result into text that can be
 * compared.
 */
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

#include "app/core/session/session_providers.h"
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"

#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Answers each query with one period named after what was asked, and counts the queries.
class TimetableCountingRepository final : public TimetableCalendarRepository {
public:
    // Counts failed queries too, since it is raised before the failure is looked at.
    int queries = 0;
    // While set, every query returns this failure instead of a record.
    std::optional<Failure> failure;

    FailureOr<std::vector<TimetablePeriod>> getClassTimetable(const QString& classId,
                                                              const QString& sectionId) override {
        // Joining both parts of the key shows that class and section each reached the repository:
        // {"cls-1", "sec-a"} gives "cls-1/sec-a".
        return answer(classId + "/" + sectionId);
    }
    FailureOr<std::vector<TimetablePeriod>> getTeacherTimetable(const QString& teacherId) override {
        return answer(teacherId);
    }
    FailureOr<std::vector<TimetablePeriod>> getSchoolTimetable() override { return answer("school"); }
    FailureOr<std::vector<AcademicEvent>> getEvents() override {
        ++queries;
        if (failure) return *failure;
        return std::vector<AcademicEvent>{AcademicEvent{.id = "event"}};
    }

private:
    // Shared by the three period queries, so they count and fail alike; getEvents repeats the
    // steps because its record type differs.
    FailureOr<std::vector<TimetablePeriod>> answer(const QString& id) {
        ++queries;
        if (failure) return *failure;
        return std::vector<TimetablePeriod>{TimetablePeriod{.id = id}};
    }
};

// Reduces a list's state to strings: its ids, or a single entry for an error or for loading. A
// list that is not ready therefore shows its reason in a failed comparison and cannot pass for an
// empty one.
template <class Record> QStringList timetableIdsOf(const AsyncValue<std::vector<Record>>& list) {
    if (list.hasError()) return {"error: " + list.failure().message};
    if (!list.hasValue()) return {QStringLiteral("loading")};
    QStringList ids;
    for (const Record& record : list.value())
        ids << record.id;
    return ids;
}

TEST(TimetableProviders, EqualKeysShareOneMemberAndOneQuery) {
    auto repository = std::make_shared<TimetableCountingRepository>();
    ProviderContainer container({timetableCalendarRepositoryProvider.overrideWithValue(repository)});
    const Subscription first = container.watch(classTimetableProvider({"cls-1", "sec-a"}), [](const auto&) {});
    // The key is built anew here, so sharing has to rest on equal values, not on the same object.
    const Subscription second = container.watch(classTimetableProvider({"cls-1", "sec-a"}), [](const auto&) {});
    EXPECT_EQ(timetableIdsOf(container.read(classTimetableProvider({"cls-1", "sec-a"}))), QStringList({"cls-1/sec-a"}));
    // Two watchers and a read of one key have cost a single query.
    EXPECT_EQ(repository->queries, 1);

    const Subscription other = container.watch(classTimetableProvider({"cls-1", "sec-b"}), [](const auto&) {});
    const Subscription teacher = container.watch(teacherTimetableProvider("t-1"), [](const auto&) {});
    const Subscription sameTeacher = container.watch(teacherTimetableProvider("t-1"), [](const auto&) {});
    EXPECT_EQ(timetableIdsOf(container.read(classTimetableProvider({"cls-1", "sec-b"}))), QStringList({"cls-1/sec-b"}));
    EXPECT_EQ(timetableIdsOf(container.read(teacherTimetableProvider("t-1"))), QStringList({"t-1"}));
    // One query for sec-a, one for sec-b and one for the teacher, whose second watcher adds none.
    EXPECT_EQ(repository->queries, 3);
}

TEST(TimetableProviders, TheRepositorysFailureIsTheErrorOfEveryList) {
    auto repository = std::make_shared<TimetableCountingRepository>();
    // Set before anything is watched, so the first query of each list already fails.
    repository->failure = ServerFailure("\"id\" is not a text");
    ProviderContainer container({timetableCalendarRepositoryProvider.overrideWithValue(repository)});
    const Subscription classes = container.watch(classTimetableProvider({"cls-1", "sec-a"}), [](const auto&) {});
    const Subscription teachers = container.watch(teacherTimetableProvider("t-1"), [](const auto&) {});
    const Subscription events = container.watch(academicEventsProvider, [](const auto&) {});
    // The failure is compared whole, so the providers must hand it on unchanged.
    EXPECT_EQ(container.read(classTimetableProvider({"cls-1", "sec-a"})).failure(), *repository->failure);
    EXPECT_EQ(container.read(teacherTimetableProvider("t-1")).failure(), *repository->failure);
    EXPECT_EQ(container.read(academicEventsProvider).failure(), *repository->failure);
}

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    timetableTestSchoolInEffect([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); },
                                "timetableTestSchoolInEffect");

class TimetableProvidersEnvironment : public testing::SignedInContainer {
public:
    TimetableProvidersEnvironment()
        : SignedInContainer(AppUser{.uid = "admin", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        // The override watches the test's own state provider, so setting that provider changes the
        // school for everything that depends on it.
        start({effectiveSchoolIdProvider.overrideWith(
            [](Ref& ref) -> std::optional<QString> { return ref.watch(timetableTestSchoolInEffect); })});
    }

    // Periods stored here differ only in id and school, so a list can tell them apart by school
    // alone. A failed ASSERT_TRUE leaves this helper but does not stop the calling test.
    void storePeriod(const QString& id, const QString& school) {
        DocumentMap data = documentMapFromJson(timetablePeriodToJson(
            TimetablePeriod{.id = id, .classId = "cls-1", .sectionId = "sec-a", .teacherId = "t-1"}));
        // The school is added to the document by hand because timetablePeriodToJson does not write
        // one.
        data.set("schoolId", school);
        ASSERT_TRUE(documents().collection("timetable_periods").doc(id).set(data));
    }
};

TEST(TimetableProviders, TheListsAreOfTheSchoolInEffectAndFollowItsChange) {
    TimetableProvidersEnvironment env;
    env.storePeriod("p-a", "A");
    env.storePeriod("p-b", "B");
    ProviderContainer& container = env.container();
    const Subscription classes = container.watch(classTimetableProvider({"cls-1", "sec-a"}), [](const auto&) {});
    const Subscription teachers = container.watch(teacherTimetableProvider("t-1"), [](const auto&) {});
    EXPECT_EQ(timetableIdsOf(container.read(classTimetableProvider({"cls-1", "sec-a"}))), QStringList({"p-a"}));

    // Nothing is watched again after this: the existing subscriptions must move from p-a to p-b by
    // themselves.
    container.set(timetableTestSchoolInEffect, QStringLiteral("B"));
    EXPECT_EQ(timetableIdsOf(container.read(classTimetableProvider({"cls-1", "sec-a"}))), QStringList({"p-b"}));
    EXPECT_EQ(timetableIdsOf(container.read(teacherTimetableProvider("t-1"))), QStringList({"p-b"}));

    container.set(timetableTestSchoolInEffect, std::nullopt);
    // Without a school the list is ready and empty; an error or a loading state would have given
    // one entry.
    EXPECT_TRUE(timetableIdsOf(container.read(classTimetableProvider({"cls-1", "sec-a"}))).isEmpty());
}

} // namespace
} // namespace morvik
