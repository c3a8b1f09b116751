/*
 * Holds one child widget at a time in a layout without margins, and words a failure in one of
 * three ways.
 */
#include "app/core/presentation/widgets/content_slot.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

QString failureDisplayText(const Failure& failure, FailureDisplay display) {
    switch (display) {
    case FailureDisplay::message:
        return failureText(failure);
    case FailureDisplay::kindAndMessage:
        return QStringLiteral("Error: ") + failure.toString();
    case FailureDisplay::errorAndMessage:
        return QStringLiteral("Error: ") + failure.message;
    }
    // Reached only when `display` holds a value outside the enumerators.
    return failureText(failure);
}

ContentSlot::ContentSlot(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ContentSlot::setContent(QWidget* content) {
    if (content_) {
        layout()->removeWidget(content_);
        // Hidden and detached at once, so the old content leaves the slot before its deferred
        // deletion.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = content;
    if (content_) layout()->addWidget(content_);
}

} // namespace morvik
