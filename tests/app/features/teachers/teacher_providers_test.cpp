/*
 * Checks the teacher providers through a real container: which school the list covers, how it
 * follows the query, how the selection changes and which repository is picked. A test builds an
 * environment for one user, stores documents or swaps in a recording fake, watches a provider and
 * then reads it. The watch is held in a local because provider state lasts only while something
 * subscribes; the last two tests drop it on purpose to see a fresh build. The environment owns the
 * offline stack that its providers point to, so it must outlive the reads.
 */
#include "app/features/teachers/presentation/teacher_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/teachers/data/hybrid_teacher_repository.h"
#include "app/features/teachers/data/teacher_dto.h"
#include "app/features/teachers/data/teacher_repository_impl.h"
#include "teacher_fixtures.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/signed_in_container.h"
#include "support/teacher_register_fake.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

AppUser teacherProvidersUser(UserRole role, std::optional<QString> schoolId) {
    return AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = std::move(schoolId)};
}

// A signed-in container whose offline bootstrap is this object's own stack. The stack starts
// unbuilt, so the repository provider gives the plain cloud repository until a test calls
// offline.build() and the provider is built again.
class TeacherProvidersEnvironment : public testing::SignedInContainer {
public:
    explicit TeacherProvidersEnvironment(std::optional<AppUser> user, std::vector<ProviderOverride> overrides = {})
        : SignedInContainer(std::move(user)) {
        // The shared pointer has an empty owner and only points at the stack, so releasing it
        // frees nothing; the stack stays owned by the member below. This override goes in after
        // those the test passed.
        overrides.push_back(hybridOfflineBootstrapProvider.overrideWith(
            [this](Ref&) { return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack); }));
        // Started in the constructor body, when folder and offline exist, because the override
        // above reaches into offline.
        start(std::move(overrides));
    }

    // A teacher document of the school, straight into the database.
    void storeTeacher(const QString& id, const QString& schoolId) {
        // The school is set on the map separately from the sample teacher. ASSERT_TRUE needs a
        // function returning void, and a failure here leaves only this helper, not the test that
        // called it.
        DocumentMap data = teacherToDocument(testing::sampleTeacher(id));
        data.set("schoolId", schoolId);
        ASSERT_TRUE(documents().collection("teachers").doc(id).set(data));
    }

    // Declared before offline, whose initializer takes its path; members are destroyed in reverse,
    // so the folder also outlasts the stack.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

// A list without a value gives the marker "no value", so a loading or failed list can't pass for
// an empty one.
QStringList teacherListIds(const AsyncValue<std::vector<Teacher>>& list) {
    if (!list.hasValue()) return {"no value"};
    QStringList ids;
    for (const Teacher& t : list.value())
        ids << t.id;
    return ids;
}

TEST(TeacherProviders, TheSchoolIsTheOneInEffectOrEmptyWithoutOne) {
    // Without a school the list covers the teachers stored with an empty schoolId, not those of
    // every school, even for a super administrator.
    const struct {
        const char* name;
        std::optional<AppUser> user;
        QStringList listed;
    } cases[] = {
        {"signed out", std::nullopt, {"t-none"}},
        {"an administrator without a school", teacherProvidersUser(UserRole::superAdmin, std::nullopt), {"t-none"}},
        {"an administrator of school A", teacherProvidersUser(UserRole::schoolAdmin, QStringLiteral("A")), {"t-a"}},
    };
    for (const auto& c : cases) {
        // A new environment for each case keeps the session and documents of one case out of the
        // next.
        TeacherProvidersEnvironment env(c.user);
        env.storeTeacher("t-a", "A");
        env.storeTeacher("t-none", "");
        ProviderContainer& container = env.container();
        const Subscription watching = container.watch(teacherListProvider, [](const auto&) {});
        EXPECT_EQ(teacherListIds(container.read(teacherListProvider)), c.listed) << c.name;
    }
}

TEST(TeacherProviders, ASuperAdministratorsPreviewGivesThePreviewedSchool) {
    // The user has no school of their own, so B can come only from the overridden provider. Both
    // the list and the create below must take it from there.
    TeacherProvidersEnvironment env(
        teacherProvidersUser(UserRole::superAdmin, std::nullopt),
        {effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return QStringLiteral("B"); })});
    env.storeTeacher("t-a", "A");
    env.storeTeacher("t-b", "B");
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(teacherListProvider, [](const auto&) {});
    EXPECT_EQ(teacherListIds(container.read(teacherListProvider)), QStringList({"t-b"}));
    const auto created = container.read(teacherRepositoryProvider)->createTeacher(testing::sampleTeacher());
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    // The sample teacher names no school, so the stored B shows that the repository filled it in.
    EXPECT_EQ(env.documents().collection("teachers").doc(created->id).get().value().get("schoolId"),
              DocumentValue("B"));
}

TEST(TeacherProviders, TheListFollowsTheQueryAndAFailureIsItsError) {
    auto recording = std::make_shared<testing::TeacherRegisterFake>();
    TeacherProvidersEnvironment env(teacherProvidersUser(UserRole::schoolAdmin, QStringLiteral("A")),
                                    {teacherRepositoryProvider.overrideWithValue(recording)});
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(teacherListProvider, [](const auto&) {});
    EXPECT_TRUE(container.read(teacherListProvider).hasValue());
    // Fatal, because the next line indexes the vector.
    ASSERT_EQ(recording->asked.size(), 1u);
    EXPECT_EQ(recording->asked[0], TeacherQueryParams{});

    TeacherQueryParams archived;
    archived.archived = true;
    archived.searchQuery = QStringLiteral("anil");
    // Changing the query makes the list stale. The read that follows makes sure it has been worked
    // out again before the calls are counted: one for the default query, one for this one.
    container.notifier(teacherQueryParamsProvider).setParams(archived);
    (void)container.read(teacherListProvider);
    ASSERT_EQ(recording->asked.size(), 2u);
    EXPECT_EQ(recording->asked[1], archived);

    recording->failEveryCall(QStringLiteral("getTeachers"), ServerFailure(QStringLiteral("unavailable: cloud away")));
    // The query hasn't changed since the last read, so the list must be invalidated by hand to
    // call the repository again and meet the failure.
    container.invalidate(teacherListProvider);
    const auto failed = container.read(teacherListProvider);
    ASSERT_TRUE(failed.hasError());
    EXPECT_EQ(failed.failure(), ServerFailure(QStringLiteral("unavailable: cloud away")));
}

TEST(TeacherProviders, TheSelectionTogglesAndClearsWithANewListEachTime) {
    TeacherProvidersEnvironment env(teacherProvidersUser(UserRole::schoolAdmin, QStringLiteral("A")));
    ProviderContainer& container = env.container();
    // Counts notifications, so the end of the test can tell a clear that does nothing from one
    // that publishes another empty list.
    int changes = 0;
    const Subscription watching = container.watch(selectedTeachersProvider, [&](const auto&) { ++changes; });
    auto& selection = container.notifier(selectedTeachersProvider);
    selection.toggle("t1");
    selection.toggle("t2");
    EXPECT_EQ(container.read(selectedTeachersProvider), (QStringList{"t1", "t2"}));
    // The first toggle takes t1 out, leaving t2, and the second adds it at the end, so the order
    // becomes t2, t1.
    selection.toggle("t1");
    selection.toggle("t1");
    EXPECT_EQ(container.read(selectedTeachersProvider), (QStringList{"t2", "t1"}));
    // Three toggles remove, add and remove t2 again, so an odd number leaves it out.
    selection.toggle("t2");
    selection.toggle("t2");
    selection.toggle("t2");
    EXPECT_EQ(container.read(selectedTeachersProvider), (QStringList{"t1"}));
    selection.clear();
    EXPECT_TRUE(container.read(selectedTeachersProvider).isEmpty());
    const int before = changes;
    selection.clear();
    EXPECT_TRUE(container.read(selectedTeachersProvider).isEmpty());
    EXPECT_EQ(changes, before) << "clearing an empty selection changes nothing";
}

TEST(TeacherProviders, TheRepositoryIsChosenAsItIsBuilt) {
    TeacherProvidersEnvironment env(teacherProvidersUser(UserRole::schoolAdmin, QStringLiteral("A")));
    ProviderContainer& container = env.container();
    // Not const, because the subscription is given up further down by assigning an empty one.
    auto watching = container.watch(teacherRepositoryProvider, [](const auto&) {});
    const auto before = container.read(teacherRepositoryProvider);
    EXPECT_TRUE(std::dynamic_pointer_cast<TeacherRepositoryImpl>(before)) << "the stack is not ready yet";

    // The stack becomes ready after the repository was made; a provider that is still watched
    // keeps the object it has.
    ASSERT_TRUE(env.offline.build());
    EXPECT_EQ(container.read(teacherRepositoryProvider), before) << "kept until it is built again";
    // Dropping the only subscription lets the provider be disposed, so the next read builds it
    // anew and finds the stack ready. The old repository lives on through the local pointer, but
    // the container no longer hands it out.
    watching = {};
    EXPECT_TRUE(std::dynamic_pointer_cast<HybridTeacherRepository>(container.read(teacherRepositoryProvider)));
}

TEST(TeacherProviders, DisposalStartsTheQueryAndSelectionAgain) {
    TeacherProvidersEnvironment env(teacherProvidersUser(UserRole::schoolAdmin, QStringLiteral("A")));
    ProviderContainer& container = env.container();
    {
        // Both subscriptions end with this block, which disposes the two providers and their
        // state.
        const Subscription query = container.watch(teacherQueryParamsProvider, [](const auto&) {});
        const Subscription selected = container.watch(selectedTeachersProvider, [](const auto&) {});
        TeacherQueryParams archived;
        archived.archived = true;
        container.notifier(teacherQueryParamsProvider).setParams(archived);
        container.notifier(selectedTeachersProvider).toggle("t1");
        // Shows that the change took hold; otherwise finding the defaults later would prove
        // nothing.
        EXPECT_TRUE(container.read(teacherQueryParamsProvider).archived);
    }
    const Subscription query = container.watch(teacherQueryParamsProvider, [](const auto&) {});
    const Subscription selected = container.watch(selectedTeachersProvider, [](const auto&) {});
    EXPECT_EQ(container.read(teacherQueryParamsProvider), TeacherQueryParams{});
    EXPECT_TRUE(container.read(selectedTeachersProvider).isEmpty());
}

} // namespace
} // namespace morvik
