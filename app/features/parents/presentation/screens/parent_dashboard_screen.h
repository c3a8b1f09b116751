#pragma once

#include "app/core/presentation/registers/register_dashboard_screen.h"

namespace morvik {

// The parent register's entry: the active list, the form for a new parent and the archived list.
class ParentDashboardScreen final : public RegisterDashboardScreen {
    Q_OBJECT

public:
    explicit ParentDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
