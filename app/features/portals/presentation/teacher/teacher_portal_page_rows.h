#pragma once

#include "app/features/portals/presentation/shared/portal_fixed_page.h"

#include <initializer_list>
#include <vector>

namespace morvik {

// The row makers of the teacher portal's pages that read no record: menus into the school's registers
// and sample rows.

// A menu card per item: the item's text and the small forward arrow; a tap goes to the page's one target.
PortalFixedPageContent teacherPortalMenu(std::initializer_list<const char*> items, const QString& target);
// Sample rows as a plain list with dividers between them, and the floating button when `floatingIcon` is set.
PortalFixedPageContent teacherPortalSample(std::vector<PortalFixedRow> rows, QString floatingIcon = {},
                                           QString floatingTarget = {});
// A sample row: its lead, title, subtitle and end.
PortalFixedRow teacherPortalRow(PortalFixedLead lead, const char* title, const char* subtitle, PortalFixedEnd end = {});
// A row's small time text at its end ("10 mins ago").
PortalFixedEnd teacherPortalTime(const char* text);

} // namespace morvik
