#pragma once

#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;

namespace morvik {

// A drop-down choice with its label above it.
class LabelledChoice final : public QWidget {
    Q_OBJECT

public:
    explicit LabelledChoice(const QString& label, QWidget* parent = nullptr);

    QComboBox* comboBox() const { return combo_; }

private:
    QLabel* label_;
    QComboBox* combo_;
};

} // namespace morvik
