#pragma once

#include "app/core/presentation/employee/employee_register.h"
#include "app/features/staff/domain/staff.h"

namespace morvik {

// The staff register's row of the twin table the register screens are built from.
const EmployeeRegister& staffRegister();

EmployeeRecord staffToEmployee(const Staff& staff);
Staff employeeToStaff(const EmployeeRecord& record);

} // namespace morvik
