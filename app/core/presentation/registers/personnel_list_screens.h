#pragma once

#include "app/core/presentation/registers/archived_records_screen.h"
#include "app/core/presentation/registers/register_list_screen.h"

namespace morvik {

struct PersonnelRegister;

// A personnel register's active records (teachers, staff): search on Enter (the text as typed), one
// page more on "Load more". Anyone who may see the list may choose; holders of the register's manage
// permission archive the chosen records from the bar.
class PersonnelListScreen : public RegisterListScreen {
    Q_OBJECT

protected:
    PersonnelListScreen(ProviderContainer& container, const PersonnelRegister& table, QWidget* parent);
};

// A personnel register's archived records.
class ArchivedPersonnelScreen : public ArchivedRecordsScreen {
    Q_OBJECT

protected:
    ArchivedPersonnelScreen(ProviderContainer& container, const PersonnelRegister& table, QWidget* parent);
};

} // namespace morvik
