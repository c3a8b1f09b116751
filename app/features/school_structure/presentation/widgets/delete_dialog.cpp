#include "app/features/school_structure/presentation/widgets/delete_dialog.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

void dismissOnClickOutside(QDialog& dialog) {
    // A popup closes when a click lands outside it; its close runs reject().
    dialog.setWindowFlags((dialog.windowFlags() & ~Qt::WindowType_Mask) | Qt::Popup);
}

void showDismissible(QDialog& dialog) {
    // Not window-modal: a window blocked by it would never hear the click outside. The popup holds the
    // mouse and the keyboard while it is open, which keeps the window below it out of reach.
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
}

void centreOverParent(QDialog& dialog) {
    QWidget* parent = dialog.parentWidget();
    if (!parent) return;
    const QRect area = parent->window()->frameGeometry();
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

DeleteDialog::DeleteDialog(const QString& title, const QString& recordName, QWidget* parent)
    : FormDialog(title, 400, parent, ContentScroll::fixed) {
    setObjectName(QStringLiteral("deleteDialog"));
    auto* message = new QLabel(QStringLiteral("Delete ") + recordName + u'?');
    message->setObjectName(QStringLiteral("deleteMessage"));
    content()->addWidget(message);
    addClosingButton(QStringLiteral("Cancel"), Rejected);
    QPushButton* confirm = addClosingButton(QStringLiteral("Delete"), Accepted);
    confirm->setProperty("buttonStyle", QStringLiteral("filled"));
    const ColorScheme& colors = ActiveTheme::data().colors;
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                               .arg(colors.error.name(QColor::HexArgb), colors.onError.name(QColor::HexArgb)));
    dismissOnClickOutside(*this);
}

DeleteDialog* DeleteDialog::ask(QWidget& parent, const QString& title, const QString& recordName,
                                std::function<void(std::optional<bool>)> then) {
    auto* dialog = new DeleteDialog(title, recordName, &parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, &parent, [then = std::move(then)](int code) { then(answerOf(code)); });
    showDismissible(*dialog);
    return dialog;
}

std::optional<bool> DeleteDialog::answerOf(int resultCode) {
    if (resultCode == Accepted) return true;
    if (resultCode == Rejected) return false;
    return std::nullopt;
}

// Escape and a click outside: neither confirms nor cancels.
void DeleteDialog::reject() {
    done(dismissed);
}

void DeleteDialog::showEvent(QShowEvent* event) {
    FormDialog::showEvent(event);
    centreOverParent(*this);
}

} // namespace morvik
