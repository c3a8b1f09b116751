// The writes that decide on what the cloud holds when they commit, on the embedded document database: a fee
// payment checked against its ledger's pending amount, a stock issue checked against the stock and a loan
// checked against the copies, each beside the plain write of the same documents that checks nothing (the
// payment and its ledger's figures in one batch, the movement with a stock increment, the loan with a copy
// decrement). Each iteration is one write to a ledger, item or title of its own, as a desk makes them.
#include "bench/bench_main.h"

#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/data/inventory_repository_impl.h"
#include "app/features/library/data/library_record_json.h"
#include "app/features/library/data/library_repository_impl.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString checkedSchool = QStringLiteral("school-1");
// Enough records that every iteration writes a record of its own.
constexpr int checkedRecords = 4000;
// A fixed time keeps the builders below repeatable: the same number gives the same record whenever
// it is built.
const PreciseDateTime checkedAt(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));

// Ledger n is a pure function of n, which lets the seeding store it and `FeePaymentPlain` rebuild
// it later without reading the cloud. The 2,950,000 paise are 29,500 rupees, the same amount that
// `checkedPayment` pays.
FeeLedger checkedLedger(int n) {
    return withEngineFigures(FeeLedger{QStringLiteral("l-%1").arg(n), checkedSchool, QStringLiteral("st-%1").arg(n),
                                       QStringLiteral("2026-2027"), QStringLiteral("fs"), Money::fromPaise(2950000),
                                       Money(), Money(), Money(), Money(), QString()});
}

InventoryItem checkedItem(int n) {
    InventoryItem item;
    item.id = QStringLiteral("item-%1").arg(n);
    item.schoolId = checkedSchool;
    item.name = QStringLiteral("Item %1").arg(n);
    item.code = QStringLiteral("IT-%1").arg(n);
    item.category = QStringLiteral("Stationery");
    item.unit = QStringLiteral("Box");
    // An issue takes 60 of these 100 and leaves 40, too few for a second one, so an item serves
    // for a single issue.
    item.openingStock = item.currentStock = 100;
    item.createdAt = item.updatedAt = checkedAt;
    return item;
}

Book checkedBook(int n) {
    Book book;
    book.id = QStringLiteral("b-%1").arg(n);
    book.schoolId = checkedSchool;
    book.title = QStringLiteral("Title %1").arg(n);
    book.accessionNumber = QStringLiteral("ACC-%1").arg(n);
    book.category = QStringLiteral("Fiction");
    book.author = QStringLiteral("Author");
    // One loan takes the available copies from 5 to 4.
    book.quantity = book.availableCopies = 5;
    book.status = QStringLiteral("Available");
    book.purchaseDate = book.createdAt = book.updatedAt = checkedAt;
    return book;
}

// The database shared by the six benchmarks, seeded with ledgers, items and books, and the
// counters that hand out their numbers. The checked and plain writes of a kind work on separate
// records, so neither changes what the other finds.
struct CheckedCloud {
    CheckedCloud() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        items = db->collection(QStringLiteral("schools/%1/inventory_items").arg(checkedSchool));
        movements = db->collection(QStringLiteral("schools/%1/inventory_transactions").arg(checkedSchool));
        WriteBatch batch = db->batch();
        // Called after each `set`, so the batch is committed as soon as it reaches
        // `maxWritesPerCommit` and does not grow past it. A fresh batch then takes the place of
        // the committed one.
        const auto flush = [&] {
            if (batch.size() < maxWritesPerCommit) return;
            if (!batch.commit()) std::abort();
            batch = db->batch();
        };
        // Two halves of 4,000 numbers: 0 to 3999 for the checked writes and 4000 to 7999 for the
        // plain ones. With a ledger, an item and a book for each number, that is 24,000 documents.
        for (int n = 0; n < 2 * checkedRecords; ++n) {
            batch.set(db->collection(collections::feeLedgers).doc(checkedLedger(n).id),
                      feeLedgerToDocument(checkedLedger(n)));
            flush();
            batch.set(items.doc(checkedItem(n).id), documentMapFromJson(inventoryItemToJson(checkedItem(n))));
            flush();
            batch.set(db->collection(collections::libraryBooks).doc(checkedBook(n).id), bookToDocument(checkedBook(n)));
            flush();
        }
        // Commits what is left since the last full batch; without it the highest numbers could be
        // missing from the cloud.
        if (!batch.commit()) std::abort();
    }

    // The next record of a kind: the checked and the plain write of a kind each take their own half.
    int next(int& taken, int half) {
        // The counters are not reset between runs. At 1,000 iterations a run, four repetitions in
        // one process use up a half, and the next call stops the program rather than reuse a
        // record or cross into the other half.
        if (taken >= checkedRecords) std::abort();
        // With `half` 1 and `taken` 3 this returns 4003 and leaves `taken` at 4.
        return half * checkedRecords + taken++;
    }

    // Declared before the database, so the folder is removed after the `db` member is released.
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    CollectionReference items;
    CollectionReference movements;
    // In these three pairs, index 0 counts the checked writes and index 1 the plain ones, matching
    // the `half` passed to `next`.
    int payments[2] = {0, 0};
    int issues[2] = {0, 0};
    int loans[2] = {0, 0};
};

// The first benchmark to run pays for the seeding, but outside its timed loop, as the benchmarks
// call this before they start iterating.
CheckedCloud& checkedCloud() {
    static CheckedCloud instance;
    return instance;
}

// Payment n refers to ledger n and its student by the ids that `checkedLedger` gives them, and
// pays the ledger's whole amount. The two builders have to change together.
FeePayment checkedPayment(int n) {
    return FeePayment{QStringLiteral("p-%1").arg(n),
                      checkedSchool,
                      QStringLiteral("l-%1").arg(n),
                      QStringLiteral("st-%1").arg(n),
                      Money::fromPaise(2950000),
                      QStringLiteral("Cash"),
                      checkedAt,
                      QStringLiteral("R-%1").arg(n),
                      QString()};
}

// Issue n points at the item `checkedItem(n)` stored. The quantity must stay within the opening
// stock of 100 for the checked write to pass, and the plain write repeats the 60 in its increment.
InventoryTransaction checkedIssue(int n) {
    InventoryTransaction movement;
    movement.id = QStringLiteral("m-%1").arg(n);
    movement.schoolId = checkedSchool;
    movement.itemId = QStringLiteral("item-%1").arg(n);
    movement.itemName = QStringLiteral("Item %1").arg(n);
    movement.transactionType = QStringLiteral("OUT");
    movement.quantity = 60;
    movement.transactionDate = movement.createdAt = checkedAt;
    return movement;
}

// Loan n borrows the book `checkedBook(n)` stored, for 14 days from 1 June.
BookTransaction checkedLoan(int n) {
    BookTransaction loan;
    loan.id = QStringLiteral("t-%1").arg(n);
    loan.schoolId = checkedSchool;
    loan.bookId = QStringLiteral("b-%1").arg(n);
    loan.bookTitle = QStringLiteral("Title %1").arg(n);
    loan.memberId = QStringLiteral("st-%1").arg(n);
    loan.memberType = QStringLiteral("Student");
    loan.issueDate = loan.createdAt = loan.updatedAt = checkedAt;
    loan.dueDate = PreciseDateTime(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    loan.issuedBy = QStringLiteral("lib-1");
    loan.status = loanStatusIssued;
    loan.fineStatus = fineStatusPaid;
    return loan;
}

// Building the payment is part of the timed work here, as it is in the plain form. A refused
// payment ends the program, so the times stand for payments that were recorded.
void FeePaymentChecked(benchmark::State& state) {
    CheckedCloud& cloud = checkedCloud();
    FeeRepositoryImpl fees(*cloud.db, nullptr, Clock::system());
    for (auto _ : state)
        if (!fees.recordPayment(checkedPayment(cloud.next(cloud.payments[0], 0)))) std::abort();
}

void FeePaymentPlain(benchmark::State& state) {
    CheckedCloud& cloud = checkedCloud();
    for (auto _ : state) {
        const int n = cloud.next(cloud.payments[1], 1);
        // The new figures are worked out in memory from the ledger as it was seeded. That matches
        // the stored one because this number is handed out once and the checked payments stay in
        // the other half.
        const FeeLedger paid = withPaymentApplied(checkedLedger(n), Money::fromPaise(2950000));
        WriteBatch batch = cloud.db->batch();
        batch.set(cloud.db->collection(collections::feePayments).doc(checkedPayment(n).id),
                  feePaymentToDocument(checkedPayment(n)));
        // Updates the three figures a payment changes and goes into the same commit as the
        // payment.
        batch.update(cloud.db->collection(collections::feeLedgers).doc(paid.id),
                     {{QStringLiteral("paidAmount"), paid.paidAmount.rupees()},
                      {QStringLiteral("pendingAmount"), paid.pendingAmount.rupees()},
                      {QStringLiteral("status"), paid.status}});
        if (!batch.commit()) std::abort();
    }
}

void StockIssueChecked(benchmark::State& state) {
    CheckedCloud& cloud = checkedCloud();
    const InventoryRepositoryImpl stores(*cloud.db, RegisterAccessSources{});
    for (auto _ : state)
        if (!stores.addInventoryTransaction(checkedIssue(cloud.next(cloud.issues[0], 0)))) std::abort();
}

// The plain issue does not look at the stock, so it would go through whatever the item holds.
void StockIssuePlain(benchmark::State& state) {
    CheckedCloud& cloud = checkedCloud();
    for (auto _ : state) {
        const InventoryTransaction movement = checkedIssue(cloud.next(cloud.issues[1], 1));
        WriteBatch batch = cloud.db->batch();
        batch.set(cloud.movements.doc(movement.id), documentMapFromJson(inventoryTransactionToJson(movement)));
        // The increment is relative to the stored value, so no read is needed: 100 becomes 40. The
        // 60 has to equal the quantity in `checkedIssue`, or stock and movement would disagree.
        batch.update(cloud.items.doc(movement.itemId),
                     {{QStringLiteral("currentStock"), FieldValue::increment(qint64{-60})}});
        if (!batch.commit()) std::abort();
    }
}

void LoanIssueChecked(benchmark::State& state) {
    CheckedCloud& cloud = checkedCloud();
    LibraryRepositoryImpl library(*cloud.db, Clock::system());
    for (auto _ : state) {
        const FailureOr<void> issued = library.issueBook(checkedLoan(cloud.next(cloud.loans[0], 0)));
        if (!issued) {
            // `SkipWithError` does not leave the loop by itself, hence the `break`. The temporary
            // UTF-8 bytes live until the call returns.
            state.SkipWithError(issued.failure().message.toUtf8().constData());
            break;
        }
    }
}

void LoanIssuePlain(benchmark::State& state) {
    CheckedCloud& cloud = checkedCloud();
    for (auto _ : state) {
        const BookTransaction loan = checkedLoan(cloud.next(cloud.loans[1], 1));
        WriteBatch batch = cloud.db->batch();
        batch.set(cloud.db->collection(collections::libraryTransactions).doc(loan.id), bookTransactionToDocument(loan));
        // Takes one copy off the stored count, 5 to 4, without checking that one is left.
        batch.update(cloud.db->collection(collections::libraryBooks).doc(loan.bookId),
                     {{QStringLiteral("availableCopies"), FieldValue::increment(qint64{-1})}});
        if (!batch.commit()) std::abort();
    }
}

// Each write its own record: at most `checkedRecords` iterations of a benchmark.
BENCHMARK(FeePaymentChecked)->Iterations(1000)->Unit(benchmark::kMicrosecond);
// A fixed count also keeps the library from calling the function several times to find a suitable
// one, which would use up records on trial runs. Both forms of a write run the same 1,000 times.
BENCHMARK(FeePaymentPlain)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StockIssueChecked)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StockIssuePlain)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoanIssueChecked)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoanIssuePlain)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
