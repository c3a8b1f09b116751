#pragma once

#include "app/shell/dashboard/nav_destination.h"
#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QAction;
class QLineEdit;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace morvik {

class ElidedTextLabel;
class NavItemTile;
class ShellIconButton;
class SidebarLogo;
class UserProfileTile;

// The frame's navigation: the logo row, the filter field, the destinations of the signed-in user's
// role and the user's tile. 268 wide, or 76 when collapsed (a stored appearance setting); a change of
// that setting animates the width. The filter lives as long as the sidebar and survives collapsing.
class AppSidebar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int expandedWidth = 268;
    static constexpr int collapsedWidth = 76;
    static constexpr int widthChangeMs = 220;

    AppSidebar(ProviderContainer& container, QString location, QWidget* parent = nullptr);

    bool isCollapsed() const { return collapsed_; }
    const QString& filterText() const { return filterText_; }
    QLineEdit* filterField() const { return filter_; }
    // The tiles listed now, in order.
    QList<NavItemTile*> tiles() const;
    SidebarLogo* logo() const { return logo_; }
    // The tile at the foot (expanded), or null.
    UserProfileTile* profileTile() const { return profile_; }
    // The lone sign-out button at the foot (collapsed), or null.
    ShellIconButton* signOutButton() const { return signOut_; }

    // The location whose destination shows as selected.
    void setLocation(const QString& location);

    // Runs after a tapped destination asked for its route (the narrow frame closes its drawer then).
    void setOnNavigated(std::function<void()> onNavigated) { onNavigated_ = std::move(onNavigated); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setCollapsed(bool collapsed, bool animate);
    void renderHeader();
    void renderList();
    void renderFooter();
    void navigate(const QString& route);
    void applyTheme();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString location_;
    QString filterText_;
    bool collapsed_ = false;
    std::function<void()> onNavigated_;

    QVBoxLayout* column_;
    QWidget* header_;
    SidebarLogo* logo_ = nullptr;
    QWidget* filterBlock_;
    QLineEdit* filter_;
    QAction* searchGlyph_ = nullptr;
    ElidedTextLabel* caption_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QWidget* footer_;
    UserProfileTile* profile_ = nullptr;
    ShellIconButton* signOut_ = nullptr;
    QVariantAnimation* widthAnimation_;
};

} // namespace morvik
