/*
 * Checks that copies are neither oversold nor lost when two separate processes issue the same book
 * at once. The test stores the book, starts both desks against the shared cloud, waits for them,
 * and compares their reported outcomes with what the database holds.
 */
#include "app/features/library/data/library_record_json.h"
#include "app/features/library/data/library_collections.h"

#include "library_fixtures.h"
#include "support/shared_desk_cloud.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// Two desks of their own processes over one cloud issue 200 loans each of one title with 300 copies.
class LibraryTwoProcessLoans : public ::testing::TestWithParam<BackendKind> {};

TEST_P(LibraryTwoProcessLoans, FourHundredLoansAgainstThreeHundredCopiesLeaveThreeHundredLoans) {
    skipWhereBackendCannotStart(GetParam());
    // A skip raised inside a helper leaves that helper alone, so the test has to return by itself,
    // here and after opening the cloud.
    if (IsSkipped()) return;
    TemporaryFolder folder;
    const auto cloud = openSharedDeskCloud(GetParam(), folder.path());
    if (IsSkipped()) return;
    ASSERT_TRUE(cloud && cloud->backend);
    const DocumentDatabase db(cloud->backend);
    ASSERT_TRUE(db.collection(collections::libraryBooks)
                    .doc(QStringLiteral("b-1"))
                    .set(bookToDocument(sampleBook(QStringLiteral("b-1"), 300))));

    DeskProcesses desks;
    for (const char* prefix : {"a-", "b-"})
        desks.start({cloud->argument, QStringLiteral("issue-loans"), QStringLiteral("school-a"), QStringLiteral("b-1"),
                     QStringLiteral("200"), QString::fromLatin1(prefix)});
    ASSERT_TRUE(desks.runTogether()) << desks.failure().toStdString();

    // 2 x 200 = 400 attempts on 300 copies leave 100 refusals.
    EXPECT_EQ(desks.succeeded(), 300);
    const QStringList outcomes = desks.outcomesOf(0) + desks.outcomesOf(1);
    EXPECT_EQ(outcomes.size(), 400);
    // The exact text is counted, so an attempt that failed for another reason breaks the sum.
    EXPECT_EQ(outcomes.count(QStringLiteral("refused: No copies available")), 100);
    const auto loans = db.collection(collections::libraryTransactions).count();
    ASSERT_TRUE(loans);
    EXPECT_EQ(*loans, 300);
    const auto book = db.collection(collections::libraryBooks).doc(QStringLiteral("b-1")).get();
    ASSERT_TRUE(book);
    // Zero copies beside 300 loans shows that no decrement was overwritten.
    EXPECT_EQ(bookFromDocument(*book).value().availableCopies, 0);
}

INSTANTIATE_TEST_SUITE_P(Clouds, LibraryTwoProcessLoans, ::testing::Values(sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
