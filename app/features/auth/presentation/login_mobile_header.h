#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

// The top of the narrow sign-in layout: the logo on gold, "Welcome Back" and the line under it.
class LoginMobileHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int logoSize = 60;

    explicit LoginMobileHeader(QWidget* parent = nullptr);

private:
    void applyTheme();

    QLabel* heading_;
    QLabel* subtitle_;
};

} // namespace morvik
