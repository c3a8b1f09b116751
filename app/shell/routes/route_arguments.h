#pragma once

#include "app/core/router/route_tree.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <any>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace morvik {

// One value a route hands its screen: a path or query parameter, a mode fixed by the row, or a value read
// from what the navigation carried along. An invalid QVariant stands for none (an absent query parameter).
struct RouteArgument {
    QString name;
    QVariant value{};

    bool operator==(const RouteArgument&) const = default;
};

// Everything a route hands its screen, in the order of the screen's constructor.
struct RouteArguments {
    std::vector<RouteArgument> values{};
    // What the navigation carried along, for a route that reads it; empty otherwise.
    QString extraDescription{};

    // The named value; invalid when the route hands no such argument.
    QVariant value(const QString& name) const;

    bool operator==(const RouteArguments&) const = default;
};

// A route cannot build its screen from what the navigation gave it (the extra object is missing or of
// another kind). Page builders throw it; the page's guard shows the fallback error view in its place.
class RouteArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a path parameter of the matched row (always present once the row matched).
QString pathText(const RouteState& state, const QString& name);
// The query parameter's text, or none when the location has no such parameter.
std::optional<QString> queryText(const RouteState& state, const QString& name);
// The query parameter's text, or `fallback` when the location has no such parameter.
QString queryTextOr(const RouteState& state, const QString& name, const QString& fallback);
// Whether the query parameter is present with exactly `wanted` as its text.
bool queryIs(const RouteState& state, const QString& name, const QString& wanted);

// Throws RouteArgumentError: the page needs `what` ("an Admission") passed along with the navigation.
[[noreturn]] void throwMissingExtra(const char* what);

// The extra object as a `T`; throws RouteArgumentError naming `what` otherwise.
template <class T> const T& requiredExtra(const RouteState& state, const char* what) {
    if (const T* value = std::any_cast<T>(&state.extra)) return *value;
    throwMissingExtra(what);
}

// A readable account of the extra object for a page that shows what it received: "nothing", a text, the
// keys of a map, or the name of the value's type.
QString describeExtra(const std::any& extra);

// Adds to a page's arguments what it reads from the location; the placeholder page shows the result.
using RouteArgumentReader = std::function<void(const RouteState& state, RouteArguments& arguments)>;

RouteArgumentReader pathArgument(const QString& name);
RouteArgumentReader queryArgument(const QString& name);
RouteArgumentReader queryArgumentOr(const QString& name, const QString& fallback);
// A flag named `name` that is on when the query parameter `query` is exactly `wanted`.
RouteArgumentReader queryFlagArgument(const QString& name, const QString& query, const QString& wanted);
RouteArgumentReader fixedArgument(const QString& name, const QVariant& value);
// Requires an extra object (`what` names it for the error) and describes it.
RouteArgumentReader requiredExtraArgument(const char* what);

} // namespace morvik
