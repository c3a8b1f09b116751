#pragma once

#include <QtWidgets/QComboBox>

namespace morvik {

// A list box that the mouse wheel changes only while it has the focus: a wheel turned over it while the
// page scrolls passes on to the page, and the entry stays. A click or Tab gives it the focus (the wheel
// does not).
class FocusWheelComboBox final : public QComboBox {
    Q_OBJECT

public:
    explicit FocusWheelComboBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace morvik
