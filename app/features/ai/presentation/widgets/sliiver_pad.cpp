/*
 * Wraps one widget in a layout with fixed margins, smaller at the bottom than elsewhere.
 */
#include "app/features/ai/presentation/widgets/sliiver_pad.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

SliiverPad::SliiverPad(QWidget* column, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, bottomInset);
    layout->addWidget(column);
}

} // namespace morvik
