#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace morvik {

// Shown, without the frame, for a location that no route serves.
class RouteErrorPage final : public QWidget {
public:
    using Navigate = std::function<void(const QString& location)>;

    RouteErrorPage(const QString& path, Navigate go, QWidget* parent = nullptr);
};

} // namespace morvik
