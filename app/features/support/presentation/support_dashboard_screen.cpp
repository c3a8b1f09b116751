/*
 * Builds the support hub as headed groups of tiles, where a tile carries the action its tap runs.
 * The constructor first describes the groups as data and then turns them into cards in one loop,
 * so another tile needs only another entry. A tap goes to a route, shows a snack bar or opens the
 * about box, which is a free function that needs just a parent and a logo path.
 */
#include "app/features/support/presentation/support_dashboard_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <vector>

namespace morvik {

namespace {

constexpr int supportAboutIconSize = 48;

struct SupportTile {
    QString title;
    QString icon;
    std::function<void()> onTap;
};

} // namespace

// Returns while the box is still open. The box deletes itself when closed, so the pointer must not
// be used after that.
QMessageBox* openApplicationAboutBox(QWidget& parent, const QString& logoPath) {
    const QString name = QCoreApplication::applicationName();
    auto* box = new QMessageBox(&parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About %1").arg(name));
    // The text is HTML, so the name is escaped: the "<" in a name would otherwise be read as the
    // start of a tag.
    box->setText(QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped()));
    box->setInformativeText(QCoreApplication::applicationVersion());
    const QPixmap logo(logoPath);
    // A logo that cannot be loaded gives a null pixmap, and the icon takes its place. The
    // proportions are kept: a logo of 96 by 48 becomes 48 by 24.
    box->setIconPixmap(!logo.isNull() ? logo.scaled(supportAboutIconSize, supportAboutIconSize, Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation)
                                      : MaterialIcons::pixmap(QStringLiteral("school"), supportAboutIconSize,
                                                              ActiveTheme::data().colors.primary));
    box->open();
    return box;
}

SupportDashboardScreen::SupportDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    // Calling go(route) only makes the action; the router is read when the tile is tapped. The
    // container is held by reference and must outlive the screen's tiles, while the route is
    // copied because the argument is a temporary that is gone by then.
    const auto go = [&container](const QString& route) {
        return [&container, route] { container.read(appRouterProvider)->go(route); };
    };
    const struct {
        QString heading;
        std::vector<SupportTile> tiles;
    } groups[] = {
        {QStringLiteral("Knowledge Base"),
         {{QStringLiteral("FAQs"), QStringLiteral("question_answer"), go(QStringLiteral("/dashboard/support/faqs"))}}},
        {QStringLiteral("Support & Feedback"),
         {{QStringLiteral("Support Tickets"), QStringLiteral("support_agent"),
           go(QStringLiteral("/dashboard/support/tickets"))},
          {QStringLiteral("Feedback / Bugs"), QStringLiteral("bug_report"),
           // The program has no bug reporting tool; problems are raised as support tickets.
           [this] { showSnackBar(*this, FeatureNavigation::notAvailableText()); }},
          {QStringLiteral("App Info"), QStringLiteral("info"), [this] { openApplicationAboutBox(*this, logoPath); }}}},
    };

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    for (const auto& group : groups) {
        scaffold->column()->addWidget(sectionHeading(group.heading, 18));
        // Each group has its own holder and flow, so its cards wrap apart from those of the next
        // group.
        auto* holder = new QWidget;
        auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
        for (const SupportTile& tile : group.tiles)
            flow->addWidget(new HubDashboardCard({.title = tile.title, .icon = tile.icon, .onTap = tile.onTap}));
        scaffold->column()->addWidget(holder);
        scaffold->column()->addSpacing(24);
    }
    // Takes up the spare height, which keeps the groups at the top.
    scaffold->column()->addStretch();
}

} // namespace morvik
