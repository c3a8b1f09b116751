#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/document_pages.h"
#include "app/features/hr/data/hr_local_cache.h"
#include "app/features/hr/domain/payroll_records.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace morvik {

class AccountingPostingService;
class Clock;

// The void of a school's month, one read, batch or reversal per step so that a long month holds no turn
// of the event loop: every page of the month's payslips (by school, month and year), the payslips not
// void yet marked "void" at the server's time in batches of at most 400, then, once all are voided, the
// voucher of each run whose payslips were voided reversed once, in run id order. With `copies`, each
// committed batch's payslips are copied as void to this machine. A failed read or batch fails the void
// (the batches before it stay); a reversal, like a copy, never fails it.
class PayrollPeriodVoid {
public:
    static constexpr qsizetype batchSize = 400;

    PayrollPeriodVoid(const DocumentDatabase& database, std::shared_ptr<AccountingPostingService> posting,
                      std::optional<HrLocalCache> copies, const Clock& clock, const QString& schoolId, int month,
                      int year);

    // One read, batch or reversal; true once the void is over, done or failed.
    bool step();
    // Once over: how many payslips were voided, or the failure.
    FailureOr<int> result() const;

private:
    void readPage();
    void commitBatch();
    void reverseNextRun();
    void fail(const PlatformError& error);

    DocumentDatabase database_;
    std::shared_ptr<AccountingPostingService> posting_;
    std::optional<HrLocalCache> copies_;
    const Clock& clock_;
    QString schoolId_;
    DocumentPages pages_;
    // The payslips read and not voided yet, in reading order; each with its record, as read, for the
    // copies (none when it cannot be read as one).
    std::deque<std::pair<QString, std::optional<Payslip>>> pending_;
    QSet<QString> runs_;
    std::optional<QStringList> runsToReverse_;
    int voided_ = 0;
    bool over_ = false;
    std::optional<Failure> failure_;
};

} // namespace morvik
