/*
 * Supplies the starting workspace for a layout profile: its panels, the visible regions and their
 * sizes. A switch picks the fixed values, and layoutFor turns them into a new state. Nothing is
 * kept between calls, so a caller may change the state it gets without affecting later ones.
 */
#include "app/core/desktop/desktop_layout_catalog.h"

#include <vector>

namespace morvik {

namespace {

struct CatalogPanel {
    const char* id;
    DesktopWorkspaceRegion region;
    int order;
};

// Filled by position, with bottomVisible before rightVisible but the right size before the bottom
// one. Neighbours share a type, so swapped values would still compile.
struct CatalogLayout {
    std::vector<CatalogPanel> panels;
    bool bottomVisible;
    bool rightVisible;
    double left;
    double right;
    double bottom;
};

constexpr auto catalogLeft = DesktopWorkspaceRegion::left;
constexpr auto catalogRight = DesktopWorkspaceRegion::right;
constexpr auto catalogBottom = DesktopWorkspaceRegion::bottom;

CatalogLayout catalogLayout(DesktopLayoutProfile profile) {
    switch (profile) {
    case DesktopLayoutProfile::teacher:
        return {{{"explorer", catalogLeft, 0}, {"properties", catalogRight, 0}, {"console", catalogBottom, 0}},
                true,
                true,
                0.24,
                0.22,
                0.18};
    case DesktopLayoutProfile::accounts:
        return {{{"explorer", catalogLeft, 0}, {"properties", catalogRight, 0}, {"syncMonitor", catalogBottom, 0}},
                true,
                true,
                0.20,
                0.28,
                0.16};
    // The right region is hidden here but still gets a size, 0.22, so the state holds one if the
    // region is shown later.
    case DesktopLayoutProfile::exam:
        return {{{"explorer", catalogLeft, 0}, {"console", catalogBottom, 0}}, true, false, 0.26, 0.22, 0.20};
    // Two panels share the bottom region; their order numbers put "notifications" before
    // "syncMonitor".
    case DesktopLayoutProfile::admin:
        return {{{"explorer", catalogLeft, 0},
                 {"properties", catalogRight, 0},
                 {"notifications", catalogBottom, 0},
                 {"syncMonitor", catalogBottom, 1}},
                true,
                true,
                0.22,
                0.24,
                0.22};
    case DesktopLayoutProfile::reception:
        return {{{"explorer", catalogLeft, 0}}, false, false, 0.28, 0.22, 0.18};
    case DesktopLayoutProfile::library:
        return {{{"explorer", catalogLeft, 0}, {"properties", catalogRight, 0}}, false, true, 0.25, 0.25, 0.18};
    case DesktopLayoutProfile::principal:
        return {{{"explorer", catalogLeft, 0}, {"properties", catalogRight, 0}, {"notifications", catalogBottom, 0}},
                true,
                true,
                0.20,
                0.26,
                0.20};
    // These two share the five-panel layout after the switch. With no default label, compilers
    // that warn about unhandled enumerators can point out a newly added profile.
    case DesktopLayoutProfile::defaultLayout:
    case DesktopLayoutProfile::custom:
        break;
    }
    return {{{"explorer", catalogLeft, 0},
             {"properties", catalogRight, 0},
             {"console", catalogBottom, 0},
             {"notifications", catalogBottom, 1},
             {"syncMonitor", catalogBottom, 2}},
            true,
            true,
            0.22,
            0.22,
            0.18};
}

} // namespace

DesktopWorkspaceState DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile profile) {
    const CatalogLayout layout = catalogLayout(profile);
    DesktopWorkspaceState state;
    // The state for custom is labelled as the default layout, because those are the values it
    // carries.
    state.profile = profile == DesktopLayoutProfile::custom ? DesktopLayoutProfile::defaultLayout : profile;
    state.regionSizes = {{QStringLiteral("left"), layout.left},
                         {QStringLiteral("right"), layout.right},
                         {QStringLiteral("bottom"), layout.bottom}};
    // The left and center regions are visible in every profile. The center has no entry among the
    // sizes above, so code that reads them must not expect one.
    state.regionVisible = {{QStringLiteral("left"), true},
                           {QStringLiteral("right"), layout.rightVisible},
                           {QStringLiteral("bottom"), layout.bottomVisible},
                           {QStringLiteral("center"), true}};
    // Only these three fields come from the catalog; a panel's other fields keep the defaults of
    // their type.
    for (const CatalogPanel& panel : layout.panels)
        state.panels.push_back({.id = QString::fromLatin1(panel.id), .region = panel.region, .order = panel.order});
    // The split is the same for all profiles, which is why it is not part of the catalog entries.
    state.splitRatio = 0.5;
    return state;
}

} // namespace morvik
