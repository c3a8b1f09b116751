/*
 * Describes two fixed notices as plain data and leaves showing them to PortalFixedPage; nothing is
 * fetched and no floating button is asked for.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_notifications_screen.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalNotificationsContent() {
    // The first notice gives its icon a colour, red, while the second passes none. The ages are
    // literals too: "10 mins ago" reads the same however long the page stays open.
    return teacherPortalSample(
        {{teacherPortalRow(PortalFixedLead::icon(QStringLiteral("notifications_active"), portalColors::red),
                           "Staff Meeting Tomorrow", "Please attend the mandatory staff meeting at 3 PM.",
                           teacherPortalTime("10 mins ago"))},
         {teacherPortalRow(PortalFixedLead::icon(QStringLiteral("notifications")), "Holiday Announcement",
                           "School will remain closed on Friday.", teacherPortalTime("1 day ago"))}});
}

TeacherPortalNotificationsScreen::TeacherPortalNotificationsScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalNotificationsContent(), {}, parent) {}

} // namespace morvik
