/*
 * Runs one stored callback from an F5 shortcut, from a button, or after enough upward wheel
 * turning over a watched list that stands at its top. The wheel filter only counts: it passes each
 * event on, so the list scrolls as usual.
 */
#include "app/core/presentation/widgets/list_refresh.h"

#include "app/core/presentation/widgets/icon_push_button.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

namespace morvik {

ListRefresh::ListRefresh(QWidget& screen, std::function<void()> refresh)
    : QObject(&screen), refresh_(std::move(refresh)), shortcut_(new QShortcut(QKeySequence(Qt::Key_F5), &screen)) {
    // Only the shown screen of a window answers: a list underneath a form is hidden.
    shortcut_->setContext(Qt::WindowShortcut);
    connect(shortcut_, &QShortcut::activated, this, [this] { refresh_(); });
}

void ListRefresh::watch(QAbstractScrollArea& list) {
    pulled_ = 0;
    list.viewport()->installEventFilter(this);
}

QPushButton* ListRefresh::makeButton() const {
    auto* button = new IconPushButton(ButtonKind::text, QStringLiteral("refresh"), QStringLiteral("Refresh"),
                                      [refresh = refresh_] { refresh(); });
    button->setObjectName(QStringLiteral("refreshButton"));
    return button;
}

bool ListRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    // The filter sits on viewports, so the list itself is the watched widget's parent.
    auto* list = qobject_cast<QAbstractScrollArea*>(static_cast<QWidget*>(watched)->parentWidget());
    const int turned = static_cast<QWheelEvent*>(event)->angleDelta().y();
    const bool atTop = !list || list->verticalScrollBar()->value() == list->verticalScrollBar()->minimum();
    // Turning down, turning only sideways (y is 0) or being away from the top starts the count
    // again.
    if (turned <= 0 || !atTop) {
        pulled_ = 0;
        return QObject::eventFilter(watched, event);
    }
    // Two notches of 120 give 120, then 240, which reaches pullDistance; the count then restarts
    // at 0.
    pulled_ += turned;
    if (pulled_ >= pullDistance) {
        pulled_ = 0;
        refresh_();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace morvik
