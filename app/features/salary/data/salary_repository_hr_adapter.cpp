/*
 * Serves the salary views from two sources: payslips first, legacy records for what the payslips
 * leave open. A request loads the payslips by a paged query, or from a live list with a time limit
 * when that query fails. Once they are there, merged reads the legacy records, turns the payslips
 * into salary records and joins both lists. A failure from either source fails the whole request,
 * so a partial list is not passed off as complete.
 */
#include "app/features/salary/data/salary_repository_hr_adapter.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/registers/document_pages.h"
#include "app/features/hr/data/payroll_documents.h"

#include "app/features/hr/data/hr_collections.h"

#include <QtCore/QPromise>

#include <algorithm>
#include <set>

namespace morvik {

namespace {

using PayslipsResult = FailureOr<std::vector<Payslip>>;

// Void payslips go before the merge, so they do not count as covering a period: a legacy record of
// the same employee and month still shows.
std::vector<Payslip> withoutVoidPayslips(std::vector<Payslip> payslips) {
    std::erase_if(payslips, [](const Payslip& p) { return p.status == QLatin1String("void"); });
    return payslips;
}

// The first list of the live payslips, or none once the wait is over; whichever comes first.
struct SalaryStreamFallback {
    // Both the live list and the timer call settle, and the flag lets only the first one through,
    // because a promise can be finished just once. The flag is a plain bool without a lock, so
    // both calls have to come on the same thread.
    QPromise<PayslipsResult> promise;
    Subscription subscription;
    bool settled = false;

    void settle(PayslipsResult result) {
        if (settled) return;
        settled = true;
        promise.start();
        promise.addResult(std::move(result));
        promise.finish();
    }
};

} // namespace

SalaryRecord salaryRecordFromPayslip(const Payslip& p) {
    SalaryRecord record;
    record.id = p.id;
    record.schoolId = p.schoolId;
    record.employeeId = p.employeeId;
    record.role = p.department.isEmpty() ? QStringLiteral("employee") : p.department;
    record.month = p.month;
    record.year = p.year;
    // Kept optional so that a "basic" of zero stays zero and is not mistaken for a missing one.
    // Without it, basic is derived: gross 50000 with hra 8000 and da 2000 gives allowances 10000
    // and basic 40000. Breakdown keys other than these five are left out of both sums.
    std::optional<Money> basic;
    for (const auto& [key, amount] : p.breakdown) {
        if (key == QLatin1String("hra") || key == QLatin1String("da") || key == QLatin1String("specialAllowance") ||
            key == QLatin1String("overtimePay"))
            record.allowances += amount;
        if (key == QLatin1String("basic")) basic = amount;
    }
    record.basicPay = basic ? *basic : p.gross - record.allowances;
    record.deductions = p.deductions;
    record.netPay = p.net;
    // The date shown is when the payslip was created.
    record.paymentDate = p.createdAt;
    record.status = p.status;
    return record;
}

std::vector<SalaryRecord> mergePreferHr(std::vector<SalaryRecord> fromPayslips,
                                        const std::vector<SalaryRecord>& legacy) {
    // The set is filled from the payslips alone, before legacy records are appended. Two legacy
    // records of the same uncovered period therefore both stay, while a payslip for March 2024
    // hides each legacy record of that employee and month.
    std::set<std::tuple<QString, int, int>> covered;
    for (const SalaryRecord& record : fromPayslips)
        covered.emplace(record.employeeId, record.year, record.month);
    for (const SalaryRecord& record : legacy)
        if (!covered.contains({record.employeeId, record.year, record.month})) fromPayslips.push_back(record);
    // The sort is stable, so within one period records from payslips stay ahead of legacy ones.
    sortSalaryRecordsNewestFirst(fromPayslips);
    return fromPayslips;
}

// The database is copied into database_ and legacy_ first and moved into the HR repository last.
// The clock is held by reference here and by pointer in the options, so the caller's clock must
// outlive this object.
SalaryRepositoryHrAdapter::SalaryRepositoryHrAdapter(DocumentDatabase database, RegisterAccessSources access,
                                                     std::shared_ptr<DelayScheduler> scheduler, const Clock& clock)
    : database_(database), scheduler_(std::move(scheduler)), clock_(clock),
      legacy_(std::make_shared<const SalaryRepositoryImpl>(database)) {
    HrRepositoryOptions options;
    options.access = std::move(access);
    options.clock = &clock_;
    hr_ = std::make_shared<HrRepository>(std::move(database), std::move(options));
}

QFuture<PayslipsResult> SalaryRepositoryHrAdapter::loadPayslips(const QString& schoolId, const PayslipFilter& filter) {
    Query query = database_.collection(collections::hrPayslips);
    // An empty school or employee id, or an unset month or year, adds no condition, and the query
    // then covers all values of that field.
    if (!schoolId.isEmpty()) query = query.whereEqualTo(QStringLiteral("schoolId"), schoolId);
    if (filter.employeeId && !filter.employeeId->isEmpty())
        query = query.whereEqualTo(QStringLiteral("employeeId"), *filter.employeeId);
    if (filter.month) query = query.whereEqualTo(QStringLiteral("month"), *filter.month);
    if (filter.year) query = query.whereEqualTo(QStringLiteral("year"), *filter.year);
    std::vector<Payslip> payslips;
    DocumentPages pages(query);
    bool queryFailed = false;
    while (!pages.finished() && !queryFailed) {
        const auto page = pages.next();
        if (!page) {
            // A failed page drops the pages already read; the fallback below starts afresh from
            // the live list.
            queryFailed = true;
            break;
        }
        for (const DocumentSnapshot& document : *page) {
            FailureOr<Payslip> payslip = payslipFromDocument(document, clock_);
            // A document that cannot be read as a payslip fails the load at once, without trying
            // the live list, which is meant for a failing query.
            if (!payslip) return QtFuture::makeReadyFuture(PayslipsResult(payslip.failure()));
            payslips.push_back(std::move(*payslip));
        }
    }
    if (!queryFailed) return QtFuture::makeReadyFuture(PayslipsResult(withoutVoidPayslips(std::move(payslips))));

    auto fallback = std::make_shared<SalaryStreamFallback>();
    QFuture<PayslipsResult> future = fallback->promise.future();
    // The fallback owns the subscription, whose callback would own the fallback; a weak pointer
    // avoids that cycle, which would keep both alive.
    std::weak_ptr<SalaryStreamFallback> weak = fallback;
    fallback->subscription = hr_->watchPayslips(
        [weak](const PayslipsResult& event) {
            if (const auto held = weak.lock())
                held->settle(event ? PayslipsResult(withoutVoidPayslips(*event)) : event);
        },
        filter);
    // The wait keeps the fallback (and its live list) until it is settled one way or the other.
    scheduler_->schedule(streamFallbackWait, [fallback] {
        // Does nothing if the list came first. Otherwise it answers with an empty list after 8000
        // ms, so the legacy records can still be shown. Replacing the subscription then lets go of
        // the live list.
        fallback->settle(std::vector<Payslip>());
        fallback->subscription = Subscription();
    });
    return future;
}

QFuture<FailureOr<std::vector<SalaryRecord>>>
SalaryRepositoryHrAdapter::merged(QFuture<PayslipsResult> payslips,
                                  std::function<FailureOr<std::vector<SalaryRecord>>()> legacy) const {
    // The legacy read waits until the payslips have arrived and is skipped when they failed. The
    // continuation captures only the legacy reader, not this object.
    return payslips.then(
        [legacy = std::move(legacy)](const PayslipsResult& loaded) -> FailureOr<std::vector<SalaryRecord>> {
            if (!loaded) return loaded.failure();
            FailureOr<std::vector<SalaryRecord>> old = legacy();
            if (!old) return old.failure();
            std::vector<SalaryRecord> fromPayslips;
            fromPayslips.reserve(loaded->size());
            for (const Payslip& payslip : *loaded)
                fromPayslips.push_back(salaryRecordFromPayslip(payslip));
            return mergePreferHr(std::move(fromPayslips), *old);
        });
}

QFuture<FailureOr<std::vector<SalaryRecord>>> SalaryRepositoryHrAdapter::getSalaryHistory(const QString& schoolId,
                                                                                          const QString& employeeId) {
    // The lambda holds its own shared pointer to the legacy repository, so the read still works if
    // the adapter is gone by the time the payslips arrive.
    return merged(loadPayslips(schoolId, PayslipFilter{std::nullopt, std::nullopt, employeeId}),
                  [legacy = legacy_, schoolId, employeeId] { return legacy->history(schoolId, employeeId); });
}

QFuture<FailureOr<std::vector<SalaryRecord>>> SalaryRepositoryHrAdapter::getSalaryReports(const QString& schoolId,
                                                                                          int month, int year) {
    return merged(loadPayslips(schoolId, PayslipFilter{month, year, std::nullopt}),
                  [legacy = legacy_, schoolId, month, year] { return legacy->reports(schoolId, month, year); });
}

} // namespace morvik
