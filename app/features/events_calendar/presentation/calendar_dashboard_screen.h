#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The events start page: the notification tiles, then the calendar tiles, each wrapping on a narrow
// window.
class CalendarDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit CalendarDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
