#include "app/core/desktop/desktop_window_state.h"

namespace morvik {

namespace {
template <class T> Json orNull(const std::optional<T>& value) {
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return toStd(*value);
    else
        return *value;
}
} // namespace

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

Json DesktopWindowState::toMap() const {
    return Json{{"width", width},
                {"height", height},
                {"x", orNull(x)},
                {"y", orNull(y)},
                {"maximized", maximized},
                {"fullscreen", fullscreen},
                {"title", toStd(title)},
                {"devicePixelRatio", devicePixelRatio},
                {"monitorIndex", monitorIndex},
                {"snapEdge", orNull(snapEdge)}};
}

} // namespace morvik
