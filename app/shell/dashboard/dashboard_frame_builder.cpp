/*
 * Supplies a function that wraps the page it is given in a new DashboardShell; the container must
 * outlive it.
 */
#include "app/shell/dashboard/dashboard_frame_builder.h"

#include "app/shell/dashboard/dashboard_shell.h"

namespace morvik {

Route::FrameBuilder dashboardFrameBuilder(ProviderContainer& container) {
    return [&container](const RouteState&, QWidget* child) -> QWidget* { return new DashboardShell(container, child); };
}

} // namespace morvik
