#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

class ProviderContainer;

// The page of a refused location ("/unauthorized"): why, and a way back to the user's home.
class UnauthorizedScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 400;
    static constexpr int shieldSize = 96;
    static inline const QColor shieldColor = QColor::fromRgba(0xFFEF4444);

    explicit UnauthorizedScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void goBackHome();
    void applyTheme();

    ProviderContainer& container_;
    QLabel* heading_;
    QLabel* message_;
};

} // namespace morvik
