#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The entry to attendance for the signed-in user: the marking and report tiles and, for those who manage
// attendance, the capture and message integrations.
class AttendanceDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AttendanceDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
