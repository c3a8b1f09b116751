/*
 * Keeps the shortcut bindings in one vector and looks them up either by id or by key press.
 * Registration puts in the defaults and then lays the user's accelerator texts over them; handlers
 * are attached afterwards by id, and a key press is matched to a binding whose handler is then
 * run. The order matters: registering the defaults again replaces whole bindings, including their
 * handlers, so handlers have to be bound after it. Lookups return pointers into the vector, which
 * adding a binding may invalidate.
 */
#include "app/core/desktop/desktop_shortcut_engine.h"

#include "app/core/desktop/desktop_preferences.h"

#include <algorithm>

namespace morvik {

namespace {

// Separate bits, so a table row can combine them: Ctrl with Shift is 1 | 2 = 3, and registration
// tests each bit on its own.
enum ShortcutModifiers { noModifier = 0, ctrlModifier = 1, shiftModifier = 2, altModifier = 4 };

// Plain pointers and numbers keep the table constexpr; the QStrings are made at registration. The
// accelerator text is not derived from the key and modifiers, so a changed row needs both sides
// edited together.
struct DefaultShortcut {
    const char* id;
    const char* label;
    const char* accelerator;
    Qt::Key key;
    int modifiers;
};

// clang-format off
constexpr DefaultShortcut defaultShortcuts[] = {
    {"new", "New", "Ctrl+N", Qt::Key_N, ctrlModifier},
    {"save", "Save", "Ctrl+S", Qt::Key_S, ctrlModifier},
    {"print", "Print", "Ctrl+P", Qt::Key_P, ctrlModifier},
    {"find", "Find", "Ctrl+F", Qt::Key_F, ctrlModifier},
    {"find_advanced", "Advanced Find", "Ctrl+Shift+F", Qt::Key_F, ctrlModifier | shiftModifier},
    {"refresh", "Refresh / Sync", "Ctrl+R", Qt::Key_R, ctrlModifier},
    {"backup", "Backup", "Ctrl+Shift+B", Qt::Key_B, ctrlModifier | shiftModifier},
    {"export", "Export", "Ctrl+Shift+E", Qt::Key_E, ctrlModifier | shiftModifier},
    {"settings", "Settings", "Ctrl+,", Qt::Key_Comma, ctrlModifier},
    {"quit", "Quit", "Ctrl+Q", Qt::Key_Q, ctrlModifier},
    {"command_palette", "Command Palette", "Ctrl+Shift+P", Qt::Key_P, ctrlModifier | shiftModifier},
    {"layout_switch", "Switch Layout", "Ctrl+Shift+L", Qt::Key_L, ctrlModifier | shiftModifier},
    {"next_tab", "Next Tab", "Ctrl+Tab", Qt::Key_Tab, ctrlModifier},
    {"nav_back", "Navigate Back", "Alt+Left", Qt::Key_Left, altModifier},
    {"nav_forward", "Navigate Forward", "Alt+Right", Qt::Key_Right, altModifier},
    {"escape", "Escape / Cancel", "Esc", Qt::Key_Escape, noModifier},
    {"confirm", "Confirm", "Enter", Qt::Key_Return, noModifier},
    {"delete", "Delete", "Delete", Qt::Key_Delete, noModifier},
    {"rename", "Rename", "F2", Qt::Key_F2, noModifier},
    {"reload", "Reload", "F5", Qt::Key_F5, noModifier},
    {"fullscreen", "Toggle Fullscreen", "F11", Qt::Key_F11, noModifier},
};
// clang-format on

} // namespace

// An unset optional keeps the current value, while a set one replaces it even when it holds an
// empty text or an empty function. Passing an empty function therefore removes the handler.
DesktopShortcutBinding DesktopShortcutBinding::copyWith(std::optional<QString> newAccelerator,
                                                        std::optional<std::function<void()>> newOnActivate) const {
    DesktopShortcutBinding copy = *this;
    if (newAccelerator) copy.accelerator = std::move(*newAccelerator);
    if (newOnActivate) copy.onActivate = std::move(*newOnActivate);
    return copy;
}

void DesktopShortcutEngine::registerDefaults() {
    for (const DefaultShortcut& shortcut : defaultShortcuts)
        registerBinding({.id = QString::fromLatin1(shortcut.id),
                         .label = QString::fromLatin1(shortcut.label),
                         .accelerator = QString::fromLatin1(shortcut.accelerator),
                         .key = shortcut.key,
                         .ctrl = (shortcut.modifiers & ctrlModifier) != 0,
                         .shift = (shortcut.modifiers & shiftModifier) != 0,
                         .alt = (shortcut.modifiers & altModifier) != 0,
                         .meta = false,
                         .onActivate = {}});
    // Must come after the loop, because an override for an id that is not registered yet is
    // skipped.
    applyOverrides();
}

void DesktopShortcutEngine::registerBinding(DesktopShortcutBinding binding) {
    // Replacing in place keeps the binding's position, and with it the registration order that
    // decides which of two equal key combinations is matched first.
    if (DesktopShortcutBinding* existing = findMutable(binding.id)) {
        *existing = std::move(binding);
        return;
    }
    bindings_.push_back(std::move(binding));
}

void DesktopShortcutEngine::applyOverrides() {
    // Only the text changes: the key combination stays the default's.
    for (const auto& [id, accelerator] : preferences_.shortcutOverrides())
        if (DesktopShortcutBinding* binding = findMutable(id)) *binding = binding->copyWith(accelerator);
}

void DesktopShortcutEngine::bindHandler(const QString& id, std::function<void()> handler) {
    if (DesktopShortcutBinding* binding = findMutable(id))
        *binding = binding->copyWith(std::nullopt, std::move(handler));
}

const DesktopShortcutBinding* DesktopShortcutEngine::find(const QString& id) const {
    const auto it = std::find_if(bindings_.begin(), bindings_.end(),
                                 [&](const DesktopShortcutBinding& binding) { return binding.id == id; });
    return it == bindings_.end() ? nullptr : &*it;
}

const DesktopShortcutBinding* DesktopShortcutEngine::match(int key, Qt::KeyboardModifiers modifiers) const {
    // The keypad's Enter has its own key code in Qt, while "confirm" is registered with
    // Key_Return; folding the two lets either key trigger it.
    const int pressed = key == Qt::Key_Enter ? Qt::Key_Return : key;
    const auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const DesktopShortcutBinding& binding) {
        // Modifiers must be equal, not merely included. Ctrl+Shift+F has shift set, so it passes
        // over "find", which wants it clear, and reaches "find_advanced".
        return binding.key == pressed && binding.ctrl == modifiers.testFlag(Qt::ControlModifier) &&
               binding.shift == modifiers.testFlag(Qt::ShiftModifier) &&
               binding.alt == modifiers.testFlag(Qt::AltModifier) &&
               binding.meta == modifiers.testFlag(Qt::MetaModifier);
    });
    return it == bindings_.end() ? nullptr : &*it;
}

bool DesktopShortcutEngine::activate(int key, Qt::KeyboardModifiers modifiers) const {
    const DesktopShortcutBinding* binding = match(key, modifiers);
    // The handler test also prevents a call through an empty std::function, which would throw.
    // Defaults start without a handler, so their keys are not consumed until one is bound.
    if (!binding || !binding->onActivate) return false;
    // A copy: the handler may bind another handler under this id.
    const std::function<void()> handler = binding->onActivate;
    handler();
    return true;
}

DesktopShortcutBinding* DesktopShortcutEngine::findMutable(const QString& id) {
    // The cast takes off just the const that find() puts on its result; the vector belongs to this
    // object, which is not const in this method.
    return const_cast<DesktopShortcutBinding*>(std::as_const(*this).find(id));
}

} // namespace morvik
