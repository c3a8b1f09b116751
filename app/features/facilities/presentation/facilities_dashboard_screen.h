#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The heading "Manage Facilities" over the tiles of the three lists, each shown to the roles it admits.
class FacilitiesDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit FacilitiesDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
