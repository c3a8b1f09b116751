/*
 * Builds the attendance entry page from the signed-in user's role and permissions. The constructor
 * turns these into a few flags, which decide the heading, the tiles and whether the integration
 * chips appear. Tiles and chips are rows of small tables that pair a label with a path, and both
 * navigate through the same goTo helper. The user is read once and not watched, so a screen
 * already built does not follow a later change of user or permissions.
 */
#include "app/features/attendance/presentation/screens/attendance_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/attendance/presentation/attendance_paths.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Where "My Attendance Record" leads: a student's own marking list, a parent's portal page (which shows
// their children only), else the staff member's own records (those who mark attendance included).
QString ownRecordPath(const std::optional<AppUser>& user) {
    // With no signed-in user both tests fail and the staff path is returned.
    if (user && user->role == UserRole::student) return AttendancePaths::students;
    if (user && user->role == UserRole::parent) return AttendancePaths::parentPortal;
    return AttendancePaths::mine;
}

} // namespace

AttendanceDashboardScreen::AttendanceDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    // Each flag tests the optional before using it, so without a user they are all false and just
    // the "My Attendance Record" tile remains.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    const bool manager = user && user->hasPermission(AppPermission::attendanceManage);
    const bool ownStudents = user && user->hasPermission(AppPermission::studentViewOwn);
    // The staff list is read under `staffView`: without it the tile would lead to a refusal.
    const bool staffList = manager && user->hasPermission(AppPermission::staffView);

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(
        sectionHeading(manager ? QStringLiteral("Attendance Management") : QStringLiteral("My Attendance"), 22));
    column->addSpacing(16);

    // Returns a handler rather than navigating at once. The path is copied into the handler, but
    // the container is held by reference and must outlive the tiles and chips. The router is
    // looked up at the click.
    const auto goTo = [&container](const QString& path) {
        return [&container, path] { container.read(appRouterProvider)->go(path); };
    };
    auto* tiles = new QWidget;
    auto* tileFlow = new FlowLayout(HubDashboardCard::spacing, tiles);
    // A row's `shown` flag decides whether its tile is made. For example, a student with
    // `studentViewOwn` but not `attendanceManage` gets "Student Attendance" and "My Attendance
    // Record", and both lead to the students path.
    const struct {
        const char* title;
        const char* icon;
        bool shown;
        QString path;
    } cards[] = {{"Student Attendance", "groups", manager || ownStudents, AttendancePaths::students},
                 {"Staff Attendance", "badge", staffList, AttendancePaths::staff},
                 {"Reports", "assessment", manager, AttendancePaths::reports},
                 {"My Attendance Record", "fact_check", true, ownRecordPath(user)}};
    for (const auto& card : cards) {
        // Skipped rows create no widget, so the flow leaves no gap for them.
        if (!card.shown) continue;
        tileFlow->addWidget(new HubDashboardCard({.title = QString::fromLatin1(card.title),
                                                  .icon = QString::fromLatin1(card.icon),
                                                  .onTap = goTo(card.path)}));
    }
    column->addWidget(tiles);

    // The integrations depend on `attendanceManage` alone; `staffView` affects just the staff
    // tile.
    if (manager) {
        column->addSpacing(24);
        column->addWidget(sectionHeading(QStringLiteral("Integrations"), 18));
        auto* chips = new QWidget;
        auto* chipFlow = new FlowLayout(8, chips);
        // Labels need not have a path of their own: "Fingerprint Attendance" and "Biometric
        // Machine Sync" open the same screen, and "Auto Attendance Reports PDF" opens the same
        // path as the Reports tile. The three alert chips share the compose screen and differ in
        // the channel passed to it.
        const struct {
            const char* label;
            QString path;
        } integrations[] = {{"QR Attendance", AttendancePaths::qr},
                            {"Face Recognition", AttendancePaths::face},
                            {"Fingerprint Attendance", AttendancePaths::biometric},
                            {"RFID Attendance", AttendancePaths::rfid},
                            {"Biometric Machine Sync", AttendancePaths::biometric},
                            {"GPS Attendance", AttendancePaths::gps},
                            {"Auto Attendance Reports PDF", AttendancePaths::reports},
                            {"WhatsApp Attendance Alerts", AttendancePaths::compose(QStringLiteral("whatsapp"))},
                            {"SMS Alerts", AttendancePaths::compose(QStringLiteral("sms"))},
                            {"Parent Instant Notifications", AttendancePaths::compose(QStringLiteral("fcm"))}};
        for (const auto& integration : integrations) {
            auto* chip = new QPushButton(QString::fromLatin1(integration.label));
            chip->setObjectName(QStringLiteral("integrationChip"));
            chip->setCursor(Qt::PointingHandCursor);
            // With `this` as the context object, Qt drops the connection when the screen is
            // destroyed.
            connect(chip, &QPushButton::clicked, this, goTo(integration.path));
            chipFlow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    // Takes up the spare height, so the content stays at the top.
    column->addStretch();
}

} // namespace morvik
