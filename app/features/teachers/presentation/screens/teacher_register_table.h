#pragma once

#include "app/core/presentation/employee/employee_register.h"
#include "app/features/teachers/domain/teacher.h"

namespace morvik {

// The teacher register's row of the twin table the register screens are built from.
const EmployeeRegister& teacherRegister();

EmployeeRecord teacherToEmployee(const Teacher& teacher);
Teacher employeeToTeacher(const EmployeeRecord& record);

} // namespace morvik
