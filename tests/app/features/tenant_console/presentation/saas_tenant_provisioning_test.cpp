/*
 * Provisions schools from the tenants screen as an operator would, from the dialog through the
 * progress to the result, and then tests the shown sign-ins against the accounts and the store.
 * Each result is a block of "label: value" lines, which lineValue takes apart, so that ids and
 * passwords made during the run can be used in later checks. The work goes on after the click that
 * starts it, so the tests wait on the event loop for a dialog to appear or vanish before they look
 * at the outcome.
 */
#include "app/features/tenant_console/presentation/saas_tenants_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/features/tenant_console/presentation/provision_school_dialog.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/core/presentation/form_dialog.h"
#include "app/features/tenant_console/presentation/saas_progress_dialog.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "provisioned_console_test.h"
#include "support/event_loop.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// The value after "<label>: " on its own line of a result text.
QString lineValue(const QString& text, const QString& label) {
    // The multiline option lets ^ and $ match at each line, and the label is escaped so that it
    // counts as plain text. The colon must follow the label directly, so "Temp" doesn't match the
    // line "Temp Password: ...". With several matching lines the first one wins; with none the
    // result is empty.
    const QRegularExpression line(QStringLiteral("^%1: (.*)$").arg(QRegularExpression::escape(label)),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1);
}

class TenantProvisioning : public ProvisionedConsoleTest {
protected:
    SaasTenantsScreen* open() { return show(new SaasTenantsScreen(container())); }

    // Fills the dialog, presses "Provision" and waits for the outcome.
    void provisionThroughDialog(SaasTenantsScreen& screen, const ProvisionSchoolInputs& inputs) {
        click(buttonLabelled(screen, "Provision school"));
        auto* dialog = openDialog<ProvisionSchoolDialog>();
        ASSERT_NE(dialog, nullptr);
        // All six fields are overwritten, so one that a test leaves out of its inputs gets the
        // default of ProvisionSchoolInputs.
        dialog->schoolName()->setText(inputs.schoolName);
        dialog->schoolCode()->setText(inputs.schoolCode);
        dialog->board()->setText(inputs.board);
        dialog->city()->setText(inputs.city);
        dialog->principalName()->setText(inputs.principalName);
        dialog->academicSession()->setText(inputs.academicSession);
        click(dialog->button("Provision"));
        // A failed ASSERT leaves only this helper, not the calling test, so callers still check
        // for themselves which dialog is open.
        ASSERT_TRUE(waitForEventsUntil([] { return openDialog<SaasProgressDialog>() == nullptr; }));
        settle();
    }
};

TEST_F(TenantProvisioning, ShowsTheNewSignInsOnceAndKeepsNoPassword) {
    SaasTenantsScreen* screen = open();
    // The inputs are untidy on purpose: the name comes back without its spaces, "gv-01" becomes
    // "GV01", and the blank board is stored as "CBSE".
    provisionThroughDialog(*screen, {.schoolName = " Green Valley ",
                                     .schoolCode = "gv-01",
                                     .board = "",
                                     .city = "Pune",
                                     .principalName = "Asha Rao",
                                     .academicSession = "2026-27"});
    auto* result = openDialog<SelectableTextDialog>();
    ASSERT_NE(result, nullptr) << snackBarText(*screen).toStdString();
    EXPECT_EQ(result->title(), "Tenant provisioned");
    EXPECT_LE(result->maximumWidth(), 460);
    const QString text = result->text();
    EXPECT_TRUE(text.startsWith("School: Green Valley\nSchool Code: GV01\nTenant ID: ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nSign-in accounts created: Yes\n")) << text.toStdString();
    const QString email = lineValue(text, "School Admin Email");
    const QString password = lineValue(text, "Temp Password");
    // The principal's password stands under the short label "Temp", the admin's under "Temp
    // Password".
    const QString principalPassword = lineValue(text, "Temp");
    ASSERT_FALSE(password.isEmpty());
    EXPECT_TRUE(signsIn(email, password)) << "the shown password is the account's";
    EXPECT_TRUE(signsIn(lineValue(text, "Principal"), principalPassword));
    // Looks for the plain password in the stored data. The sign-ins above have already proved that
    // it is the real one, so this isn't a search for a wrong text.
    EXPECT_FALSE(storedAnywhere(password)) << "a temporary password is shown once and kept nowhere";
    EXPECT_FALSE(storedAnywhere(principalPassword));
    EXPECT_EQ(stored("saas_tenants", lineValue(text, "Tenant ID")).value("currentAcademicSession"),
              DocumentValue("2026-27"));
    EXPECT_EQ(stored("schools", lineValue(text, "School ID")).value("board"), DocumentValue("CBSE")) << "blank board";

    click(result->button("Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_TRUE(result->isVisible()) << "copying leaves the dialog open";
    // The new school is already listed behind the open dialog, without the screen being opened
    // again.
    EXPECT_EQ(screen->findChildren<ListTile*>().size(), 1u) << "the list was read again";

    click(result->button("Open tenant"));
    EXPECT_EQ(location(), SaasConsolePaths::tenantDetail(lineValue(text, "Tenant ID")));
    EXPECT_EQ(openDialog<SelectableTextDialog>(), nullptr);
}

TEST_F(TenantProvisioning, RefusedRequestsShowTheServicesMessageAndKeepWhatWasTyped) {
    SaasTenantsScreen* screen = open();
    struct Case {
        ProvisionSchoolInputs inputs;
        QString message;
    };
    // The order matters. The first two cases must leave nothing behind, the third has no message
    // and succeeds, and the fourth then collides with it, as "gv 01" is reduced to the same
    // "GV01". A code such as " -- " has nothing left after that reduction and counts as missing.
    const std::vector<Case> cases{
        {{.schoolName = "Green Valley", .schoolCode = " -- "}, "School code is required"},
        {{.schoolName = "   ", .schoolCode = "GV01"}, "School name is required"},
        {{.schoolName = "Green Valley", .schoolCode = "GV01"}, ""},
        {{.schoolName = "Other School", .schoolCode = "gv 01"}, "School code \"GV01\" already exists"},
    };
    for (const Case& each : cases) {
        provisionThroughDialog(*screen, each.inputs);
        auto* result = openDialog<SelectableTextDialog>();
        if (each.message.isEmpty()) {
            ASSERT_NE(result, nullptr);
            // Closes the result of the successful case, so that the next round doesn't find it
            // still open and take it for its own.
            result->accept();
            settle();
            continue;
        }
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(snackBarText(*screen), each.message);
        // The dialog opens again with what was typed, to be put right.
        auto* again = openDialog<ProvisionSchoolDialog>();
        ASSERT_NE(again, nullptr) << each.message.toStdString();
        // The raw texts are compared: the name of three spaces and the code " -- " must return
        // exactly as typed, not in their cleaned form.
        EXPECT_EQ(again->inputs().schoolName, each.inputs.schoolName);
        EXPECT_EQ(again->inputs().schoolCode, each.inputs.schoolCode);
        EXPECT_EQ(again->inputs().academicSession, each.inputs.academicSession);
        // Leaves no reopened dialog behind for the lookup in the next round.
        again->reject();
        settle();
    }
    // Of the four requests only the third may have made a tenant.
    EXPECT_EQ(all("saas_tenants").size(), 1u);
}

TEST_F(TenantProvisioning, TheProgressCannotBeDismissedWhileTheSchoolIsMade) {
    SaasTenantsScreen* screen = open();
    click(buttonLabelled(*screen, "Provision school"));
    auto* dialog = openDialog<ProvisionSchoolDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->schoolName()->setText("Green Valley");
    dialog->schoolCode()->setText("GV01");
    // The bare mouse click returns without waiting for the school to be made, so the progress
    // dialog can still be caught on screen.
    QTest::mouseClick(dialog->button("Provision"), Qt::LeftButton);
    auto* progress = openDialog<SaasProgressDialog>();
    ASSERT_NE(progress, nullptr);
    // QDialog calls reject() on Escape, so calling it directly tries the same way out.
    progress->reject();
    EXPECT_TRUE(progress->isVisible()) << "Escape or a click beside it does not close it";
    EXPECT_TRUE(all("saas_tenants").empty()) << "the work starts once the progress shows";
    ASSERT_TRUE(waitForEventsUntil([] { return openDialog<SelectableTextDialog>() != nullptr; }));
    EXPECT_EQ(openDialog<SaasProgressDialog>(), nullptr);
}

TEST_F(TenantProvisioning, AnAbandonedScreenLetsTheSchoolBeMadeAndShowsNothing) {
    SaasTenantsScreen* screen = open();
    click(buttonLabelled(*screen, "Provision school"));
    auto* dialog = openDialog<ProvisionSchoolDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->schoolName()->setText("Green Valley");
    dialog->schoolCode()->setText("GV01");
    QTest::mouseClick(dialog->button("Provision"), Qt::LeftButton);
    // The screen goes away while provisioning is still under way. The work must not depend on it
    // to finish, nor try to show a result on it afterwards.
    closeScreen();
    // The accounts are made off the event loop, and the school written once they are.
    EXPECT_TRUE(waitForEventsUntil([this] { return all("saas_tenants").size() == 1u; }));
    settle();
    // Asking for plain QDialog covers the progress, the result and a reopened form at once.
    EXPECT_EQ(openDialog<QDialog>(), nullptr);
}

TEST_F(TenantProvisioning, DemoSchoolsAreProvisionedAndCheckedForIsolation) {
    SaasTenantsScreen* screen = open();
    click(buttonLabelled(*screen, "Demo tenants"));
    ASSERT_TRUE(waitForEventsUntil([] { return openDialog<SelectableTextDialog>() != nullptr; }));
    auto* demo = openDialog<SelectableTextDialog>();
    EXPECT_EQ(demo->title(), "Demo schools provisioned");
    EXPECT_LE(demo->maximumWidth(), 480);
    const QString text = demo->text();
    EXPECT_TRUE(text.startsWith("— School Alpha (ALPHA)\n  Email: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n— School Beta (BETA)\n"));
    EXPECT_TRUE(text.endsWith("Isolation check: PASSED")) << text.toStdString();
    // Both schools use the same labels, so lineValue finds the lines of Alpha, which is listed
    // first. The two leading spaces belong to the label, because the pattern starts at the
    // beginning of the line.
    const QString alphaPassword = lineValue(text, "  Password");
    EXPECT_TRUE(signsIn(lineValue(text, "  Email"), alphaPassword));
    EXPECT_TRUE(signsIn(lineValue(text, "  Principal"), lineValue(text, "  Principal password")))
        << "the demo principal's password is shown too: it is kept nowhere else";
    settle();
    EXPECT_EQ(screen->findChildren<ListTile*>().size(), 2u);
    click(demo->button("Done"));
    EXPECT_EQ(openDialog<SelectableTextDialog>(), nullptr);

    // The demo codes are fixed, so the second run meets the schools of the first and has to end in
    // an error instead of a result.
    click(buttonLabelled(*screen, "Demo tenants"));
    ASSERT_TRUE(waitForEventsUntil([] { return openDialog<SaasProgressDialog>() == nullptr; }));
    settle();
    EXPECT_EQ(openDialog<SelectableTextDialog>(), nullptr) << "a second run finds the codes taken";
    EXPECT_TRUE(snackBarText(*screen).contains("already exists")) << snackBarText(*screen).toStdString();
}

} // namespace
} // namespace morvik::testing
