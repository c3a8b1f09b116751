/*
 * Turns a workspace and its panels into JSON and back, with enum values stored by name through the
 * tables here. Reading goes from the workspace down to each panel and returns the first failure in
 * place of a partly filled state. Unknown names and missing parts fall back to defaults, while
 * numbers of the wrong type fail.
 */
#include "app/core/desktop/desktop_workspace_state.h"

namespace morvik {

namespace {

Json optionalNumber(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// An absent key and a null both give an empty optional, which is how toMap writes an unset float.
// Text such as "12" fails, as it is not converted.
FailureOr<std::optional<double>> readFloat(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::optional<double>();
    if (!it->is_number()) return GenericFailure(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
    return std::optional<double>(it->get<double>());
}

// A value that is not a string reads like a missing one, so a region stored as 3 ends up at the
// caller's fallback and does not fail.
QString textOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? fromStd(it->get<std::string>()) : QString();
}

// Returns a reference into the map, or to a static empty object that outlives the call, so callers
// can loop over items() without a copy. The map must outlive that loop. A section of the wrong
// type, such as an array, also reads as empty.
const Json& objectOrEmpty(const Json& map, const char* key) {
    static const Json empty = Json::object();
    const auto it = map.find(key);
    return it != map.end() && it->is_object() ? *it : empty;
}

} // namespace

const EnumNames<DesktopWorkspaceRegion>& desktopWorkspaceRegionNames() {
    static const EnumNames<DesktopWorkspaceRegion> names{{DesktopWorkspaceRegion::left, "left"},
                                                         {DesktopWorkspaceRegion::right, "right"},
                                                         {DesktopWorkspaceRegion::bottom, "bottom"},
                                                         {DesktopWorkspaceRegion::center, "center"}};
    return names;
}

const EnumNames<DesktopPanelMode>& desktopPanelModeNames() {
    static const EnumNames<DesktopPanelMode> names{{DesktopPanelMode::docked, "docked"},
                                                   {DesktopPanelMode::floating, "floating"},
                                                   {DesktopPanelMode::hidden, "hidden"}};
    return names;
}

// These names are what is stored, so renaming one makes workspaces saved under the old name read
// as the default layout. The order of the rows matters too, because desktopLayoutProfiles takes
// its order from them.
const EnumNames<DesktopLayoutProfile>& desktopLayoutProfileNames() {
    static const EnumNames<DesktopLayoutProfile> names{{DesktopLayoutProfile::defaultLayout, "defaultLayout"},
                                                       {DesktopLayoutProfile::teacher, "teacher"},
                                                       {DesktopLayoutProfile::accounts, "accounts"},
                                                       {DesktopLayoutProfile::exam, "exam"},
                                                       {DesktopLayoutProfile::admin, "admin"},
                                                       {DesktopLayoutProfile::reception, "reception"},
                                                       {DesktopLayoutProfile::library, "library"},
                                                       {DesktopLayoutProfile::principal, "principal"},
                                                       {DesktopLayoutProfile::custom, "custom"}};
    return names;
}

const std::vector<DesktopLayoutProfile>& desktopLayoutProfiles() {
    // Built once from the rows of the name table, so a new profile must get a row there, at its
    // place in the declaration, to be listed.
    static const std::vector<DesktopLayoutProfile> profiles = [] {
        std::vector<DesktopLayoutProfile> all;
        for (const auto& row : desktopLayoutProfileNames().rows())
            all.push_back(row.value);
        return all;
    }();
    return profiles;
}

Json DesktopPanelState::toMap() const {
    return Json{{"id", toStd(id)},
                {"region", toStd(desktopWorkspaceRegionNames().name(region))},
                {"mode", toStd(desktopPanelModeNames().name(mode))},
                {"floatX", optionalNumber(floatX)},
                {"floatY", optionalNumber(floatY)},
                {"floatW", optionalNumber(floatW)},
                {"floatH", optionalNumber(floatH)},
                {"order", order}};
}

FailureOr<DesktopPanelState> DesktopPanelState::fromMap(const Json& map) {
    if (!map.is_object()) return GenericFailure(QStringLiteral("a panel is not an object"));
    DesktopPanelState panel;
    panel.id = textOf(map, "id");
    panel.region = desktopWorkspaceRegionNames().valueOr(textOf(map, "region"), DesktopWorkspaceRegion::left);
    panel.mode = desktopPanelModeNames().valueOr(textOf(map, "mode"), DesktopPanelMode::docked);
    // Pairs each key with the member it fills, so the four floats share one check. The first bad
    // one ends the read, and the half-filled panel is dropped.
    for (auto [key, field] : {std::pair{"floatX", &panel.floatX}, std::pair{"floatY", &panel.floatY},
                              std::pair{"floatW", &panel.floatW}, std::pair{"floatH", &panel.floatH}}) {
        auto value = readFloat(map, key);
        if (!value) return value.failure();
        *field = value.value();
    }
    if (const auto order = map.find("order"); order != map.end() && !order->is_null()) {
        // A number with a fraction part fails even when it is whole in value: 2 is accepted, 2.0
        // is not. An absent or null order leaves 0.
        if (!order->is_number_integer()) return GenericFailure(QStringLiteral("\"order\" is not a whole number"));
        panel.order = order->get<int>();
    }
    return panel;
}

Json DesktopWorkspaceState::toMap() const {
    Json sizes = Json::object();
    for (const auto& [region, size] : regionSizes)
        sizes[toStd(region)] = size;
    Json visible = Json::object();
    for (const auto& [region, shown] : regionVisible)
        visible[toStd(region)] = shown;
    // Keyed by panel id, so ids must be unique within a workspace: of two panels with the same id,
    // only the later one is kept.
    Json panelMaps = Json::object();
    for (const DesktopPanelState& panel : panels)
        panelMaps[toStd(panel.id)] = panel.toMap();
    return Json{{"profile", toStd(desktopLayoutProfileNames().name(profile))},
                {"regionSizes", std::move(sizes)},
                {"regionVisible", std::move(visible)},
                {"panels", std::move(panelMaps)},
                {"splitRatio", splitRatio}};
}

QString DesktopWorkspaceState::toJson() const {
    return fromStd(toMap().dump());
}

FailureOr<DesktopWorkspaceState> DesktopWorkspaceState::fromMap(const Json& map) {
    if (!map.is_object()) return GenericFailure(QStringLiteral("the workspace is not an object"));
    DesktopWorkspaceState state;
    state.profile = desktopLayoutProfileNames().valueOr(textOf(map, "profile"), DesktopLayoutProfile::defaultLayout);
    // One bad size fails the whole workspace, so the manager then falls back to the default layout
    // and keeps nothing of the stored one.
    for (const auto& [region, size] : objectOrEmpty(map, "regionSizes").items()) {
        if (!size.is_number())
            return GenericFailure(QStringLiteral("the size of \"%1\" is not a number").arg(fromStd(region)));
        state.regionSizes.emplace_back(fromStd(region), size.get<double>());
    }
    // Unlike a size, a visibility that is not a boolean does not fail: the region reads as hidden,
    // so 1 or "true" gives false.
    for (const auto& [region, shown] : objectOrEmpty(map, "regionVisible").items())
        state.regionVisible.emplace_back(fromStd(region), shown.is_boolean() && shown.get<bool>());
    // A panel takes its id from its own "id" entry, which toMap writes beside the key.
    for (const auto& [id, panelMap] : objectOrEmpty(map, "panels").items()) {
        auto panel = DesktopPanelState::fromMap(panelMap);
        if (!panel) return panel.failure();
        state.panels.push_back(std::move(panel).value());
    }
    // Absent or null keeps the member's 0.5. A stored number is taken as it is, with no range
    // check.
    if (const auto split = map.find("splitRatio"); split != map.end() && !split->is_null()) {
        if (!split->is_number()) return GenericFailure(QStringLiteral("\"splitRatio\" is not a number"));
        state.splitRatio = split->get<double>();
    }
    return state;
}

} // namespace morvik
