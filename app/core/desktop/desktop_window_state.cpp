/*
 * Writes the window state as JSON for callers, and makes changed copies of it with one flag
 * replaced.
 */
#include "app/core/desktop/desktop_window_state.h"

namespace morvik {

namespace {
// An absent value becomes JSON null, so a state without a position still has "x" and "y" keys. The
// branch is chosen at compile time, since only a QString needs toStd.
template <class T> Json orNull(const std::optional<T>& value) {
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return toStd(*value);
    else
        return *value;
}
} // namespace

// The original stays as it was: on a 1400 by 900 state only the maximized flag of the copy
// differs.
DesktopWindowState DesktopWindowState::withMaximized(bool value) const {
    DesktopWindowState copy = *this;
    copy.maximized = value;
    return copy;
}

DesktopWindowState DesktopWindowState::withFullscreen(bool value) const {
    DesktopWindowState copy = *this;
    copy.fullscreen = value;
    return copy;
}

Json desktopWindowStateToJson(const DesktopWindowState& state) {
    return Json{{"width", state.width},
                {"height", state.height},
                {"x", orNull(state.x)},
                {"y", orNull(state.y)},
                {"maximized", state.maximized},
                {"fullscreen", state.fullscreen},
                {"title", toStd(state.title)},
                {"devicePixelRatio", state.devicePixelRatio},
                {"monitorIndex", state.monitorIndex},
                {"snapEdge", orNull(state.snapEdge)}};
}

} // namespace morvik
