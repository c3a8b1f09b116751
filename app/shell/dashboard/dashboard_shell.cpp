/*
 * Arranges the frame around a page: the sidebar at the left, then a column of top bar, preview
 * banner and page. showPage swaps the page while the rest stays, and passes the new location to
 * the top bar and the sidebar. Each resize compares the width with a threshold and, when it has
 * been crossed, moves the one sidebar between the row and the drawer. The desktop is bound once,
 * whenever it becomes ready.
 */
#include "app/shell/dashboard/dashboard_shell.h"

#include "app/shell/dashboard/app_sidebar.h"
#include "app/shell/dashboard/app_top_bar.h"
#include "app/shell/dashboard/dashboard_title.h"
#include "app/shell/dashboard/desktop_frame_binding.h"
#include "app/core/desktop/application_desktop.h"
#include "app/core/desktop/desktop_bootstrap.h"
#include "app/core/desktop/desktop_command_palette.h"
#include "app/shell/dashboard/navigation_drawer.h"
#include "app/shell/dashboard/preview_banner.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

DashboardShell::DashboardShell(ProviderContainer& container, QWidget* page, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), page_(page), row_(new QHBoxLayout(this)),
      column_(new QVBoxLayout) {
    const QString location = container.read(appRouterProvider)->current().state.matchedLocation;
    sidebar_ = new AppSidebar(container, location, this);
    // The drawer does not exist yet; the menu callback reaches it through the frame only when
    // clicked.
    topBar_ = new AppTopBar(container, {.title = titleFor(location), .onMenu = [this] { openDrawer(); }}, this);
    previewBanner_ = new PreviewBanner(container, this);
    drawer_ = new NavigationDrawer(drawerWidth, this);
    sidebar_->setOnNavigated([this] { drawer_->close(); });

    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(topBar_);
    column_->addWidget(previewBanner_);
    if (page_) column_->addWidget(page_, 1);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    row_->addWidget(sidebar_);
    row_->addLayout(column_, 1);

    // The desktop may be ready already or come later, so it is both watched and read; bindDesktop
    // ignores null and any call after the first binding.
    scope_.watch(readyDesktopProvider, [this](DesktopBootstrap* desktop) { bindDesktop(desktop); });
    bindDesktop(container.read(readyDesktopProvider));

    // The layout is chosen by the width the frame is given, on its first resize and every one after.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void DashboardShell::showPage(const RouteState& state, QWidget* page) {
    if (page_) {
        // Taken out of the layout at once, so the old page holds no room while it waits to be
        // deleted.
        column_->removeWidget(page_);
        page_->hide();
        // Later: the old page may be the sender of the click that navigated.
        page_->deleteLater();
    }
    page_ = page;
    if (page_) column_->addWidget(page_, 1);
    topBar_->showLocation(titleFor(state.matchedLocation));
    sidebar_->setLocation(state.matchedLocation);
}

void DashboardShell::bindDesktop(DesktopBootstrap* desktop) {
    if (!desktop || desktopBinding_) return;
    desktopBinding_ = new DesktopFrameBinding(container_, *desktop, *this);
    topBar_->setCommandPaletteAction([desktop] { desktop->commandPalette().toggle(); });
}

void DashboardShell::openDrawer() {
    // In the wide layout the sidebar stands in the row and the drawer has no content to show.
    if (narrow_) drawer_->open();
}

void DashboardShell::fitLayoutToWidth(int width) {
    const bool narrow = width < sidebarInlineFrom;
    // Resizes that stay on one side of the threshold end here, so the sidebar is not moved on each
    // of them. A width equal to sidebarInlineFrom counts as wide.
    if (narrow == narrow_) return;
    narrow_ = narrow;
    topBar_->setShowMenuButton(narrow_);
    // The sidebar stays a child of the frame in both layouts; the drawer only places and shows it.
    if (narrow_) {
        // Leaving the layout neither deletes nor rebuilds the sidebar, so its filter text survives
        // the move.
        row_->removeWidget(sidebar_);
        drawer_->setContent(sidebar_);
    } else {
        // The drawer lets go of the sidebar before the row takes it. Index 0 puts it back to the
        // left of the page column, and show is there because it may have been hidden as the
        // drawer's content.
        drawer_->close();
        drawer_->setContent(nullptr);
        row_->insertWidget(0, sidebar_);
        sidebar_->show();
    }
    // Laid out now, for the size this resize gave.
    row_->activate();
}

void DashboardShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitLayoutToWidth(width());
}

void DashboardShell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ActiveTheme::data().scaffoldBackground);
}

} // namespace morvik
