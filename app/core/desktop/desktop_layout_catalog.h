#pragma once

#include "app/core/desktop/desktop_workspace_state.h"

namespace morvik {

// The ready-made workspace of each role profile.
class DesktopLayoutCatalog {
public:
    // A new value each time; `custom` gives the default layout, under its profile.
    static DesktopWorkspaceState layoutFor(DesktopLayoutProfile profile);
};

} // namespace morvik
