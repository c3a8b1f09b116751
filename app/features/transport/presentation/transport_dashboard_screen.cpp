/*
 * Builds the transport landing page in three sections: tiles that lead to the transport pages,
 * record counts, and integration buttons. Building the count tiles also stores their figure labels
 * in the members, so it has to come before the list watches, whose callbacks write to those
 * labels. The constructor then invalidates the three list providers, watches them and fills the
 * figures once itself. Later a change in one of the lists runs showCounts, which reads all three
 * from the container again.
 */
#include "app/features/transport/presentation/transport_dashboard_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/figure_label.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/features/transport/presentation/transport_paths.h"
#include "app/features/transport/presentation/transport_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int transportCountTileWidth = 200;

// The number of records of a loaded list; 0 while it loads or after it failed.
template <class Record> QString transportCountOf(const AsyncValue<std::vector<Record>>& list) {
    // Holding a value is not enough: the list must also be neither loading nor failed before
    // value() is asked for. Twelve loaded records give "12"; twelve records still held during a
    // reload would give "0".
    return QString::number(list.hasValue() && !list.isLoading() && !list.hasError() ? list.value().size() : 0);
}

} // namespace

TransportDashboardScreen::TransportDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    // The inner lambda keeps its own copy of the path, because the parameter is gone by the time
    // of a tap. It keeps the container by reference, so the container must outlive the cards. The
    // router is looked up at the tap, not here.
    const auto goTo = [&container](const QString& path) {
        return [&container, path] { container.read(appRouterProvider)->go(path); };
    };

    auto* tiles = new QWidget;
    auto* tileFlow = new FlowLayout(HubDashboardCard::spacing, tiles);
    const struct {
        const char* title;
        const char* icon;
        QString path;
    } actions[] = {{"Vehicles", "directions_bus", TransportPaths::vehicles},
                   {"Drivers", "person", TransportPaths::drivers},
                   {"Routes & Stops", "alt_route", TransportPaths::routes},
                   {"Student Assignment", "school", TransportPaths::assignments},
                   {"Workflow Engine", "account_tree", TransportPaths::workflow},
                   {"Reports", "bar_chart", TransportPaths::reports}};
    for (const auto& action : actions)
        tileFlow->addWidget(new HubDashboardCard({.title = QString::fromLatin1(action.title),
                                                  .icon = QString::fromLatin1(action.icon),
                                                  .onTap = goTo(action.path)}));
    column->addWidget(tiles);

    column->addSpacing(24);
    column->addWidget(sectionHeading(QStringLiteral("Transport Overview"), 18));
    auto* counts = new QWidget;
    auto* countFlow = new FlowLayout(HubDashboardCard::spacing, counts);
    // Each call also sets the member passed as its second argument; until then that pointer is
    // null and showCounts must not run.
    countFlow->addWidget(countTile(QStringLiteral("Total Vehicles"), vehicles_));
    countFlow->addWidget(countTile(QStringLiteral("Total Drivers"), drivers_));
    countFlow->addWidget(countTile(QStringLiteral("Active Routes"), routes_));
    column->addWidget(counts);

    column->addSpacing(24);
    column->addWidget(sectionHeading(QStringLiteral("Integrations"), 18));
    auto* buttons = new QWidget;
    auto* buttonFlow = new FlowLayout(8, buttons);
    for (const QString& label : {QStringLiteral("Live GPS Tracking"), QStringLiteral("Parent Live Bus Tracking"),
                                 QStringLiteral("Driver Mobile App"), QStringLiteral("Geo-fencing & Alerts")}) {
        // A single "&" would mark a shortcut letter; the label shows it as written.
        auto* button = new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The handler copies the plain label, not the button's text, in which "Geo-fencing &
        // Alerts" has a doubled "&". The comparison and FeatureNavigation both need the single
        // form. With `this` as the context, the connection ends with the screen.
        connect(button, &QPushButton::clicked, this, [this, &container, label] {
            if (label == QStringLiteral("Live GPS Tracking"))
                container.read(appRouterProvider)->go(TransportPaths::reports);
            else
                FeatureNavigation::go(container, label, *this);
        });
        buttonFlow->addWidget(button);
    }
    column->addWidget(buttons);
    // Takes the spare height, so the sections stay together at the top.
    column->addStretch();

    // Every opening reads the lists again.
    container.invalidate(vehiclesProvider);
    container.invalidate(driversProvider);
    container.invalidate(routesProvider);
    // The callbacks ignore the value they are handed and let showCounts read the lists, so one
    // function serves all three record types.
    scope_.watch(vehiclesProvider, [this](const auto&) { showCounts(); });
    scope_.watch(driversProvider, [this](const auto&) { showCounts(); });
    scope_.watch(routesProvider, [this](const auto&) { showCounts(); });
    showCounts();
}

// Hands back two things: the tile as the result and the number's label through `figure`, which the
// caller keeps to change the text later. The label's object name is the title, so it can be found
// as "Total Drivers", for example.
QWidget* TransportDashboardScreen::countTile(const QString& title, QLabel*& figure) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    figure = figureLabel(QStringLiteral("0"), ActiveTheme::data().colors.primary, 32);
    figure->setObjectName(title);
    column->addWidget(figure, 0, Qt::AlignHCenter);
    column->addWidget(mutedCaption(title), 0, Qt::AlignHCenter);
    auto* tile = new MorvikCard(inner);
    tile->setMinimumWidth(transportCountTileWidth);
    return tile;
}

// Rewrites all three figures whichever list changed. With 12 vehicles loaded and the drivers still
// loading, the first shows "12" and the second "0".
void TransportDashboardScreen::showCounts() {
    ProviderContainer& container = scope_.container();
    vehicles_->setText(transportCountOf(container.read(vehiclesProvider)));
    drivers_->setText(transportCountOf(container.read(driversProvider)));
    routes_->setText(transportCountOf(container.read(routesProvider)));
}

} // namespace morvik
