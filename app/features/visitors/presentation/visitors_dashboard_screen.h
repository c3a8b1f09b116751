#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class DeskDashboard;

// The visitor desk: its four action tiles, the counts of the three registers and the shortcuts.
class VisitorsDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit VisitorsDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
    DeskDashboard* dashboard() const { return dashboard_; }

private:
    ConsumerScope scope_;
    DeskDashboard* dashboard_;
};

// The visitor desk's static reports page.
class VisitorReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit VisitorReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
