/*
 * Derives a register's paths from its hub and answers which detail a list row shows and whether
 * the signed-in user may manage the records.
 */
#include "app/core/presentation/registers/personnel_register.h"

namespace morvik {

QString PersonnelRegister::listPath() const {
    return hub + QStringLiteral("/list");
}

QString PersonnelRegister::archivedPath() const {
    return hub + QStringLiteral("/archived");
}

QString PersonnelRegister::createPath() const {
    return hub + QStringLiteral("/new");
}

QString PersonnelRegister::detailsPath(const QString& id) const {
    return hub + QLatin1Char('/') + id;
}

// With hub "/staff" and id "7" this gives "/staff/7/edit".
QString PersonnelRegister::editPath(const QString& id) const {
    return detailsPath(id) + QStringLiteral("/edit");
}

QString PersonnelRegister::listDetail(const PersonnelRecord& record) const {
    return profession == PersonnelProfession::role ? record.role : record.department;
}

bool PersonnelRegister::mayManage(ProviderContainer& container) const {
    const std::optional<AppUser> user = data.signedInUser(container);
    // Nobody signed in counts as no permission.
    return user && user->hasPermission(manage);
}

} // namespace morvik
