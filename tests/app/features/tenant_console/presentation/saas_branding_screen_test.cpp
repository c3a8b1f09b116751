/*
 * Runs the branding screen against the fixture's backend, checking both what the form shows and
 * what a save writes. Each test puts tenants and branding records in place before opening the
 * screen, then types into the form or switches tenant, and reads the result from the inputs, the
 * snack bar and the stored document. The document id of a branding record is the tenant id, so a
 * save for tenant a lands in record a. Seeding comes first because the form starts on the first
 * tenant as soon as the screen opens.
 */
#include "app/features/tenant_console/presentation/saas_branding_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"

#include "console_screen_test.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

class SaasBrandingTest : public ConsoleScreenTest {
protected:
    SaasBrandingScreen* open() { return show(new SaasBrandingScreen(container())); }

    // A missing form yields a marker text, so the test fails with a readable mismatch instead of
    // dereferencing null.
    static QString text(const SaasBrandingScreen& screen, BrandingInput input) {
        return screen.form() ? screen.form()->input(input)->text() : QStringLiteral("<no form>");
    }
    // Setting the index from code does not make Qt emit activated, which is reserved for the
    // user's own choice. The signal is therefore emitted by hand, and settling lets the screen
    // finish loading the other tenant before the test reads it.
    void choose(SaasBrandingScreen& screen, int index) {
        QComboBox* choice = screen.tenantChoice();
        choice->setCurrentIndex(index);
        Q_EMIT choice->activated(index);
        settle();
    }
};

TEST_F(SaasBrandingTest, ATenantWithoutARecordStartsFromTheDefaultsAndSavingCreatesIt) {
    putTenant("a", "Alpha");
    SaasBrandingScreen* screen = open();
    // The form pointer must be checked before its inputs are used, since the screen has no form
    // when there is no tenant.
    ASSERT_NE(screen->form(), nullptr);
    EXPECT_EQ(screen->tenantChoice()->currentText(), "Alpha");
    EXPECT_EQ(text(*screen, BrandingInput::primary), "#C9A227");
    EXPECT_EQ(text(*screen, BrandingInput::accent), "#1A1A2E");
    EXPECT_EQ(text(*screen, BrandingInput::emailName), "Alpha");
    EXPECT_EQ(text(*screen, BrandingInput::logo), "");

    click(buttonLabelled(*screen, "Save branding"));
    EXPECT_EQ(snackBarText(*screen), "Branding saved");
    const DocumentMap saved = stored("saas_branding", "a");
    EXPECT_EQ(saved.value("tenantId"), DocumentValue("a"));
    EXPECT_EQ(saved.value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(saved.value("primaryColor"), DocumentValue("#C9A227"));
    EXPECT_EQ(saved.value("emailFromName"), DocumentValue("Alpha"));
    EXPECT_EQ(saved.value("themeMode"), DocumentValue("system"));
    // The logo input was blank, so its field is left out of the new record rather than written as
    // empty text.
    EXPECT_FALSE(saved.contains("logoUrl"));
}

TEST_F(SaasBrandingTest, SwitchingTenantsShowsEachOnesOwnValues) {
    putTenant("a", "Alpha");
    putTenant("b", "Beta");
    put("saas_branding", "a", {{"tenantId", "a"}, {"logoUrl", "https://a/logo.png"}, {"primaryColor", "#111111"}});
    put("saas_branding", "b", {{"tenantId", "b"}, {"invoiceFooterText", "Beta thanks"}});
    SaasBrandingScreen* screen = open();
    EXPECT_EQ(text(*screen, BrandingInput::logo), "https://a/logo.png");
    // This text is never saved. It is there to show that a switch to Beta and back drops it.
    screen->form()->input(BrandingInput::certificateHeader)->setText("typed for Alpha");

    choose(*screen, 1);
    EXPECT_EQ(screen->form()->tenant().id, "b");
    EXPECT_EQ(text(*screen, BrandingInput::logo), "");
    EXPECT_EQ(text(*screen, BrandingInput::primary), "#C9A227") << "a record without colours reads the defaults";
    EXPECT_EQ(text(*screen, BrandingInput::invoiceFooter), "Beta thanks");
    EXPECT_EQ(text(*screen, BrandingInput::certificateHeader), "") << "nothing typed for one tenant carries over";

    choose(*screen, 0);
    EXPECT_EQ(text(*screen, BrandingInput::primary), "#111111");
    EXPECT_EQ(text(*screen, BrandingInput::certificateHeader), "");
}

TEST_F(SaasBrandingTest, AnEmptiedAddressKeepsTheStoredOneButAnEmptiedColourIsStoredEmpty) {
    putTenant("a", "Alpha");
    put("saas_branding", "a",
        {{"tenantId", "a"}, {"logoUrl", "https://a/logo.png"}, {"faviconUrl", "https://a/f.ico"}});
    SaasBrandingScreen* screen = open();
    // Blanks alone count as empty after trimming. The address is then left out of the write and
    // the stored one survives, while the colour below is written as empty text.
    screen->form()->input(BrandingInput::logo)->setText("   ");
    screen->form()->input(BrandingInput::primary)->setText("");
    screen->form()->input(BrandingInput::whatsappHeader)->setText("  Alpha WA  ");
    click(buttonLabelled(*screen, "Save branding"));
    const DocumentMap saved = stored("saas_branding", "a");
    EXPECT_EQ(saved.value("logoUrl"), DocumentValue("https://a/logo.png"));
    EXPECT_EQ(saved.value("faviconUrl"), DocumentValue("https://a/f.ico")) << "fields the form does not show stay";
    EXPECT_EQ(saved.value("primaryColor"), DocumentValue(""));
    EXPECT_EQ(saved.value("whatsappHeaderText"), DocumentValue("Alpha WA"));
    EXPECT_EQ(text(*screen, BrandingInput::logo), "   ") << "the live record does not overwrite the inputs";
}

TEST_F(SaasBrandingTest, AFailedSaveSaysWhyAndKeepsWhatWasTyped) {
    putTenant("a", "Alpha");
    SaasBrandingScreen* screen = open();
    screen->form()->input(BrandingInput::invoiceHeader)->setText("Alpha Invoices");
    // The failure is armed only after the screen has opened, because the count of 1 would
    // otherwise be spent on a read made while loading.
    backend_->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("offline now"));
    click(buttonLabelled(*screen, "Save branding"));
    EXPECT_TRUE(snackBarText(*screen).contains("offline now"));
    EXPECT_EQ(text(*screen, BrandingInput::invoiceHeader), "Alpha Invoices");
}

TEST_F(SaasBrandingTest, WithoutTenantsThereIsNothingToBrand) {
    SaasBrandingScreen* screen = open();
    const auto empty = screen->findChildren<ErpEmptyState*>();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->title(), "No tenants");
    EXPECT_EQ(empty[0]->message(), "Create a tenant to configure white-label branding.");
    EXPECT_EQ(screen->form(), nullptr);
}

TEST_F(SaasBrandingTest, TheColoursSitSideBySide) {
    putTenant("a", "Alpha");
    SaasBrandingScreen* screen = open();
    // Both positions are mapped to the screen because a widget's own coordinates are relative to
    // its parent, and the two fields need not share one.
    const MorvikTextField* primary = screen->form()->input(BrandingInput::primary);
    const MorvikTextField* accent = screen->form()->input(BrandingInput::accent);
    EXPECT_EQ(primary->mapTo(screen, QPoint()).y(), accent->mapTo(screen, QPoint()).y());
    EXPECT_LT(primary->mapTo(screen, QPoint()).x(), accent->mapTo(screen, QPoint()).x());
}

} // namespace
} // namespace morvik::testing
