#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

// The left side of the wide sign-in layout: a gold to near-black diagonal gradient with two glass
// circles breaking out of its corners, and the logo, the name, the tagline and four feature lines.
class LoginBrandingPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int logoSize = 72;

    explicit LoginBrandingPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace morvik
