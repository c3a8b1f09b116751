#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class DeskDashboard;

// The helpdesk: its four action tiles, the counts of the three registers and the shortcuts.
class HelpdeskDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HelpdeskDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
    DeskDashboard* dashboard() const { return dashboard_; }

private:
    ConsumerScope scope_;
    DeskDashboard* dashboard_;
};

// The helpdesk's static reports page.
class HelpdeskReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HelpdeskReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
