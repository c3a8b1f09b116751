/*
 * Shows the signed-in user's attendance records from attendanceListProvider. The constructor
 * watches the list under the user's own query, and a change leads to render(), which reads the
 * provider again under a freshly built query and lets showAsyncContent fill the slot. The rows
 * come from a free function of the records alone, so they are rebuilt whole and no row is updated
 * in place.
 */
#include "app/features/attendance/presentation/screens/my_attendance_record_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/session/session_providers.h"
#include "app/features/attendance/presentation/attendance_providers.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The signed-in user's own records; nobody's while nobody is signed in.
AttendanceQueryParams ownAttendanceQuery(ProviderContainer& container) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return AttendanceQueryParams{.targetType = attendanceStaffTarget, .targetId = user ? user->uid : QString()};
}

QWidget* ownAttendanceRows(const std::vector<AttendanceRecord>& records) {
    if (records.empty()) return centredMessage(QStringLiteral("No attendance records found."));
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    for (const AttendanceRecord& record : records) {
        auto* row = new ListTile(
            {.title = attendanceDateKey(record.date), .subtitle = attendanceStatusNames().name(record.status)});
        // Every row carries the same object name, so a lookup by that name finds the rows as a
        // group, not one record.
        row->setObjectName(QStringLiteral("ownAttendanceRow"));
        column->addWidget(row);
    }
    // The stretch takes the spare height, so a short list stays at the top instead of spreading
    // over the page.
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the rows here, so only the scroll area needs an owner
    // once it is returned.
    scroll->setWidget(rows);
    return scroll;
}

} // namespace

MyAttendanceRecordScreen::MyAttendanceRecordScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slot_);
    scope_.watch(attendanceListProvider(ownAttendanceQuery(container_)), [this](const auto&) { render(); });
    // Draws the present state at once, without relying on the watch to call back for it.
    render();
}

void MyAttendanceRecordScreen::render() {
    showAsyncContent(*slot_, container_.read(attendanceListProvider(ownAttendanceQuery(container_))), ownAttendanceRows,
                     FailureDisplay::kindAndMessage);
}

} // namespace morvik
