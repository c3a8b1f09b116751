/*
 * Declares the five pages of the teacher register as final subclasses of the shared register
 * screens. They differ in their base class and in what they are built from: the dashboard and the
 * two lists need only the container, the form also takes an optional id and the details page a
 * required one.
 */
#pragma once

#include "app/core/presentation/registers/register_dashboard_screen.h"
#include "app/core/presentation/registers/register_details_screen.h"
#include "app/core/presentation/registers/register_form_screen.h"
#include "app/core/presentation/registers/personnel_list_screens.h"

namespace morvik {

// The teacher register's pages: the register screens with the teacher row of the twin table.

class TeacherDashboardScreen final : public RegisterDashboardScreen {
    Q_OBJECT

public:
    explicit TeacherDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherListScreen final : public PersonnelListScreen {
    Q_OBJECT

public:
    explicit TeacherListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class ArchivedTeachersScreen final : public ArchivedPersonnelScreen {
    Q_OBJECT

public:
    explicit ArchivedTeachersScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherFormScreen final : public RegisterFormScreen {
    Q_OBJECT

public:
    // Without an id the form is for a new teacher, with one for that teacher.
    TeacherFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);
};

class TeacherDetailsScreen final : public RegisterDetailsScreen {
    Q_OBJECT

public:
    TeacherDetailsScreen(ProviderContainer& container, QString id, QWidget* parent = nullptr);
};

} // namespace morvik
