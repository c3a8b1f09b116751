/*
 * Checks the list of tenants: which ones it shows and in what order, how a row is labelled, and
 * where a tap or a button leads. Tenants are written straight to the store with putTenant instead
 * of being provisioned, which lets a test choose odd names and statuses freely. The provisioning
 * dialog is opened here only to look at its initial state and to cancel it.
 */
#include "app/features/tenant_console/presentation/saas_tenants_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/tenant_console/presentation/provision_school_dialog.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "console_screen_test.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

class SaasTenantsList : public ConsoleScreenTest {
protected:
    SaasTenantsScreen* open() { return show(new SaasTenantsScreen(container())); }

    // Counts only tiles that would be visible once the screen itself is, so hidden ones among its
    // children are left out.
    static std::vector<ListTile*> entries(const SaasTenantsScreen& screen) {
        std::vector<ListTile*> found;
        for (auto* tile : screen.findChildren<ListTile*>())
            if (tile->isVisibleTo(&screen)) found.push_back(tile);
        return found;
    }
};

TEST_F(SaasTenantsList, ListsLiveTenantsByNameAndHidesArchivedOnes) {
    // Written out of order, so that the sorted result can't come from the order of writing. The
    // empty name sorts first, and the deleted tenant must be missing.
    putTenant("z", "zenith school", "suspended", {{"currentAcademicSession", "2026-27"}});
    putTenant("a", "Alpha", "active");
    putTenant("e", "", "draft");
    putTenant("d", "Delta", "deleted");
    SaasTenantsScreen* screen = open();

    const auto shown = entries(*screen);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->title(), "") << "display names in plain text order";
    EXPECT_EQ(shown[1]->title(), "Alpha");
    EXPECT_EQ(shown[2]->title(), "zenith school");
    // The avatar shows the first letter in upper case, "zenith school" giving "Z", and a question
    // mark where there is no name.
    EXPECT_EQ(shown[0]->leading()->accessibleName(), "?");
    EXPECT_EQ(shown[2]->leading()->accessibleName(), "Z");
    EXPECT_EQ(shown[2]->subtitle(), "Z · Suspended · 2026-27");
    // Without an academic session the last part is dropped together with its separator.
    EXPECT_EQ(shown[1]->subtitle(), "A · Active");

    // Written while the screen is open and without a reload, so the fourth row can only come from
    // the screen following the store.
    putTenant("b", "Beta");
    settle();
    EXPECT_EQ(entries(*screen).size(), 4u) << "the list follows the database";
}

TEST_F(SaasTenantsList, TappingATenantOpensItsPage) {
    putTenant("a", "Alpha");
    SaasTenantsScreen* screen = open();
    const auto shown = entries(*screen);
    ASSERT_EQ(shown.size(), 1u);
    QTest::mouseClick(shown[0]->card(), Qt::LeftButton);
    settle();
    EXPECT_EQ(location(), SaasConsolePaths::tenantDetail("a"));
}

TEST_F(SaasTenantsList, WithoutTenantsInvitesTheFirstProvisioning) {
    SaasTenantsScreen* screen = open();
    const auto empty = screen->findChildren<ErpEmptyState*>();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->title(), "No tenants");
    EXPECT_EQ(empty[0]->message(), "Provision a school to create tenant, admin, roles, and isolation.");
    // Searched within the empty state, so that it is the invitation's own button that gets
    // pressed.
    click(buttonLabelled(*empty[0], "Provision school"));
    auto* dialog = openDialog<ProvisionSchoolDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Provision school tenant");
    EXPECT_LE(dialog->maximumWidth(), 440);
    dialog->reject();
}

TEST_F(SaasTenantsList, AFailedListShowsItsErrorAlone) {
    backend_->setUnreachable(true);
    SaasTenantsScreen* screen = open();
    EXPECT_TRUE(entries(*screen).empty());
    EXPECT_TRUE(screen->findChildren<ErpEmptyState*>().isEmpty());
    EXPECT_FALSE(texts(*screen).isEmpty());
    // Makes the backend reachable again before the fixture is torn down.
    backend_->setUnreachable(false);
}

TEST_F(SaasTenantsList, TheFloatingButtonsAreDemoAboveProvision) {
    putTenant("a", "Alpha");
    SaasTenantsScreen* screen = open();
    QPushButton* demo = buttonLabelled(*screen, "Demo tenants");
    QPushButton* provision = buttonLabelled(*screen, "Provision school");
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(provision, nullptr);
    // Both positions are mapped to the screen, since y() alone is relative to each button's
    // parent. A smaller y lies higher.
    EXPECT_LT(demo->mapTo(screen, QPoint()).y(), provision->mapTo(screen, QPoint()).y());
    EXPECT_GT(provision->mapTo(screen, QPoint()).x(), screen->width() / 2) << "at the bottom right";
}

TEST_F(SaasTenantsList, TheProvisioningDialogStartsWithItsInitialTextsAndCancelProvisionsNothing) {
    SaasTenantsScreen* screen = open();
    screen->startProvisioning();
    auto* dialog = openDialog<ProvisionSchoolDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->inputs(), ProvisionSchoolInputs{});
    // The comparison above would still hold if the defaults themselves changed, so two of them are
    // pinned as literal texts.
    EXPECT_EQ(dialog->inputs().board, "CBSE");
    EXPECT_EQ(dialog->inputs().academicSession, "2026-27");
    EXPECT_TRUE(texts(*dialog).contains("Unique · used for login + isolation"));
    dialog->schoolName()->setText("Green Valley");
    click(dialog->button("Cancel"));
    // Cancelling with a name already typed must drop it: the dialog closes and no tenant is
    // written.
    EXPECT_EQ(openDialog<ProvisionSchoolDialog>(), nullptr);
    EXPECT_EQ(openDialog<QDialog>(), nullptr) << "no progress, no result";
    EXPECT_TRUE(all("saas_tenants").empty());
}

} // namespace
} // namespace morvik::testing
