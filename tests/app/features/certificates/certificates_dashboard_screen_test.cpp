/*
 * Drives the certificates dashboard through the real route table and reads back what its widgets
 * show. Each test builds a CertificatesHarness for one user, goes to the dashboard's location and
 * searches the window's widget tree for labels, tiles and buttons. The click tests then compare
 * the router's location and stack depth, which tells a page that replaced the dashboard (depth 1)
 * from one pushed over it (depth 2).
 */
#include "app/features/certificates/presentation/screens/certificates_dashboard_screen.h"

#include "app/core/presentation/primary_container_tile.h"
#include "app/features/certificates/presentation/screens/certificate_generator_screen.h"

#include "certificates_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// Hidden tiles are skipped, and the titles keep the order of the widget tree, so comparing the
// list also checks the order of the tiles.
QStringList certificateTileTitles(const QWidget& root) {
    QStringList titles;
    for (const PrimaryContainerTile* tile : root.findChildren<PrimaryContainerTile*>())
        if (tile->isVisibleTo(&root)) titles << tile->title();
    return titles;
}

struct CertificatesDashboardCase {
    const char* name;
    std::optional<AppUser> user;
    bool mayGenerate;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const CertificatesDashboardCase& c, std::ostream* os) { *os << c.name; }
};

class CertificatesDashboardAccess : public ::testing::TestWithParam<CertificatesDashboardCase> {};

// Only a user holding `certificatesManage` is offered the types; anyone else has no way to a form here.
TEST_P(CertificatesDashboardAccess, OffersTheTypesOnlyToWhoMayGenerate) {
    // An empty user is passed on as it is and means signed out; the harness's default
    // administrator applies only when the argument is left out.
    CertificatesHarness env(GetParam().user);
    env.go("/dashboard/certificates");
    ASSERT_TRUE(env.page<CertificatesDashboardScreen>());
    const QStringList texts = certificateLabelTexts(*env.window);
    if (GetParam().mayGenerate) {
        EXPECT_TRUE(texts.contains("Generate Certificates"));
        EXPECT_EQ(certificateTileTitles(*env.window),
                  (QStringList{"Transfer Certificate", "Bonafide Certificate", "Character Certificate",
                               "Study Certificate", "Fee Certificate", "Income Certificate", "Migration Certificate"}));
    } else {
        EXPECT_TRUE(texts.contains("My Certificates"));
        EXPECT_TRUE(texts.contains("No certificates issued yet."));
        EXPECT_FALSE(texts.contains("Generate Certificates"));
        EXPECT_TRUE(certificateTileTitles(*env.window).isEmpty());
        // Unlike the tile titles, this search counts hidden buttons too, so the page may not even
        // hold one that is out of sight.
        EXPECT_TRUE(env.page<CertificatesDashboardScreen>()->findChildren<QPushButton*>().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Users, CertificatesDashboardAccess,
    ::testing::Values(CertificatesDashboardCase{"school administrator", certificatesUser(UserRole::schoolAdmin), true},
                      CertificatesDashboardCase{"principal", certificatesUser(UserRole::principal), true},
                      CertificatesDashboardCase{"teacher", certificatesUser(UserRole::teacher), false},
                      CertificatesDashboardCase{"accountant", certificatesUser(UserRole::accountant), false},
                      CertificatesDashboardCase{"nobody signed in", std::nullopt, false}));

// A tile replaces the dashboard with its type's form.
TEST(CertificatesDashboardScreen, EachTileOpensTheFormOfItsType) {
    CertificatesHarness env;
    for (const CertificateType type : allCertificateTypes) {
        SCOPED_TRACE(certificateTypeLabel(type).toStdString());
        // The previous turn left a form in the dashboard's place, so each turn goes back before it
        // looks up its tile afresh.
        env.go("/dashboard/certificates");
        PrimaryContainerTile* tile = nullptr;
        for (PrimaryContainerTile* candidate : env.window->findChildren<PrimaryContainerTile*>())
            if (candidate->title() == certificateTypeLabel(type)) tile = candidate;
        ASSERT_TRUE(tile);
        certificateClick(*tile);
        ASSERT_TRUE(env.page<CertificateGeneratorScreen>());
        EXPECT_EQ(env.page<CertificateGeneratorScreen>()->type(), type);
        EXPECT_EQ(env.router().stack().size(), 1u) << "the form replaces the dashboard";
    }
}

// The first button leads to the dashboard's own location, so for it the location check would pass
// without a click; only the stack depth of 2 shows that a page was opened.
TEST(CertificatesDashboardScreen, ButtonsOpenTheirFeaturePages) {
    const std::vector<std::pair<QString, QString>> buttons{
        {"Bulk Certificate Generation", "/dashboard/certificates"},
        {"QR Verified Certificates", "/dashboard/attendance/qr"},
    };
    CertificatesHarness env;
    for (const auto& [text, location] : buttons) {
        SCOPED_TRACE(text.toStdString());
        env.go("/dashboard/certificates");
        QPushButton* button = nullptr;
        for (QPushButton* candidate : env.window->findChildren<QPushButton*>())
            if (candidate->text() == text) button = candidate;
        ASSERT_TRUE(button);
        button->click();
        drainEvents();
        EXPECT_EQ(env.shownLocation(), location);
        EXPECT_EQ(env.router().stack().size(), 2u) << "pushed over the dashboard";
    }
}

} // namespace
} // namespace morvik::testing
