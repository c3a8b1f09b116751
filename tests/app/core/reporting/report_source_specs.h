#pragma once

#include "app/core/registers/collection_spec.h"
#include "app/core/reporting/report_value.h"

#include <memory>

namespace morvik::testing {

// An application's name from its first and last names and its class from the class applied for, where
// the record has none.
inline void reportTestAdmissionColumns(Json& row) {
    const auto part = [&](const char* key) { return reportText(reportField(row, key)).value_or(QString()); };
    if (reportField(row, "name").is_null())
        row["name"] = toStd((part("firstName") + QLatin1Char(' ') + part("lastName")).trimmed());
    if (reportField(row, "classId").is_null()) row["classId"] = reportField(row, "classAppliedFor");
}

inline void reportTestDayColumn(Json& row) {
    if (reportField(row, "day").is_null()) row["day"] = reportField(row, "dayOfWeek");
}

// The report sources of a few of a school's cloud collections, as their features would declare them: one
// with its columns, one without, one kept under the school's document, and a collection that is no
// report's source; the classes and sections, whose names reports print for their ids.
inline std::shared_ptr<const CollectionSpecs> reportTestCollectionSpecs() {
    return std::make_shared<const CollectionSpecs>(CollectionSpecs{
        {.name = QStringLiteral("admissions"),
         .reportSource =
             CollectionReportSource{.key = QStringLiteral("admissions"), .columns = reportTestAdmissionColumns}},
        {.name = QStringLiteral("timetable_periods"),
         .reportSource = CollectionReportSource{.key = QStringLiteral("timetable"), .columns = reportTestDayColumn}},
        {.name = QStringLiteral("transport_routes"),
         .reportSource = CollectionReportSource{.key = QStringLiteral("transport")}},
        {.name = QStringLiteral("inventory_items"),
         .reportSource = CollectionReportSource{.key = QStringLiteral("inventory"), .underSchool = true}},
        {.name = QStringLiteral("classes"), .reportSource = CollectionReportSource{.key = QStringLiteral("classes")}},
        {.name = QStringLiteral("sections"), .reportSource = CollectionReportSource{.key = QStringLiteral("sections")}},
        {.name = QStringLiteral("students")},
    });
}

} // namespace morvik::testing
