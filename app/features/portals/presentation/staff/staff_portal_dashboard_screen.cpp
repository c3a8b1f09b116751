/*
 * Supplies the heading, hint and tiles of the staff home and puts a personal greeting in place of
 * the fixed heading. The base class builds the page from staffPortalHome(); the constructor then
 * rewrites the heading through portalGreeting(), giving it the staff record lookup as the source
 * of the name.
 */
#include "app/features/portals/presentation/staff/staff_portal_dashboard_screen.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/shared/portal_greeting.h"
#include "app/features/staff/presentation/staff_providers.h"

namespace morvik {

namespace {

// The name of the staff record of the signed-in account.
std::optional<QString> staffPortalRecordName(ProviderContainer& container, const QString& uid) {
    // Both a missing repository and a failed lookup end as nullopt, so the greeting gets no name
    // from here rather than an error.
    const std::shared_ptr<StaffRepository> records = container.read(staffRepositoryProvider);
    if (!records) return std::nullopt;
    const FailureOr<Staff> own = records->getStaffById(uid);
    if (!own) return std::nullopt;
    return own->fullName();
}

} // namespace

PortalHomeContent staffPortalHome() {
    namespace c = portalColors;
    // Tiles share the staff route prefix, so each names just its last part: "finance" becomes
    // "/dashboard/staff/finance". The texts arrive as plain char pointers, which QStringLiteral
    // cannot take, hence fromLatin1.
    const auto tile = [](const char* title, const char* icon, const QColor& color, const char* page) {
        return PortalHomeTile{QString::fromLatin1(title), QString::fromLatin1(icon), color,
                              QStringLiteral("/dashboard/staff/") + QString::fromLatin1(page)};
    };
    return {.heading = QStringLiteral("Welcome, Staff Member"),
            .hint = QStringLiteral("Select a module to manage operations."),
            .tiles = {
                tile("Admissions", "person_add", c::blue, "admissions"),
                tile("Finance", "account_balance_wallet", c::green, "finance"),
                tile("Library", "local_library", c::orange, "library"),
                tile("Attendance", "checklist", c::teal, "attendance"),
                tile("Salary", "monetization_on", c::purple, "salary"),
                tile("Notifications", "notifications", c::redAccent, "notifications"),
                tile("Messages", "message", c::indigo, "messages"),
            }};
}

StaffPortalDashboardScreen::StaffPortalDashboardScreen(ProviderContainer& container, QWidget* parent)
    : PortalHome(container, staffPortalHome(), parent) {
    setObjectName(QStringLiteral("staffPortalDashboardScreen"));
    // Runs after the base has built the heading, whose fixed text is read here and passed along
    // with the lookup. The text is set once, at construction.
    heading()->setText(portalGreeting(container, staffPortalRecordName, heading()->text()));
}

} // namespace morvik
