/*
 * Lays fields out in a row or a column, depending on the width of the window around them. The
 * constructor fills one box layout; later changes go through arrange(), which alters only
 * direction, stretch and alignment. An event filter on the window is needed because the window can
 * resize without the row itself changing size.
 */
#include "app/core/presentation/responsive_form_row.h"

#include "app/core/presentation/responsive.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>

namespace morvik {

ResponsiveFormRow::ResponsiveFormRow(std::vector<Field> fields, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(gap);
    for (const Field& field : fields_)
        layout_->addWidget(field.widget);
    stacked_ = !Responsive::isMobile(*this); // arranged for the other way, so the first arrangement applies
    watchWindow();
    arrange();
}

bool ResponsiveFormRow::event(QEvent* event) {
    // Moved into another window: follow that one. A row that is its own window follows its own size.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show || event->type() == QEvent::Resize) {
        watchWindow();
        arrange();
    }
    return QWidget::event(event);
}

bool ResponsiveFormRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) arrange();
    return QWidget::eventFilter(watched, event);
}

void ResponsiveFormRow::watchWindow() {
    QWidget* current = window();
    if (current == window_) return;
    // The QPointer reads null once the old window is destroyed, so only a living one is asked.
    if (window_) window_->removeEventFilter(this);
    window_ = current;
    if (window_ != this) window_->installEventFilter(this);
}

void ResponsiveFormRow::arrange() {
    const bool stacked = Responsive::isMobile(*this);
    if (stacked == stacked_) return;
    stacked_ = stacked;
    layout_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (const Field& field : fields_) {
        // Stretch works along the layout's direction, so a stacked field's flex would share out
        // height instead of width.
        layout_->setStretchFactor(field.widget, stacked ? 0 : field.flex);
        layout_->setAlignment(field.widget, stacked ? Qt::Alignment() : Qt::AlignTop);
    }
}

} // namespace morvik
