#pragma once

#include "app/shell/routes/route_arguments.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;

namespace morvik {

// Where a page is not built yet: the screen that will stand here, the route's name and full path, the
// location, and the arguments the screen will receive.
class RoutePlaceholderPage final : public QWidget {
    Q_OBJECT

public:
    struct Details {
        QString screenClass;
        QString routeName; // empty for a row without a name
        QString fullPath;  // the row's pattern from the root, parameters as ":name"
        QString location;  // where the navigation went, with its query
    };

    RoutePlaceholderPage(Details details, RouteArguments arguments, QWidget* parent = nullptr);

    const Details& details() const { return details_; }
    const RouteArguments& arguments() const { return arguments_; }

    // "none" for an absent value, "on"/"off" for flags, numbers and texts as they are.
    static QString valueText(const QVariant& value);

private:
    void addLine(const QString& text);
    void applyTheme();

    Details details_;
    RouteArguments arguments_;
    QLabel* icon_;
    QLabel* heading_;
    std::vector<QLabel*> lines_;
};

} // namespace morvik
