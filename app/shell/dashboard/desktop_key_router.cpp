/*
 * Filters key presses for the whole application, narrows them to one widget tree and lets the
 * shortcut engine decide whether each is used up.
 */
#include "app/shell/dashboard/desktop_key_router.h"

#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_shortcut_engine.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

namespace morvik {

namespace {

bool keyRouterPaletteKey(int key) {
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

DesktopKeyRouter::DesktopKeyRouter(QWidget& root, const DesktopShortcutEngine& shortcuts,
                                   const DesktopCommandPalette& palette)
    : QObject(&root), root_(&root), shortcuts_(shortcuts), palette_(palette) {
    // The application sees a key press before the focused widget does.
    QCoreApplication::instance()->installEventFilter(this);
}

bool DesktopKeyRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !root_) return false;
    // Qt also delivers a press to the native window object, which is no QWidget; dropping it here
    // keeps one press from running a shortcut twice.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != root_ && !root_->isAncestorOf(widget))) return false;
    const auto* press = static_cast<const QKeyEvent*>(event);
    if (keyRouterPaletteKey(press->key()) && !palette_.isOpen()) return false;
    // True ends delivery, so the focused widget never sees the key.
    return shortcuts_.activate(press->key(), press->modifiers());
}

} // namespace morvik
