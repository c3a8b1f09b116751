#include "app/core/session/app_permission_set.h"

namespace morvik {

AppPermissionSet::AppPermissionSet(std::initializer_list<AppPermission> permissions) {
    ordered_.reserve(permissions.size());
    for (auto permission : permissions)
        insert(permission);
}

bool AppPermissionSet::insert(AppPermission permission) {
    if (contains(permission)) return false;
    members_.set(appPermissionIndex(permission));
    ordered_.push_back(permission);
    return true;
}

QStringList AppPermissionSet::names() const {
    QStringList result;
    result.reserve(static_cast<qsizetype>(ordered_.size()));
    for (auto permission : ordered_)
        result.append(appPermissionName(permission));
    return result;
}

} // namespace morvik
