/*
 * Builds the sample profile page in two parts: a head of real widgets with avatar, name and title,
 * and contact rows as plain data. The constructor makes both and gives them to PortalFixedPage.
 * The rows can be read without creating a widget, while the head needs a running QApplication and
 * the active theme.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_profile_screen.h"

#include "app/core/presentation/label_style.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The profile's head: the avatar, the sample name and the title, centred, then a divider.
std::vector<QWidget*> teacherPortalProfileHead() {
    const AppThemeData& theme = ActiveTheme::data();
    auto* head = new QWidget;
    // Installing the layout on the head makes everything added to it a child of the head.
    auto* column = new QVBoxLayout(head);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    column->addWidget(new PhotoAvatar(std::nullopt, 50, 50), 0, Qt::AlignHCenter);
    auto* name = new QLabel(teacherPortalSampleName);
    name->setObjectName(QStringLiteral("teacherProfileName"));
    // A copy of the theme's font, so the changes below stay with this label.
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
    // The head is returned without a parent, so the receiver has to take ownership of it.
    return {head, themedDivider()};
}

} // namespace

PortalFixedPageContent teacherPortalProfileContent() {
    const auto contact = [](const char* icon, const char* title, const char* value) {
        return teacherPortalRow(PortalFixedLead::icon(QString::fromLatin1(icon)), title, value);
    };
    PortalFixedPageContent content = teacherPortalSample({
        contact("email", "Email", "priya.sharma@example.com"),
        contact("phone", "Phone", "+91 98765 43210"),
        contact("home", "Address", "123 Education Lane, Learning City"),
        contact("badge", "Employee ID", "EMP-2023-045"),
    });
    // Sample lists come with dividers; the contact rows go without them.
    content.dividers = false;
    return content;
}

TeacherPortalProfileScreen::TeacherPortalProfileScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalProfileContent(), teacherPortalProfileHead(), parent) {}

} // namespace morvik
