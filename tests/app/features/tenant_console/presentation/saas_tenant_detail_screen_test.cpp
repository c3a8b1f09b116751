/*
 * Opens the tenant detail page on a freshly provisioned school and works it through its texts,
 * buttons and dialogs, then checks the outcome in the store, the session, the route or the
 * clipboard. SetUp provisions before a test opens the page, and school_ keeps what provisioning
 * returned, so expected texts are built from real ids and emails. Whatever the first load has to
 * see, such as another status, a removed record or an injected failure, is arranged before open().
 * Widgets are looked up again after a click, because the page's buttons follow the tenant's state.
 */
#include "app/features/tenant_console/presentation/saas_tenant_detail_screen.h"
#include "app/features/tenant_console/data/tenant_console_collections.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "provisioned_console_test.h"
#include "support/event_loop.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPushButton>

#include <ostream>

namespace morvik::testing {
namespace {

class TenantDetail : public ProvisionedConsoleTest {
protected:
    void SetUp() override {
        ProvisionedConsoleTest::SetUp();
        // SetUp is virtual and this override replaces the base one, so the base is called by hand,
        // and before provisionSchool, which the fixture inherits.
        school_ = provisionSchool("Green Valley", "GV01");
    }

    SaasTenantDetailScreen* open(const QString& tenantId) {
        return show(new SaasTenantDetailScreen(container(), tenantId));
    }
    SaasTenantDetailScreen* open() { return open(school_.tenantId); }

    // Reads the provider afresh on each call and returns a copy, so a session taken before a click
    // doesn't show what the click changed.
    TenantSession session() { return container().read(tenantContextProvider); }
    // Finds the tiles below the child widget whose object name is the given section. A missing
    // section gives an empty vector, not a failure, so callers check the size before they index
    // into it.
    static std::vector<ListTile*> rows(const QWidget& screen, const char* section) {
        std::vector<ListTile*> found;
        if (auto* holder = screen.findChild<QWidget*>(QString::fromLatin1(section)))
            for (auto* tile : holder->findChildren<ListTile*>())
                found.push_back(tile);
        return found;
    }
    // Takes the first branch flagged as headquarters from the whole collection without looking at
    // its school. That is enough while a test has one provisioned school; a second one would make
    // the answer ambiguous. Without such a branch the id is empty.
    QString headquartersId() {
        for (const auto& snapshot : *database_->collection(collections::saasBranches).get())
            if (snapshot.get("isHeadquarters").toBool()) return snapshot.id();
        return {};
    }

    // A record of the moment of provisioning. It isn't updated by later actions, which is why the
    // reset test can still use adminTempPassword as the old password.
    TenantProvisionResult school_;
};

TEST_F(TenantDetail, ShowsTheSignInDetailsWithoutAPasswordAndTheSchoolsUsersAndBranches) {
    SaasTenantDetailScreen* screen = open();
    const QStringList shown = texts(*screen);
    EXPECT_TRUE(shown.contains("School Admin credentials"));
    EXPECT_TRUE(shown.contains("Email: " + school_.adminEmail));
    EXPECT_TRUE(shown.contains("School Code: GV01"));
    EXPECT_TRUE(shown.contains("Tenant ID: " + school_.tenantId));
    EXPECT_TRUE(shown.contains("School ID: " + school_.schoolId));
    EXPECT_TRUE(shown.contains("Force password change is enabled on first login."));
    // QStringList::contains matches whole entries only, so the texts are joined first: a password
    // placed inside a longer text would then be found as well.
    EXPECT_FALSE(shown.join("|").contains(school_.adminTempPassword)) << "the password was shown once, at provisioning";
    EXPECT_TRUE(shown.contains("Users (2)"));
    EXPECT_TRUE(shown.contains("Branches (1)"));
    EXPECT_TRUE(shown.contains("Storage: 0.0 MB"));
    EXPECT_TRUE(shown.contains("Status: Active"));
    EXPECT_TRUE(shown.contains("Timezone: Asia/Kolkata"));

    QStringList users;
    for (const ListTile* row : rows(*screen, "tenantUsers"))
        users.append(row->title() + " / " + row->subtitle());
    // Sorting keeps the order of the rows out of the test. The expected list names the admin
    // first, so it relies on the admin's line sorting before the principal's.
    users.sort();
    const QString hq = headquartersId();
    EXPECT_EQ(users,
              QStringList({school_.adminEmail + " / schooladmin · branch " + hq + " · school " + school_.schoolId,
                           school_.principalEmail + " / principal · branch " + hq + " · school " + school_.schoolId}));
    const auto branches = rows(*screen, "tenantBranches");
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0]->title(), "Green Valley — HQ");
    EXPECT_EQ(branches[0]->subtitle(), "HQ · Active");
    EXPECT_EQ(branches[0]->leading()->accessibleName(), "apartment");

    click(buttonLabelled(*screen, "Copy credentials"));
    // Comparing the whole text also proves that the password isn't copied along.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Email: " + school_.adminEmail + "\nSchool Code: GV01\nTenant: " + school_.tenantId);
    EXPECT_EQ(snackBarText(*screen), "Credentials copied");
}

// One stored status and the buttons it should bring. The name serves both as the suffix of the
// test's name and as the printed form of the parameter.
struct StatusCase {
    const char* name;
    const char* status;
    bool offersSuspend;
    bool offersActivate;

    // GoogleTest finds this by argument-dependent lookup; without it a failure would print the
    // struct as raw bytes.
    friend void PrintTo(const StatusCase& each, std::ostream* out) { *out << each.name; }
};

// The fixture already is a GoogleTest test, so only the parameter interface is added, not
// TestWithParam, which would bring in a second Test base.
class TenantDetailActions : public TenantDetail, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(TenantDetailActions, OfferSuspendOrActivateByStatus) {
    // Written before open(), so that the first load already sees the status. The ids still point
    // to the provisioned school.
    put("saas_tenants", school_.tenantId,
        {{"schoolId", school_.schoolId},
         {"schoolCode", "GV01"},
         {"displayName", "Green Valley"},
         {"status", QString::fromLatin1(GetParam().status)}});
    SaasTenantDetailScreen* screen = open();
    // actionButton returns null for an action that isn't offered, so presence is compared with the
    // expected flag. For "draft" Suspend must be absent and Activate present, just as for
    // "suspended".
    EXPECT_EQ(screen->actionButton("Suspend") != nullptr, GetParam().offersSuspend);
    EXPECT_EQ(screen->actionButton("Activate") != nullptr, GetParam().offersActivate);
    for (const char* always : {"Open School", "Login as School Admin", "Reset Password", "Archive / Soft Delete",
                               "White Label", "AI / Comm / Storage Usage", "Create Branch"})
        EXPECT_NE(screen->actionButton(QString::fromLatin1(always)), nullptr) << always;
}

// The last argument turns a case into a readable suffix, for example "/Draft" in place of an
// index. GoogleTest requires these suffixes to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Statuses, TenantDetailActions,
                         ::testing::Values(StatusCase{"Active", "active", true, false},
                                           StatusCase{"Suspended", "suspended", false, true},
                                           StatusCase{"Draft", "draft", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TenantDetail, SuspendAndActivateChangeTheTenantAndTheButtonsFollow) {
    SaasTenantDetailScreen* screen = open();
    click(screen->actionButton("Suspend"));
    EXPECT_EQ(snackBarText(*screen), "Tenant suspended");
    EXPECT_EQ(stored("saas_tenants", school_.tenantId).value("status"), DocumentValue("suspended"));
    // Suspending reaches two documents: the tenant's status and the active flag of its school.
    // Checking the tenant alone would miss a school left active.
    EXPECT_EQ(stored("schools", school_.schoolId).value("active"), DocumentValue(false));
    EXPECT_EQ(screen->actionButton("Suspend"), nullptr);
    click(screen->actionButton("Activate"));
    EXPECT_EQ(snackBarText(*screen), "Tenant activated");
    EXPECT_EQ(stored("saas_tenants", school_.tenantId).value("status"), DocumentValue("active"));
    EXPECT_NE(screen->actionButton("Suspend"), nullptr);
}

TEST_F(TenantDetail, OpenSchoolPreviewsTheHeadquartersBranchOnTheSchoolDashboard) {
    SaasTenantDetailScreen* screen = open();
    click(screen->actionButton("Open School"));
    // Copied after the click, so all the checks below look at one and the same session.
    const TenantSession preview = session();
    EXPECT_TRUE(preview.isPreview);
    EXPECT_EQ(preview.schoolId, school_.schoolId);
    EXPECT_EQ(preview.tenantId, school_.tenantId);
    EXPECT_EQ(preview.schoolCode, "GV01");
    EXPECT_EQ(preview.displayName, "Green Valley");
    EXPECT_EQ(preview.branchId, headquartersId());
    EXPECT_EQ(location(), SaasConsolePaths::schoolAdminDashboard);
}

TEST_F(TenantDetail, LoginAsSchoolAdminPreviewsTheSchoolWithoutSigningAnyoneIn) {
    SaasTenantDetailScreen* screen = open();
    click(screen->actionButton("Login as School Admin"));
    auto* question = openDialog<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), "Login as School Admin?");
    EXPECT_TRUE(question->message().contains(school_.adminEmail));
    EXPECT_TRUE(question->message().contains("preview"));
    EXPECT_TRUE(question->message().contains("stay signed in as SuperAdmin"));
    // Cancelling first shows that the question alone changes nothing; the same button is then
    // pressed again and the answer is Continue.
    click(question->button("Cancel"));
    EXPECT_FALSE(session().isPreview);

    click(screen->actionButton("Login as School Admin"));
    click(openDialog<ConfirmDialog>()->button("Continue"));
    EXPECT_TRUE(session().isPreview);
    EXPECT_EQ(session().schoolId, school_.schoolId);
    EXPECT_EQ(location(), SaasConsolePaths::schoolAdminDashboard);
    // The preview changes the session only. The authentication side is asked separately, since a
    // real sign-in as the school's admin would replace the current user.
    const auto signedIn = defaultInstance().currentUser();
    ASSERT_TRUE(signedIn.has_value());
    EXPECT_EQ(signedIn->uid, operatorUid) << "the operator is still the one signed in";
}

TEST_F(TenantDetail, ResetPasswordShowsANewPasswordThatSignsIn) {
    SaasTenantDetailScreen* screen = open();
    click(screen->actionButton("Reset Password"));
    // The new password arrives through the event loop, so the test waits for its dialog. If none
    // comes, the snack bar's text tells why.
    ASSERT_TRUE(morvik::testing::processEventsUntil([&] { return openDialog<SelectableTextDialog>() != nullptr; }))
        << snackBarText(*screen).toStdString();
    auto* reset = openDialog<SelectableTextDialog>();
    ASSERT_NE(reset, nullptr) << snackBarText(*screen).toStdString();
    EXPECT_EQ(reset->title(), "Password reset");
    ASSERT_TRUE(reset->text().startsWith("New temporary password:\n"));
    // Takes everything after the first line break, so "New temporary password:\nabc" gives "abc".
    const QString password = reset->text().section('\n', 1);
    EXPECT_TRUE(signsIn(school_.adminEmail, password));
    // The reset has to replace the old password, not add another beside it.
    EXPECT_FALSE(signsIn(school_.adminEmail, school_.adminTempPassword));
    EXPECT_FALSE(storedAnywhere(password));
    click(reset->button("Close"));
    EXPECT_EQ(openDialog<SelectableTextDialog>(), nullptr);
}

TEST_F(TenantDetail, WithoutABootstrapRecordThePageSaysSoAndAResetFailsOpenly) {
    // Removed before the page opens, so that the load itself finds no record.
    ASSERT_TRUE(database_->collection(collections::saasTenantBootstrap).doc(school_.tenantId).remove());
    SaasTenantDetailScreen* screen = open();
    EXPECT_TRUE(texts(*screen).contains("No bootstrap credentials"));
    EXPECT_TRUE(texts(*screen).contains("This tenant may predate Phase J.1. Re-provision or reset password."));
    click(screen->actionButton("Reset Password"));
    EXPECT_EQ(openDialog<SelectableTextDialog>(), nullptr) << "no password dialog for a reset that did not happen";
    EXPECT_EQ(snackBarText(*screen), "Bootstrap credentials missing");

    click(screen->actionButton("Login as School Admin"));
    // The preview takes what it needs from elsewhere, so it still works where the reset above had
    // to give up.
    click(openDialog<ConfirmDialog>()->button("Continue"));
    EXPECT_TRUE(session().isPreview) << "the preview needs no stored credentials";
}

TEST_F(TenantDetail, ArchivingAsksFirstThenLeavesForTheListWhereTheTenantIsGone) {
    SaasTenantDetailScreen* screen = open();
    click(screen->actionButton("Archive / Soft Delete"));
    auto* question = openDialog<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), "Soft-delete tenant?");
    EXPECT_EQ(question->message(), "This archives the tenant. Data is retained. No hard delete.");
    click(question->button("Archive"));
    // The tenant's document stays in the store with the status "deleted", and the school is marked
    // as archived; neither is removed.
    EXPECT_EQ(stored("saas_tenants", school_.tenantId).value("status"), DocumentValue("deleted"));
    EXPECT_EQ(stored("schools", school_.schoolId).value("archived"), DocumentValue(true));
    EXPECT_EQ(location(), SaasConsolePaths::tenants);

    // Opens the same id again. Although the document still exists, a deleted tenant is treated as
    // not found, and that text is the only one on the page.
    SaasTenantDetailScreen* again = open();
    EXPECT_EQ(texts(*again), QStringList{"Tenant not found"});
}

TEST_F(TenantDetail, CreateBranchAddsABranchOfTheSessionAndReloads) {
    SaasTenantDetailScreen* screen = open();
    click(screen->actionButton("Create Branch"));
    auto* dialog = openDialog<FormDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Create branch");
    const auto fields = dialog->findChildren<MorvikTextField*>();
    ASSERT_EQ(fields.size(), 2u);
    // The spaces around both values check that they are trimmed before they are stored: " E1 "
    // must become "E1". The fields are taken in order, the code first and the name second.
    fields[0]->setText(" E1 ");
    fields[1]->setText(" East Campus ");
    click(dialog->button("Create"));
    EXPECT_EQ(snackBarText(*screen), "Branch created");
    EXPECT_TRUE(texts(*screen).contains("Branches (2)"));
    bool found = false;
    for (const auto& snapshot : *database_->collection(collections::saasBranches).get()) {
        // The search uses the trimmed code. Had the spaces been stored, no branch would match and
        // the checks below would be skipped, which is why found is tested after the loop.
        if (snapshot.get("code").toText() != "E1") continue;
        found = true;
        EXPECT_EQ(snapshot.get("name").toText(), "East Campus");
        EXPECT_EQ(snapshot.get("isHeadquarters"), DocumentValue(false));
        // The new branch takes over the tenant's current academic session; the dialog has no field
        // for it.
        EXPECT_EQ(snapshot.get("academicSession").toText(),
                  stored("saas_tenants", school_.tenantId).value("currentAcademicSession").toText());
    }
    EXPECT_TRUE(found);
}

TEST_F(TenantDetail, SwitchSetsTheBranchInEffectAndSaysWhich) {
    SaasTenantDetailScreen* screen = open();
    const auto branches = rows(*screen, "tenantBranches");
    ASSERT_EQ(branches.size(), 1u);
    // The row's trailing widget is its switch button. With one branch, the headquarters, the
    // expected id is known.
    click(qobject_cast<QPushButton*>(branches[0]->trailing()));
    EXPECT_EQ(session().branchId, headquartersId());
    EXPECT_EQ(snackBarText(*screen), "Branch context: Green Valley — HQ");
}

TEST_F(TenantDetail, AFailedLoadShowsOnlyItsError) {
    // Armed before open(), so the one failure hits the first operation of the load.
    backend_->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("cloud away"));
    SaasTenantDetailScreen* screen = open();
    const QStringList shown = texts(*screen);
    // Exactly one text means that neither headings nor half-loaded sections stand beside the
    // error.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("cloud away")) << shown[0].toStdString();
    EXPECT_EQ(screen->actionButton("Open School"), nullptr);
}

} // namespace
} // namespace morvik::testing
