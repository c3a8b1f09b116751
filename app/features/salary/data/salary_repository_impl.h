#pragma once

#include "app/features/salary/data/salary_repository.h"

#include "morvik/platform/document_database.h"

namespace morvik {

// The legacy records of salary_records, which nothing in the system writes; every document of the
// query, each read strictly from its JSON form.
class SalaryRepositoryImpl final : public SalaryRepository {
public:
    explicit SalaryRepositoryImpl(DocumentDatabase database) : database_(std::move(database)) {}

    // By year, then month, newest first.
    FailureOr<std::vector<SalaryRecord>> history(const QString& schoolId, const QString& employeeId) const;
    // In the order read.
    FailureOr<std::vector<SalaryRecord>> reports(const QString& schoolId, int month, int year) const;

    QFuture<FailureOr<std::vector<SalaryRecord>>> getSalaryHistory(const QString& schoolId,
                                                                   const QString& employeeId) override;
    QFuture<FailureOr<std::vector<SalaryRecord>>> getSalaryReports(const QString& schoolId, int month,
                                                                   int year) override;

private:
    FailureOr<std::vector<SalaryRecord>> read(const Query& query) const;

    DocumentDatabase database_;
};

// Newest period first; records of one period keep their order.
void sortSalaryRecordsNewestFirst(std::vector<SalaryRecord>& records);

} // namespace morvik
