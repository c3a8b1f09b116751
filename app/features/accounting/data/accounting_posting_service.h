#pragma once

#include "app/core/utils/money.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace morvik {

class Clock;
class DocumentDatabase;
class HybridOfflineBootstrap;

struct FeePaymentPosting {
    QString schoolId;
    QString paymentId;
    Money amount;
    QString paymentMode;
    QString narration;
};

struct PayrollPosting {
    QString schoolId;
    QString runId;
    int month = 0;
    int year = 0;
    Money amount;
};

struct LibraryFinePosting {
    QString schoolId;
    QString transactionId;
    Money amount;
    QString narration;
};

// The one way other modules' money events reach the general ledger: fee payments, payroll runs and
// library fines become the system's own balanced vouchers, one per event. A posting starts on the
// event loop after the call returns and runs to its end even when its caller has gone; it never
// fails towards the caller, who need not wait for the future it gives. A voucher whose cloud write
// fails is kept in the offline stack's local copy and queued, when the stack is ready.
class AccountingPostingService {
public:
    struct Sources {
        // Read when a posting runs; a posting without a database is skipped.
        std::function<std::shared_ptr<DocumentDatabase>()> documents;
        std::function<std::shared_ptr<HybridOfflineBootstrap>()> offlineStack;
        // The program's clock when none is given.
        const Clock* clock = nullptr;
    };

    explicit AccountingPostingService(Sources sources);

    // Dr cash ("1000") when the mode counts as cash, else bank ("1010"); Cr fee income ("4000").
    QFuture<void> postFeePayment(const FeePaymentPosting& posting) const;
    // Dr salary expense ("5000"), Cr bank ("1010"), dated the 28th of the run's month.
    QFuture<void> postPayroll(const PayrollPosting& posting) const;
    // The undoing of a voided run's voucher: Dr bank ("1010"), Cr salary expense ("5000") of the run's net
    // total, once per run (source "<run id>-void").
    QFuture<void> postPayrollReversal(const PayrollPosting& posting) const;
    // A fine collected at the library desk: Dr cash ("1000"), Cr other income ("4100").
    QFuture<void> postLibraryFine(const LibraryFinePosting& posting) const;

private:
    QFuture<void> later(const QString& errorLine, std::function<void(const Sources&)> work) const;

    Sources sources_;
};

} // namespace morvik
