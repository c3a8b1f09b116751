#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"

#include "app/core/reporting/report_value.h"
#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

// The "timetable" report's day of a period.
void timetableReportColumns(Json& row) {
    reportFillAbsent(row, "day", reportField(row, "dayOfWeek"));
}

} // namespace

CollectionSpecs timetableCalendarCollections() {
    // They come from outside the system, which only reads them.
    CollectionSpec periods = notBackedUpCollection(platformRow(collections::timetablePeriods, everyMember));
    periods.reportSource =
        CollectionReportSource{.key = QStringLiteral("timetable"), .columns = timetableReportColumns};
    return {periods, notBackedUpCollection(platformRow(collections::academicEvents, everyMember))};
}

} // namespace morvik
