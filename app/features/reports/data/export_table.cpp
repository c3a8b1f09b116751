/*
 * Turns one card's stored documents into a table of plain text cells. ExportTableRead chooses its
 * query when it is built, then step() pulls one page at a time and makes each document a row of
 * id, date and whole content; result() puts the headers on the gathered rows. Callers repeat
 * step() until it answers true before taking result(), since an earlier call would give only the
 * rows read so far. The cell texts come from exportValueText and exportMapText, which call each
 * other to follow nested values.
 */
#include "app/features/reports/data/export_table.h"

#include "app/core/utils/number_text.h"

#include "app/core/session/core_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/library/data/library_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/transport/data/transport_collections.h"

namespace morvik {

namespace {

QString exportTimestampText(const Timestamp& stamp) {
    QString text = stamp.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The pattern above stops at milliseconds, so the rest is appended directly as three padded
    // digits: 12:00:05.120 with 7 extra microseconds becomes 12:00:05.120007. Without the padding
    // it would read .1207, a different time.
    if (stamp.extraMicroseconds() != 0)
        text += QStringLiteral("%1").arg(stamp.extraMicroseconds(), 3, 10, QLatin1Char('0'));
    return text;
}

QString exportMapText(const DocumentMap& map) {
    QStringList entries;
    for (const DocumentMap::Entry& entry : map)
        entries << entry.name + QStringLiteral(": ") + exportValueText(entry.value);
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

const std::vector<ReportExportCard>& reportExportCards() {
    static const std::vector<ReportExportCard> cards{
        {QStringLiteral("Attendance Reports"), QStringLiteral("fact_check"), collections::attendance},
        {QStringLiteral("Fee Reports"), QStringLiteral("attach_money"), collections::feePayments},
        {QStringLiteral("Salary Reports"), QStringLiteral("payments"), collections::hrPayslips},
        {QStringLiteral("Library Reports"), QStringLiteral("local_library"), collections::libraryBooks},
        {QStringLiteral("Inventory Reports"), QStringLiteral("inventory_2"), collections::inventoryItems, true},
        {QStringLiteral("Transport Reports"), QStringLiteral("directions_bus"), collections::transportRoutes},
        {QStringLiteral("Admission Reports"), QStringLiteral("school"), collections::students},
        {QStringLiteral("Student Progress"), QStringLiteral("trending_up"), collections::studentMarks},
    };
    return cards;
}

QString exportValueText(const DocumentValue& value) {
    switch (value.type()) {
    // Both print as a word rather than as nothing, so such an item keeps its place in a list: [1,
    // null].
    case DocumentValue::Type::null:
    case DocumentValue::Type::fieldValue:
        return QStringLiteral("null");
    case DocumentValue::Type::boolean:
        return boolText(value.toBool());
    case DocumentValue::Type::integer:
        return QString::number(value.toInteger());
    case DocumentValue::Type::real:
        return numberText(value.toNumber());
    case DocumentValue::Type::text:
        return value.toText();
    case DocumentValue::Type::timestamp:
        return exportTimestampText(value.toTimestamp());
    case DocumentValue::Type::list: {
        QStringList items;
        for (const DocumentValue& item : value.toList())
            items << exportValueText(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case DocumentValue::Type::map:
        return exportMapText(value.toMap());
    }
    // Reached only by a type outside the cases above, since each of them returns.
    return {};
}

QString exportRecordDate(const DocumentMap& data) {
    for (const char* key : {"date", "dateKey", "createdAt", "updatedAt"}) {
        // A key holding null is passed over like a missing one, so {date: null, createdAt: T}
        // gives T. Other values are taken whatever their type: an empty text gives an empty cell,
        // not "-".
        const DocumentValue* found = findFieldPath(data, QString::fromLatin1(key));
        if (found && !found->isNull()) return exportValueText(*found);
    }
    return QStringLiteral("-");
}

ExportTableRead::ExportTableRead(const DocumentDatabase& database, const ReportExportCard& card,
                                 const QString& schoolId)
    : collection_(card.collection) {
    // Top-level collections are filtered by the school field; those under a school are reached by
    // path and need no filter.
    if (!card.underSchool) {
        pages_ = std::make_unique<DocumentPages>(
            database.collection(card.collection).whereEqualTo(QStringLiteral("schoolId"), schoolId));
    } else if (!schoolId.isEmpty()) {
        pages_ = std::make_unique<DocumentPages>(
            database.collection(collections::schools).doc(schoolId).collection(card.collection));
    }
    // Without a school there is no folder of the school to read: the table is the "No Data" row.
}

bool ExportTableRead::step() {
    // With no pages, after the last page or after a failure, further calls read nothing and answer
    // true, so a failed read is not retried.
    if (!pages_ || pages_->finished() || failure_) return true;
    const auto page = pages_->next();
    if (!page) {
        failure_ = ServerFailure(page.error().message());
        return true;
    }
    // The cell order must match the headers set in result().
    for (const DocumentSnapshot& document : *page)
        rows_.push_back({document.id(), exportRecordDate(document.data()), exportMapText(document.data())});
    return pages_->finished();
}

FailureOr<ExportTable> ExportTableRead::result() const {
    // A failure wins over rows kept from earlier pages, so a partial table cannot pass for a
    // complete one.
    if (failure_) return *failure_;
    ExportTable table{.headers = {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Details")},
                      .rows = rows_};
    if (table.rows.empty())
        table.rows.push_back({QStringLiteral("No Data"), QStringLiteral("-"),
                              QStringLiteral("No records found in Firestore for ") + collection_});
    return table;
}

} // namespace morvik
