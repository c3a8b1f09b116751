/*
 * Posts a fee, a payroll run or a library fine as callers of various roles and schools, and checks
 * who is let through. Each case builds a ledger for its caller over an in-memory backend that
 * carries the application's access rules, and posts to school-a whatever the caller's own school
 * is. The outcome is then counted under the service identity, so the counts do not depend on what
 * the caller may read. A refusal must leave neither a journal entry nor a chart behind.
 */
#include "app/features/accounting/data/accounting_repository.h"

#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"
#include "morvik/platform/clock.h"
#include "app/features/accounting/data/accounting_collections.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString ledgerRulesSchool = QStringLiteral("school-a");

enum class LedgerRulesPosting { fee, payroll, libraryFine };

// One caller and one posting. The names hold spaces and apostrophes, which a test name may not, so
// they appear in the failure messages instead.
struct LedgerRulesCase {
    const char* name;
    UserRole role;
    const char* callerSchool;
    LedgerRulesPosting posting;
    bool allowed;
};

// The system's own vouchers, posted for whoever collected the fee, ran the payroll or took the fine,
// under the application's access rules.
class AccountingAccessRulesTest : public ::testing::TestWithParam<LedgerRulesCase> {
protected:
    void SetUp() override { backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable())); }

    // Fee and payroll go straight to their own ledger calls, while the fine first makes sure of
    // the chart and hands back that failure if it is refused. The return after the switch covers a
    // value outside the enumeration.
    FailureOr<JournalEntry> post(AccountingRepository& ledger) {
        switch (GetParam().posting) {
        case LedgerRulesPosting::fee:
            return ledger.postFeeCollection(ledgerRulesSchool, QStringLiteral("pay-1"), Money::fromRupees(100),
                                            QStringLiteral("Cash"), QStringLiteral("Fee payment pay-1"));
        case LedgerRulesPosting::payroll:
            return ledger.postPayrollRun(ledgerRulesSchool, QStringLiteral("run-1"), 4, 2026, Money::fromRupees(900));
        case LedgerRulesPosting::libraryFine:
            // As the posting service does: the chart first.
            if (auto chart = ledger.ensureDefaultChart(ledgerRulesSchool); !chart) return chart.failure();
            return ledger.postJournal(JournalPosting{
                ledgerRulesSchool, clock.now(), QStringLiteral("Library fine t1"),
                ledger.engine().simpleIncomeLines(QStringLiteral("Library fine t1"), false, Money::fromRupees(15)),
                QStringLiteral("library"), QStringLiteral("t1")});
        }
        return ServerFailure(QStringLiteral("unknown posting"));
    }
    qsizetype stored(const QString& collection) const {
        return DocumentDatabase(backend, serviceCallerIdentity()).collection(collection).get()->size();
    }

    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    // A fixed time, so the date of the fine does not depend on the day the tests run. The ledger
    // is given a pointer to this clock, which outlives it because the ledger is local to the test
    // body.
    ManualClock clock{QDateTime(QDate(2026, 4, 2), QTime(10, 0), Qt::LocalTime)};
};

TEST_P(AccountingAccessRulesTest, PostsForThoseWhoRaiseTheEventInTheirOwnSchoolOnly) {
    const LedgerRulesCase& c = GetParam();
    // The caller's school comes from the case while the posting names school-a, so a school-b
    // caller tests the boundary between schools and the school-a teacher tests the role.
    const DocumentDatabase caller(backend, CallerIdentity{QStringLiteral("caller-1"), userRoleString(c.role),
                                                          QString::fromLatin1(c.callerSchool)});
    AccountingRepositoryOptions options;
    options.clock = &clock;
    AccountingRepository ledger(caller, std::move(options));
    auto posted = post(ledger);
    // The failure is read only when there is no value, since a successful result has none to give.
    EXPECT_EQ(posted.hasValue(), c.allowed) << c.name << (posted ? "" : posted.failure().message.toStdString());
    EXPECT_EQ(stored(collections::finJournalEntries), c.allowed ? 1 : 0) << c.name;
    // A first posting brings the 11 accounts of the default chart with it. Zero on refusal shows
    // that the chart was not written ahead of the refused entry.
    EXPECT_EQ(stored(collections::finAccounts), c.allowed ? 11 : 0) << c.name;
    if (!c.allowed) {
        EXPECT_TRUE(posted.failure().message.contains(QStringLiteral("permission-denied"))) << c.name;
    }
}

// The refused cases vary one thing at a time: the accountant and the HR manager fail for the
// school alone, the teacher for the role alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountingAccessRulesTest,
    ::testing::Values(
        LedgerRulesCase{"accountant's fee", UserRole::accountant, "school-a", LedgerRulesPosting::fee, true},
        LedgerRulesCase{"administrator's fee", UserRole::schoolAdmin, "school-a", LedgerRulesPosting::fee, true},
        LedgerRulesCase{"HR manager's payroll", UserRole::hrManager, "school-a", LedgerRulesPosting::payroll, true},
        LedgerRulesCase{"librarian's fine", UserRole::librarian, "school-a", LedgerRulesPosting::libraryFine, true},
        LedgerRulesCase{"another school's accountant", UserRole::accountant, "school-b", LedgerRulesPosting::fee,
                        false},
        LedgerRulesCase{"another school's HR manager", UserRole::hrManager, "school-b", LedgerRulesPosting::payroll,
                        false},
        LedgerRulesCase{"teacher", UserRole::teacher, "school-a", LedgerRulesPosting::payroll, false}));

} // namespace
} // namespace morvik
