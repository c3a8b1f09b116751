/*
 * Checks that the HR list providers give each role the right records, over a database that applies
 * the application's access rules. A test builds an environment for one user, fills the database
 * through the service handle, then subscribes to a provider and reads it once pending events have
 * run. One test compares the reach of different roles, the other the full and the active
 * department lists. Storing comes before the first watch, so the lists load complete data.
 */
#include "app/features/hr/presentation/hr_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/features/hr/data/hr_collections.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString providersSchool = QStringLiteral("school-a");

AppUser providersUser(UserRole role, const QString& uid) {
    return AppUser{.uid = uid, .role = role, .schoolId = providersSchool};
}

// The HR lists of `user` over the application's access rules, without an offline stack.
class HrListsEnvironment : public testing::RuledSignedInContainer {
public:
    explicit HrListsEnvironment(std::optional<AppUser> user) : RuledSignedInContainer(std::move(user)) {
        start({hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>())});
    }
    // Subscribes first, lets queued events run so that the load can finish, and only then reads; a
    // read straight after the watch could still find the provider loading.
    template <class P> auto watched(const P& provider) {
        subscriptions.push_back(container().watch(provider, [](const auto&) {}));
        testing::drainEvents();
        return container().read(provider);
    }
    // Holds the watches open for the life of the environment. As a member of the derived class it
    // is destroyed before the base class behind container().
    std::vector<Subscription> subscriptions;
};

// A failed ASSERT leaves only this helper, so the calling test would carry on with partly stored
// data.
void storeHrLists(const DocumentDatabase& service) {
    const auto employees = service.collection(collections::hrEmployees);
    ASSERT_TRUE(employees.doc("e1").set({{"schoolId", providersSchool}, {"firstName", "Asha"}, {"userId", "t-1"}}));
    ASSERT_TRUE(employees.doc("e2").set({{"schoolId", providersSchool}, {"firstName", "Bala"}}));
    ASSERT_TRUE(employees.doc("e3").set({{"schoolId", "school-b"}, {"firstName", "Chitra"}}));
    const auto leaves = service.collection(collections::hrLeaveRequests);
    // Creation times are one second apart, so l104 is the newest. A newest-first list of 100 ends
    // at l005 and still includes l007, the single request of t-1.
    for (int i = 0; i < 105; ++i)
        ASSERT_TRUE(leaves.doc(QString::asprintf("l%03d", i))
                        .set({{"schoolId", providersSchool},
                              {"userId", i == 7 ? "t-1" : "other"},
                              {"createdAt", Timestamp::fromMillisSinceEpoch(1'700'000'000'000 + i * 1000)}}));
    const auto departments = service.collection(collections::hrDepartments);
    for (const char* name : {"biology", "Arts", "Zoology"})
        ASSERT_TRUE(departments.doc(name).set(
            {{"schoolId", providersSchool}, {"name", name}, {"active", QString(name) != "Arts"}}));
}

struct ListReachCase {
    const char* name;
    std::optional<AppUser> user;
    QStringList employees;
    qsizetype leaves;
};

TEST(HrListProviders, GiveTheSchoolToItsReadersAndTheOwnRecordsToOthers) {
    // Chitra belongs to school-b and is expected for nobody. Bala has no userId, so no teacher can
    // be matched to that record.
    const std::vector<ListReachCase> cases{
        {"a principal", providersUser(UserRole::principal, "p-1"), {"Asha", "Bala"}, 100},
        {"an HR manager", providersUser(UserRole::hrManager, "hr-1"), {"Asha", "Bala"}, 100},
        {"a teacher linked to Asha", providersUser(UserRole::teacher, "t-1"), {"Asha"}, 1},
        {"a teacher linked to nobody", providersUser(UserRole::teacher, "t-2"), {}, 0},
        {"nobody signed in", std::nullopt, {}, 0},
    };
    for (const ListReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        HrListsEnvironment env(c.user);
        storeHrLists(env.service());
        const auto employees = env.watched(hrEmployeesProvider);
        ASSERT_TRUE(employees.hasValue()) << (employees.hasError() ? employees.failure().message.toStdString() : "");
        QStringList names;
        for (const HrEmployee& employee : employees.value())
            names << employee.firstName;
        EXPECT_EQ(names, c.employees);
        const auto leaves = env.watched(hrLeavesProvider);
        ASSERT_TRUE(leaves.hasValue()) << (leaves.hasError() ? leaves.failure().message.toStdString() : "");
        ASSERT_EQ(static_cast<qsizetype>(leaves.value().size()), c.leaves);
        // The count also guards front(), which needs a non-empty list; two cases expect no leaves.
        if (c.leaves == 100) EXPECT_EQ(leaves.value().front().id, "l104") << "newest first";
    }
}

TEST(HrListProviders, KeepInactiveMastersOutOfTheActiveListsOnly) {
    HrListsEnvironment env(providersUser(UserRole::hrManager, "hr-1"));
    storeHrLists(env.service());
    const auto all = env.watched(hrDepartmentsProvider);
    ASSERT_TRUE(all.hasValue());
    QStringList names;
    for (const HrDepartment& d : all.value())
        names << d.name;
    // Capitals sort before small letters here, so biology comes after Zoology.
    EXPECT_EQ(names, QStringList({"Arts", "Zoology", "biology"}));
    names.clear();
    for (const HrDepartment& d : env.watched(hrActiveDepartmentsProvider))
        names << d.name;
    EXPECT_EQ(names, QStringList({"Zoology", "biology"}));
    EXPECT_EQ(env.container().read(hrEmploymentTypesProvider).size(), 7u);
}

} // namespace
} // namespace morvik
