/*
 * Builds a yes-or-no question on top of the form dialog and turns its result code into a bool. The
 * constructor puts the message in the content and adds the two closing buttons; `ask` creates the
 * dialog, ties the answer to it and opens it without blocking, so the answer comes later through
 * the callback.
 */
#include "app/core/presentation/widgets/confirm_dialog.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int dialogWidth = 420;
} // namespace

// The base is initialised before `options_`, so it reads the title before the options are moved
// from.
ConfirmDialog::ConfirmDialog(ConfirmOptions options, QWidget* parent)
    : FormDialog(options.title, dialogWidth, parent, ContentScroll::fixed), options_(std::move(options)) {
    setObjectName(QStringLiteral("confirmDialog"));
    auto* message = new QLabel(options_.message);
    message->setObjectName(QStringLiteral("confirmMessage"));
    message->setWordWrap(true);
    content()->addWidget(message);
    addClosingButton(QStringLiteral("Cancel"), Rejected);
    QPushButton* confirm = addClosingButton(options_.confirmLabel, Accepted);
    confirm->setProperty("buttonStyle", QStringLiteral("filled"));
    if (options_.destructive) {
        const ColorScheme& colors = ActiveTheme::data().colors;
        confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                                   .arg(colors.error.name(QColor::HexArgb), colors.onError.name(QColor::HexArgb)));
    }
}

ConfirmDialog* ConfirmDialog::ask(QWidget& parent, ConfirmOptions options, std::function<void(bool)> then) {
    auto* dialog = new ConfirmDialog(std::move(options), &parent);
    // Closing deletes the dialog, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With `parent` as the context, the connection goes when the parent is destroyed and `then` is
    // not called.
    connect(dialog, &QDialog::finished, &parent,
            [then = std::move(then)](int code) { then(code == QDialog::Accepted); });
    dialog->open();
    return dialog;
}

} // namespace morvik
