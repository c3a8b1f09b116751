#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

// The page of the start ("/splash"): the logo and a progress ring on gold while the sign-in state
// settles. It waits for nothing itself: the router's gate moves on once the state is known.
class SplashScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int logoSize = 80;
    static constexpr int ringSize = 40;

    explicit SplashScreen(QWidget* parent = nullptr);

protected:
    // Laid out at a new size, as when it is built, the page traces itself.
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace morvik
