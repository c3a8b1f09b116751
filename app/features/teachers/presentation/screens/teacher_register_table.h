#pragma once

#include "app/core/presentation/registers/personnel_register.h"
#include "app/features/teachers/domain/teacher.h"

namespace morvik {

// The teacher register's row of the twin table the register screens are built from.
const PersonnelRegister& teacherRegister();

PersonnelRecord teacherToPersonnel(const Teacher& teacher);
Teacher personnelToTeacher(const PersonnelRecord& record);

} // namespace morvik
