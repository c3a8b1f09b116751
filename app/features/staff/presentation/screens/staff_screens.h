/*
 * Gives each staff page a class of its own over a shared base screen, adding only a constructor.
 * Q_OBJECT gives each its own meta-object, so qobject_cast and className() can tell the pages
 * apart. A page built with a parent is deleted by that parent; with the default null, its creator
 * has to see to that.
 */
#pragma once

#include "app/core/presentation/registers/register_dashboard_screen.h"
#include "app/core/presentation/registers/register_details_screen.h"
#include "app/core/presentation/registers/register_form_screen.h"
#include "app/core/presentation/registers/personnel_list_screens.h"

namespace morvik {

// The staff register's pages: the register screens with the staff row of the twin table.

class StaffDashboardScreen final : public RegisterDashboardScreen {
    Q_OBJECT

public:
    explicit StaffDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class StaffListScreen final : public PersonnelListScreen {
    Q_OBJECT

public:
    explicit StaffListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class ArchivedStaffsScreen final : public ArchivedPersonnelScreen {
    Q_OBJECT

public:
    explicit ArchivedStaffsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class StaffFormScreen final : public RegisterFormScreen {
    Q_OBJECT

public:
    // The id has no default, so a caller must pass an empty optional on purpose to open the form
    // without one.
    StaffFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);
};

class StaffDetailsScreen final : public RegisterDetailsScreen {
    Q_OBJECT

public:
    StaffDetailsScreen(ProviderContainer& container, QString id, QWidget* parent = nullptr);
};

} // namespace morvik
