/*
 * Stacks a muted label over a combo box in one column without margins, and gives the combo box the
 * label's text as its accessible name, since the two widgets are not otherwise tied together.
 */
#include "app/core/presentation/widgets/labelled_choice.h"

#include "app/core/presentation/forms/focus_wheel_combo_box.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

LabelledChoice::LabelledChoice(const QString& label, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), combo_(new FocusWheelComboBox(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    label_->setForegroundRole(QPalette::PlaceholderText);
    combo_->setAccessibleName(label);
    combo_->setMinimumHeight(40);
    column->addWidget(label_);
    column->addWidget(combo_);
}

} // namespace morvik
