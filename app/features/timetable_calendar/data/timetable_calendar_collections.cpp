#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"

#include "app/core/reporting/report_value.h"
#include "app/core/session/tenant_access_rule_builders.h"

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
    // Every member of the school reads the periods, so every desk downloads them: the portals show a
    // class's timetable from the local store while the cloud is away. They are never written on a desk.
    periods.sync = CollectionSyncSpec{.entityType = QStringLiteral("timetable_period"),
                                      .localTable = LocalEntityType::timetable,
                                      .download = SyncDownloadStage::records};
    return {periods, notBackedUpCollection(platformRow(collections::academicEvents, everyMember))};
}

} // namespace morvik
