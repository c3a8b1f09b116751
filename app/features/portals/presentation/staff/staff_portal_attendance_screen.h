#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/attendance/domain/attendance_record.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

namespace morvik {

class ContentSlot;
class LazyRowList;
struct AppUser;

// Today's staff attendance: the signed-in staff member's own records (those whose target is their uid),
// or the school's for a reader of the school's attendance. Today is taken once, when the page is made, so
// that the query stays the same while the page is shown and a rebuild neither reloads nor spins.
class StaffPortalAttendanceScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;

    explicit StaffPortalAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);

    const AttendanceQueryParams& query() const { return query_; }
    LazyRowList* list() const { return list_; }

private:
    void render();
    QWidget* buildRow(int row) const;

    ConsumerScope scope_;
    AttendanceQueryParams query_;
    ContentSlot* state_;
    LazyRowList* list_;
    std::vector<AttendanceRecord> records_;
};

// The query of today's staff attendance for the signed-in user at `now`.
AttendanceQueryParams staffPortalAttendanceQuery(const std::optional<AppUser>& user, const QDateTime& now);

} // namespace morvik
