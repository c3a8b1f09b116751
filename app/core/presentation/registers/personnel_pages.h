#pragma once

#include "app/core/presentation/registers/register_dashboard_screen.h"
#include "app/core/presentation/registers/register_details_description.h"
#include "app/core/presentation/registers/register_form_description.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

struct PersonnelRegister;

// A personnel register's pages described from its row of the twin table: the form's personal,
// professional and contact fields (every text required; the mobile a 10-digit number, the experience a
// whole number of years) with the seven document buttons, the details' profile and sections (the staff
// page with its photo button and document rows), and the hub's three tiles.
RegisterFormPlan personnelFormPlan(const PersonnelRegister& table);
RegisterDetailsPlan personnelDetailsPlan(const PersonnelRegister& table);
std::vector<RegisterHubTile> personnelHubTiles(const PersonnelRegister& table);

// Experience as the form reads it: a whole number of years, blanks around it ignored; none for anything
// else (a sign, a fraction, letters, a number too large).
std::optional<qint64> personnelExperienceYears(const QString& text);

} // namespace morvik
