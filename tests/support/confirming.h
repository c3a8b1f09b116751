#pragma once

#include "app/core/presentation/widgets/confirm_dialog.h"

#include <QtWidgets/QPushButton>

// Header only: the screen tests that press a button asking to confirm share it.
namespace morvik::testing {

// The confirmation open over `host`, or null.
inline ConfirmDialog* openConfirmation(const QWidget& host) {
    for (ConfirmDialog* dialog : host.findChildren<ConfirmDialog*>())
        if (dialog->isVisible()) return dialog;
    return nullptr;
}

// Answers the confirmation open over `host` (its confirming button, or "Cancel") without turning the event
// loop, so a caller sees what happens before the next turn; false when none is open.
inline bool answerConfirmation(const QWidget& host, bool confirm) {
    ConfirmDialog* dialog = openConfirmation(host);
    if (!dialog) return false;
    QPushButton* button = dialog->button(confirm ? dialog->options().confirmLabel : QStringLiteral("Cancel"));
    if (!button) return false;
    button->click();
    return true;
}

} // namespace morvik::testing
