#include "app/features/staff/presentation/screens/staff_screens.h"

#include "app/features/staff/presentation/screens/staff_register_table.h"

namespace morvik {

StaffDashboardScreen::StaffDashboardScreen(ProviderContainer& container, QWidget* parent)
    : EmployeeDashboardScreen(container, staffRegister(), parent) {
    setObjectName(QStringLiteral("staffDashboardScreen"));
}

StaffListScreen::StaffListScreen(ProviderContainer& container, QWidget* parent)
    : EmployeeListScreen(container, staffRegister(), parent) {
    setObjectName(QStringLiteral("staffListScreen"));
}

ArchivedStaffsScreen::ArchivedStaffsScreen(ProviderContainer& container, QWidget* parent)
    : ArchivedEmployeesScreen(container, staffRegister(), parent) {
    setObjectName(QStringLiteral("archivedStaffsScreen"));
}

StaffFormScreen::StaffFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : EmployeeFormScreen(container, staffRegister(), std::move(id), parent) {
    setObjectName(QStringLiteral("staffFormScreen"));
}

StaffDetailsScreen::StaffDetailsScreen(ProviderContainer& container, QString id, QWidget* parent)
    : EmployeeDetailsScreen(container, staffRegister(), std::move(id), parent) {
    setObjectName(QStringLiteral("staffDetailsScreen"));
}

} // namespace morvik
