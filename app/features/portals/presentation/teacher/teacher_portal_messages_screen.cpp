/*
 * Supplies the teacher portal's messages page with two fixed sample rows and a floating button to
 * the chat, all as plain data that the constructor passes to PortalFixedPage.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_messages_screen.h"

#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalMessagesContent() {
    const PortalFixedLead parentMark = PortalFixedLead::letters(QStringLiteral("P"));
    // The rows are built without a target of their own, so the chat route given here is the only
    // one in this content.
    return teacherPortalSample({{teacherPortalRow(parentMark, "Parent: Rahul Verma", "Query regarding math homework...",
                                                  teacherPortalTime("10:30 AM"))},
                                {teacherPortalRow(parentMark, "Principal", "Please share the quarterly report...",
                                                  teacherPortalTime("Yesterday"))}},
                               QStringLiteral("message"), QStringLiteral("/dashboard/chat"));
}

TeacherPortalMessagesScreen::TeacherPortalMessagesScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalMessagesContent(), {}, parent) {}

} // namespace morvik
