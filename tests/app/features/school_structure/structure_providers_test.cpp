/*
 * Runs the program's providers against a test cloud and checks which classes the list shows to
 * whoever signs in. Signing in settles the school in effect, which together with the search
 * parameters decides the list; with no school in effect it spans all schools. Provider updates
 * arrive through the event loop, so the tests drain events after each change before they read. A
 * subscription keeps the list and its parameters alive, and dropping it resets the search.
 */
#include "app/features/school_structure/presentation/structure_providers.h"
#include "support/event_loop.h"

#include "app/features/auth/presentation/auth_notifier.h"
#include "app/core/session/session_providers.h"

#include "app/features/tenant_console/tenant_cloud_fixture.h"
#include "app/features/school_structure/data/school_structure_collections.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;

const QString adminEmail = QStringLiteral("admin@alpha.in");
const QString adminPassword = QStringLiteral("admin-password");

// Folds the three states into one list, so a comparison that fails prints "loading" or "error"
// instead of reading a value that is not there.
QStringList namesOf(const AsyncValue<std::vector<ClassEntity>>& classes) {
    if (!classes.hasValue()) return {classes.hasError() ? QStringLiteral("error") : QStringLiteral("loading")};
    QStringList names;
    for (const ClassEntity& entity : classes.value())
        names << entity.name;
    return names;
}

// The class list of the program, for whoever signs in at the desk.
class StructureProvidersTest : public ::testing::Test, protected testing::TenantCloudFixture {
protected:
    // Classes and the account are stored before the program starts, and the sign-out makes it
    // start with nobody signed in. Failures are reported with EXPECT because ASSERT returns a
    // value-less return, which a constructor does not allow.
    StructureProvidersTest() {
        for (const auto& [id, school, name] : {std::tuple{"c1", "s1", "Class I"}, std::tuple{"c2", "s1", "Class II"},
                                               std::tuple{"c3", "s2", "Class III"}})
            EXPECT_TRUE(
                inspector.collection(collections::classes)
                    .doc(id)
                    .set({{"schoolId", school}, {"academicYearId", "y1"}, {"name", name}, {"displayOrder", 1}}));
        addAccount(adminEmail, adminPassword, QStringLiteral("schooladmin"), QStringLiteral("s1"));
        EXPECT_TRUE(defaultInstance().signOut());
        container = startProgram();
    }

    // No value in the result means that signing in met no failure. Draining afterwards lets the
    // providers that depend on the session settle.
    void signInAs(const QString& email, const QString& password) {
        ASSERT_EQ(morvik::testing::finishedResult(
                      container->notifier(authProvider).signIn(email, password, true, std::nullopt)),
                  std::nullopt);
        drainEvents();
    }
    QStringList classes() { return namesOf(container->read(classListProvider)); }

    std::unique_ptr<ProviderContainer> container;
};

TEST_F(StructureProvidersTest, TheClassListFollowsTheSchoolInEffectItsSearchAndInvalidation) {
    ASSERT_TRUE(initialized);
    signInAs(adminEmail, adminPassword);
    ASSERT_EQ(container->read(effectiveSchoolIdProvider), QStringLiteral("s1"));
    {
        // Held only until the end of this block, which is what lets the later part see the list
        // start afresh.
        const Subscription watching = container->watch(classListProvider, [](const auto&) {});
        drainEvents();
        EXPECT_EQ(classes(), (QStringList{"Class I", "Class II"}));

        // Matches without regard to case: "ii" finds "Class II" but not "Class I".
        container->notifier(classQueryParamsProvider).replace({.searchQuery = QStringLiteral("ii")});
        drainEvents();
        EXPECT_EQ(classes(), QStringList{"Class II"});

        // The name contains "ii" as well, so its absence before the invalidation is due to the
        // list not refreshing and not to the search.
        const auto created =
            container->read(classRepositoryProvider)->createClass({"", "s1", "y1", "Class IIA", 2, true});
        ASSERT_TRUE(created) << created.failure().toString().toStdString();
        EXPECT_EQ(classes(), QStringList{"Class II"}) << "nothing refreshes the list but an invalidation";
        container->invalidate(classListProvider);
        drainEvents();
        QStringList listed = classes();
        listed.sort(); // the new class has an automatic id
        EXPECT_EQ(listed, (QStringList{"Class II", "Class IIA"}));
    }
    drainEvents();
    // Nothing watched the list: it starts again from no search text.
    const Subscription again = container->watch(classListProvider, [](const auto&) {});
    drainEvents();
    EXPECT_EQ(container->read(classQueryParamsProvider), StructureQueryParams{});
    // With the search gone, the school's two seeded classes and the new "Class IIA" are listed;
    // the class of s2 stays out.
    EXPECT_EQ(classes().size(), 3);
}

TEST_F(StructureProvidersTest, WithoutASchoolInEffectTheListSpansEverySchool) {
    ASSERT_TRUE(initialized);
    signInAs(operatorEmail, operatorPassword);
    ASSERT_EQ(container->read(effectiveSchoolIdProvider), std::nullopt);
    const Subscription watching = container->watch(classListProvider, [](const auto&) {});
    drainEvents();
    // "Class III" belongs to s2, so seeing it beside the two classes of s1 shows that no school
    // filter applies.
    EXPECT_EQ(classes(), (QStringList{"Class I", "Class II", "Class III"}));
}

} // namespace
} // namespace morvik
