#include "app/core/desktop/desktop_permission_manager.h"

namespace morvik {

namespace {

QString permissionName(DesktopPermission permission) {
    switch (permission) {
    case DesktopPermission::filesystem:
        return QStringLiteral("filesystem");
    case DesktopPermission::clipboard:
        return QStringLiteral("clipboard");
    case DesktopPermission::printing:
        return QStringLiteral("printing");
    case DesktopPermission::network:
        return QStringLiteral("network");
    case DesktopPermission::notifications:
        return QStringLiteral("notifications");
    case DesktopPermission::camera:
        return QStringLiteral("camera");
    case DesktopPermission::microphone:
        return QStringLiteral("microphone");
    }
    return {};
}

DesktopPermissionStatus grantedWhen(bool capable) {
    return capable ? DesktopPermissionStatus::granted : DesktopPermissionStatus::denied;
}

} // namespace

QString desktopPermissionText(DesktopPermission permission) {
    return QStringLiteral("DesktopPermission.") + permissionName(permission);
}

QString desktopPermissionStatusText(DesktopPermissionStatus status) {
    return QStringLiteral("DesktopPermissionStatus.") +
           (status == DesktopPermissionStatus::granted ? QStringLiteral("granted") : QStringLiteral("denied"));
}

DesktopPermissionStatus DesktopPermissionManager::request(DesktopPermission permission) {
    const auto status = decide(permission);
    statuses_[permission] = status;
    return status;
}

DesktopPermissionStatuses DesktopPermissionManager::requestAll(const std::vector<DesktopPermission>& permissions) {
    DesktopPermissionStatuses answers;
    for (const auto permission : permissions)
        answers[permission] = request(permission);
    return answers;
}

DesktopPermissionStatus DesktopPermissionManager::decide(DesktopPermission permission) const {
    switch (permission) {
    case DesktopPermission::filesystem:
        return grantedWhen(capabilities_.fileSystem);
    case DesktopPermission::clipboard:
        return grantedWhen(capabilities_.clipboard);
    case DesktopPermission::printing:
    case DesktopPermission::network:
    case DesktopPermission::notifications:
        return DesktopPermissionStatus::granted;
    case DesktopPermission::camera:
    case DesktopPermission::microphone:
        break;
    }
    return DesktopPermissionStatus::denied;
}

} // namespace morvik
