#pragma once

#include "app/core/presentation/form_dialog.h"

#include <functional>

namespace morvik {

// What a confirmation asks: its title and message, and the confirming button's label.
struct ConfirmOptions {
    QString title;
    QString message;
    QString confirmLabel = QStringLiteral("Confirm");
    // The confirming button in the theme's error colour.
    bool destructive = false;
};

// A question before an action (a register's bulk action, a delete, a void, an archive): the message,
// "Cancel" (false) and the filled confirming button (true). Closing it any other way counts as cancel.
class ConfirmDialog final : public FormDialog {
    Q_OBJECT

public:
    explicit ConfirmDialog(ConfirmOptions options, QWidget* parent = nullptr);

    // Opens a dialog over `parent` (window-modal) and hands `then` whether it was confirmed, once closed.
    static ConfirmDialog* ask(QWidget& parent, ConfirmOptions options, std::function<void(bool)> then);

    const ConfirmOptions& options() const { return options_; }
    QString message() const { return options_.message; }

private:
    ConfirmOptions options_;
};

} // namespace morvik
