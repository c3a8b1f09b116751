// The general ledger's statements against the embedded SQLite cloud, in one run: the trial balance, the
// income statement, the balance sheet and the cash account's ledger of a school of 10,000 and of 100,000
// vouchers, each beside a plain page-by-page query of the same voucher documents and a loop summing their
// lines without the ledger. Each cloud is read once before it is measured, so that every measure finds
// it equally warm.
#include "bench/bench_main.h"

#include "app/features/accounting/data/accounting_repository.h"
#include "app/features/accounting/data/accounting_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>

namespace morvik {
namespace {

// Seeds a database with generated vouchers and times how long each accounting statement takes to
// come out of it. Each benchmark takes its voucher count from `state.range(0)`, gets the cloud of
// that size from `cloudOf` before its timed loop, checks the shape of every result and reports
// vouchers per second. Benchmarks of one size share one cloud, which stays until the process
// exits, so one that wrote vouchers would change what later ones count. The plain query walks the
// same documents without the repository's statement methods, as a baseline.
const QString school = QStringLiteral("school-1");

// A school's chart and vouchers in a fresh embedded cloud, made once per size.
struct LedgerCloud {
    // Declared before `db` so that it is destroyed after it: this struct's hold on the database is
    // released before the directory is removed.
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;

    explicit LedgerCloud(int vouchers) {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        AccountingRepository ledger(*db);
        if (!ledger.ensureDefaultChart(school)) std::abort();
        const AccountingEngine engine;
        const QDateTime start(QDate(2025, 4, 1), QTime(9, 0), Qt::LocalTime);
        WriteBatch batch = db->batch();
        for (int n = 0; n < vouchers; ++n) {
            JournalEntry entry;
            // Zero-padded to seven digits ("v0000042"), so that document id order is also the
            // order of `n` and of the dates.
            entry.id = QStringLiteral("v%1").arg(n, 7, 10, QLatin1Char('0'));
            entry.schoolId = school;
            // One voucher a minute: 100,000 of them span a little over 69 days from the start.
            entry.date = start.addSecs(60LL * n);
            // Derived from the date and the id, so both must be set before this.
            entry.entryNo = voucherNumber(entry.date, entry.id);
            entry.narration = QStringLiteral("Voucher %1").arg(n);
            // Runs from 10,000 to 10,996 paise and starts over at n = 997, so amounts vary but are
            // the same in every run.
            const Money amount = Money::fromPaise(10'000 + n % 997);
            // The mix repeats every six vouchers: n = 0 and 3 are expenses, 2 and 4 receipts with
            // the flag true, 1 and 5 receipts with it false. The row counts checked by the
            // benchmarks depend on this mix.
            entry.lines = n % 3 == 0 ? engine.simpleExpenseLines(entry.narration, true, amount)
                                     : engine.feeReceiptLines(entry.narration, n % 2 == 0, amount);
            entry.sourceModule = QStringLiteral("fees");
            entry.sourceId = QStringLiteral("pay-%1").arg(n);
            entry.createdAt = entry.date;
            batch.set(db->collection(collections::finJournalEntries).doc(entry.id), journalDocument(entry));
            // A batch is committed as soon as it reaches the limit, and a new one is begun for the
            // writes that follow.
            if (batch.size() == maxWritesPerCommit) {
                if (!batch.commit()) std::abort();
                batch = db->batch();
            }
        }
        // Commits the remainder; there is none when the voucher count is an exact multiple of the
        // limit.
        if (batch.size() > 0 && !batch.commit()) std::abort();
        if (!ledger.trialBalance(school)) std::abort();
    }
};

LedgerCloud& cloudOf(int vouchers) {
    static std::map<int, std::unique_ptr<LedgerCloud>> clouds;
    // Indexing inserts a null pointer for a size not seen before, which the next line fills; later
    // calls find the cloud already built.
    auto& cloud = clouds[vouchers];
    if (!cloud) cloud = std::make_unique<LedgerCloud>(vouchers);
    return *cloud;
}

void reportVouchers(benchmark::State& state, int vouchers) {
    state.SetItemsProcessed(state.iterations() * vouchers);
}

void LedgerTrialBalance(benchmark::State& state) {
    const int vouchers = static_cast<int>(state.range(0));
    AccountingRepository ledger(*cloudOf(vouchers).db);
    for (auto _ : state) {
        auto rows = ledger.trialBalance(school);
        // The same four rows are expected at both sizes, since more vouchers only repeat the same
        // mix.
        if (!rows || rows->size() != 4) state.SkipWithError("unexpected trial balance");
        benchmark::DoNotOptimize(rows);
    }
    reportVouchers(state, vouchers);
}
// `Iterations(1)` fixes a single pass per size instead of letting the library repeat until its
// minimum time is reached.
BENCHMARK(LedgerTrialBalance)->Arg(10'000)->Arg(100'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void LedgerBalanceSheet(benchmark::State& state) {
    const int vouchers = static_cast<int>(state.range(0));
    AccountingRepository ledger(*cloudOf(vouchers).db);
    for (auto _ : state) {
        auto sheet = ledger.balanceSheet(school);
        if (!sheet || sheet->assets.size() != 2) state.SkipWithError("unexpected balance sheet");
        benchmark::DoNotOptimize(sheet);
    }
    reportVouchers(state, vouchers);
}
BENCHMARK(LedgerBalanceSheet)->Arg(10'000)->Arg(100'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void LedgerIncomeStatement(benchmark::State& state) {
    const int vouchers = static_cast<int>(state.range(0));
    AccountingRepository ledger(*cloudOf(vouchers).db);
    for (auto _ : state) {
        auto statement = ledger.incomeStatement(school);
        if (!statement || statement->income.size() != 1) state.SkipWithError("unexpected income statement");
        benchmark::DoNotOptimize(statement);
    }
    reportVouchers(state, vouchers);
}
BENCHMARK(LedgerIncomeStatement)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The cash account's ledger: every voucher paid in or out of cash, in date order with the running balance.
void LedgerCashAccount(benchmark::State& state) {
    const int vouchers = static_cast<int>(state.range(0));
    AccountingRepository ledger(*cloudOf(vouchers).db);
    for (auto _ : state) {
        auto movements = ledger.ledger(school, QStringLiteral("1000"));
        // Checks only that the read succeeded and gave some movements, not how many.
        if (!movements || movements->empty()) state.SkipWithError("unexpected cash ledger");
        benchmark::DoNotOptimize(movements);
    }
    reportVouchers(state, vouchers);
}
BENCHMARK(LedgerCashAccount)->Arg(10'000)->Arg(100'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same school's voucher documents read in the same pages, and their lines summed.
void PlainQuerySum(benchmark::State& state) {
    const int vouchers = static_cast<int>(state.range(0));
    const DocumentDatabase& db = *cloudOf(vouchers).db;
    for (auto _ : state) {
        // The id order gives the paging a unique key, so a cursor placed after one document
        // neither skips nor repeats another.
        const Query base = db.collection(collections::finJournalEntries)
                               .whereEqualTo(QStringLiteral("schoolId"), school)
                               .orderByDocumentId()
                               .limit(AccountingRepository::listPageSize);
        double debit = 0;
        qsizetype read = 0;
        Query page = base;
        for (;;) {
            auto snapshot = page.get();
            if (!snapshot) std::abort();
            for (const DocumentSnapshot& document : *snapshot)
                for (const DocumentValue& line : document.get(QStringLiteral("lines")).toList())
                    debit += line.toMap().value(QStringLiteral("debit")).toNumber();
            read += snapshot->size();
            // A short page is the last. If the page size divides the voucher count exactly, one
            // more query returns an empty page, and leaving here keeps `back()` from being called
            // on it.
            if (snapshot->size() < AccountingRepository::listPageSize) break;
            // Built from `base` rather than from `page`, so each query carries just one cursor.
            page = base.startAfter(snapshot->documents().back());
        }
        // Guards the paging: a lost or repeated page would make the baseline's time meaningless.
        if (read != vouchers) state.SkipWithError("not every voucher read");
        benchmark::DoNotOptimize(debit);
    }
    reportVouchers(state, vouchers);
}
BENCHMARK(PlainQuerySum)->Arg(10'000)->Arg(100'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
