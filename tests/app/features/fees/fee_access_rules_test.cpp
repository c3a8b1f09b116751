/*
 * Seeds fee ledgers and payments and then reads them back as different callers, to show what the
 * application's access rules let each of them see. Two paths are exercised: through the fee
 * repository, as the application reads, and straight through the database with only the caller's
 * identity in between. The fixture writes its documents with the service identity after the rules
 * are installed, and the tests then sign in as parent, student or accountant over that same shared
 * backend. Each test runs once on the memory backend and once on SQLite.
 */
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"

#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/fees/data/fee_collections.h"

#include "document_database/memory_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "support/temporary_folder.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString feeRulesSchool = QStringLiteral("school-a");
const QString feeRulesYear = QStringLiteral("2026-2027");

enum class FeeRulesBackend { memory, sqlite };

// Fee ledgers and payments of three students of one school and one of another, under the
// application's access rules, on either backend.
class FeeAccessRulesTest : public ::testing::TestWithParam<FeeRulesBackend> {
protected:
    void SetUp() override {
        if (GetParam() == FeeRulesBackend::memory) {
            backend = std::make_shared<MemoryDocumentDatabase>();
        } else {
            // Opening can fail, and the fatal assertion then leaves SetUp before the result is
            // dereferenced. The opened database is moved out of the result, so both branches end
            // with the same kind of shared base pointer.
            auto opened = SqliteDocumentDatabase::open(folder.path());
            ASSERT_TRUE(opened);
            backend = std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
        }
        // The rules go on before the first write, so the seeding below already runs under them and
        // needs the service identity.
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        const DocumentDatabase service(backend, serviceCallerIdentity());
        // c1 and c2 belong to school-a, c3 to school-b. The pairs must all deduce to the same type
        // for the braced list to be iterable.
        for (const auto& [student, school] : {std::pair{"c1", feeRulesSchool}, std::pair{"c2", feeRulesSchool},
                                              std::pair{"c3", QStringLiteral("school-b")}}) {
            const QString id = QString::fromLatin1(student);
            // The values are positional, so they must follow the member order of FeeLedger. For
            // student c1 the ids become "l-c1" and "p-c1", which the tests spell out. The payment
            // of 100 is not taken off the ledger, since these tests look at which documents come
            // back and not at the sums.
            FeeLedger ledger{QStringLiteral("l-") + id,
                             school,
                             id,
                             feeRulesYear,
                             QStringLiteral("fs"),
                             rupees(1000),
                             Money(),
                             rupees(1000),
                             Money(),
                             Money(),
                             feeStatusPending};
            ASSERT_TRUE(service.collection(collections::feeLedgers).doc(ledger.id).set(feeLedgerToDocument(ledger)));
            FeePayment payment{
                QStringLiteral("p-") + id,    school,    ledger.id, id, rupees(100), QStringLiteral("Cash"),
                PreciseDateTime(clock.now()), QString(), QString()};
            ASSERT_TRUE(
                service.collection(collections::feePayments).doc(payment.id).set(feePaymentToDocument(payment)));
        }
        // The link list holds c1 and c3, but c3 is in the other school. That tells apart a rule
        // that checks the link alone from one that also checks the school. The document id is the
        // uid the tests sign in with.
        ASSERT_TRUE(service.collection(collections::parents)
                        .doc(QStringLiteral("parent-1"))
                        .set(DocumentMap{{QStringLiteral("schoolId"), feeRulesSchool},
                                         {QStringLiteral("linkedStudentIds"),
                                          DocumentList{QStringLiteral("c1"), QStringLiteral("c3")}}}));
    }

    // The caller is described twice, once as the database identity and once as the signed-in user.
    // The lambda reads the fixture's user when it is called, so a second call here also changes
    // the user seen by a repository made earlier, and the repository must not outlive the fixture.
    FeeRepositoryImpl repositoryFor(const QString& uid, UserRole role) {
        user = AppUser{.uid = uid, .role = role, .schoolId = feeRulesSchool};
        DocumentDatabase caller(backend, CallerIdentity{uid, userRoleString(role), feeRulesSchool});
        return FeeRepositoryImpl(caller, nullptr, clock, RegisterAccessSources{[this] { return user; }, {}});
    }
    // With no repository in between, a refusal seen through this handle comes from the database
    // layer itself.
    DocumentDatabase callerDatabase(const QString& uid, UserRole role) {
        return DocumentDatabase(backend, CallerIdentity{uid, userRoleString(role), feeRulesSchool});
    }

    // Declared before the backend, so it is destroyed after the fixture's own handle to the
    // database that lives in the folder.
    testing::TemporaryFolder folder;
    std::shared_ptr<DocumentDatabaseBackend> backend;
    ManualClock clock{QDateTime(QDate(2026, 6, 2), QTime(10, 0), Qt::LocalTime)};
    std::optional<AppUser> user;
};

TEST_P(FeeAccessRulesTest, AParentReadsOnlyTheLinkedChildOfTheirSchool) {
    FeeRepositoryImpl fees = repositoryFor(QStringLiteral("parent-1"), UserRole::parent);
    const auto ledgers = fees.getStudentLedgers(feeRulesSchool, feeRulesYear);
    ASSERT_TRUE(ledgers) << ledgers.failure().message.toStdString();
    // Of the three stored ledgers only that of c1 passes: c2 is not linked to this parent and c3
    // is in another school.
    ASSERT_EQ(ledgers->size(), 1u);
    EXPECT_EQ(ledgers->front().studentId, QStringLiteral("c1"));
    const auto own = fees.getLedgerForStudent(feeRulesSchool, QStringLiteral("c1"), feeRulesYear);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->has_value());
    // Asking for a child who is not linked succeeds with an empty optional, so the outer result
    // and the inner value are checked separately.
    const auto other = fees.getLedgerForStudent(feeRulesSchool, QStringLiteral("c2"), feeRulesYear);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->has_value());
    const auto payments = fees.getPayments(feeRulesSchool, QStringLiteral("l-c1"));
    ASSERT_TRUE(payments);
    EXPECT_EQ(payments->size(), 1u);
    // The payment "p-c2" does exist in the store; the parent gets an empty list and not a failure.
    EXPECT_TRUE(fees.getPayments(feeRulesSchool, QStringLiteral("l-c2"))->empty());
    // No school figures for a parent.
    const auto figures = fees.getDashboardMetrics(feeRulesSchool, feeRulesYear);
    ASSERT_TRUE(figures);
    EXPECT_TRUE(figures->empty());
}

TEST_P(FeeAccessRulesTest, TheDatabaseRefusesEveryOtherReadOfAParentOrStudent) {
    struct Refused {
        const char* uid;
        UserRole role;
        const char* collection;
        // Without a value the query asks for the whole school instead of one student.
        std::optional<QString> studentFilter;
    };
    // The first row would match the linked child's ledger too, yet the whole query is refused and
    // not cut down to the allowed documents.
    const Refused refused[] = {
        {"parent-1", UserRole::parent, "fee_ledgers", std::nullopt},
        {"parent-1", UserRole::parent, "fee_ledgers", QStringLiteral("c2")},
        {"parent-1", UserRole::parent, "fee_payments", QStringLiteral("c2")},
        {"c2", UserRole::student, "fee_ledgers", QStringLiteral("c1")},
        {"c2", UserRole::student, "fee_payments", std::nullopt},
    };
    for (const Refused& r : refused) {
        // Every row filters on the caller's own school, so a missing school filter cannot be the
        // cause of a refusal.
        Query query = callerDatabase(QString::fromLatin1(r.uid), r.role)
                          .collection(QString::fromLatin1(r.collection))
                          .whereEqualTo(QStringLiteral("schoolId"), feeRulesSchool);
        if (r.studentFilter) query = query.whereEqualTo(QStringLiteral("studentId"), *r.studentFilter);
        const auto result = query.get();
        ASSERT_FALSE(result) << r.uid << " " << r.collection;
        // The code is compared as well, so an unrelated database error does not pass as a refusal.
        EXPECT_EQ(result.error().code(), errorCodes::permissionDenied);
    }
    // The linked child of another school stays refused, by query and by id.
    const DocumentDatabase parent = callerDatabase(QStringLiteral("parent-1"), UserRole::parent);
    EXPECT_FALSE(parent.collection(collections::feeLedgers)
                     .whereEqualTo(QStringLiteral("studentId"), QStringLiteral("c3"))
                     .get());
    EXPECT_FALSE(parent.collection(collections::feeLedgers).doc(QStringLiteral("l-c3")).get());
    EXPECT_FALSE(parent.collection(collections::feeLedgers).doc(QStringLiteral("l-c2")).get());
    // The counterpart to the three refusals above: the same caller gets the linked child's ledger
    // by id.
    EXPECT_TRUE(parent.collection(collections::feeLedgers).doc(QStringLiteral("l-c1")).get());
    // A student reads their own.
    const auto own = callerDatabase(QStringLiteral("c2"), UserRole::student)
                         .collection(collections::feePayments)
                         .whereEqualTo(QStringLiteral("schoolId"), feeRulesSchool)
                         .whereEqualTo(QStringLiteral("studentId"), QStringLiteral("c2"))
                         .get();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->size(), 1);
}

TEST_P(FeeAccessRulesTest, FeeStaffReadTheirSchoolOnly) {
    FeeRepositoryImpl fees = repositoryFor(QStringLiteral("acc-1"), UserRole::accountant);
    const auto ledgers = fees.getStudentLedgers(feeRulesSchool, feeRulesYear);
    ASSERT_TRUE(ledgers) << ledgers.failure().message.toStdString();
    EXPECT_EQ(ledgers->size(), 2u);
    // A foreign school is a failure here and not an empty list, so the accountant can tell it from
    // a school without ledgers.
    EXPECT_FALSE(fees.getStudentLedgers(QStringLiteral("school-b"), feeRulesYear));
}

INSTANTIATE_TEST_SUITE_P(Backends, FeeAccessRulesTest,
                         ::testing::Values(FeeRulesBackend::memory, FeeRulesBackend::sqlite),
                         [](const ::testing::TestParamInfo<FeeRulesBackend>& info) {
                             // The returned text becomes the last part of the test name, so it
                             // must be unique and hold only letters, digits and underscores.
                             return info.param == FeeRulesBackend::memory ? std::string("memory")
                                                                          : std::string("sqlite");
                         });

} // namespace
} // namespace morvik
