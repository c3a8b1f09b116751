/*
 * Tests which school, academic year and repository the fee providers settle on before they read. A
 * test holds a subscription, reads the provider and compares the calls recorded by the repository
 * fake, written as text such as "getPayments:A:l1". Repository, academic years and clock are
 * replaced when the container starts, so the signed-in user, the year list and the provider's
 * arguments decide the outcome. The last test keeps the program's own repository provider and
 * replaces the offline stack beneath it instead.
 */
#include "app/features/fees/presentation/fee_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include "app/features/fees/data/fee_repository_impl.h"
#include "app/features/fees/data/hybrid_fee_repository.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/fee_register_fake.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;

// Academic years of a school as the test sets them.
class FeeProvidersYears final : public AcademicYearRepository {
public:
    // The query and the school are ignored: whatever stands in `years` comes back, so filtering by
    // date or active flag has to happen in the code under test.
    FailureOr<std::vector<AcademicYear>> getAcademicYears(const StructureQueryParams&,
                                                          const std::optional<QString>&) override {
        return years;
    }
    FailureOr<AcademicYear> getAcademicYearById(const QString&) override { return ServerFailure("unused"); }
    FailureOr<AcademicYear> createAcademicYear(const AcademicYear& year) override { return year; }
    FailureOr<AcademicYear> updateAcademicYear(const AcademicYear& year) override { return year; }
    FailureOr<void> deleteAcademicYear(const QString&) override { return {}; }

    // Read at the time of the call, so a test can fill it after the container has started, as long
    // as no provider has asked yet.
    std::vector<AcademicYear> years;
};

class FeeProvidersEnvironment : public testing::SignedInContainer {
public:
    // `start` runs in the constructor body because the overrides need `fees`, `years` and `clock`,
    // which do not exist until the base class and the members have been constructed.
    explicit FeeProvidersEnvironment(std::optional<AppUser> user) : SignedInContainer(std::move(user)) {
        start({feeRepositoryProvider.overrideWithValue(fees), academicYearRepositoryProvider.overrideWithValue(years),
               clockProvider.overrideWithValue(&clock)});
    }

    std::shared_ptr<testing::FeeRegisterFake> fees = std::make_shared<testing::FeeRegisterFake>();
    std::shared_ptr<FeeProvidersYears> years = std::make_shared<FeeProvidersYears>();
    // The calendar year is 2026, yet this day belongs to the session "2025-2026". A default taken
    // from the calendar year alone would therefore give the wrong name and fail the tests below.
    ManualClock clock{QDateTime(QDate(2026, 2, 10), QTime(9, 0), Qt::LocalTime)};
};

AppUser feeProvidersAccountant() {
    return AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = QStringLiteral("A")};
}

// The empty results alone would prove little, since a repository can answer with nothing too; the
// empty call list at the end shows that the providers answered without asking it.
TEST(FeeProviders, SignedOutEveryFamilyIsEmptyWithoutARead) {
    FeeProvidersEnvironment env(std::nullopt);
    ProviderContainer& c = env.container();
    const Subscription a = c.watch(feeStructuresProvider(QString()), [](const auto&) {});
    const Subscription b = c.watch(studentLedgersProvider(QString()), [](const auto&) {});
    const Subscription d = c.watch(studentFeeLedgerProvider({QStringLiteral("st1"), QString()}), [](const auto&) {});
    const Subscription e = c.watch(feePaymentsProvider(QStringLiteral("l1")), [](const auto&) {});
    const Subscription f = c.watch(feeDashboardMetricsProvider(QString()), [](const auto&) {});
    EXPECT_TRUE(c.read(feeStructuresProvider(QString())).value().empty());
    EXPECT_TRUE(c.read(studentLedgersProvider(QString())).value().empty());
    // The provider's value is itself an optional: the outer `value()` is a successful result, the
    // inner one being empty means there is no ledger.
    EXPECT_FALSE(c.read(studentFeeLedgerProvider({QStringLiteral("st1"), QString()})).value().has_value());
    EXPECT_TRUE(c.read(feePaymentsProvider(QStringLiteral("l1"))).value().empty());
    EXPECT_TRUE(c.read(feeDashboardMetricsProvider(QString())).value().empty());
    EXPECT_TRUE(env.fees->calls().empty());
}

TEST(FeeProviders, TwoWatchersShareOneReadAndAFreshOneFollowsWhenBothLeave) {
    FeeProvidersEnvironment env(feeProvidersAccountant());
    ProviderContainer& c = env.container();
    {
        const Subscription first = c.watch(feePaymentsProvider(QStringLiteral("l1")), [](const auto&) {});
        const Subscription second = c.watch(feePaymentsProvider(QStringLiteral("l1")), [](const auto&) {});
        ASSERT_TRUE(c.read(feePaymentsProvider(QStringLiteral("l1"))).hasValue());
        EXPECT_EQ(env.fees->callLines(), QStringList{QStringLiteral("getPayments:A:l1")});
    }
    // The closing brace above dropped both subscriptions. Draining the event loop lets the
    // provider be released before it is watched again; otherwise the old result could still be
    // served and the count would stay at one.
    drainEvents();
    const Subscription again = c.watch(feePaymentsProvider(QStringLiteral("l1")), [](const auto&) {});
    ASSERT_TRUE(c.read(feePaymentsProvider(QStringLiteral("l1"))).hasValue());
    // One call from the shared read and one from the fresh watch.
    EXPECT_EQ(env.fees->calls().size(), 2u);
}

TEST(FeeProviders, ARepositoryFailureIsTheError) {
    FeeProvidersEnvironment env(feeProvidersAccountant());
    // The fake matches the method by name, and the provider must pass the failure's message on
    // unchanged.
    env.fees->failEveryCall(QStringLiteral("getDashboardMetrics"), ServerFailure(QStringLiteral("offline")));
    const Subscription s = env.container().watch(feeDashboardMetricsProvider(QString()), [](const auto&) {});
    const auto figures = env.container().read(feeDashboardMetricsProvider(QString()));
    ASSERT_TRUE(figures.hasError());
    EXPECT_EQ(figures.failure().message, QStringLiteral("offline"));
}

// An empty year asks for the default. With no years the session of the clock's day is used,
// "2025-2026". With two active years, y0 ended on 31 March 2025 and y1 holds 10 February 2026, so
// y1's own name "2025-26" is sent. An inactive year is passed over even though it holds the day:
// "Session 25" must not appear, and the session name returns.
TEST(FeeProviders, TheDefaultYearIsTheActiveAcademicYearHoldingTodayElseTodaysSession) {
    struct Case {
        const char* name;
        std::vector<AcademicYear> years;
        const char* expected;
    };
    const QDateTime april25(QDate(2025, 4, 1), QTime(0, 0));
    const QDateTime march26(QDate(2026, 3, 31), QTime(0, 0));
    const Case cases[] = {
        {"noYears", {}, "2025-2026"},
        {"activeHoldingToday",
         {AcademicYear{"y0", "A", "2024-25", april25.addYears(-1), march26.addYears(-1), true},
          AcademicYear{"y1", "A", "2025-26", april25, march26, true}},
         "2025-26"},
        {"inactiveOnly", {AcademicYear{"y1", "A", "Session 25", april25, march26, false}}, "2025-2026"},
    };
    // A new environment for each case keeps the recorded calls and the provider's earlier result
    // from reaching the next one.
    for (const Case& c : cases) {
        FeeProvidersEnvironment env(feeProvidersAccountant());
        // Set before the first watch, because watching starts the read that looks at the years.
        env.years->years = c.years;
        const Subscription s = env.container().watch(feeStructuresProvider(QString()), [](const auto&) {});
        ASSERT_TRUE(env.container().read(feeStructuresProvider(QString())).hasValue()) << c.name;
        EXPECT_EQ(env.fees->callLines(),
                  QStringList{QStringLiteral("getFeeStructures:A:") + QString::fromLatin1(c.expected)})
            << c.name;
    }
}

// The year list is empty and the clock stands in 2026, so "2023-2024" can reach the repository
// only if a given year bypasses the default.
TEST(FeeProviders, AGivenYearAndStudentAreAskedForAsTheyAre) {
    FeeProvidersEnvironment env(feeProvidersAccountant());
    ProviderContainer& c = env.container();
    const Subscription s =
        c.watch(studentFeeLedgerProvider({QStringLiteral("st1"), QStringLiteral("2023-2024")}), [](const auto&) {});
    ASSERT_TRUE(c.read(studentFeeLedgerProvider({QStringLiteral("st1"), QStringLiteral("2023-2024")})).hasValue());
    EXPECT_EQ(env.fees->callLines(), QStringList{QStringLiteral("getLedgerForStudent:A:st1:2023-2024")});
}

// Being signed in is what permits the read, not having a school. The school's place in the call
// line is simply empty, hence the two colons in a row.
TEST(FeeProviders, AUserWithoutASchoolReadsWithAnEmptySchool) {
    FeeProvidersEnvironment env(AppUser{.uid = QStringLiteral("x"), .role = UserRole::accountant});
    const Subscription s =
        env.container().watch(studentLedgersProvider(QStringLiteral("2025-2026")), [](const auto&) {});
    ASSERT_TRUE(env.container().read(studentLedgersProvider(QStringLiteral("2025-2026"))).hasValue());
    EXPECT_EQ(env.fees->callLines(), QStringList{QStringLiteral("getStudentLedgers::2025-2026")});
}

} // namespace
} // namespace morvik

namespace morvik {
namespace {

// The program's providers over an offline stack that the test builds when it says.
class FeeProvidersStackEnvironment : public testing::SignedInContainer {
public:
    FeeProvidersStackEnvironment() : SignedInContainer(feeProvidersAccountant()) {
        // The stack belongs to `offline`, so the shared pointer gets a deleter that does nothing;
        // the default one would delete a member of this object.
        start({hybridOfflineBootstrapProvider.overrideWithValue(
            std::shared_ptr<HybridOfflineBootstrap>(&offline.stack, [](HybridOfflineBootstrap*) {}))});
    }

    // Must stay above `offline`, whose initializer uses the folder's path. Destruction runs in
    // reverse, so the stack goes before its folder.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

TEST(FeeProviders, TheRepositoryStaysCloudOnlyUntilItIsBuiltAgainAfterTheStackIsReady) {
    FeeProvidersStackEnvironment env;
    ProviderContainer& c = env.container();
    // Optional so that the only subscription can be dropped halfway through the test.
    std::optional<Subscription> held = c.watch(feeRepositoryProvider, [](const auto&) {});
    const std::shared_ptr<FeeRepository> first = c.read(feeRepositoryProvider);
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::dynamic_pointer_cast<FeeRepositoryImpl>(first));

    ASSERT_TRUE(env.offline.build());
    // The same object, not merely the same type: a repository in use is not swapped when the stack
    // becomes ready.
    EXPECT_EQ(c.read(feeRepositoryProvider), first);

    // With the last watcher gone and the events drained, the next watch builds the repository
    // anew, and this time it finds the stack ready.
    held.reset();
    drainEvents();
    const Subscription again = c.watch(feeRepositoryProvider, [](const auto&) {});
    EXPECT_TRUE(std::dynamic_pointer_cast<HybridFeeRepository>(c.read(feeRepositoryProvider)));
}

} // namespace
} // namespace morvik
