/*
 * Checks that two desks collecting from one ledger at the same time cannot take more than it owes.
 * The first suite forces the overlap inside one process: a hook in the backend commits the second
 * desk's payment while the first one's is being recorded. The second suite starts two real
 * processes over a shared cloud and lets them race. Both then read the ledger and the payments
 * back to see which collections stood.
 */
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"
#include "app/shell/tenant_access_rule_table.h"
#include "morvik/platform/clock.h"
#include "app/features/fees/data/fee_collections.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/second_desk_backend.h"
#include "support/shared_desk_cloud.h"
#include "support/money_testing.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString feeRaceSchool = QStringLiteral("school-a");

// Nothing is paid at the start, so the whole total is pending. The ids match those in
// feeRacePayment, which is what ties the payments to this ledger.
FeeLedger feeRaceLedger(Money total) {
    return withEngineFigures(FeeLedger{QStringLiteral("l-1"), feeRaceSchool, QStringLiteral("st-1"),
                                       QStringLiteral("2026-2027"), QStringLiteral("fs"), total, Money(), Money(),
                                       Money(), Money(), QString()});
}

FeePayment feeRacePayment(const QString& id, Money amount) {
    return FeePayment{id,
                      feeRaceSchool,
                      QStringLiteral("l-1"),
                      QStringLiteral("st-1"),
                      amount,
                      QStringLiteral("Cash"),
                      PreciseDateTime(QDateTime(QDate(2026, 6, 2), QTime(10, 0))),
                      QStringLiteral("R-") + id,
                      QString()};
}

struct FeeRaceCase {
    const char* name;
    double first;  // the desk whose read the other desk's commit overtakes
    double second; // the desk that commits between the first one's read and its commit
    // Whether the first desk's payment is still accepted after the second one's commit.
    bool firstStands;
    // Read only where firstStands is false; the other case leaves it empty.
    const char* firstRefusal;
    // Paid sum on the ledger at the end, in rupees; the test derives the pending amount from it.
    double paid;
};

// Two accountants of one school collect from one ledger of Rs 29,500 at the same moment: the second
// desk's payment commits between the first desk's read of the ledger and its commit.
class FeeTwoDeskCollection : public ::testing::TestWithParam<std::tuple<testing::BackendKind, FeeRaceCase>> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(std::get<0>(GetParam()));
        // The skip is raised inside the helper and ends only that function, so SetUp has to return
        // by itself.
        if (IsSkipped()) return;
        auto inner = std::get<0>(GetParam()).make(folder_.path(), testing::sharedDeskCloudCommitTime);
        ASSERT_TRUE(inner);
        // The rules go on the inner backend, beneath the wrapper, so the payments of both desks
        // are checked against them.
        inner->setAccessRules(tenantAccessRulesFor(inner, tenantAccessRuleTable()));
        backend_ = std::make_shared<testing::SecondDeskBackend>(inner);
        // The ledger is seeded under the service identity, apart from the accountants whose
        // payments are under test.
        const DocumentDatabase service(backend_, serviceCallerIdentity());
        ASSERT_TRUE(service.collection(collections::feeLedgers)
                        .doc(QStringLiteral("l-1"))
                        .set(feeLedgerToDocument(feeRaceLedger(rupees(29500)))));
    }

    // Each call gives a desk its own database handle and identity over the one backend. The null
    // argument leaves out the posting service, so only the payment and the ledger are involved.
    FeeRepositoryImpl accountant(const QString& uid) const {
        return FeeRepositoryImpl(
            DocumentDatabase(backend_, CallerIdentity{uid, userRoleString(UserRole::accountant), feeRaceSchool}),
            nullptr, clock_);
    }
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    testing::TemporaryFolder folder_;
    std::shared_ptr<testing::SecondDeskBackend> backend_;
    ManualClock clock_{QDateTime(QDate(2026, 6, 2), QTime(10, 0))};
};

TEST_P(FeeTwoDeskCollection, TheLedgerIsNeverPaidPastWhatItOwes) {
    const FeeRaceCase& c = std::get<1>(GetParam());
    FeeRepositoryImpl first = accountant(QStringLiteral("acc-1"));
    FeeRepositoryImpl second = accountant(QStringLiteral("acc-2"));
    // Starts as a failure, so a hook that never ran fails the test instead of passing unnoticed.
    FailureOr<void> secondPaid = GenericFailure(QStringLiteral("not run"));
    // Set before the first payment, because the hook fires while that payment is being recorded.
    backend_->secondDesk = [&] {
        secondPaid = second.recordPayment(feeRacePayment(QStringLiteral("p-2"), rupees(c.second)));
    };
    const FailureOr<void> firstPaid = first.recordPayment(feeRacePayment(QStringLiteral("p-1"), rupees(c.first)));

    // The second desk commits first and finds the whole fee pending, so it succeeds in each of the
    // cases.
    ASSERT_TRUE(secondPaid) << secondPaid.failure().message.toStdString();
    EXPECT_EQ(bool(firstPaid), c.firstStands);
    if (!c.firstStands) EXPECT_EQ(firstPaid.failure().message, QString::fromUtf8(c.firstRefusal));
    const auto payments = service().collection(collections::feePayments).get();
    ASSERT_TRUE(payments);
    // A refused payment must leave no document behind, so only the second desk's remains.
    EXPECT_EQ(payments->size(), c.firstStands ? 2 : 1);
    const FeeLedger after =
        feeLedgerFromDocument(*service().collection(collections::feeLedgers).doc(QStringLiteral("l-1")).get()).value();
    EXPECT_EQ(after.paidAmount, rupees(c.paid));
    // Paid and pending must still add up to 29,500, also after a refusal.
    EXPECT_EQ(after.pendingAmount, rupees(29500 - c.paid));
}

// Three backends times three cases. With the whole fee taken, the first desk finds 0 pending and
// is refused. 9500 + 20000 comes to exactly 29500, so both stand. After 10000 only 19500 is left,
// so the first desk's 20000 is refused whole, not cut down to what remains, and 10000 stays paid.
INSTANTIATE_TEST_SUITE_P(
    Backends, FeeTwoDeskCollection,
    ::testing::Combine(::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                         testing::postgresBackend()),
                       ::testing::Values(FeeRaceCase{"BothTheWholeFee", 29500, 29500, false,
                                                     "Amount exceeds the pending ₹0.00", 29500},
                                         FeeRaceCase{"TwoPartsThatAddUp", 20000, 9500, true, "", 29500},
                                         FeeRaceCase{"APartOverWhatIsLeft", 20000, 10000, false,
                                                     "Amount exceeds the pending ₹19,500.00", 10000})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// Two desks of their own processes over one cloud, each collecting the whole pending fee of one ledger.
class FeeTwoProcessCollection : public ::testing::TestWithParam<testing::BackendKind> {};

TEST_P(FeeTwoProcessCollection, ExactlyOneOfTwoWholeFeeCollectionsStands) {
    testing::skipWhereBackendCannotStart(GetParam());
    if (IsSkipped()) return;
    testing::TemporaryFolder folder;
    const auto cloud = testing::openSharedDeskCloud(GetParam(), folder.path());
    // Opening the shared cloud can skip the test as well, so the check is repeated before the
    // cloud is used.
    if (IsSkipped()) return;
    ASSERT_TRUE(cloud && cloud->backend);
    const DocumentDatabase db(cloud->backend);
    // The ledger must be in the cloud before the desks start, as they only collect from it.
    ASSERT_TRUE(db.collection(collections::feeLedgers)
                    .doc(QStringLiteral("l-1"))
                    .set(feeLedgerToDocument(feeRaceLedger(rupees(29500)))));

    testing::DeskProcesses desks;
    // Both desks ask for the full pending amount under different payment ids, so they compete for
    // the ledger and not for one payment document. The amount is passed in hundredths of a rupee:
    // 29500 * 100 = 2950000.
    for (const char* id : {"p-a", "p-b"})
        desks.start({cloud->argument, QStringLiteral("collect"), QStringLiteral("l-1"), QStringLiteral("2950000"),
                     QString::fromLatin1(id)});
    ASSERT_TRUE(desks.runTogether()) << desks.failure().toStdString();

    EXPECT_EQ(desks.succeeded(), 1);
    // Which desk wins is left to timing, so the outcomes of both are joined before looking for the
    // refusal.
    const QStringList outcomes = desks.outcomesOf(0) + desks.outcomesOf(1);
    // The loser must be turned down for the amount, with 0.00 pending; a desk that stopped for
    // some other reason would not give this text.
    EXPECT_TRUE(outcomes.contains(QStringLiteral("refused: Amount exceeds the pending ₹0.00")))
        << outcomes.join(u'|').toStdString();
    const auto payments = db.collection(collections::feePayments).get();
    ASSERT_TRUE(payments);
    EXPECT_EQ(payments->size(), 1);
    const FeeLedger after =
        feeLedgerFromDocument(*db.collection(collections::feeLedgers).doc(QStringLiteral("l-1")).get()).value();
    EXPECT_EQ(after.paidAmount, rupees(29500));
    EXPECT_EQ(after.pendingAmount, Money());
}

// The memory backend is left out because its data live in one process, while the desks here run in
// two.
INSTANTIATE_TEST_SUITE_P(Clouds, FeeTwoProcessCollection,
                         ::testing::Values(testing::sqliteBackend(), testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
