#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The identity cards' start page: "Generate ID Cards" and "QR Verification", side by side while they fit.
class IdCardDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit IdCardDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
