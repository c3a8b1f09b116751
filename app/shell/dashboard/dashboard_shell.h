#pragma once

#include "app/core/state/consumer_scope.h"

#include "app/core/router/route_tree.h"

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace morvik {

class AppSidebar;
class DesktopBootstrap;
class DesktopFrameBinding;
class AppTopBar;
class NavigationDrawer;
class PreviewBanner;
class ProviderContainer;

// The frame around every dashboard page: the sidebar, the top bar, the preview banner (while a super
// administrator previews a school) and the routed page. From 768 wide the
// sidebar stands at the left of the top bar and page; narrower, the top bar shows a menu button that
// opens the sidebar in a drawer. It stays while the pages inside it change, so the sidebar keeps its
// filter and scroll position; each page is built afresh.
class DashboardShell final : public QWidget, public RouteFrame {
    Q_OBJECT

public:
    static constexpr int sidebarInlineFrom = 768;
    static constexpr int drawerWidth = 268;

    DashboardShell(ProviderContainer& container, QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    AppSidebar* sidebar() const { return sidebar_; }
    AppTopBar* topBar() const { return topBar_; }
    PreviewBanner* previewBanner() const { return previewBanner_; }
    NavigationDrawer* drawer() const { return drawer_; }
    bool isNarrowLayout() const { return narrow_; }
    // The desktop's keys and palette on this frame, once the desktop is up; null before.
    DesktopFrameBinding* desktopBinding() const { return desktopBinding_; }

    // Opens the drawer in the narrow layout; does nothing in the wide one.
    void openDrawer();
    // The next page, for the router's location now: the previous page goes, the title, back button and
    // selected destination follow the location.
    void showPage(const RouteState& state, QWidget* page) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitLayoutToWidth(int width);
    void bindDesktop(DesktopBootstrap* desktop);

    ProviderContainer& container_;
    ConsumerScope scope_;
    DesktopFrameBinding* desktopBinding_ = nullptr;

    QWidget* page_;
    AppSidebar* sidebar_;
    AppTopBar* topBar_;
    PreviewBanner* previewBanner_;
    NavigationDrawer* drawer_;
    QHBoxLayout* row_;
    QVBoxLayout* column_;
    bool narrow_ = false;
};

} // namespace morvik
