#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The names of the fee reports.
class FeeReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit FeeReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
