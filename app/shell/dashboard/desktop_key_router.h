#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

namespace morvik {

class DesktopCommandPalette;
class DesktopShortcutEngine;

// Hands the key presses of the widgets inside `root` to the desktop's shortcut engine. A binding with a
// handler takes its key; a key of no binding, or of one without a handler, goes on to the widget that
// has focus. Esc and Enter reach the engine only while the palette is open.
class DesktopKeyRouter final : public QObject {
public:
    DesktopKeyRouter(QWidget& root, const DesktopShortcutEngine& shortcuts, const DesktopCommandPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> root_;
    const DesktopShortcutEngine& shortcuts_;
    const DesktopCommandPalette& palette_;
};

} // namespace morvik
