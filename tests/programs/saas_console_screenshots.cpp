// Renders the tenant console to PNG files, for a person to look at.
// Usage: saas_console_screenshots <output folder>
//   console_<theme>_1280.png and console_<theme>_900.png (the figures in four and in two columns),
//   tenants_<theme>.png, provision_dialog_<theme>.png and provision_result_<theme>.png for the light and
//   dark themes, over two demonstration schools provisioned in the cloud of this machine.
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/presentation/provision_school_dialog.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/features/tenant_console/presentation/saas_dashboard_screen.h"
#include "app/core/presentation/form_dialog.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/features/tenant_console/presentation/saas_tenants_screen.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"
#include "app/features/tenant_console/tenant_cloud_fixture.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"

#include "support/event_loop.h"
#include "support/screenshots.h"
#include "support/session_bindings.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace morvik;
using morvik::testing::saveScreenshot;
using morvik::testing::visibleTopLevel;

// Provisions two demonstration schools through the lifecycle service, suspends the second, gives
// the first another branch, and then pictures the console, the tenant list and the provisioning
// dialogs in each theme. The provider overrides put the fixture's documents, clock, ids and
// settings behind the screens and present its operator as the signed-in super administrator. Both
// themes work on the same cloud, so what the light pass provisions is still there in the dark one.
// The exit code is 2 without an output folder and 1 when the setup, a result dialog or a picture
// fails.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    // The overrides below capture this fixture by reference, so it is declared before the
    // container and outlives it.
    morvik::testing::TenantCloudFixture cloud;
    if (!cloud.initialized) return 1;
    const AppUser operatorUser{.uid = cloud.operatorUid, .role = UserRole::superAdmin};
    // Declared empty first because the router override captures the pointer by reference and
    // dereferences it. That override must not run until the assignment is complete; during the
    // container's construction the pointer is still null.
    std::unique_ptr<ProviderContainer> container;
    container = std::make_unique<ProviderContainer>(morvik::testing::withSessionBindings(
        {tenantAuthViewProvider.overrideWith([operatorUser](Ref&) {
             return TenantAuthView{operatorUser, false};
         }),
         tenantContextSourcesProvider.overrideWith([&cloud](Ref&) {
             // The sources are functions, so the documents are fetched from the fixture at each
             // call. The last one answers that there is no local session.
             return TenantContextSources{[&cloud] { return cloud.documents; }, [] { return true; },
                                         [] { return std::optional<LocalAuthSession>(); }};
         }),
         saasRepositoryProvider.overrideWith([&cloud, operatorUser](Ref&) {
             // The user is captured by value, so the repository's copy of the function does not
             // depend on a local variable of main.
             return std::make_shared<SaasRepository>(
                 cloud.documents, cloud.clock, [&cloud] { return cloud.nextUuid(); },
                 [operatorUser] { return std::optional<AppUser>(operatorUser); });
         }),
         tenantLifecycleServiceProvider.overrideWith(
             [&cloud](Ref&) { return std::make_shared<TenantLifecycleService>(cloud.dependencies()); }),
         tenantDeploymentSettingsProvider.overrideWith([&cloud](Ref&) { return cloud.settings; }),
         appRouterProvider.overrideWith([&container](Ref&) {
             // The router holds the console's area as its one route tree and an empty redirect, so
             // no redirect rule of the full application applies here.
             return std::make_shared<AppRouter>(std::vector<Route>{saasArea(*container)}, AppRouter::Redirect{},
                                                SaasConsolePaths::dashboard);
         })}));

    auto service = container->read(tenantLifecycleServiceProvider);
    const auto demo = morvik::testing::finishedResult(service->provisionDemoSchools(cloud.operatorUid));
    // The two calls that follow index entries 0 and 1, so they need a finished result with both
    // schools in it.
    if (!demo) return 1;
    (void)service->suspendTenant((*demo)[1].tenantId);
    (void)service->createBranch((*demo)[0].tenantId, (*demo)[0].schoolId, QStringLiteral("E1"),
                                QStringLiteral("Alpha East Campus"), std::nullopt);

    bool ok = true;
    // Counts across both themes and is not reset, so the school codes differ: GVPS-1 in the light
    // pass and GVPS-2 in the dark one.
    int run = 0;
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        {
            // One screen serves both widths, so the 900 pixel picture shows the layout after a
            // live resize from 1280.
            SaasDashboardScreen console(*container);
            for (const int width : {1280, 900}) {
                console.resize(width, 720);
                console.show();
                ok &= saveScreenshot(console, out.filePath(QStringLiteral("console_%1_%2.png").arg(theme).arg(width)));
            }
        }
        // Kept outside a block because the provisioning dialogs are opened from this screen and it
        // has to outlive them. In the dark pass the cloud has already been through the light
        // pass's provisioning, so the two lists need not be equal.
        SaasTenantsScreen tenants(*container);
        tenants.resize(1280, 720);
        tenants.show();
        ok &= saveScreenshot(tenants, out.filePath(QStringLiteral("tenants_%1.png").arg(theme)));

        tenants.startProvisioning();
        // The dialog is looked up among the visible windows, which works only because
        // startProvisioning returns while it is still open.
        auto* dialog = visibleTopLevel<ProvisionSchoolDialog>();
        dialog->schoolName()->setText(QStringLiteral("Green Valley Public School"));
        dialog->schoolCode()->setText(QStringLiteral("GVPS-%1").arg(++run));
        dialog->city()->setText(QStringLiteral("Pune"));
        dialog->principalName()->setText(QStringLiteral("Asha Rao"));
        // Taken before the click on Provision, while the filled form is still showing.
        ok &= saveScreenshot(*dialog, out.filePath(QStringLiteral("provision_dialog_%1.png").arg(theme)));
        dialog->button(QStringLiteral("Provision"))->click();
        // Provisioning finishes through the event loop, so the result dialog is awaited. The
        // lookup is repeated afterwards, and a null there means that the wait ended without a
        // dialog.
        morvik::testing::processEventsUntil([] { return visibleTopLevel<SelectableTextDialog>() != nullptr; });
        auto* result = visibleTopLevel<SelectableTextDialog>();
        if (!result) return 1;
        ok &= saveScreenshot(*result, out.filePath(QStringLiteral("provision_result_%1.png").arg(theme)));
        // Closing the dialog matters for the next pass: if it stayed visible, the wait above would
        // find this old result at once and picture it again.
        result->accept();
    }
    return ok ? 0 : 1;
}
