/*
 * Folds and unfolds a card's body under a header that stays in view. The constructor and the
 * header's clicks both go through setExpanded, which builds the body on the first opening and from
 * then on only shows or hides it. Clicks arrive through eventFilter, since the header is a plain
 * widget handed in from outside.
 */
#include "app/features/homework/presentation/widgets/collapsible_card.h"

#include "app/core/theme/active_theme.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

CollapsibleCard::CollapsibleCard(QWidget* header, std::function<QWidget*()> makeBody, bool expanded, QWidget* parent)
    : QFrame(parent), header_(header), makeBody_(std::move(makeBody)), column_(new QVBoxLayout(this)) {
    // By a property rather than the name, which the card's owner may set.
    setProperty("collapsibleCard", true);
    setStyleSheet(QStringLiteral("QFrame[collapsibleCard=\"true\"] { border: 1px solid %1; border-radius: 12px; }")
                      .arg(ActiveTheme::data().colors.outlineVariant.name()));
    column_->setContentsMargins(16, 12, 16, 12);
    column_->setSpacing(8);
    header_->setParent(this);
    header_->setCursor(Qt::PointingHandCursor);
    header_->installEventFilter(this);
    column_->addWidget(header_);
    // expanded_ is still false here, so a card that starts open emits toggled(true) before a
    // caller can connect to it.
    setExpanded(expanded);
}

void CollapsibleCard::setExpanded(bool expanded) {
    if (expanded && !body_) {
        body_ = makeBody_();
        column_->addWidget(body_);
    }
    if (body_) body_->setVisible(expanded);
    const bool changed = expanded != expanded_;
    // Stored before the signal, so a slot that asks isExpanded() gets the new state.
    expanded_ = expanded;
    if (changed) Q_EMIT toggled(expanded);
}

bool CollapsibleCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed, so one dragged off the header
        // arrives too and must not toggle.
        if (mouse->button() == Qt::LeftButton && header_->rect().contains(mouse->position().toPoint())) {
            setExpanded(!expanded_);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace morvik
