#pragma once

#include <QtWidgets/QAbstractButton>

namespace morvik {

// An on/off switch: a pill-shaped track with a round thumb, on to the right in the primary colour.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(bool on = false, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {44, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace morvik
