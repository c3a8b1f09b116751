/*
 * Tests the list of domains and the dialog that adds one, comparing the entries on screen with the
 * records in the backend. Listing tests seed the records directly, while adding tests seed tenants
 * and go through the dialog, whose tenant choice is by index in the list. An added domain starts
 * as pending, and the tests also hold the screen to offering no way of marking it verified. Fields
 * missing from a record are filled in when it is read, so the text on screen can show a status
 * that the stored document lacks.
 */
#include "app/features/tenant_console/presentation/saas_domains_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/toggle_switch.h"

#include "console_screen_test.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik::testing {
namespace {

class SaasDomains : public ConsoleScreenTest {
protected:
    SaasDomainsScreen* open() { return show(new SaasDomainsScreen(container())); }

    // Leaves out tiles that are hidden within the screen. Visibility is asked relative to the
    // screen, so the answer does not depend on whether the screen itself is shown.
    static std::vector<ListTile*> entries(const QWidget& screen) {
        std::vector<ListTile*> found;
        for (auto* tile : screen.findChildren<ListTile*>())
            if (tile->isVisibleTo(&screen)) found.push_back(tile);
        return found;
    }
    // Fills in the dialog and confirms it the way a user would. The helper returns nothing because
    // a fatal assertion needs a void function; when it fails it leaves only this helper, and the
    // calling test goes on.
    void addDomain(SaasDomainsScreen& screen, int tenantIndex, const QString& hostname, bool subdomain) {
        screen.startAddDomain();
        auto* dialog = openDialog<FormDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), "Add custom domain");
        // Each lookup takes the first child of its type, which relies on the dialog having one
        // choice, one text field and one switch. Adding a second text field in front of the
        // hostname would make this fill in the wrong one.
        dialog->findChild<LabelledChoice*>()->comboBox()->setCurrentIndex(tenantIndex);
        dialog->findChild<MorvikTextField*>()->setText(hostname);
        dialog->findChild<ToggleSwitch*>()->setChecked(subdomain);
        click(dialog->button("Add"));
    }
};

TEST_F(SaasDomains, ListsDomainsWithTheirRecordsAndSaysVerificationIsNotAvailable) {
    // This record has no status, yet it must be listed as pending like the next one, which states
    // it.
    put("saas_domains", "d1",
        {{"hostname", "alpha.schools.example.org"},
         {"isSubdomain", true},
         {"cnameTarget", "tenants.schools.example.org"},
         {"verificationRecord", "morvik-verify=abc"}});
    put("saas_domains", "d2",
        {{"hostname", "erp.alpha.edu"},
         {"isSubdomain", false},
         {"status", "pending"},
         {"cnameTarget", "tenants.schools.example.org"}});
    SaasDomainsScreen* screen = open();
    EXPECT_TRUE(texts(*screen).contains(SaasDomainsScreen::verificationNotice));
    const auto shown = entries(*screen);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->title(), "alpha.schools.example.org");
    // The icon's accessible name is how the test tells the two kinds apart: "dns" for a platform
    // subdomain, "public" for a custom domain.
    EXPECT_EQ(shown[0]->leading()->accessibleName(), "dns");
    EXPECT_EQ(shown[0]->subtitle(),
              "Pending · SSL pending\nCNAME → tenants.schools.example.org\nTXT verify: morvik-verify=abc");
    EXPECT_EQ(shown[1]->leading()->accessibleName(), "public");
    // The second record has no verification text, so its TXT line shows a dash.
    EXPECT_TRUE(shown[1]->subtitle().endsWith("TXT verify: —"));
}

TEST_F(SaasDomains, TheMenuOffersNoVerificationThatWouldMarkADomainUnchecked) {
    put("saas_domains", "d1", {{"hostname", "erp.alpha.edu"}, {"isSubdomain", false}});
    SaasDomainsScreen* screen = open();
    auto* menuButton = qobject_cast<QToolButton*>(entries(*screen)[0]->trailing());
    ASSERT_NE(menuButton, nullptr);
    const auto actions = menuButton->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), SaasDomainsScreen::verifyEntry);
    EXPECT_EQ(actions[1]->text(), SaasDomainsScreen::sslEntry);
    // Triggering each entry goes further than reading its enabled flag: a handler that wrote to
    // the record would show up in the checks on the stored document below.
    for (QAction* action : actions) {
        EXPECT_FALSE(action->isEnabled());
        action->trigger();
    }
    settle();
    const DocumentMap domain = stored("saas_domains", "d1");
    EXPECT_FALSE(domain.contains("status")) << "nothing written: still pending";
    EXPECT_FALSE(domain.contains("verifiedAt"));
    // The entry still says pending although the document has no status, because the default is
    // applied on reading and not stored.
    EXPECT_TRUE(entries(*screen)[0]->subtitle().startsWith("Pending · SSL pending"));
}

TEST_F(SaasDomains, WithoutDomainsSaysWhereSubdomainsComeFrom) {
    SaasDomainsScreen* screen = open();
    const auto empty = screen->findChildren<ErpEmptyState*>();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->title(), "No domains");
    EXPECT_EQ(empty[0]->message(), "Platform subdomains are reserved on tenant create. Add custom CNAMEs here.");
}

TEST_F(SaasDomains, APlatformSubdomainIsMadeFromTheTypedNameAndKeepsTheSlugAsTyped) {
    putTenant("a", "Alpha");
    putTenant("b", "Beta");
    SaasDomainsScreen* screen = open();
    // Index 1 selects Beta, which the tenant and school ids below confirm. The typed name is
    // lower-cased, its blank becomes a hyphen and "!!" becomes one more, giving "green-valley-"
    // before the platform domain.
    addDomain(*screen, 1, "Green Valley!!", true);
    const auto domains = all("saas_domains");
    ASSERT_EQ(domains.size(), 1u);
    const DocumentMap& domain = domains[0];
    EXPECT_EQ(domain.value("hostname"), DocumentValue("green-valley-.schools.example.org"));
    EXPECT_EQ(domain.value("subdomainSlug"), DocumentValue("Green Valley!!"));
    EXPECT_EQ(domain.value("isSubdomain"), DocumentValue(true));
    EXPECT_EQ(domain.value("tenantId"), DocumentValue("b"));
    EXPECT_EQ(domain.value("schoolId"), DocumentValue("school-b"));
    EXPECT_EQ(domain.value("status"), DocumentValue("pending"));
    EXPECT_EQ(domain.value("cnameTarget"), DocumentValue("tenants.schools.example.org"));
    // Only the prefix is compared, as the test does not fix the token that follows it.
    EXPECT_TRUE(domain.value("verificationRecord").toText().startsWith("morvik-verify="));
    EXPECT_EQ(entries(*screen).size(), 1u);
    // A successful add shows no message; the new entry in the list is the only feedback.
    EXPECT_EQ(snackBarText(*screen), "");
}

TEST_F(SaasDomains, ACustomDomainKeepsItsCaseAndARefusedOneSaysWhy) {
    putTenant("a", "Alpha");
    SaasDomainsScreen* screen = open();
    // The outer blanks are trimmed but the capitals stay, unlike in a platform subdomain, and no
    // slug is stored.
    addDomain(*screen, 0, " ERP.Alpha.edu ", false);
    const auto domains = all("saas_domains");
    ASSERT_EQ(domains.size(), 1u);
    EXPECT_EQ(domains[0].value("hostname"), DocumentValue("ERP.Alpha.edu"));
    EXPECT_FALSE(domains[0].contains("subdomainSlug"));

    // Armed after the first domain has been added, so that the one failure hits the second add.
    // The record count staying at 1 shows that nothing was stored for the refused domain.
    backend_->failNextOperations(1, QStringLiteral("permission-denied"), QStringLiteral("refused"));
    addDomain(*screen, 0, "erp2.alpha.edu", false);
    EXPECT_EQ(all("saas_domains").size(), 1u);
    EXPECT_TRUE(snackBarText(*screen).contains("refused"));
}

TEST_F(SaasDomains, AddingWithoutATenantAsksForOneFirst) {
    SaasDomainsScreen* screen = open();
    // Goes through the button because the dialog helper expects a dialog to open, and here none
    // may: a domain needs a tenant to belong to, so the request stops at the message.
    click(buttonLabelled(*screen, "Add domain"));
    EXPECT_EQ(snackBarText(*screen), "Create a tenant first");
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);
}

} // namespace
} // namespace morvik::testing
