#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/enum_names.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

namespace morvik {

enum class DesktopWorkspaceRegion { left, right, bottom, center };
enum class DesktopPanelMode { docked, floating, hidden };
// In declaration order, which the layout switch and the "workspace." commands follow.
enum class DesktopLayoutProfile {
    defaultLayout,
    teacher,
    accounts,
    exam,
    admin,
    reception,
    library,
    principal,
    custom
};

const EnumNames<DesktopWorkspaceRegion>& desktopWorkspaceRegionNames();
const EnumNames<DesktopPanelMode>& desktopPanelModeNames();
const EnumNames<DesktopLayoutProfile>& desktopLayoutProfileNames();
// Every profile in declaration order.
const std::vector<DesktopLayoutProfile>& desktopLayoutProfiles();

// One panel of a workspace: where it is docked, or where it floats.
struct DesktopPanelState {
    QString id;
    DesktopWorkspaceRegion region = DesktopWorkspaceRegion::left;
    DesktopPanelMode mode = DesktopPanelMode::docked;
    std::optional<double> floatX;
    std::optional<double> floatY;
    std::optional<double> floatW;
    std::optional<double> floatH;
    int order = 0;

    Json toMap() const;
    // Unknown region and mode names read as left and docked; a float that is not a number or an order that
    // is not a whole number fails.
    static FailureOr<DesktopPanelState> fromMap(const Json& map);

    bool operator==(const DesktopPanelState&) const = default;
};

// The screen arrangement of the desktop: region sizes and visibility, the panels by id, the split.
struct DesktopWorkspaceState {
    DesktopLayoutProfile profile = DesktopLayoutProfile::defaultLayout;
    // By region name ("left", "right", "bottom"), in stored order.
    std::vector<std::pair<QString, double>> regionSizes;
    std::vector<std::pair<QString, bool>> regionVisible;
    // By panel id, in stored order.
    std::vector<DesktopPanelState> panels;
    double splitRatio = 0.5;

    Json toMap() const;
    QString toJson() const;
    // Missing parts read as empty, a missing split as 0.5, an unknown profile as the default layout; a
    // panel that is not an object or a size that is not a number fails.
    static FailureOr<DesktopWorkspaceState> fromMap(const Json& map);

    bool operator==(const DesktopWorkspaceState&) const = default;
};

} // namespace morvik
