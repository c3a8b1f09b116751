#pragma once

#include "app/core/presentation/registers/personnel_register.h"
#include "app/core/session/user_role.h"
#include "app/features/staff/domain/staff.h"

#include <array>

namespace morvik {

// The roles of the accounts whose holder is a member of the staff register (not a teacher, nor an
// administrator): each has its staff record, whose role is the account role's label ("HR Manager").
inline constexpr std::array<UserRole, 6> staffAccountRoles{UserRole::accountant,       UserRole::receptionist,
                                                           UserRole::librarian,        UserRole::transportManager,
                                                           UserRole::inventoryManager, UserRole::hrManager};

// The Staff form's roles: "Office Staff" (the start), the staff account roles by label, then the roles no
// account has.
QStringList staffRoleChoices();

// The staff register's row of the twin table the register screens are built from.
const PersonnelRegister& staffRegister();

PersonnelRecord staffToPersonnel(const Staff& staff);
Staff personnelToStaff(const PersonnelRecord& record);

} // namespace morvik
