/*
 * Holds the contents and the constructors of ten teacher portal pages that show fixed data. The
 * small helpers at the top turn literals into rows and wrap them as a menu or a sample list; one
 * content function per page calls them and returns plain data. Each constructor passes that data
 * to PortalFixedPage and adds no state of its own. The profile page alone also passes ready-made
 * widgets to stand as its head.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_pages.h"

#include "app/core/presentation/label_style.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/portals/presentation/shared/portal_colors.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// A menu card: the item's text and the small forward arrow; a tap goes to the page's one target.
PortalFixedPageContent teacherPortalMenu(std::initializer_list<const char*> items, const QString& target) {
    // Cards keep the order of the items and all get the same target, so the four attendance items
    // lead to one route.
    PortalFixedPageContent content;
    // Latin-1 takes each byte as a character: plain ASCII items come through unchanged, but a
    // UTF-8 "é" would turn into two characters.
    for (const char* item : items)
        content.rows.push_back({.title = QString::fromLatin1(item), .end = PortalFixedEnd::arrow(), .target = target});
    return content;
}

// Sample rows as a plain list with dividers between them.
PortalFixedPageContent teacherPortalSample(std::vector<PortalFixedRow> rows, QString floatingIcon = {},
                                           QString floatingTarget = {}) {
    // These flags are the common defaults of the sample pages; a page that differs changes the
    // returned value, as the profile does with its dividers. Designated initialisers must follow
    // the order in which the struct declares its members.
    return {.sample = true,
            .cards = false,
            .dividers = true,
            .rows = std::move(rows),
            .floatingIcon = std::move(floatingIcon),
            .floatingTarget = std::move(floatingTarget)};
}

// The lead comes in by value, so a page can pass one const lead to several rows: each call copies
// it and moves the copy into the row. No target is set here, which is why a sample page's route
// can come only from its floating button.
PortalFixedRow teacherPortalRow(PortalFixedLead lead, const char* title, const char* subtitle,
                                PortalFixedEnd end = {}) {
    return {.lead = std::move(lead),
            .title = QString::fromUtf8(title),
            .subtitle = QString::fromUtf8(subtitle),
            .end = std::move(end)};
}

// The text is shown as given and never computed from a clock.
PortalFixedEnd teacherPortalTime(const char* text) {
    return PortalFixedEnd::smallText(QString::fromLatin1(text));
}

// The profile's head: the avatar, the sample name and the title, centred, then a divider.
std::vector<QWidget*> teacherPortalProfileHead() {
    // Font and text colour come from the theme that is active when the head is built, that is,
    // when the page is constructed.
    const AppThemeData& theme = ActiveTheme::data();
    auto* head = new QWidget;
    // The layout is installed on the head, so the avatar and labels added to it become the head's
    // children and are deleted with it.
    auto* column = new QVBoxLayout(head);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    // The photo is given as std::nullopt, since the sample teacher has none.
    column->addWidget(new PhotoAvatar(std::nullopt, 50, 50), 0, Qt::AlignHCenter);
    auto* name = new QLabel(teacherPortalSampleName);
    name->setObjectName(QStringLiteral("teacherProfileName"));
    // This is a copy of the theme's font, so the size and weight set below do not reach other
    // users of the role.
    QFont nameFont = theme.font(TextRole::titleLarge);
    nameFont.setPixelSize(24);
    nameFont.setWeight(QFont::Bold);
    applyLabelStyle(*name, nameFont, theme.textColor);
    column->addWidget(name, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Senior Mathematics Teacher"));
    title->setObjectName(QStringLiteral("teacherProfileTitle"));
    QFont titleFont = theme.font(TextRole::bodyLarge);
    titleFont.setPixelSize(16);
    applyLabelStyle(*title, titleFont, Qt::gray);
    column->addWidget(title, 0, Qt::AlignHCenter);
    // Neither the head nor its contents are shown yet, and the head has no parent: whoever
    // receives the vector has to take ownership. The order is the order from top to bottom.
    return {head, themedDivider()};
}

} // namespace

PortalFixedPageContent teacherPortalAttendanceContent() {
    return teacherPortalMenu({"Take Student Attendance", "Today's Attendance", "My Attendance", "Attendance Reports"},
                             QStringLiteral("/dashboard/attendance/students"));
}

// All five cards lead to the homework register; none of them asks for a filtered view, so "Pending
// Submissions" and "Checked Homework" open the same route.
PortalFixedPageContent teacherPortalHomeworkContent() {
    return teacherPortalMenu(
        {"Create Homework", "My Homework", "Student Submissions", "Pending Submissions", "Checked Homework"},
        QStringLiteral("/dashboard/academics/homework"));
}

PortalFixedPageContent teacherPortalProfileContent() {
    // Contact rows leave out the end argument and so get the default, empty PortalFixedEnd.
    const auto contact = [](const char* icon, const char* title, const char* value) {
        return teacherPortalRow(PortalFixedLead::icon(QString::fromLatin1(icon)), title, value);
    };
    PortalFixedPageContent content = teacherPortalSample({
        contact("email", "Email", "priya.sharma@example.com"),
        contact("phone", "Phone", "+91 98765 43210"),
        contact("home", "Address", "123 Education Lane, Learning City"),
        contact("badge", "Employee ID", "EMP-2023-045"),
    });
    // Undoes the divider setting of teacherPortalSample for this page only; the content is a local
    // value, so other pages keep theirs.
    content.dividers = false;
    return content;
}

// The counts are part of the literal subtitles, and the state at the end is coloured by hand:
// orange for work awaiting review, green for work reviewed. The add button leads to the same route
// as the homework menu, so a change of that route has to be made in both functions.
PortalFixedPageContent teacherPortalAssignmentsContent() {
    namespace c = portalColors;
    const PortalFixedLead done = PortalFixedLead::icon(QStringLiteral("assignment_turned_in"), c::green);
    return teacherPortalSample({{teacherPortalRow(done, "Algebra Assignment 1", "Submitted by 25/30 students",
                                                  PortalFixedEnd::text(QStringLiteral("Pending Review"), c::orange))},
                                {teacherPortalRow(done, "Trigonometry Basics", "Submitted by 28/30 students",
                                                  PortalFixedEnd::text(QStringLiteral("Reviewed"), c::green))}},
                               QStringLiteral("add"), QStringLiteral("/dashboard/academics/homework"));
}

// The rows have an empty lead and an arrow at the end, but no target; the examination route
// belongs to the add button.
PortalFixedPageContent teacherPortalResultsContent() {
    return teacherPortalSample(
        {{teacherPortalRow({}, "Class 10A - Midterm Exams", "Average: 78%", PortalFixedEnd::arrow())},
         {teacherPortalRow({}, "Class 9B - Monthly Test", "Average: 82%", PortalFixedEnd::arrow())}},
        QStringLiteral("add"), QStringLiteral("/dashboard/academics/examination"));
}

// The periods are plain text, not times: they stand in the order written here, and a new one has
// to be put in its place by hand.
PortalFixedPageContent teacherPortalTimetableContent() {
    const PortalFixedLead clock = PortalFixedLead::icon(QStringLiteral("access_time"));
    return teacherPortalSample({{teacherPortalRow(clock, "09:00 AM - 09:45 AM", "Mathematics - Class 10A")},
                                {teacherPortalRow(clock, "10:00 AM - 10:45 AM", "Physics - Class 9B")},
                                {teacherPortalRow(clock, "11:00 AM - 11:45 AM", "Free Period / Grading")}});
}

// Orange marks the book still on loan, green the one given back.
PortalFixedPageContent teacherPortalLibraryContent() {
    namespace c = portalColors;
    const PortalFixedLead book = PortalFixedLead::icon(QStringLiteral("book"));
    return teacherPortalSample({{teacherPortalRow(book, "Advanced Calculus", "Due Date: 15 Oct 2023",
                                                  PortalFixedEnd::text(QStringLiteral("Issued"), c::orange))},
                                {teacherPortalRow(book, "Fundamentals of Physics", "Returned: 01 Sep 2023",
                                                  PortalFixedEnd::text(QStringLiteral("Returned"), c::green))}});
}

// The download icon is only the look of the row's end; no file or route is attached to it here.
PortalFixedPageContent teacherPortalSalaryContent() {
    const PortalFixedLead coin = PortalFixedLead::icon(QStringLiteral("monetization_on"), portalColors::green);
    return teacherPortalSample({teacherPortalRow(coin, "August 2023", "Credited on: 01 Sep 2023",
                                                 PortalFixedEnd::icon(QStringLiteral("download"))),
                                teacherPortalRow(coin, "July 2023", "Credited on: 01 Aug 2023",
                                                 PortalFixedEnd::icon(QStringLiteral("download")))});
}

// The first icon is given red and the second no colour, which sets the urgent notice apart.
PortalFixedPageContent teacherPortalNotificationsContent() {
    return teacherPortalSample(
        {{teacherPortalRow(PortalFixedLead::icon(QStringLiteral("notifications_active"), portalColors::red),
                           "Staff Meeting Tomorrow", "Please attend the mandatory staff meeting at 3 PM.",
                           teacherPortalTime("10 mins ago"))},
         {teacherPortalRow(PortalFixedLead::icon(QStringLiteral("notifications")), "Holiday Announcement",
                           "School will remain closed on Friday.", teacherPortalTime("1 day ago"))}});
}

// Both senders get the letter mark "P". The floating button carries the only route, the one to the
// chat.
PortalFixedPageContent teacherPortalMessagesContent() {
    const PortalFixedLead parentMark = PortalFixedLead::letters(QStringLiteral("P"));
    return teacherPortalSample({{teacherPortalRow(parentMark, "Parent: Rahul Verma", "Query regarding math homework...",
                                                  teacherPortalTime("10:30 AM"))},
                                {teacherPortalRow(parentMark, "Principal", "Please share the quarterly report...",
                                                  teacherPortalTime("Yesterday"))}},
                               QStringLiteral("message"), QStringLiteral("/dashboard/chat"));
}

TeacherPortalAttendanceScreen::TeacherPortalAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalAttendanceContent(), {}, parent) {}

TeacherPortalHomeworkScreen::TeacherPortalHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalHomeworkContent(), {}, parent) {}

// The head is built anew for each page, as its widgets can belong to one parent only.
TeacherPortalProfileScreen::TeacherPortalProfileScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalProfileContent(), teacherPortalProfileHead(), parent) {}

TeacherPortalAssignmentsScreen::TeacherPortalAssignmentsScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalAssignmentsContent(), {}, parent) {}

TeacherPortalResultsScreen::TeacherPortalResultsScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalResultsContent(), {}, parent) {}

TeacherPortalTimetableScreen::TeacherPortalTimetableScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalTimetableContent(), {}, parent) {}

TeacherPortalLibraryScreen::TeacherPortalLibraryScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalLibraryContent(), {}, parent) {}

TeacherPortalSalaryScreen::TeacherPortalSalaryScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalSalaryContent(), {}, parent) {}

TeacherPortalNotificationsScreen::TeacherPortalNotificationsScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalNotificationsContent(), {}, parent) {}

TeacherPortalMessagesScreen::TeacherPortalMessagesScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalMessagesContent(), {}, parent) {}

} // namespace morvik
