#pragma once

#include "app/core/state/provider_container.h"

#include <QtWidgets/QWidget>

namespace morvik {

// The academics start page: the structure registers, then terms, exams and the timetable, each a tile
// that goes to its page.
class AcademicDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AcademicDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
