/*
 * Exercises the single-entry accounting book in three stages: reading an entry from a stored
 * document, summing entries into totals, and adding and querying entries through a database.
 * Reading and totals need no user, so stored content alone decides their results. Adding takes the
 * acting user as an argument and checks a permission before it writes. The last group also binds
 * an identity to the database, so a write there has to pass the permission check and then the
 * backend's access rules. Entries hold money in paise while documents hold rupees, which is why
 * the two sides differ by a factor of 100.
 */
#include "app/features/accounting/data/single_entry_book.h"

#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/collection_names.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Built without a time zone, so this is local time. The stored documents and the expected values
// share it, which lets the dates be compared exactly.
const QDateTime singleEntryAddedAt(QDate(2026, 12, 3), QTime(10, 30));

// One stored document and what reading it must give. Fields the document lacks are expected as
// empty text, zero paise or no date, never as a failed read.
struct SingleEntryReadCase {
    const char* name;
    DocumentMap stored;
    const char* type;
    const char* category;
    // In paise although the stored amount is in rupees: 1500.0 is expected as 150000 and 5.5 as
    // 550.
    qint64 paise;
    const char* description;
    // Depends on the exact text "Income". A stored "income" keeps its spelling in the type but
    // counts as an expense.
    bool income;
    bool dated;
};

class SingleEntryReading : public ::testing::TestWithParam<SingleEntryReadCase> {};

// Stores the case's map as document "t1", reads it back through a snapshot and compares field by
// field, so the value types pass through the database as they would in use.
TEST_P(SingleEntryReading, IsTolerantOfWhatTheDocumentHolds) {
    const SingleEntryReadCase& c = GetParam();
    DocumentDatabase database(std::make_shared<MemoryDocumentDatabase>());
    ASSERT_TRUE(database.collection(collections::accountingTransactions).doc(QStringLiteral("t1")).set(c.stored));
    const SingleEntry entry = singleEntryFromDocument(
        *database.collection(collections::accountingTransactions).doc(QStringLiteral("t1")).get());
    // No case stores an "id" field, so the id can come only from the document's own name.
    EXPECT_EQ(entry.id, QStringLiteral("t1"));
    EXPECT_EQ(entry.type, QString::fromUtf8(c.type)) << c.name;
    EXPECT_EQ(entry.category, QString::fromUtf8(c.category)) << c.name;
    EXPECT_EQ(entry.amount, Money::fromPaise(c.paise)) << c.name;
    EXPECT_EQ(entry.description, QString::fromUtf8(c.description)) << c.name;
    EXPECT_EQ(entry.isIncome(), c.income) << c.name;
    EXPECT_EQ(entry.date.has_value(), c.dated) << c.name;
    // The optional may be dereferenced only when a date is expected; reading an empty one would be
    // undefined behaviour.
    if (c.dated) {
        EXPECT_EQ(*entry.date, singleEntryAddedAt) << c.name;
    }
}

// A value of the wrong type is treated like a missing one and is not converted: the text "12"
// gives 0 paise, and a date written as text gives no date even though it spells the same moment as
// singleEntryAddedAt. A whole number is accepted as an amount, so 200 gives 20000.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleEntryReading,
    ::testing::Values(
        SingleEntryReadCase{"a whole entry",
                            {{"type", "Income"},
                             {"category", "Events"},
                             {"amount", 1500.0},
                             {"description", "Fete"},
                             {"date", Timestamp::fromDateTime(singleEntryAddedAt)}},
                            "Income",
                            "Events",
                            150000,
                            "Fete",
                            true,
                            true},
        SingleEntryReadCase{"nothing but a school", {{"schoolId", "A"}}, "", "", 0, "", false, false},
        SingleEntryReadCase{
            "a whole-number amount", {{"type", "Expense"}, {"amount", 200}}, "Expense", "", 20000, "", false, false},
        SingleEntryReadCase{"another type's case is an expense",
                            {{"type", "income"}, {"amount", 5.5}},
                            "income",
                            "",
                            550,
                            "",
                            false,
                            false},
        SingleEntryReadCase{"a date as text shows none",
                            {{"type", "Income"}, {"date", "2026-12-03T10:30:00"}, {"amount", "12"}},
                            "Income",
                            "",
                            0,
                            "",
                            true,
                            false}));

TEST(SingleEntryTotals, IncomeAgainstEverythingElseNegativeAmountsIncluded) {
    // Takes rupees and sets only the type and amount, the two fields the totals are checked on.
    const auto entry = [](const char* type, qint64 rupees) {
        SingleEntry made;
        made.type = QString::fromLatin1(type);
        made.amount = Money::fromPaise(rupees * 100);
        return made;
    };
    SingleEntryTotals totals = singleEntryTotals({entry("Expense", 200), entry("Income", 500)});
    EXPECT_EQ(totals.income, Money::fromPaise(50000));
    EXPECT_EQ(totals.expense, Money::fromPaise(20000));
    EXPECT_EQ(totals.net(), Money::fromPaise(30000));
    // "Refund" is neither type yet falls on the expense side with its sign kept: 600 - 100 = 500
    // rupees, or 50000 paise. The net is then 200 - 500 = -300 rupees.
    totals = singleEntryTotals({entry("Income", 200), entry("Expense", 600), entry("Refund", -100)});
    EXPECT_EQ(totals.expense, Money::fromPaise(50000));
    EXPECT_EQ(totals.net(), Money::fromPaise(-30000));
}

TEST(SingleEntryAdding, NeedsThePermissionToManageTheAccounts) {
    DocumentDatabase database(std::make_shared<MemoryDocumentDatabase>());
    // The negative amount and the blank description are legal input here; the accountant's call
    // further down stores both unchanged.
    const NewSingleEntry entry{.schoolId = QStringLiteral("A"),
                               .type = single_entry::expenseType,
                               .category = QStringLiteral("Utilities"),
                               .amount = Money::fromPaise(-4250),
                               .description = QStringLiteral("  "),
                               .date = singleEntryAddedAt};
    const FailureOr<QString> refused = addSingleEntry(
        database, AppUser{.uid = QStringLiteral("t-1"), .role = UserRole::teacher, .schoolId = QStringLiteral("A")},
        entry);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Permission denied: accountingManage"));
    // Having no user at all is refused just as a user without the permission is.
    EXPECT_FALSE(addSingleEntry(database, std::nullopt, entry));
    // Counting the documents shows that both refusals came before anything was written.
    EXPECT_EQ(database.collection(collections::accountingTransactions).get()->size(), 0);

    const FailureOr<QString> added = addSingleEntry(
        database,
        AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = QStringLiteral("A")}, entry);
    ASSERT_TRUE(added);
    const DocumentSnapshot stored = *database.collection(collections::accountingTransactions).doc(*added).get();
    // On success the result holds the new document's id, used above to fetch it. Comparing the
    // whole map makes an extra or missing field fail too. "createdBy" is taken from the user's
    // uid, since the entry itself has no such field, and -4250 paise is stored as -42.5.
    EXPECT_EQ(stored.data(), (DocumentMap{{"schoolId", "A"},
                                          {"type", "Expense"},
                                          {"category", "Utilities"},
                                          {"amount", -42.5},
                                          {"description", "  "},
                                          {"date", Timestamp::fromDateTime(singleEntryAddedAt)},
                                          {"createdBy", "acc-1"}}));
}

// The book under the application's access rules: each school reads and writes its own entries only.
class SingleEntryAccessRules : public ::testing::Test {
protected:
    // The rules are set on the shared backend, not on one database, so they bind whatever callerOf
    // returns later.
    void SetUp() override { backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable())); }
    // Wraps the same backend under another identity, so two callers see one store and differ only
    // in role and school.
    DocumentDatabase callerOf(UserRole role, const char* school) const {
        return DocumentDatabase(
            backend, CallerIdentity{QStringLiteral("caller-1"), userRoleString(role), QString::fromLatin1(school)});
    }
    // The user for the permission check, separate from the database's identity. Tests must pass
    // the same role and school to both helpers for the two to agree.
    static AppUser userOf(UserRole role, const char* school) {
        return AppUser{.uid = QStringLiteral("caller-1"), .role = role, .schoolId = QString::fromLatin1(school)};
    }
    static NewSingleEntry entryFor(const char* school) {
        return NewSingleEntry{.schoolId = QString::fromLatin1(school),
                              .type = single_entry::incomeType,
                              .category = QStringLiteral("General"),
                              .amount = Money::fromPaise(1000),
                              .description = QStringLiteral("Donation"),
                              .date = singleEntryAddedAt};
    }

    // GoogleTest builds a new fixture for each test, so each starts with an empty store.
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
};

TEST_F(SingleEntryAccessRules, ASchoolReadsAndWritesItsOwnBookOnly) {
    const DocumentDatabase accountantA = callerOf(UserRole::accountant, "school-a");
    ASSERT_TRUE(addSingleEntry(accountantA, userOf(UserRole::accountant, "school-a"), entryFor("school-a")));
    const auto own = singleEntryQuery(accountantA, QStringLiteral("school-a")).get();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->size(), 1);

    // The role holds the permission, so the refusal has to come from the access rules. The message
    // tells them apart: "permission-denied" here, "Permission denied: accountingManage" from the
    // permission check.
    const FailureOr<QString> intoB =
        addSingleEntry(accountantA, userOf(UserRole::accountant, "school-a"), entryFor("school-b"));
    ASSERT_FALSE(intoB);
    EXPECT_TRUE(intoB.failure().message.contains(QStringLiteral("permission-denied")));
    const DocumentDatabase accountantB = callerOf(UserRole::accountant, "school-b");
    // Querying another school's book is an error, not an empty list, so a caller can tell a
    // refusal from a book without entries.
    const auto otherBook = singleEntryQuery(accountantB, QStringLiteral("school-a")).get();
    ASSERT_FALSE(otherBook);
    EXPECT_EQ(otherBook.error().code(), QStringLiteral("permission-denied"));

    const DocumentDatabase teacherA = callerOf(UserRole::teacher, "school-a");
    // The school matches this time, so the role alone causes the refusal.
    EXPECT_FALSE(singleEntryQuery(teacherA, QStringLiteral("school-a")).get()) << "the book is the accounts'";
}

} // namespace
} // namespace morvik
