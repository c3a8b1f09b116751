/*
 * Binds the shared register and personnel screens to the staff register. Each constructor passes
 * staffRegister() on as it is, or first turns it into the tiles, form plan or details plan its
 * base class takes, and adds no behaviour beyond that. The object name is set once the base is
 * built and gives findChild and style sheet selectors a fixed handle.
 */
#include "app/features/staff/presentation/screens/staff_screens.h"

#include "app/features/staff/presentation/screens/staff_register_table.h"
#include "app/core/presentation/registers/personnel_pages.h"

namespace morvik {

StaffDashboardScreen::StaffDashboardScreen(ProviderContainer& container, QWidget* parent)
    : RegisterDashboardScreen(container, personnelHubTiles(staffRegister()), parent) {
    setObjectName(QStringLiteral("staffDashboardScreen"));
}

StaffListScreen::StaffListScreen(ProviderContainer& container, QWidget* parent)
    : PersonnelListScreen(container, staffRegister(), parent) {
    setObjectName(QStringLiteral("staffListScreen"));
}

ArchivedStaffsScreen::ArchivedStaffsScreen(ProviderContainer& container, QWidget* parent)
    : ArchivedPersonnelScreen(container, staffRegister(), parent) {
    setObjectName(QStringLiteral("archivedStaffsScreen"));
}

// The optional id is handed on untouched, empty or not, so telling a new staff member from an
// existing one is left to the base class.
StaffFormScreen::StaffFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RegisterFormScreen(container, personnelFormPlan(staffRegister()), std::move(id), parent) {
    setObjectName(QStringLiteral("staffFormScreen"));
}

StaffDetailsScreen::StaffDetailsScreen(ProviderContainer& container, QString id, QWidget* parent)
    : RegisterDetailsScreen(container, personnelDetailsPlan(staffRegister()), std::move(id), parent) {
    setObjectName(QStringLiteral("staffDetailsScreen"));
}

} // namespace morvik
