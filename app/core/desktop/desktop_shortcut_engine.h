#pragma once

#include <QtCore/QString>
#include <QtCore/Qt>

#include <functional>
#include <optional>
#include <vector>

namespace morvik {

class DesktopPreferences;

// A keyboard shortcut of the desktop: the key combination it stands for, the accelerator text shown for it
// and what it does.
struct DesktopShortcutBinding {
    QString id;
    QString label;
    QString accelerator;
    Qt::Key key = Qt::Key_unknown;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
    std::function<void()> onActivate;

    // The same shortcut with the accelerator text or the handler given, each else kept.
    DesktopShortcutBinding copyWith(std::optional<QString> newAccelerator,
                                    std::optional<std::function<void()>> newOnActivate = std::nullopt) const;
};

// The registry of the desktop's keyboard shortcuts, in registration order: the 21 defaults with the user's
// accelerator overrides, and the handlers the desktop wiring binds. The main window hands it its key presses.
class DesktopShortcutEngine {
public:
    explicit DesktopShortcutEngine(const DesktopPreferences& preferences) : preferences_(preferences) {}

    // Registers the 21 defaults in order, then applies the stored accelerator overrides.
    void registerDefaults();
    // Puts the binding under its id, in the place of one already there.
    void registerBinding(DesktopShortcutBinding binding);
    // Attaches the handler to the binding of that id; an unknown id is ignored.
    void bindHandler(const QString& id, std::function<void()> handler);

    const DesktopShortcutBinding* find(const QString& id) const;
    // The binding of that key with exactly those modifiers (the keypad's flag and Enter of the keypad count
    // as the main keys'), or none.
    const DesktopShortcutBinding* match(int key, Qt::KeyboardModifiers modifiers) const;
    // Runs the handler of the binding the key press matches; false, with nothing run, when no binding matches
    // or it has no handler, so the key goes on to the widget that has focus.
    bool activate(int key, Qt::KeyboardModifiers modifiers) const;
    const std::vector<DesktopShortcutBinding>& bindings() const { return bindings_; }

private:
    void applyOverrides();
    DesktopShortcutBinding* findMutable(const QString& id);

    const DesktopPreferences& preferences_;
    std::vector<DesktopShortcutBinding> bindings_;
};

} // namespace morvik
