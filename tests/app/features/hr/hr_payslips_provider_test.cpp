/*
 * Checks which payslips the providers give to different users, and that the list follows the
 * database. Each environment signs a user in under the access rules and fixes the clock in March
 * 2025; payslips are then written as raw documents, the provider is watched, and its value is read
 * once the events are drained. Without a chosen period the provider takes the clock's month, while
 * the period provider is asked for a month explicitly.
 */
#include "app/features/hr/presentation/hr_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString payslipsSchool = QStringLiteral("school-a");

AppUser payslipsUser(UserRole role, const QString& uid) {
    return AppUser{.uid = uid, .role = role, .schoolId = payslipsSchool};
}

// The payslips of `user` over the application's access rules on a clock in March 2025.
class PayslipsEnvironment : public testing::RuledSignedInContainer {
public:
    // The members are initialised before the constructor body runs, so the address of `clock` is
    // valid when start() receives it. The offline bootstrap is replaced by a null pointer.
    explicit PayslipsEnvironment(std::optional<AppUser> user) : RuledSignedInContainer(std::move(user)) {
        start({hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>()),
               clockProvider.overrideWithValue(&clock)});
    }
    // Keeps the subscription in the environment, so the provider stays watched and goes on
    // following the database after this returns. The first value arrives through the event loop,
    // hence the drain before the read.
    template <class P> auto watched(const P& provider) {
        subscriptions.push_back(container().watch(provider, [](const auto&) {}));
        testing::drainEvents();
        return container().read(provider);
    }
    ManualClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};
    std::vector<Subscription> subscriptions;
};

// Writes the fields directly instead of going through Payslip, which lets a test choose school and
// employee freely. A failed ASSERT in here returns from this helper only, not from the test that
// called it.
void storeProviderPayslip(const DocumentDatabase& service, const QString& id, const QString& school,
                          const QString& employee, int month, const QString& status = QStringLiteral("completed")) {
    ASSERT_TRUE(service.collection(collections::hrPayslips)
                    .doc(id)
                    .set({{"schoolId", school},
                          {"employeeId", employee},
                          {"employeeName", employee},
                          {"month", month},
                          {"year", 2025},
                          {"net", 100.5},
                          {"status", status}}));
}

// A provider that is loading or has failed also gives an empty list, so callers check hasValue()
// first where an empty result is expected. The ids are sorted to make the comparison independent
// of the provider's order.
QStringList payslipIds(const AsyncValue<std::vector<Payslip>>& payslips) {
    QStringList ids;
    if (const auto* list = payslips.valueOrNull())
        for (const Payslip& payslip : *list)
            ids << payslip.id;
    ids.sort();
    return ids;
}

struct PayslipReachCase {
    const char* name;
    std::optional<AppUser> user;
    QStringList march;
    QStringList april;
};

// The teacher t-1 gets m1 and the voided m3 but not m2, which belongs to t-2; April is empty for
// them because a1 is t-2's as well. The payslip "other" carries the id t-1 but lies in another
// school, so it appears in no expected list. With nobody signed in the result is an empty value,
// not an error.
TEST(HrPayslipsProvider, GivesReadersTheSchoolsMonthAndOthersTheirOwn) {
    const std::vector<PayslipReachCase> cases{
        {"a principal", payslipsUser(UserRole::principal, "p-1"), {"m1", "m2", "m3"}, {"a1"}},
        {"an HR manager", payslipsUser(UserRole::hrManager, "hr-1"), {"m1", "m2", "m3"}, {"a1"}},
        {"an accountant", payslipsUser(UserRole::accountant, "acc-1"), {"m1", "m2", "m3"}, {"a1"}},
        {"a teacher who is employee t-1", payslipsUser(UserRole::teacher, "t-1"), {"m1", "m3"}, {}},
        {"a teacher without payslips", payslipsUser(UserRole::teacher, "t-9"), {}, {}},
        {"nobody signed in", std::nullopt, {}, {}},
    };
    for (const PayslipReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        PayslipsEnvironment env(c.user);
        storeProviderPayslip(env.service(), "m1", payslipsSchool, "t-1", 3);
        storeProviderPayslip(env.service(), "m2", payslipsSchool, "t-2", 3);
        storeProviderPayslip(env.service(), "m3", payslipsSchool, "t-1", 3, "void");
        storeProviderPayslip(env.service(), "a1", payslipsSchool, "t-2", 4);
        storeProviderPayslip(env.service(), "other", "school-b", "t-1", 3);
        const auto march = env.watched(hrPayslipsProvider);
        ASSERT_TRUE(march.hasValue()) << (march.hasError() ? march.failure().message.toStdString() : "");
        EXPECT_EQ(payslipIds(march), c.march);
        const auto april = env.watched(hrPeriodPayslipsProvider(PayrollPeriod{4, 2025}));
        ASSERT_TRUE(april.hasValue());
        EXPECT_EQ(payslipIds(april), c.april);
    }
}

TEST(HrPayslipsProvider, FollowsNewPayslipsAndShowsAnUnreadableOne) {
    PayslipsEnvironment env(payslipsUser(UserRole::hrManager, "hr-1"));
    storeProviderPayslip(env.service(), "m1", payslipsSchool, "t-1", 3);
    ASSERT_EQ(payslipIds(env.watched(hrPayslipsProvider)), QStringList{"m1"});
    storeProviderPayslip(env.service(), "m2", payslipsSchool, "t-2", 3);
    testing::drainEvents();
    EXPECT_EQ(payslipIds(env.container().read(hrPayslipsProvider)), QStringList({"m1", "m2"}));
    // The net amount becomes a text, which cannot be read as money. One such payslip turns the
    // whole list into an error that names the field, even though m1 is still readable, so the bad
    // record is not dropped in silence.
    ASSERT_TRUE(env.service().collection(collections::hrPayslips).doc("m2").update({{"net", "lots"}}));
    testing::drainEvents();
    const auto broken = env.container().read(hrPayslipsProvider);
    ASSERT_TRUE(broken.hasError());
    EXPECT_TRUE(broken.failure().message.contains("net"));
}

} // namespace
} // namespace morvik
