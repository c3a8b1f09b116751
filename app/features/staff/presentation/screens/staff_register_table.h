#pragma once

#include "app/core/presentation/registers/personnel_register.h"
#include "app/features/staff/domain/staff.h"

namespace morvik {

// The staff register's row of the twin table the register screens are built from.
const PersonnelRegister& staffRegister();

PersonnelRecord staffToPersonnel(const Staff& staff);
Staff personnelToStaff(const PersonnelRecord& record);

} // namespace morvik
