/*
 * Lists the attendance of a parent's linked children and filters it in memory by the child picked
 * in a dropdown. The two followed providers and the dropdown each store what they deliver
 * (children_, records_, chosen_) and then call render(), which rebuilds the rows from all three.
 * Either provider may deliver first, so render() also works while the children are unknown.
 */
#include "app/features/portals/presentation/parent/parent_portal_attendance_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

#include <QtCore/QHash>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

ParentPortalAttendanceScreen::ParentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No attendance records found.")},
                       parentPortalRefresh(container), parent),
      chooser_(parentPortalChildChooser(*column(), [this](const QString& id) {
          // "All children" arrives here as the empty id, which render() takes as no filter.
          chosen_ = id;
          render();
      })) {
    follow(parentChildrenProvider, [this](const AsyncValue<std::vector<Student>>& children) {
        children_ = children;
        // A child no longer linked is no longer chosen: the page goes back to all of them.
        if (const std::vector<Student>* known = children_.valueOrNull())
            if (std::none_of(known->begin(), known->end(), [this](const Student& c) { return c.id == chosen_; }))
                chosen_.clear();
        // Comes after the check above, so an id just found to be unlinked is not passed on as the
        // current one.
        showParentPortalChildren(*chooser_, children_, true, chosen_);
        render();
    });
    follow(parentPortalAttendanceProvider, [this](const AsyncValue<std::vector<AttendanceRecord>>& records) {
        records_ = records;
        render();
    });
}

void ParentPortalAttendanceScreen::render() {
    // The rows are built as they show: they keep their own copy of the names.
    QHash<QString, QString> names;
    if (const std::vector<Student>* children = children_.valueOrNull())
        for (const Student& child : *children)
            names.insert(child.id, child.fullName());
    const AsyncValue<std::vector<AttendanceRecord>> shown =
        records_.whenData([this](const std::vector<AttendanceRecord>& all) {
            std::vector<AttendanceRecord> kept;
            // With chosen_ "s2", records of s1, s2 and s2 leave two rows, in their old order.
            for (const AttendanceRecord& record : all)
                if (chosen_.isEmpty() || record.targetId == chosen_) kept.push_back(record);
            return kept;
        });
    list()->showRecords(shown, [names](const AttendanceRecord& record) {
        // For a child not in names the lookup gives an empty string, and parentAttendanceRow then
        // shows the status alone.
        return parentAttendanceRow(record, names.value(record.targetId));
    });
}

} // namespace morvik
