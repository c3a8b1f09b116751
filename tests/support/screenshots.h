#pragma once

#include "app/core/theme/animation_policy.h"

#include "support/event_loop.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <optional>

namespace morvik::testing {

// The output folder a screenshot program was given, made if missing, with animations off so that every
// shot shows its screen at rest; none, after the usage line, when no folder was given.
inline std::optional<QDir> screenshotFolder(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n",
                     qPrintable(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()));
        return std::nullopt;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    AnimationPolicy::setEnabled(false);
    return out;
}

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
