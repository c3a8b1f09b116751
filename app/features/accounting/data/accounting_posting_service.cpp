/*
 * Checks a money event from another module, then queues work on the Qt event loop that builds a
 * short-lived AccountingRepository and posts one voucher through it. The checks run in the
 * caller's thread; reading the sources, building the repository and writing to the cloud happen
 * later inside the queued work. Failures and exceptions end as console lines, so the returned
 * future finishes normally whatever the outcome. The repository is given neither user nor audit
 * log, which makes its permission checks pass and leaves the voucher without a creator.
 */
#include "app/features/accounting/data/accounting_posting_service.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/utils/console.h"
#include "app/features/accounting/data/accounting_repository.h"
#include "morvik/platform/clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPromise>

#include <exception>

namespace morvik {

namespace {

// The repository of one posting: the system's own (no user, no audit), with the local copy and queue
// of the offline stack when that is ready.
struct PostingRepository {
    std::shared_ptr<DocumentDatabase> documents;
    std::shared_ptr<HybridOfflineBootstrap> stack;
    // Declared last so that it is destroyed first: its options hold raw pointers into the stack,
    // which must still be alive at that moment.
    std::optional<AccountingRepository> repository;
};

std::unique_ptr<PostingRepository> postingRepository(const AccountingPostingService::Sources& sources) {
    auto held = std::make_unique<PostingRepository>();
    // The sources are asked at posting time, not when the service is built, so a database that was
    // set up later is still found. A null result here makes the posting end silently.
    held->documents = sources.documents ? sources.documents() : nullptr;
    if (!held->documents) return nullptr;
    held->stack = sources.offlineStack ? sources.offlineStack() : nullptr;
    AccountingRepositoryOptions options;
    options.clock = sources.clock ? sources.clock : &Clock::system();
    // A stack that is not ready is treated like none: the repository then has no local copy, and a
    // failed cloud write comes back as a failure instead of being kept for upload.
    if (held->stack && held->stack->isReady()) {
        options.localDb = &held->stack->localDb();
        options.queue = &held->stack->syncQueue();
    }
    held->repository.emplace(*held->documents, std::move(options));
    return held;
}

void reportSkipped(const QString& prefix, const Failure& failure) {
    Console::writeLine(prefix + failure.message);
}

} // namespace

AccountingPostingService::AccountingPostingService(Sources sources) : sources_(std::move(sources)) {}

QFuture<void> AccountingPostingService::later(const QString& errorLine,
                                              std::function<void(const Sources&)> work) const {
    // QPromise can be moved but not copied; sharing it lets the lambda below be copied and still
    // finish the one future handed out here.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // The lambda takes copies of the sources and the error line and never touches this, so the
    // service may be destroyed before the work runs.
    auto run = [promise, errorLine, work = std::move(work), sources = sources_] {
        // Nothing may be thrown into Qt's event loop, and finish() must be reached in every case,
        // or someone waiting on the future would wait forever.
        try {
            work(sources);
        } catch (const std::exception& error) {
            Console::writeLine(errorLine + QString::fromUtf8(error.what()));
        } catch (...) {
            Console::writeLine(errorLine + QStringLiteral("unknown error"));
        }
        promise->finish();
    };
    // Queued delivery runs the work on the application object's thread once its event loop gets to
    // it, even when the caller is already on that thread. Blocking that thread on the future would
    // therefore never end.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(run), Qt::QueuedConnection);
    return future;
}

QFuture<void> AccountingPostingService::postFeePayment(const FeePaymentPosting& posting) const {
    // An event without school, id or a positive amount has nothing to post and gives a finished
    // future. The payment id matters because the voucher's own id is derived from it, which is how
    // a repeated call finds the first voucher.
    if (posting.schoolId.isEmpty() || !posting.amount.isPositive() || posting.paymentId.isEmpty())
        return QtFuture::makeReadyFuture();
    return later(QStringLiteral("GL fee post error: "), [posting](const Sources& sources) {
        const auto held = postingRepository(sources);
        if (!held) return;
        auto posted = held->repository->postFeeCollection(posting.schoolId, posting.paymentId, posting.amount,
                                                          posting.paymentMode, posting.narration);
        if (!posted) reportSkipped(QStringLiteral("GL fee post skipped: "), posted.failure());
    });
}

QFuture<void> AccountingPostingService::postPayroll(const PayrollPosting& posting) const {
    // The run id becomes the voucher's source id, so posting the same run twice yields the voucher
    // of the first time.
    if (posting.schoolId.isEmpty() || !posting.amount.isPositive() || posting.runId.isEmpty())
        return QtFuture::makeReadyFuture();
    return later(QStringLiteral("GL payroll post error: "), [posting](const Sources& sources) {
        const auto held = postingRepository(sources);
        if (!held) return;
        auto posted = held->repository->postPayrollRun(posting.schoolId, posting.runId, posting.month, posting.year,
                                                       posting.amount);
        if (!posted) reportSkipped(QStringLiteral("GL payroll post skipped: "), posted.failure());
    });
}

QFuture<void> AccountingPostingService::postPayrollReversal(const PayrollPosting& posting) const {
    if (posting.schoolId.isEmpty() || !posting.amount.isPositive() || posting.runId.isEmpty())
        return QtFuture::makeReadyFuture();
    // The posting is captured by value because the caller's reference may be gone by the time the
    // work runs.
    return later(QStringLiteral("GL payroll reversal error: "), [posting](const Sources& sources) {
        const auto held = postingRepository(sources);
        if (!held) return;
        auto posted = held->repository->postPayrollReversal(posting.schoolId, posting.runId, posting.month,
                                                            posting.year, posting.amount);
        if (!posted) reportSkipped(QStringLiteral("GL payroll reversal skipped: "), posted.failure());
    });
}

QFuture<void> AccountingPostingService::postLibraryFine(const LibraryFinePosting& posting) const {
    if (posting.schoolId.isEmpty() || !posting.amount.isPositive() || posting.transactionId.isEmpty())
        return QtFuture::makeReadyFuture();
    return later(QStringLiteral("GL library fine error: "), [posting](const Sources& sources) {
        const auto held = postingRepository(sources);
        if (!held) return;
        AccountingRepository& repository = *held->repository;
        (void)repository.ensureDefaultChart(posting.schoolId);
        // "library" is not one of the user modules, so the voucher's id follows from school,
        // module and transaction id, and a fine reported twice stays one voucher.
        auto posted = repository.postJournal(JournalPosting{
            posting.schoolId, (sources.clock ? *sources.clock : Clock::system()).now(), posting.narration,
            repository.engine().simpleIncomeLines(posting.narration, false, posting.amount), QStringLiteral("library"),
            posting.transactionId});
        if (!posted) reportSkipped(QStringLiteral("GL library fine skipped: "), posted.failure());
    });
}

} // namespace morvik
