// Renders the school structure screens to PNG files, for a person to look at.
// Usage: structure_screenshots <output folder>
//   structure_hub_<theme>.png, structure_schools_<theme>.png, structure_classes_<theme>.png,
//   structure_sections_<theme>.png, structure_section_form_<theme>.png (its class chosen by name) and
//   structure_provisioned_<theme>.png (the result dialog of a new school, its password masked) for the
//   light and dark themes, over two demonstration schools provisioned in the cloud of this machine.
#include "app/core/presentation/morvik_primary_button.h"
#include "support/event_loop.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/features/school_structure/presentation/structure_form_screens.h"
#include "app/features/school_structure/presentation/widgets/provisioned_school_dialog.h"
#include "app/features/tenant_console/tenant_cloud_fixture.h"

#include "app/features/school_structure/data/school_structure_collections.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

#include <memory>

using namespace morvik;
using morvik::testing::saveScreenshot;
using morvik::testing::visibleTopLevel;

// Provisions two demonstration schools in a local cloud fixture, adds classes and sections to the
// first one straight through the inspector, then signs in as the operator and drives one window
// through the routes. Each theme pass takes five pictures of the window and one of the dialog that
// follows saving a new school, so a full run writes twelve files. The router and the window share
// one AppRouter, so a go() call decides what the next picture shows. A failed setup step, a
// missing form or a missing dialog ends the run at once, while a failed picture only lowers ok and
// the rest are still taken.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    morvik::testing::TenantCloudFixture cloud;
    if (!cloud.initialized) return 1;
    // The service is a temporary that lives to the end of this whole expression, so it still
    // exists while finishedResult works on what provisionDemoSchools returned.
    const auto demo = morvik::testing::finishedResult(
        TenantLifecycleService(cloud.dependencies()).provisionDemoSchools(cloud.operatorUid));
    if (!demo) return 1;
    const QString school = (*demo)[0].schoolId;
    // Two schools were provisioned, so the years are filtered by the first one's id; the classes
    // below need a year of that same school.
    const auto years =
        cloud.inspector.collection(collections::academicYears).whereEqualTo(QStringLiteral("schoolId"), school).get();
    if (!years || years->isEmpty()) return 1;
    const QString year = years->begin()->id();
    // Raised before use, so ids and display order start at 1: "Class III" becomes class-3 with
    // displayOrder 3.
    int order = 0;
    for (const char* name : {"Class I", "Class II", "Class III", "Class IV"}) {
        const QString classId = QStringLiteral("class-%1").arg(++order);
        (void)cloud.inspector.collection(collections::classes)
            .doc(classId)
            .set({{"schoolId", school},
                  {"academicYearId", year},
                  {"name", name},
                  {"displayOrder", order},
                  {"active", true}});
        // A section's id is its class id, a dash and its letter, such as class-3-B; the form
        // picture below opens that very id.
        for (const char* section : {"A", "B"})
            (void)cloud.inspector.collection(collections::sections)
                .doc(classId + QLatin1Char('-') + QLatin1String(section))
                .set({{"schoolId", school}, {"classId", classId}, {"name", section}, {"active", true}});
    }
    (void)cloud.defaultInstance().signOut();

    // The service override keeps a reference to cloud, which is declared before the container and
    // therefore destroyed after it. Keep that order.
    std::unique_ptr<ProviderContainer> container = cloud.startProgram({
        tenantLifecycleServiceProvider.overrideWith(
            [&cloud](Ref&) { return std::make_shared<TenantLifecycleService>(cloud.dependencies()); }),
        appRouterProvider.overrideWith([](Ref& ref) {
            // The loop visits both /dashboard/structure and /dashboard/schools, hence the two
            // areas; the Redirect is left default-constructed.
            return std::make_shared<AppRouter>(
                std::vector<Route>{schoolsArea(ref.container()), structureArea(ref.container())}, AppRouter::Redirect{},
                QStringLiteral("/dashboard/structure"));
        }),
    });
    // A result that tests true means stop here, the reverse of provisionDemoSchools above, where a
    // true result lets the run go on.
    if (morvik::testing::finishedResult(
            container->notifier(authProvider).signIn(cloud.operatorEmail, cloud.operatorPassword, false, std::nullopt)))
        return 1;
    morvik::testing::drainEvents();

    bool ok = true;
    // Both passes provision into the same cloud, so each new school gets its own code: GVPS-1 in
    // the light pass, GVPS-2 in the dark one.
    int run = 0;
    AppRouter& router = *container->read(appRouterProvider);
    RouterPageStack window(container->read(appRouterProvider));
    window.resize(1000, 640);
    window.show();
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        router.go(QStringLiteral("/dashboard/structure"));
        // The &= evaluates its right side even when ok is already false, so one failed picture
        // does not skip the later ones.
        ok &= saveScreenshot(window, out.filePath(QStringLiteral("structure_hub_%1.png").arg(theme)));
        router.go(QStringLiteral("/dashboard/structure/schools"));
        ok &= saveScreenshot(window, out.filePath(QStringLiteral("structure_schools_%1.png").arg(theme)));
        router.go(QStringLiteral("/dashboard/structure/classes"));
        ok &= saveScreenshot(window, out.filePath(QStringLiteral("structure_classes_%1.png").arg(theme)));
        router.go(QStringLiteral("/dashboard/structure/sections"));
        ok &= saveScreenshot(window, out.filePath(QStringLiteral("structure_sections_%1.png").arg(theme)));
        router.go(QStringLiteral("/dashboard/structure/sections/class-3-B"));
        ok &= saveScreenshot(window, out.filePath(QStringLiteral("structure_section_form_%1.png").arg(theme)));

        router.go(QStringLiteral("/dashboard/schools/new"));
        morvik::testing::drainEvents();
        // The cast gives null when the current page is of another type, and the fields below could
        // not be filled then.
        auto* form = dynamic_cast<SchoolFormScreen*>(window.currentPage());
        if (!form) return 1;
        form->textField(QStringLiteral("School Name"))->setText(QStringLiteral("Green Valley Public School"));
        form->textField(QStringLiteral("School Code"))->setText(QStringLiteral("GVPS-%1").arg(++run));
        form->saveButton()->click();
        // The accounts' passwords are hashed on the pool; the dialog comes when they are made.
        morvik::testing::waitForEventsUntil([] { return visibleTopLevel<ProvisionedSchoolDialog>() != nullptr; });
        // The wait's own outcome is not used, so the dialog is looked up again and its absence
        // ends the run.
        ProvisionedSchoolDialog* result = visibleTopLevel<ProvisionedSchoolDialog>();
        if (!result) return 1;
        ok &= saveScreenshot(*result, out.filePath(QStringLiteral("structure_provisioned_%1.png").arg(theme)));
        // Closed before the next pass: a dialog still visible would satisfy the dark pass's wait
        // at once, and the old school's result would be pictured.
        result->reject();
        morvik::testing::drainEvents();
    }
    return ok ? 0 : 1;
}
