#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The parent register's entry: the active list, the form for a new parent and the archived list.
class ParentDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ParentDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
