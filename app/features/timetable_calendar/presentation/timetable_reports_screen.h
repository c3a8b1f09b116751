#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The timetable reports to come; each row leads back to the calendar start page.
class TimetableReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TimetableReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
