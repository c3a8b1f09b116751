/*
 * Builds the teacher portal's library page from two fixed loan rows: the content function returns
 * plain data, and the constructor hands it to PortalFixedPage without any head widgets.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_library_screen.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

// The end text is coloured by state: orange for the book still out, green for the one returned.
PortalFixedPageContent teacherPortalLibraryContent() {
    namespace c = portalColors;
    // Both rows share this lead; teacherPortalRow takes it by value, so each gets its own copy.
    const PortalFixedLead book = PortalFixedLead::icon(QStringLiteral("book"));
    return teacherPortalSample({{teacherPortalRow(book, "Advanced Calculus", "Due Date: 15 Oct 2023",
                                                  PortalFixedEnd::text(QStringLiteral("Issued"), c::orange))},
                                {teacherPortalRow(book, "Fundamentals of Physics", "Returned: 01 Sep 2023",
                                                  PortalFixedEnd::text(QStringLiteral("Returned"), c::green))}});
}

TeacherPortalLibraryScreen::TeacherPortalLibraryScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalLibraryContent(), {}, parent) {}

} // namespace morvik
