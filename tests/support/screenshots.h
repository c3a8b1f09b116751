#pragma once

#include "support/event_loop.h"

#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace morvik::testing {

// Renders `widget` once pending events have run and writes it to `path`, saying which on the console.
inline bool saveScreenshot(QWidget& widget, const QString& path) {
    drainEvents();
    const bool saved = widget.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

// The visible top-level window of type `Window` (a dialog just opened), or none.
template <class Window> Window* visibleTopLevel() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(top); window && window->isVisible()) return window;
    return nullptr;
}

} // namespace morvik::testing
