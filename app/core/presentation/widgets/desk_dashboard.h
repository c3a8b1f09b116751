#pragma once

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class HubDashboardCard;
class ProviderContainer;

// A front desk's action tile: a tap replaces the location with `route`.
struct DeskActionTile {
    QString label;
    QString icon; // a Material icon name
    QString route;
};

struct DeskDashboardOptions {
    std::vector<DeskActionTile> actions;
    QString overviewHeading;
    std::vector<QString> countTitles;
    QString shortcutsHeading;
    // Each goes where the feature navigation resolves its label.
    std::vector<QString> shortcutLabels;
};

// The dashboard of a front desk, scrollable: its action tiles (180 by 120), the overview heading over one
// count tile per title (a large bold number above the title, 0 until set), and the shortcut buttons.
class DeskDashboard final : public QWidget {
    Q_OBJECT

public:
    DeskDashboard(ProviderContainer& container, DeskDashboardOptions options, QWidget* parent = nullptr);

    void setCount(std::size_t tile, qsizetype count);
    // The number the count tile shows.
    QString countText(std::size_t tile) const;
    const std::vector<HubDashboardCard*>& actionTiles() const { return actionTiles_; }
    const std::vector<QPushButton*>& shortcutButtons() const { return shortcuts_; }

private:
    std::vector<HubDashboardCard*> actionTiles_;
    std::vector<QLabel*> counts_;
    std::vector<QPushButton*> shortcuts_;
};

// The count a dashboard shows of a loaded list: 0 while it loads or after its load failed.
template <class AsyncList> qsizetype loadedCount(const AsyncList& list) {
    if (list.isLoading() || list.hasError() || !list.hasValue()) return 0;
    return static_cast<qsizetype>(list.value().size());
}

} // namespace morvik
