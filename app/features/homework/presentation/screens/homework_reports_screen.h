#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The homework reports: three report entries and three export actions.
class HomeworkReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HomeworkReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
