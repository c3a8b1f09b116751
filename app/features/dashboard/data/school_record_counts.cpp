#include "app/features/dashboard/data/school_record_counts.h"

#include "app/core/registers/document_pages.h"
#include "app/core/session/core_collections.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/students/data/student_collections.h"

#include <optional>

namespace morvik {

namespace {

// The number a stored field holds, none for any other value.
std::optional<double> recordCountsNumber(const DocumentSnapshot& document, const QString& field) {
    const DocumentValue value = document.get(field);
    if (!value.isNumber()) return std::nullopt;
    return value.toNumber();
}

} // namespace

SchoolRecordCounts::SchoolRecordCounts(DocumentDatabase documents) : documents_(std::move(documents)) {}

Query SchoolRecordCounts::ofSchool(const QString& collection, const QString& schoolId) const {
    return documents_.collection(collection).whereEqualTo(QStringLiteral("schoolId"), schoolId);
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::studentsOnRoll(const QString& schoolId) const {
    const Query students = ofSchool(collections::students, schoolId);
    const auto all = students.count();
    if (!all) return all.error();
    const auto archived = students.whereEqualTo(QStringLiteral("archived"), true).count();
    if (!archived) return archived.error();
    return SchoolRecordCount{*all - *archived, *all};
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::pendingLedgers(const QString& schoolId) const {
    const Query ledgers = ofSchool(collections::feeLedgers, schoolId);
    const auto all = ledgers.count();
    if (!all) return all.error();
    const auto pending = ledgers.whereGreaterThan(QStringLiteral("pendingAmount"), 0).count();
    if (!pending) return pending.error();
    return SchoolRecordCount{*pending, *all};
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::openLeads(const QString& schoolId) const {
    const Query admissions = ofSchool(collections::admissions, schoolId);
    const auto all = admissions.count();
    if (!all) return all.error();
    qint64 open = 0;
    for (const char* status : {"enquiry", "pending"}) {
        const auto counted = admissions.whereEqualTo(QStringLiteral("status"), QString::fromLatin1(status)).count();
        if (!counted) return counted.error();
        open += *counted;
    }
    return SchoolRecordCount{open, *all};
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::lowStockItems(const QString& schoolId) const {
    if (schoolId.contains(QLatin1Char('/')))
        return PlatformError(QStringLiteral("invalid-argument"), QStringLiteral("a school id holds \"/\""));
    DocumentPages pages(
        Query(documents_.collection(collections::schools).doc(schoolId).collection(collections::inventoryItems)));
    SchoolRecordCount low;
    while (!pages.finished()) {
        const auto page = pages.next();
        if (!page) return page.error();
        for (const DocumentSnapshot& item : *page) {
            ++low.of;
            const auto stock = recordCountsNumber(item, QStringLiteral("currentStock"));
            const auto reorder = recordCountsNumber(item, QStringLiteral("minStock"));
            if (stock && reorder && *stock <= *reorder) ++low.count;
        }
    }
    return low;
}

} // namespace morvik
