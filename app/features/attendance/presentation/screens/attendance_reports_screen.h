#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The attendance reports: two report entries and three export actions.
class AttendanceReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AttendanceReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
