/*
 * Stores a changed text before emitting, so slots read the new value.
 */
#include "app/core/forms/text_controller.h"

namespace morvik {

void TextController::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    Q_EMIT textChanged(text_);
}

} // namespace morvik
