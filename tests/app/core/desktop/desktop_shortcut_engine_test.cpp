/*
 * Checks the table of keyboard shortcuts in DesktopShortcutEngine, from registering the defaults
 * to handling a key press. registerDefaults() fills the bindings in a fixed order and applies the
 * overrides stored in the preferences, which alter only the accelerator text shown, not the keys
 * that are matched. Handlers are attached afterwards by id with bindHandler(). match() finds the
 * binding for a key and its modifiers, and activate() runs its handler, reporting the key as
 * handled only if there is one.
 */
#include "app/core/desktop/desktop_shortcut_engine.h"

#include "app/core/desktop/desktop_test_support.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// One expected default: the text of the accelerator and, separately, the key and modifiers it is
// matched by. The rows of the table below stand in the order of registration.
struct ShortcutCase {
    const char* id;
    const char* accelerator;
    Qt::Key key;
    bool ctrl;
    bool shift;
    bool alt;
};

// clang-format off
const ShortcutCase defaultShortcutCases[] = {
    {"new", "Ctrl+N", Qt::Key_N, true, false, false},
    {"save", "Ctrl+S", Qt::Key_S, true, false, false},
    {"print", "Ctrl+P", Qt::Key_P, true, false, false},
    {"find", "Ctrl+F", Qt::Key_F, true, false, false},
    {"find_advanced", "Ctrl+Shift+F", Qt::Key_F, true, true, false},
    {"refresh", "Ctrl+R", Qt::Key_R, true, false, false},
    {"backup", "Ctrl+Shift+B", Qt::Key_B, true, true, false},
    {"export", "Ctrl+Shift+E", Qt::Key_E, true, true, false},
    {"settings", "Ctrl+,", Qt::Key_Comma, true, false, false},
    {"quit", "Ctrl+Q", Qt::Key_Q, true, false, false},
    {"command_palette", "Ctrl+Shift+P", Qt::Key_P, true, true, false},
    {"layout_switch", "Ctrl+Shift+L", Qt::Key_L, true, true, false},
    {"next_tab", "Ctrl+Tab", Qt::Key_Tab, true, false, false},
    {"nav_back", "Alt+Left", Qt::Key_Left, false, false, true},
    {"nav_forward", "Alt+Right", Qt::Key_Right, false, false, true},
    {"escape", "Esc", Qt::Key_Escape, false, false, false},
    {"confirm", "Enter", Qt::Key_Return, false, false, false},
    {"delete", "Delete", Qt::Key_Delete, false, false, false},
    {"rename", "F2", Qt::Key_F2, false, false, false},
    {"reload", "F5", Qt::Key_F5, false, false, false},
    {"fullscreen", "F11", Qt::Key_F11, false, false, false},
};
// clang-format on

class DesktopShortcutEngineTest : public ::testing::Test {
protected:
    // The overrides are stored before the engine is built and its defaults are registered, so they
    // are in place whenever they are read.
    DesktopShortcutEngine engineWithOverrides(const QString& stored) {
        EXPECT_TRUE(desktop.store->setString(DesktopPreferences::storeKey("shortcuts.overrides"), stored));
        DesktopShortcutEngine engine(desktop.preferences);
        engine.registerDefaults();
        return engine;
    }

    // Joins id and accelerator, for example "save=Ctrl+S", so that one comparison covers texts,
    // order and number of bindings.
    static QStringList accelerators(const DesktopShortcutEngine& engine) {
        QStringList texts;
        for (const DesktopShortcutBinding& binding : engine.bindings())
            texts << binding.id + u'=' + binding.accelerator;
        return texts;
    }

    // The same form as accelerators(), made from the expected table.
    static QStringList defaultAccelerators() {
        QStringList texts;
        for (const ShortcutCase& c : defaultShortcutCases)
            texts << QString::fromLatin1(c.id) + u'=' + QString::fromLatin1(c.accelerator);
        return texts;
    }

    testing::TemporaryFolder folder;
    testing::DesktopStorage desktop{folder.path()};
};

TEST_F(DesktopShortcutEngineTest, RegistersTheTwentyOneDefaultsInOrderWithTheirKeys) {
    DesktopShortcutEngine engine(desktop.preferences);
    engine.registerDefaults();

    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(engine.bindings().size(), std::size(defaultShortcutCases));
    for (std::size_t i = 0; i < engine.bindings().size(); ++i) {
        const DesktopShortcutBinding& binding = engine.bindings()[i];
        const ShortcutCase& c = defaultShortcutCases[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(binding.id, QString::fromLatin1(c.id));
        EXPECT_EQ(binding.accelerator, QString::fromLatin1(c.accelerator));
        EXPECT_EQ(binding.key, c.key);
        EXPECT_EQ(binding.ctrl, c.ctrl);
        EXPECT_EQ(binding.shift, c.shift);
        EXPECT_EQ(binding.alt, c.alt);
        EXPECT_FALSE(binding.meta);
        // The defaults come without handlers, so a shortcut does nothing until bindHandler() is
        // called for it.
        EXPECT_FALSE(binding.onActivate);
    }
    EXPECT_EQ(engine.find(QStringLiteral("refresh"))->label, QStringLiteral("Refresh / Sync"));
}

TEST_F(DesktopShortcutEngineTest, AnOverrideChangesTheAcceleratorTextOnly) {
    // One override is for a known id and one for an unknown id, to see both in the same load.
    DesktopShortcutEngine engine = engineWithOverrides(R"({"command_palette": "Ctrl+K", "not_a_shortcut": "F9"})");

    const DesktopShortcutBinding* palette = engine.find(QStringLiteral("command_palette"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->accelerator, QStringLiteral("Ctrl+K"));
    // Still the key of Ctrl+Shift+P: the override to "Ctrl+K" is not parsed into key and
    // modifiers.
    EXPECT_EQ(palette->key, Qt::Key_P);
    EXPECT_TRUE(palette->ctrl && palette->shift);
    EXPECT_EQ(palette->label, QStringLiteral("Command Palette"));
    EXPECT_EQ(engine.bindings().size(), 21u) << "an override of an unknown id adds nothing";
    EXPECT_EQ(engine.bindings()[10].id, QStringLiteral("command_palette")) << "kept in its place";

    int toggles = 0;
    engine.bindHandler(QStringLiteral("command_palette"), [&] { ++toggles; });
    // Looked up again instead of using palette, so the check does not depend on where the engine
    // keeps a binding once it has changed.
    ASSERT_TRUE(engine.find(QStringLiteral("command_palette"))->onActivate);
    engine.find(QStringLiteral("command_palette"))->onActivate();
    EXPECT_EQ(toggles, 1);
    // Binding a handler must not put the default text back.
    EXPECT_EQ(engine.find(QStringLiteral("command_palette"))->accelerator, QStringLiteral("Ctrl+K"));
}

TEST_F(DesktopShortcutEngineTest, AnOverridesValueThatIsNoObjectLeavesTheDefaults) {
    // An array, a number and broken JSON. The array holds the very words of a valid override, but
    // without an object there is no id to look up.
    for (const char* stored : {"[\"command_palette\", \"Ctrl+K\"]", "42", "{broken"}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(accelerators(engineWithOverrides(QString::fromLatin1(stored))), defaultAccelerators());
    }
}

TEST_F(DesktopShortcutEngineTest, AHandlerForAnUnknownIdIsIgnoredAndABindingCanBeReplaced) {
    DesktopShortcutEngine engine(desktop.preferences);
    engine.registerDefaults();
    // The id must be registered first; binding a handler does not create an entry.
    engine.bindHandler(QStringLiteral("teleport"), [] {});
    EXPECT_EQ(engine.bindings().size(), 21u);
    EXPECT_EQ(engine.find(QStringLiteral("teleport")), nullptr);

    // "save" exists already, so this replaces it: the number stays 21 and the new label is found
    // at index 1, its old place. Shift and meta are not named and keep their default values.
    engine.registerBinding({.id = QStringLiteral("save"),
                            .label = QStringLiteral("Save All"),
                            .accelerator = QStringLiteral("Ctrl+Alt+S"),
                            .key = Qt::Key_S,
                            .ctrl = true,
                            .alt = true});
    EXPECT_EQ(engine.bindings().size(), 21u);
    EXPECT_EQ(engine.bindings()[1].label, QStringLiteral("Save All"));
}

// One key press and the binding it should find, whether or not that binding has a handler.
struct ShortcutPressCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* matched; // the binding's id, or "" for none
};

class DesktopShortcutPress : public ::testing::TestWithParam<ShortcutPressCase> {};

// A key press reaches the binding of exactly its key and modifiers; only a bound handler takes the key.
TEST_P(DesktopShortcutPress, RunsTheHandlerOfTheMatchingBindingOnly) {
    const ShortcutPressCase& c = GetParam();
    testing::TemporaryFolder folder;
    testing::DesktopStorage desktop{folder.path()};
    DesktopShortcutEngine engine(desktop.preferences);
    engine.registerDefaults();
    QStringList ran;
    // Both "print" and "command_palette" get handlers, so a match that ignored Shift would run the
    // wrong one. The lambda copies id, a pointer to a string literal that outlives the loop.
    for (const char* id : {"command_palette", "print", "settings", "reload", "confirm"})
        engine.bindHandler(QString::fromLatin1(id), [&ran, id] { ran << QString::fromLatin1(id); });

    // match() only looks the binding up; ran stays empty until activate() is called with the same
    // press.
    const DesktopShortcutBinding* binding = engine.match(c.key, c.modifiers);
    EXPECT_EQ(binding ? binding->id : QString(), QString::fromLatin1(c.matched)) << c.name;
    const bool handled = engine.activate(c.key, c.modifiers);
    // A match alone is not enough: without a handler activate() must return false, so that the key
    // is left for others.
    const bool bound = binding && binding->onActivate;
    EXPECT_EQ(handled, bound) << c.name;
    // The handler must have run exactly once, and no other one with it.
    EXPECT_EQ(ran, bound ? QStringList{QString::fromLatin1(c.matched)} : QStringList{}) << c.name;
}

// The keypad case sends Key_Enter with KeypadModifier and still finds "confirm", which is
// registered with Key_Return and no modifiers. Ctrl+N finds "new", but that has no handler here,
// so the press is matched and not handled. Ctrl+Alt+P shows that an extra modifier prevents a
// match.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopShortcutPress,
    ::testing::Values(
        ShortcutPressCase{"Ctrl+Shift+P is the palette", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier,
                          "command_palette"},
        ShortcutPressCase{"Ctrl+P is print, not the palette", Qt::Key_P, Qt::ControlModifier, "print"},
        ShortcutPressCase{"Ctrl+Alt+P matches nothing", Qt::Key_P, Qt::ControlModifier | Qt::AltModifier, ""},
        ShortcutPressCase{"Ctrl+, is settings", Qt::Key_Comma, Qt::ControlModifier, "settings"},
        ShortcutPressCase{"F5 is reload", Qt::Key_F5, Qt::NoModifier, "reload"},
        ShortcutPressCase{"Enter of the keypad is Enter", Qt::Key_Enter, Qt::KeypadModifier, "confirm"},
        ShortcutPressCase{"a plain letter matches nothing", Qt::Key_P, Qt::NoModifier, ""},
        ShortcutPressCase{"Ctrl+N has no handler and leaves the key", Qt::Key_N, Qt::ControlModifier, "new"}));

} // namespace
} // namespace morvik
