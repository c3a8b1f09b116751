/*
 * Checks that the term and exam lists follow the school in effect, and that an unreadable record
 * becomes the list's error. The environment signs in an administrator and replaces the provider of
 * the effective school with one that watches a test-owned state. Setting that state changes the
 * school for the providers that depend on it. Records are stored straight into the database, then
 * the lists are watched and read.
 */
#include "app/features/academics/presentation/academic_providers.h"

#include "app/features/academics/data/academic_dto.h"
#include "app/core/session/session_providers.h"

#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    academicTestSchoolInEffect([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); },
                               "academicTestSchoolInEffect");

class AcademicProvidersEnvironment : public testing::SignedInContainer {
public:
    AcademicProvidersEnvironment()
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        // Watching, rather than reading once, is what makes a later set of the test's state
        // recompute this provider and the lists built on it.
        start({effectiveSchoolIdProvider.overrideWith(
            [](Ref& ref) -> std::optional<QString> { return ref.watch(academicTestSchoolInEffect); })});
    }

    // The map is taken by value, so the school is added to a copy and the caller's map stays
    // unchanged.
    void store(const QString& collection, const QString& id, DocumentMap data, const QString& school) {
        data.set("schoolId", school);
        ASSERT_TRUE(documents().collection(collection).doc(id).set(data));
    }
};

// Without a value the result is a marker entry, so a list that is loading or has failed cannot
// pass for an empty one.
template <class Record> QStringList academicIdsOf(const AsyncValue<std::vector<Record>>& list) {
    if (!list.hasValue()) return {QStringLiteral("no list")};
    QStringList ids;
    for (const Record& record : list.value())
        ids << record.id;
    return ids;
}

TEST(AcademicProviders, TheListsAreOfTheSchoolInEffectAndFollowItsChange) {
    AcademicProvidersEnvironment env;
    const PreciseDateTime day(QDateTime(QDate(2026, 4, 1), QTime(0, 0), Qt::LocalTime));
    const Term term{.id = "t", .academicYearId = "ay", .name = "Term", .startDate = day, .endDate = day};
    const Exam exam{.id = "e", .termId = "t", .name = "Exam", .startDate = day, .endDate = day, .description = "d"};
    // One term serves both schools; the ids t-a and t-b expected below come from the document
    // names, not from the term's own "t".
    env.store("terms", "t-a", termToDocument(term), "A");
    env.store("terms", "t-b", termToDocument(term), "B");
    env.store("exams", "e-b", examToDocument(exam), "B");
    ProviderContainer& container = env.container();
    // Both subscriptions are held to the end of the test, so the lists are being watched when the
    // school changes.
    const Subscription terms = container.watch(termListProvider, [](const auto&) {});
    const Subscription exams = container.watch(examListProvider, [](const auto&) {});
    EXPECT_EQ(academicIdsOf(container.read(termListProvider)), QStringList({"t-a"}));
    EXPECT_TRUE(academicIdsOf(container.read(examListProvider)).isEmpty());
    EXPECT_EQ(container.read(termQueryParamsProvider), AcademicQueryParams{});

    container.set(academicTestSchoolInEffect, QStringLiteral("B"));
    EXPECT_EQ(academicIdsOf(container.read(termListProvider)), QStringList({"t-b"}));
    EXPECT_EQ(academicIdsOf(container.read(examListProvider)), QStringList({"e-b"}));
}

TEST(AcademicProviders, AnUnreadableTermIsTheListsError) {
    AcademicProvidersEnvironment env;
    // The name and the year are readable, so the missing start date is the field the error names.
    env.store("terms", "t-bad", DocumentMap{{"name", "No dates"}, {"academicYearId", "ay"}}, "A");
    ProviderContainer& container = env.container();
    const Subscription terms = container.watch(termListProvider, [](const auto&) {});
    const AsyncValue<std::vector<Term>> list = container.read(termListProvider);
    ASSERT_TRUE(list.hasError());
    EXPECT_EQ(list.failure(), ServerFailure("\"startDate\" is not a date-time"));
}

} // namespace
} // namespace morvik
