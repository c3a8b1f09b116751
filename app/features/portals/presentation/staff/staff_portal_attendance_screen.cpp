/*
 * Shows one day's staff attendance as a lazily built list, with a message slot standing in for the
 * list while there are no rows to show. The query is worked out once in the constructor and serves
 * both the watch and each read, so they meet the same provider entry. A change of that entry runs
 * render(), which refills records_, and the list then asks buildRow() for rows out of records_.
 */
#include "app/features/portals/presentation/staff/staff_portal_attendance_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/app_user.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/portals/presentation/shared/portal_texts.h"

#include "morvik/platform/clock.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

AttendanceQueryParams staffPortalAttendanceQuery(const std::optional<AppUser>& user, const QDateTime& now) {
    // Cutting the time to midnight makes queries of one day equal: 08:10 and 14:35 on the same
    // date both give 00:00.
    AttendanceQueryParams query{.targetType = attendanceStaffTarget, .date = QDateTime(now.date(), QTime(0, 0))};
    // A staff member reads only the records naming them; the school's readers read everyone's.
    if (!user || !user->hasPermission(AppPermission::attendanceView)) query.targetId = user ? user->uid : QString();
    return query;
}

StaffPortalAttendanceScreen::StaffPortalAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      query_(staffPortalAttendanceQuery(container.read(signedInUserProvider), container.read(clockProvider)->now())),
      state_(new ContentSlot), list_(new LazyRowList(rowHeight, [this](int row) { return buildRow(row); })) {
    setObjectName(QStringLiteral("staffPortalAttendanceScreen"));
    auto* layout = new QVBoxLayout(this);
    // With the dense tiles' own 8 pixels, the rows stand 16 pixels in from the sides.
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(state_, 1);
    list_->setObjectName(QStringLiteral("staffAttendanceList"));
    layout->addWidget(list_, 1);
    // The watch ignores the state it is handed, since render() reads the provider itself; the
    // direct call after it fills the page for the first time.
    scope_.watch(attendanceListProvider(query_), [this](const auto&) { render(); });
    render();
}

void StaffPortalAttendanceScreen::render() {
    const AsyncValue<std::vector<AttendanceRecord>> records = scope_.container().read(attendanceListProvider(query_));
    // Emptied first, so that a loading or failed state leaves no rows from an earlier load.
    records_.clear();
    // The builder keeps the loaded records as a side effect and returns null when there are some,
    // which leaves the slot without content.
    showAsyncContent(
        *state_, records,
        [this](const std::vector<AttendanceRecord>& all) -> QWidget* {
            records_ = all;
            return records_.empty() ? centredMessage(QStringLiteral("No attendance records found for today."))
                                    : nullptr;
        },
        FailureDisplay::kindAndMessage);
    // Slot and list both have stretch 1, so the one with nothing to show is hidden to give the
    // other the whole height.
    state_->setVisible(state_->content() != nullptr);
    // The count is set after records_ is filled, because buildRow() indexes records_ with the row
    // number it gets.
    list_->setRowCount(static_cast<int>(records_.size()));
    list_->setVisible(!records_.empty());
}

QWidget* StaffPortalAttendanceScreen::buildRow(int row) const {
    const AttendanceRecord& record = records_.at(static_cast<size_t>(row));
    auto* date = new QLabel(portalShortDate(record.date));
    date->setObjectName(QStringLiteral("staffAttendanceDate"));
    return new ListTile({.title = record.targetId,
                         .subtitle = QStringLiteral("Status: ") + attendanceStatusNames().name(record.status),
                         .trailing = date,
                         .dense = true});
}

} // namespace morvik
