#pragma once

#include "app/core/desktop/platform_capability_detector.h"

#include <QtCore/QString>

#include <map>
#include <vector>

namespace morvik {

// What the desktop may ask of the machine. Camera and microphone are never asked for.
enum class DesktopPermission { filesystem, clipboard, printing, network, notifications, camera, microphone };

enum class DesktopPermissionStatus { granted, denied };

using DesktopPermissionStatuses = std::map<DesktopPermission, DesktopPermissionStatus>;

// "DesktopPermission.filesystem", "DesktopPermissionStatus.granted".
QString desktopPermissionText(DesktopPermission permission);
QString desktopPermissionStatusText(DesktopPermissionStatus status);

// Decides the desktop permissions from what the platform offers and keeps the latest answer for each.
class DesktopPermissionManager {
public:
    explicit DesktopPermissionManager(const PlatformCapabilityDetector& capabilities) : capabilities_(capabilities) {}

    DesktopPermissionStatus request(DesktopPermission permission);
    // Asks for each in turn; the answers of this call alone.
    DesktopPermissionStatuses requestAll(const std::vector<DesktopPermission>& permissions);

    const DesktopPermissionStatuses& statuses() const { return statuses_; }

private:
    DesktopPermissionStatus decide(DesktopPermission permission) const;

    PlatformCapabilityDetector capabilities_;
    DesktopPermissionStatuses statuses_;
};

} // namespace morvik
