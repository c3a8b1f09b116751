#pragma once

#include "app/core/presentation/employee/employee_dashboard_screen.h"
#include "app/core/presentation/employee/employee_details_screen.h"
#include "app/core/presentation/employee/employee_form_screen.h"
#include "app/core/presentation/employee/employee_list_screen.h"

namespace morvik {

// The staff register's pages: the register screens with the staff row of the twin table.

class StaffDashboardScreen final : public EmployeeDashboardScreen {
    Q_OBJECT

public:
    explicit StaffDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class StaffListScreen final : public EmployeeListScreen {
    Q_OBJECT

public:
    explicit StaffListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class ArchivedStaffsScreen final : public ArchivedEmployeesScreen {
    Q_OBJECT

public:
    explicit ArchivedStaffsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class StaffFormScreen final : public EmployeeFormScreen {
    Q_OBJECT

public:
    StaffFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);
};

class StaffDetailsScreen final : public EmployeeDetailsScreen {
    Q_OBJECT

public:
    StaffDetailsScreen(ProviderContainer& container, QString id, QWidget* parent = nullptr);
};

} // namespace morvik
