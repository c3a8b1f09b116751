#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The main window's geometry as the preferences store keeps it.
struct DesktopWindowState {
    double width = 1400;
    double height = 900;
    std::optional<double> x;
    std::optional<double> y;
    bool maximized = false;
    bool fullscreen = false;
    QString title = QStringLiteral("Morvik School ERP");
    double devicePixelRatio = 1.0;
    int monitorIndex = 0;
    // "left" or "right" when the window seems snapped to half a screen.
    std::optional<QString> snapEdge;

    DesktopWindowState withMaximized(bool value) const;
    DesktopWindowState withFullscreen(bool value) const;

    bool operator==(const DesktopWindowState&) const = default;
};

// Every field under its own name; absent values as null.
Json desktopWindowStateToJson(const DesktopWindowState& state);

} // namespace morvik
