/*
 * Answers permission requests from a fixed rule per permission, without prompting anyone. A
 * request runs the rule, stores the answer over the previous one and returns it; a batch request
 * repeats that for its list, so the stored answers are updated as well. The text helpers build
 * prefixed names and hold no state.
 */
#include "app/core/desktop/desktop_permission_manager.h"

#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {

const EnumNames<DesktopPermission> permissionNames{
    {DesktopPermission::filesystem, "filesystem"},       {DesktopPermission::clipboard, "clipboard"},
    {DesktopPermission::printing, "printing"},           {DesktopPermission::network, "network"},
    {DesktopPermission::notifications, "notifications"}, {DesktopPermission::camera, "camera"},
    {DesktopPermission::microphone, "microphone"},
};

DesktopPermissionStatus grantedWhen(bool capable) {
    return capable ? DesktopPermissionStatus::granted : DesktopPermissionStatus::denied;
}

} // namespace

QString desktopPermissionText(DesktopPermission permission) {
    return QStringLiteral("DesktopPermission.") + permissionNames.name(permission);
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
    // A permission listed twice is decided twice but has one entry in the map, so the result can
    // be smaller than the list.
    for (const auto permission : permissions)
        answers[permission] = request(permission);
    return answers;
}

DesktopPermissionStatus DesktopPermissionManager::decide(DesktopPermission permission) const {
    // There is no default label, so a compiler that checks enum switches can point out a
    // permission added without a rule.
    switch (permission) {
    case DesktopPermission::filesystem:
        return grantedWhen(capabilities_.fileSystem);
    case DesktopPermission::clipboard:
        return grantedWhen(capabilities_.clipboard);
    // These three are granted without looking at the platform's capabilities.
    case DesktopPermission::printing:
    case DesktopPermission::network:
    case DesktopPermission::notifications:
        return DesktopPermissionStatus::granted;
    case DesktopPermission::camera:
    case DesktopPermission::microphone:
        break;
    }
    // Camera and microphone end up here through the break, and a value without a case would be
    // refused too.
    return DesktopPermissionStatus::denied;
}

} // namespace morvik
