#include "app/shell/dashboard/desktop_key_router.h"

#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_shortcut_engine.h"
#include "app/core/session/auth_state.h"
#include "app/core/session/tenant_session.h"
#include "app/shell/dashboard/command_palette_popup.h"
#include "app/shell/dashboard/palette_command_rules.h"

#include "app/core/desktop/desktop_test_support.h"

#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// A window with a text field that has focus, its key presses handed to a shortcut engine whose handlers
// record that they ran (the palette's own three act on the palette, as the desktop binds them).
class DesktopKeyRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.registerDefaults();
        for (const char* id : {"backup", "settings", "reload", "fullscreen", "print"})
            engine.bindHandler(QString::fromLatin1(id), [this, id] { ran << QString::fromLatin1(id); });
        engine.bindHandler(QStringLiteral("command_palette"), [this] { palette.toggle(); });
        engine.bindHandler(QStringLiteral("escape"), [this] {
            if (palette.isOpen()) palette.close();
        });
        engine.bindHandler(QStringLiteral("confirm"), [this] {
            if (palette.isOpen()) palette.executeAt(0);
        });
        palette.put({QStringLiteral("nav.library"),
                     QStringLiteral("Open Library"),
                     QStringLiteral("Navigation"),
                     {QStringLiteral("books")},
                     [this] { ran << QStringLiteral("library"); }});
        auto* column = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        column->addWidget(field);
        popup = new CommandPalettePopup(palette, &window);
        new DesktopKeyRouter(window, engine, palette);
        window.resize(800, 600);
        window.show();
        field->setFocus();
        testing::drainEvents();
    }

    testing::TemporaryFolder folder;
    testing::DesktopStorage desktop{folder.path()};
    DesktopShortcutEngine engine{desktop.preferences};
    DesktopCommandPalette palette;
    QWidget window;
    QLineEdit* field = nullptr;
    CommandPalettePopup* popup = nullptr;
    QStringList ran;
};

struct KeyRouterCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* handler;
};

class DesktopKeyRouterShortcut : public DesktopKeyRouterTest, public ::testing::WithParamInterface<KeyRouterCase> {};

TEST_P(DesktopKeyRouterShortcut, APressInTheFocusedFieldRunsTheHandlerAndIsTaken) {
    const KeyRouterCase& c = GetParam();
    field->setText(QStringLiteral("ab"));
    QTest::keyClick(field, c.key, c.modifiers);
    EXPECT_EQ(ran, QStringList{QString::fromLatin1(c.handler)}) << c.name;
    EXPECT_EQ(field->text(), QStringLiteral("ab")) << "the field did not get the key";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopKeyRouterShortcut,
    ::testing::Values(KeyRouterCase{"Ctrl+Shift+B backup", Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier,
                                    "backup"},
                      KeyRouterCase{"Ctrl+, settings", Qt::Key_Comma, Qt::ControlModifier, "settings"},
                      KeyRouterCase{"F5 sync", Qt::Key_F5, Qt::NoModifier, "reload"},
                      KeyRouterCase{"F11 full screen", Qt::Key_F11, Qt::NoModifier, "fullscreen"},
                      KeyRouterCase{"Ctrl+P print preview", Qt::Key_P, Qt::ControlModifier, "print"}));

TEST_F(DesktopKeyRouterTest, KeysOfNoHandlerAndEnterAndEscReachTheFieldWhileThePaletteIsClosed) {
    int returns = 0;
    QObject::connect(field, &QLineEdit::returnPressed, [&returns] { ++returns; });
    field->setText(QStringLiteral("ab"));
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Delete); // "Delete" is bound without a handler
    EXPECT_EQ(field->text(), QStringLiteral("b"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(returns, 1) << "Enter reached the field";
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("xb"));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(palette.isOpen());
}

TEST_F(DesktopKeyRouterTest, ThePaletteOpensFiltersAsOneTypesRunsTheChoiceAndCloses) {
    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    testing::drainEvents();
    ASSERT_TRUE(palette.isOpen());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->listedTitles().contains(QStringLiteral("Open Library")));
    EXPECT_GT(popup->listedTitles().size(), 1);

    QTest::keyClicks(popup->queryField(), QStringLiteral("books"));
    testing::drainEvents();
    EXPECT_EQ(palette.query(), QStringLiteral("books"));
    EXPECT_EQ(popup->listedTitles().value(0), QStringLiteral("Open Library"));
    QTest::keyClick(popup->queryField(), Qt::Key_Return);
    testing::drainEvents();
    EXPECT_EQ(ran, QStringList{QStringLiteral("library")});
    EXPECT_FALSE(palette.isOpen());
    EXPECT_FALSE(popup->isVisible());

    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    testing::drainEvents();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup->queryField(), Qt::Key_Escape);
    testing::drainEvents();
    EXPECT_FALSE(popup->isVisible()) << "Esc closes the open palette";
    EXPECT_EQ(ran.size(), 1);
}

TEST_F(DesktopKeyRouterTest, AClickRunsTheCommandClicked) {
    palette.open();
    palette.setQuery(QStringLiteral("library"));
    testing::drainEvents();
    ASSERT_GT(popup->results()->count(), 0);
    const QList<QListWidgetItem*> found = popup->results()->findItems(QStringLiteral("Open Library"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QListWidgetItem* item = found.front();
    QTest::mouseClick(popup->results()->viewport(), Qt::LeftButton, {},
                      popup->results()->visualItemRect(item).center());
    testing::drainEvents();
    EXPECT_EQ(ran, QStringList{QStringLiteral("library")});
}

struct PaletteRoleCase {
    const char* name;
    UserRole role;
    const char* commandId;
    const char* category;
    bool available;
};

class PaletteCommandRules : public ::testing::TestWithParam<PaletteRoleCase> {};

// Under the router's gate: a role is offered the commands whose screen lets it in.
TEST_P(PaletteCommandRules, OffersACommandOnlyToARoleThatMayRunIt) {
    const PaletteRoleCase& c = GetParam();
    const AppUser user{.uid = QStringLiteral("u1"), .role = c.role, .schoolId = QStringLiteral("school-a")};
    const TenantSession session{.schoolId = QStringLiteral("school-a"), .tenantId = QStringLiteral("t1")};
    const DesktopCommand command{
        QString::fromLatin1(c.commandId), QStringLiteral("t"), QString::fromLatin1(c.category), {}, {}};
    EXPECT_EQ(paletteCommandAvailable(command, AuthState::authenticated(user), session), c.available) << c.name;
    EXPECT_FALSE(paletteCommandAvailable(command, AuthState::unauthenticated(), session)) << "nobody signed in";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteCommandRules,
    ::testing::Values(
        PaletteRoleCase{"HR manager opens payroll", UserRole::hrManager, "nav.payroll", "Navigation", true},
        PaletteRoleCase{"teacher has no payroll", UserRole::teacher, "nav.payroll", "Navigation", false},
        PaletteRoleCase{"teacher is not offered the payroll run", UserRole::teacher, "action.hr.payroll_process",
                        "HR Actions", false},
        PaletteRoleCase{"parent has no trial balance", UserRole::parent, "nav.accounting.trial", "Navigation", false},
        PaletteRoleCase{"school admin opens the library desk", UserRole::schoolAdmin, "nav.library.workflow",
                        "Navigation", true},
        PaletteRoleCase{"student has no HR reports", UserRole::student, "report.hr.employees", "HR Reports", false},
        PaletteRoleCase{"layouts are everyone's", UserRole::student, "workspace.teacher", "Workspace", true},
        PaletteRoleCase{"parent cannot back up", UserRole::parent, "action.backup", "Actions", false}));

} // namespace
} // namespace morvik
