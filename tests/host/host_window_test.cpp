// Raising the main window when a second copy of the program is started.
#include "host/host_window.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

namespace morvik {
namespace {

enum class OpenDialog { none, windowModal, applicationModal };

// The name serves both in failure messages and, with its punctuation replaced, as part of the
// test's name.
struct RaiseCase {
    const char* name;
    OpenDialog dialog;
    bool minimised;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RaiseCase; without it a case would be printed as raw bytes.
void PrintTo(const RaiseCase& c, std::ostream* out) {
    *out << c.name;
}

class HostWindowRaise : public ::testing::TestWithParam<RaiseCase> {};

// True once `widget` is the active window (the offscreen platform activates through the event queue).
bool becomesActive(QWidget* widget) {
    // Runs the event loop while it waits, and gives false if the widget has not become active
    // within Qt's default time.
    return QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget; });
}

TEST_P(HostWindowRaise, RestoresTheWindowAndActivatesTheDialogThatBlocksIt) {
    const RaiseCase& c = GetParam();
    HostWindow window(EngineProject{}, nullptr);
    window.setObjectName(QStringLiteral("main window"));
    window.setGeometry(10, 10, 640, 480);
    window.show();

    // Declared after the window so that it is destroyed first: a dialog that is the window's child
    // then leaves its parent, instead of being deleted twice.
    std::unique_ptr<QDialog> dialog;
    if (c.dialog != OpenDialog::none) {
        // A window-modal dialog belongs to the window; an application-modal one may stand alone.
        dialog = std::make_unique<QDialog>(c.dialog == OpenDialog::windowModal ? &window : nullptr);
        dialog->setObjectName(QStringLiteral("dialog"));
        // Modality takes effect only when set before the dialog is shown.
        dialog->setWindowModality(c.dialog == OpenDialog::windowModal ? Qt::WindowModal : Qt::ApplicationModal);
        dialog->show();
        ASSERT_EQ(QApplication::activeModalWidget(), dialog.get()) << c.name;
    }
    // Minimising comes after the dialog opens, so the window goes down with the dialog already
    // blocking it.
    if (c.minimised) window.showMinimized();

    // Another program's window has the focus when the second copy asks.
    QWidget elsewhere;
    elsewhere.setObjectName(QStringLiteral("elsewhere"));
    elsewhere.setGeometry(700, 10, 200, 200);
    elsewhere.show();
    elsewhere.activateWindow();
    // Without this, the expected window might still be active from before, and the test would pass
    // even if raising did nothing.
    ASSERT_TRUE(becomesActive(&elsewhere)) << c.name;

    window.restoreAndRaise();

    // A blocked window takes no input, so the dialog must get the focus. The cast gives both
    // branches a common pointer type.
    QWidget* expected = dialog ? static_cast<QWidget*>(dialog.get()) : &window;
    EXPECT_TRUE(becomesActive(expected)) << c.name << ": active is "
                                         << (QApplication::activeWindow()
                                                 ? qPrintable(QApplication::activeWindow()->objectName())
                                                 : "none");
    EXPECT_FALSE(window.isMinimized()) << c.name;
    EXPECT_TRUE(window.isVisible()) << c.name;
    if (dialog) {
        EXPECT_TRUE(dialog->isVisible()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostWindowRaise,
                         ::testing::Values(RaiseCase{"no dialog", OpenDialog::none, false},
                                           RaiseCase{"minimised, no dialog", OpenDialog::none, true},
                                           RaiseCase{"window-modal dialog", OpenDialog::windowModal, false},
                                           RaiseCase{"application-modal dialog", OpenDialog::applicationModal, false},
                                           RaiseCase{"minimised with a window-modal dialog", OpenDialog::windowModal,
                                                     true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ: "minimised, no dialog" becomes "minimised__no_dialog",
                             // still distinct from "no_dialog".
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
} // namespace morvik
