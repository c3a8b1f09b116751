/*
 * Derives a register's routes from its hub path, chooses the detail shown for a record and checks
 * the manage permission.
 */
#include "app/core/presentation/employee/employee_register.h"

namespace morvik {

QString EmployeeRegister::listPath() const {
    return hub + QStringLiteral("/list");
}

QString EmployeeRegister::archivedPath() const {
    return hub + QStringLiteral("/archived");
}

QString EmployeeRegister::createPath() const {
    return hub + QStringLiteral("/new");
}

// With the hub "/staff", id "7" gives "/staff/7", and editPath extends that to "/staff/7/edit".
QString EmployeeRegister::detailsPath(const QString& id) const {
    return hub + QLatin1Char('/') + id;
}

QString EmployeeRegister::editPath(const QString& id) const {
    return detailsPath(id) + QStringLiteral("/edit");
}

QString EmployeeRegister::listDetail(const EmployeeRecord& record) const {
    return profession == EmployeeProfession::role ? record.role : record.department;
}

// False when nobody is signed in, so callers need no separate check.
bool EmployeeRegister::mayManage(ProviderContainer& container) const {
    const std::optional<AppUser> user = data.signedInUser(container);
    return user && user->hasPermission(manage);
}

} // namespace morvik
