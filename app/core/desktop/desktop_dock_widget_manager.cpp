/*
 * Builds the list of dock widgets from a fixed table and lays the stored overrides over it.
 * initialize registers the missing defaults, applies the overrides and publishes the sorted list,
 * in that order. Overrides are checked in one pass and applied in a second, so they take effect
 * together or not at all.
 */
#include "app/core/desktop/desktop_dock_widget_manager.h"

#include "app/core/desktop/native_storage_provider.h"

#include <algorithm>

namespace morvik {

namespace {

struct DefaultDockWidget {
    const char* id;
    const char* title;
    const char* region;
    int order;
};

// The order starts again at 0 for each region.
constexpr DefaultDockWidget defaultDockWidgets[] = {
    {"calendar", "Calendar", "right", 0},
    {"today_attendance", "Today's Attendance", "right", 1},
    {"pending_fees", "Pending Fees", "right", 2},
    {"pending_approvals", "Pending Approvals", "right", 3},
    {"homework", "Homework", "right", 4},
    {"messages", "Messages", "right", 5},
    {"upcoming_exams", "Upcoming Exams", "right", 6},
    {"transport_alerts", "Transport Alerts", "bottom", 0},
    {"server_health", "Server Health", "bottom", 1},
};

// The second argument completes the sentence, as in: the override of "homework" is not an object.
FailureOr<void> dockOverrideFailure(const std::string& id, const char* what) {
    return GenericFailure(
        QStringLiteral("dock.widgets: the override of \"%1\" %2").arg(fromStd(id), QLatin1String(what)));
}

} // namespace

FailureOr<void> DesktopDockWidgetManager::initialize() {
    for (const DefaultDockWidget& widget : defaultDockWidgets) {
        const QString id = QString::fromLatin1(widget.id);
        // A repeated initialize adds no duplicates, and a widget already present keeps its current
        // values.
        if (std::any_of(widgets_.begin(), widgets_.end(), [&](const DesktopDockWidget& w) { return w.id == id; }))
            continue;
        widgets_.push_back({id, QString::fromUtf8(widget.title), QString::fromLatin1(widget.region), true, widget.order,
                            Json::object()});
    }
    // The result is held back until after the publish, so listeners get the list even when the
    // overrides fail.
    auto applied = applyOverrides();
    changes_.publish(all());
    return applied;
}

FailureOr<void> DesktopDockWidgetManager::applyOverrides() {
    const auto stored = storage_.getJson(QString::fromLatin1(storageKey));
    // Having no stored overrides is a normal start and counts as success.
    if (!stored || !stored->contains("items")) return {};
    const Json& items = (*stored)["items"];
    if (!items.is_object()) return GenericFailure(QStringLiteral("dock.widgets: \"items\" is not an object"));
    // Checked whole first, so that a bad change changes no widget.
    for (const auto& [id, change] : items.items()) {
        if (!change.is_object()) return dockOverrideFailure(id, "is not an object");
        if (change.contains("enabled") && !change["enabled"].is_boolean())
            return dockOverrideFailure(id, "has an \"enabled\" that is not true or false");
        // A whole number must be stored as one: 2 passes, 2.0 does not.
        if (change.contains("order") && !change["order"].is_number_integer())
            return dockOverrideFailure(id, "has an \"order\" that is not a whole number");
        if (change.contains("region") && !change["region"].is_string())
            return dockOverrideFailure(id, "has a \"region\" that is not text");
    }
    for (const auto& item : items.items()) {
        const QString id = fromStd(item.key());
        const Json& change = item.value();
        const auto widget =
            std::find_if(widgets_.begin(), widgets_.end(), [&](const DesktopDockWidget& w) { return w.id == id; });
        // An override for an unknown id is skipped, but a wrong type in it has already failed the
        // check above.
        if (widget == widgets_.end()) continue;
        // The current value is the fallback, so an override of {"order": 9} leaves the enabled
        // flag and the region alone.
        widget->enabled = change.value("enabled", widget->enabled);
        widget->order = change.value("order", widget->order);
        if (change.contains("region")) widget->region = fromStd(change["region"].get<std::string>());
        widget->options = Json::object();
    }
    return {};
}

// Sorts across regions on a copy, leaving registration order intact. With the defaults, "calendar"
// and "transport_alerts" both have order 0 and come first, in that sequence.
std::vector<DesktopDockWidget> DesktopDockWidgetManager::all() const {
    std::vector<DesktopDockWidget> sorted = widgets_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DesktopDockWidget& a, const DesktopDockWidget& b) { return a.order < b.order; });
    return sorted;
}

} // namespace morvik
