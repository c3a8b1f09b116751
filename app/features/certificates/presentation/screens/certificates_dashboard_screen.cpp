/*
 * Chooses the start page of the certificates area by the signed-in user's permission. The
 * constructor renders once for the current user and watches the provider, so that a sign-in,
 * sign-out or changed user renders again through the same check. render() builds a new page each
 * time and hands it to the content slot; no member points into the page, so replacing it leaves
 * nothing to update. From the tiles, control passes to the router, and from the two lower buttons
 * to the feature navigation.
 */
#include "app/features/certificates/presentation/screens/certificates_dashboard_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/primary_container_tile.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/features/certificates/domain/certificate_type.h"
#include "app/features/certificates/presentation/certificate_paths.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// No user counts as no permission; the test for a user comes first because the optional must not
// be dereferenced when empty.
bool mayGenerateCertificates(const std::optional<AppUser>& user) {
    return user && user->hasPermission(AppPermission::certificatesManage);
}

} // namespace

CertificatesDashboardScreen::CertificatesDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), content_(new ContentSlot) {
    setObjectName(QStringLiteral("certificatesDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(content_, 1);
    // The callback captures this screen and uses content_, which the initialiser list has already
    // created.
    scope_.watch(signedInUserProvider,
                 [this](const std::optional<AppUser>& user) { render(mayGenerateCertificates(user)); });
    // Gives the slot its first content without waiting for the user to change.
    render(mayGenerateCertificates(container.read(signedInUserProvider)));
}

void CertificatesDashboardScreen::render(bool mayGenerate) {
    if (mayGenerate) {
        content_->setContent(generateContent());
        return;
    }
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionHeading(QStringLiteral("My Certificates"), 20));
    column->addWidget(centredMessage(QStringLiteral("No certificates issued yet.")), 1);
    content_->setContent(page);
}

// Returns a page without a parent; render() passes it straight to the slot.
QWidget* CertificatesDashboardScreen::generateContent() {
    // The callbacks below capture this reference, which binds them to the container itself and not
    // to a local variable. The container therefore has to outlive the page.
    ProviderContainer& container = scope_.container();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(sectionHeading(QStringLiteral("Generate Certificates"), 20));
    auto* tiles = new QWidget;
    auto* flow = new FlowLayout(16, tiles);
    flow->setContentsMargins(0, 0, 0, 0);
    // One tile per entry of allCertificateTypes, in that order, so a type added there gets its
    // tile without a change here. The type is captured by value and travels with the navigation as
    // the argument the form page is built from.
    for (const CertificateType type : allCertificateTypes) {
        flow->addWidget(new PrimaryContainerTile(
            certificateTypeLabel(type), QStringLiteral("workspace_premium"),
            [&container, type] { container.read(appRouterProvider)->go(CertificatePaths::generate, type); }));
    }
    column->addWidget(tiles);
    auto* more = new QHBoxLayout;
    more->setSpacing(12);
    for (const QString& label :
         {QStringLiteral("Bulk Certificate Generation"), QStringLiteral("QR Verified Certificates")})
        more->addWidget(
            new IconPushButton(ButtonKind::tonal, QStringLiteral("open_in_new"), label,
                               [this, &container, label] { FeatureNavigation::push(container, label, *this); }));
    // Takes up the rest of the row, so that the two buttons keep their own width at the left.
    more->addStretch(1);
    column->addLayout(more);
    column->addStretch(1);
    return page;
}

} // namespace morvik
