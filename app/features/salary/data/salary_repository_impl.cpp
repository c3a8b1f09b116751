/*
 * Reads legacy salary records from the document database. Both queries go through one paged read
 * that converts each document by way of SalaryRecordDto and stops at the first error. The plain
 * functions do the work at once; the two future-returning methods only wrap their results, so
 * callers of either repository class can treat them alike.
 */
#include "app/features/salary/data/salary_repository_impl.h"

#include "app/core/registers/document_pages.h"
#include "app/features/salary/data/salary_record_dto.h"

#include "app/features/hr/data/hr_collections.h"

#include <algorithm>

namespace morvik {

void sortSalaryRecordsNewestFirst(std::vector<SalaryRecord>& records) {
    std::stable_sort(records.begin(), records.end(), [](const SalaryRecord& a, const SalaryRecord& b) {
        // Comparing year and month as a pair puts January 2024 before December 2023, which
        // comparing months alone would not.
        return std::pair(a.year, a.month) > std::pair(b.year, b.month);
    });
}

// All or nothing: a page that fails or a document that breaks the strict JSON form ends the read,
// and records gathered so far are dropped. An empty query result is a success with an empty list.
FailureOr<std::vector<SalaryRecord>> SalaryRepositoryImpl::read(const Query& query) const {
    std::vector<SalaryRecord> records;
    DocumentPages pages(query);
    while (!pages.finished()) {
        const auto page = pages.next();
        if (!page) return ServerFailure(page.error().message());
        for (const DocumentSnapshot& document : *page) {
            FailureOr<SalaryRecordDto> dto = SalaryRecordDto::fromJson(documentMapToJson(document.data()));
            if (!dto) return dto.failure();
            records.push_back(dto->toDomain());
        }
    }
    return records;
}

FailureOr<std::vector<SalaryRecord>> SalaryRepositoryImpl::history(const QString& schoolId,
                                                                   const QString& employeeId) const {
    FailureOr<std::vector<SalaryRecord>> records = read(database_.collection(collections::salaryRecords)
                                                            .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                                                            .whereEqualTo(QStringLiteral("employeeId"), employeeId));
    // The query sets no order, so the sort happens here, and only when there is a list to sort.
    if (records) sortSalaryRecordsNewestFirst(*records);
    return records;
}

FailureOr<std::vector<SalaryRecord>> SalaryRepositoryImpl::reports(const QString& schoolId, int month, int year) const {
    return read(database_.collection(collections::salaryRecords)
                    .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                    .whereEqualTo(QStringLiteral("month"), month)
                    .whereEqualTo(QStringLiteral("year"), year));
}

QFuture<FailureOr<std::vector<SalaryRecord>>> SalaryRepositoryImpl::getSalaryHistory(const QString& schoolId,
                                                                                     const QString& employeeId) {
    // The read runs on the calling thread before the method returns, so the future is already
    // finished when the caller gets it.
    return QtFuture::makeReadyFuture(history(schoolId, employeeId));
}

QFuture<FailureOr<std::vector<SalaryRecord>>> SalaryRepositoryImpl::getSalaryReports(const QString& schoolId, int month,
                                                                                     int year) {
    return QtFuture::makeReadyFuture(reports(schoolId, month, year));
}

} // namespace morvik
