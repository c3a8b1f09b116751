#pragma once

#include "app/core/presentation/form_dialog.h"

#include <functional>

namespace morvik {

struct StudentConfirmOptions {
    QString title;
    QString message;
    QString confirmLabel = QStringLiteral("Confirm");
    // The confirming button in the theme's error colour.
    bool destructive = false;
};

// The confirmation of a register's bulk action (students, parents, teachers, staff): the message,
// "Cancel" (false) and the filled confirming button (true). Closing it any other way counts as cancel.
class ConfirmDialog final : public FormDialog {
    Q_OBJECT

public:
    explicit ConfirmDialog(StudentConfirmOptions options, QWidget* parent = nullptr);

    // Opens a dialog over `parent` (window-modal) and hands `then` whether it was confirmed, once closed.
    static ConfirmDialog* ask(QWidget& parent, StudentConfirmOptions options, std::function<void(bool)> then);

    const StudentConfirmOptions& options() const { return options_; }
    QString message() const { return options_.message; }

private:
    StudentConfirmOptions options_;
};

} // namespace morvik
