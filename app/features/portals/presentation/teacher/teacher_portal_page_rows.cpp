/*
 * Turns short literals into the row and page values that the teacher portal's fixed pages are made
 * of; callers build the rows first and wrap the page around them.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalMenu(std::initializer_list<const char*> items, const QString& target) {
    PortalFixedPageContent content;
    // Items are read as Latin-1, one byte to a character, so a UTF-8 "é" would become two
    // characters. An empty list gives a page without rows.
    for (const char* item : items)
        content.rows.push_back({.title = QString::fromLatin1(item), .end = PortalFixedEnd::arrow(), .target = target});
    return content;
}

PortalFixedPageContent teacherPortalSample(std::vector<PortalFixedRow> rows, QString floatingIcon,
                                           QString floatingTarget) {
    return {.sample = true,
            .cards = false,
            .dividers = true,
            .rows = std::move(rows),
            .floatingIcon = std::move(floatingIcon),
            .floatingTarget = std::move(floatingTarget)};
}

// Title and subtitle are read as UTF-8, unlike the menu items and time texts.
PortalFixedRow teacherPortalRow(PortalFixedLead lead, const char* title, const char* subtitle, PortalFixedEnd end) {
    return {.lead = std::move(lead),
            .title = QString::fromUtf8(title),
            .subtitle = QString::fromUtf8(subtitle),
            .end = std::move(end)};
}

PortalFixedEnd teacherPortalTime(const char* text) {
    return PortalFixedEnd::smallText(QString::fromLatin1(text));
}

} // namespace morvik
