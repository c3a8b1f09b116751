/*
 * A frameless modal ring that stays up until finish() is called: attempts by the user to dismiss
 * it arrive at reject(), which ignores them before then.
 */
#include "app/features/tenant_console/presentation/saas_progress_dialog.h"

#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

SaasProgressDialog::SaasProgressDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addWidget(progressRing(this), 0, Qt::AlignCenter);
}

void SaasProgressDialog::finish() {
    // Set before done(), so that a reject() from here on is let through.
    finishing_ = true;
    done(Accepted);
    deleteLater();
}

void SaasProgressDialog::reject() {
    // Closing while the operation still runs would let a second one start.
    if (finishing_) QDialog::reject();
}

} // namespace morvik
