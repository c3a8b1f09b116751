#pragma once

#include <QtWidgets/QWidget>

class QHBoxLayout;

namespace morvik {

class AppSidebar;
class AppTopBar;
class NavigationDrawer;
class ProviderContainer;

// The frame around every dashboard page: the sidebar, the top bar and the routed page. From 768 wide the
// sidebar stands at the left of the top bar and page; narrower, the top bar shows a menu button that
// opens the sidebar in a drawer. Like every page it is built afresh on each navigation, for the
// router's location at that moment.
class DashboardShell final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarInlineFrom = 768;
    static constexpr int drawerWidth = 268;

    DashboardShell(ProviderContainer& container, QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    AppSidebar* sidebar() const { return sidebar_; }
    AppTopBar* topBar() const { return topBar_; }
    NavigationDrawer* drawer() const { return drawer_; }
    bool isNarrowLayout() const { return narrow_; }

    // Opens the drawer in the narrow layout; does nothing in the wide one.
    void openDrawer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitLayoutToWidth(int width);

    QWidget* page_;
    AppSidebar* sidebar_;
    AppTopBar* topBar_;
    NavigationDrawer* drawer_;
    QHBoxLayout* row_;
    bool narrow_ = false;
};

} // namespace morvik
