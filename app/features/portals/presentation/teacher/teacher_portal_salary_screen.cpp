/*
 * Fills the teacher portal's salary page with two fixed monthly rows, passed as plain data to
 * PortalFixedPage.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_salary_screen.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalSalaryContent() {
    // The green coin is copied into each row, as teacherPortalRow takes its lead by value.
    const PortalFixedLead coin = PortalFixedLead::icon(QStringLiteral("monetization_on"), portalColors::green);
    // The download icons are plain row ends with no file or route attached, and the months stand
    // newest first because they are written so.
    return teacherPortalSample({teacherPortalRow(coin, "August 2023", "Credited on: 01 Sep 2023",
                                                 PortalFixedEnd::icon(QStringLiteral("download"))),
                                teacherPortalRow(coin, "July 2023", "Credited on: 01 Aug 2023",
                                                 PortalFixedEnd::icon(QStringLiteral("download")))});
}

TeacherPortalSalaryScreen::TeacherPortalSalaryScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalSalaryContent(), {}, parent) {}

} // namespace morvik
