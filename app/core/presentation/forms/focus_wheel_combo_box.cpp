/*
 * Passes wheel events to the combo box only with focus.
 */
#include "app/core/presentation/forms/focus_wheel_combo_box.h"

#include <QtGui/QWheelEvent>

namespace morvik {

FocusWheelComboBox::FocusWheelComboBox(QWidget* parent) : QComboBox(parent) {
    // The combo box default also accepts focus from the wheel, which would satisfy the check in
    // wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void FocusWheelComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace morvik
