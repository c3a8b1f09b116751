/*
 * Builds the documents start page once, in the constructor, from a local table of tiles. Each row
 * becomes a card whose tap asks the router to go to the row's location, and the floating button
 * uses the same kind of callback. The filtered tiles share the list's path and differ only in the
 * query appended to it. Nothing is kept in members, so the callbacks carry all they need
 * themselves.
 */
#include "app/features/documents/presentation/screens/documents_dashboard_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/documents/presentation/document_paths.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

DocumentsDashboardScreen::DocumentsDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(sectionHeading(QStringLiteral("Categories"), 18));
    column->addSpacing(12);

    // Makes a tap handler for a location. The location is captured by value because the table
    // below is gone once the constructor returns, while the container is captured by reference and
    // so must outlive the cards. The router is looked up at the tap, not when the page is built.
    const auto goTo = [&container](const QString& location) {
        return [&container, location] { container.read(appRouterProvider)->go(location); };
    };
    const struct {
        const char* title;
        const char* icon;
        QString location;
    } tiles[] = {
        {"Upload Document", "upload_file", DocumentPaths::upload},
        {"All Documents", "folder", DocumentPaths::list},
        {"Certificates", "workspace_premium", DocumentPaths::list + QStringLiteral("?category=Certificate")},
        {"Policies", "policy", DocumentPaths::list + QStringLiteral("?category=Policy")},
        {"Joining Docs", "badge", DocumentPaths::list + QStringLiteral("?category=Joining")},
        {"Favorites", "star", DocumentPaths::list + QStringLiteral("?favorites=true")},
    };
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, grid);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto& tile : tiles) {
        // The titles and icon names are narrow literals read as Latin-1, so text outside that set
        // would come out garbled.
        auto* card = new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                           .icon = QString::fromLatin1(tile.icon),
                                           .onTap = goTo(tile.location)});
        // Taken from the card's own options, so the name given to assistive tools cannot drift
        // from the visible title.
        card->setAccessibleName(card->options().title);
        flow->addWidget(card);
    }
    column->addWidget(grid);
    column->addStretch();
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("upload"), QStringLiteral("Upload"), goTo(DocumentPaths::upload)));
}

} // namespace morvik
