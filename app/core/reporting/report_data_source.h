#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/collection_spec.h"
#include "app/core/reporting/report_school_heading.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class DocumentDatabase;
class LocalDatabase;
struct ReportFilterSet;

// Turns a report's data-source key into its rows: the local store's tables and, for the keys without a
// local table, the school's cloud collection whose declaration names the key as its report source; then keeps
// the rows the filters accept.
class ReportDataSource {
public:
    // `collections`: the specs the cloud keys are looked up among (none: no cloud key but the audit trail).
    ReportDataSource(const LocalDatabase& localDb, std::shared_ptr<const DocumentDatabase> cloud,
                     std::shared_ptr<const CollectionSpecs> collections);

    // The loaded rows, in their order, that the filters match; a cloud read that fails (a refusal too)
    // fails the fetch with its error. An unknown key gives no rows.
    FailureOr<std::vector<Json>> fetch(const QString& key, const ReportFilterSet& filters) const;
    // The rows of a key for a school (every school's when none; rows of an empty school for empty text).
    FailureOr<std::vector<Json>> load(const QString& key, const std::optional<QString>& schoolId) const;

    // Replaces the ids under classId, sectionId, studentId, employeeId and accountId by the names of the
    // school's classes, sections, students, employees and ledger accounts (the "classes" and "sections"
    // report sources, the local students, HR employees and accounts). An id without a known name, or of a
    // kind whose names cannot be read, stays as it is.
    void nameIds(std::vector<Json>& rows, const std::optional<QString>& schoolId) const;
    // The school's profile (the local copy, else the cloud's), else the school record's name; empty for no
    // school or one that cannot be read.
    ReportSchoolHeading schoolHeading(const std::optional<QString>& schoolId) const;

private:
    FailureOr<std::vector<Json>> cloudRows(const QString& key, const std::optional<QString>& schoolId) const;
    FailureOr<std::vector<Json>> auditRows(const std::optional<QString>& schoolId) const;
    std::vector<Json> systemRows(const std::optional<QString>& schoolId) const;

    const LocalDatabase& localDb_;
    std::shared_ptr<const DocumentDatabase> cloud_;
    std::shared_ptr<const CollectionSpecs> collections_;
};

} // namespace morvik
