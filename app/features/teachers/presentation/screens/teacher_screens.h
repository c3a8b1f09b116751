#pragma once

#include "app/core/presentation/employee/employee_dashboard_screen.h"
#include "app/core/presentation/employee/employee_details_screen.h"
#include "app/core/presentation/employee/employee_form_screen.h"
#include "app/core/presentation/employee/employee_list_screen.h"

namespace morvik {

// The teacher register's pages: the register screens with the teacher row of the twin table.

class TeacherDashboardScreen final : public EmployeeDashboardScreen {
    Q_OBJECT

public:
    explicit TeacherDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherListScreen final : public EmployeeListScreen {
    Q_OBJECT

public:
    explicit TeacherListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class ArchivedTeachersScreen final : public ArchivedEmployeesScreen {
    Q_OBJECT

public:
    explicit ArchivedTeachersScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherFormScreen final : public EmployeeFormScreen {
    Q_OBJECT

public:
    TeacherFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);
};

class TeacherDetailsScreen final : public EmployeeDetailsScreen {
    Q_OBJECT

public:
    TeacherDetailsScreen(ProviderContainer& container, QString id, QWidget* parent = nullptr);
};

} // namespace morvik
