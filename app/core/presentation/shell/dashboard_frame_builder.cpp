/*
 * Frames each routed page in a new DashboardShell; the builder holds `container` by reference, so
 * it must outlive the builder.
 */
#include "app/core/presentation/shell/dashboard_frame_builder.h"

#include "app/core/presentation/shell/dashboard_shell.h"

namespace morvik {

Route::FrameBuilder dashboardFrameBuilder(ProviderContainer& container) {
    return [&container](const RouteState&, QWidget* child) -> QWidget* { return new DashboardShell(container, child); };
}

} // namespace morvik
