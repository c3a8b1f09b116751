#pragma once

#include "app/core/router/route_tree.h"
#include "app/shell/routes/route_arguments.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

// The page builder of a row whose screen is not built yet: it opens the one placeholder page, which shows
// the route and the arguments the screen will be constructed with. A row's screen replaces exactly this
// call once it exists.
struct RoutePlaceholder {
    QString screenClass;
    std::vector<RouteArgumentReader> readers{};
    // Set when the route table is assembled, where the row's place in the tree is known.
    QString routeName{};
    QString fullPath{};

    QWidget* operator()(const RouteState& state) const;
};

Route::PageBuilder placeholderScreen(const QString& screenClass, std::vector<RouteArgumentReader> readers = {});

} // namespace morvik
