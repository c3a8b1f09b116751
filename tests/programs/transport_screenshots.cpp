// Renders the transport screens to PNG files, for a person to look at.
// Usage: transport_screenshots <output folder>
//   transport_<screen>_<theme>_<width>.png for the dashboard with its counts, the workflow engine after
//   an assignment, an occupancy and a trip logged, the route register and one route with its stops and
//   vehicle (transport_route_stops_*), in the light and dark themes at 1000 and 600 pixels wide.
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/theme/app_theme.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/transport/data/transport_collections.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/transport/data/transport_record_json.h"
#include "app/features/transport/presentation/transport_register_screens.h"
#include "app/features/transport/presentation/transport_route_dialog.h"
#include "app/features/transport/presentation/transport_workflow_screen.h"

#include "app/features/students/student_fixtures.h"
#include "app/features/transport/transport_screens_harness.h"
#include "support/class_section_choosing.h"
#include "support/school_classes.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

using namespace morvik;
using morvik::testing::saveScreenshot;

// Fills a test store with two routes, their vehicles, a driver, a class with one section and a
// student, then works the workflow screen once so that there is an assignment to show. After that
// it pictures four views at two widths in two themes, sixteen files in a full run. The screens
// read what was stored or logged before, so the setup has to be finished before the loop starts.
// Failed pictures are gathered in ok and decide the exit code.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    morvik::testing::TransportScreens env(
        AppUser{.uid = "admin-1", .role = UserRole::schoolAdmin, .schoolId = morvik::testing::transportSchoolA});
    const QString school = morvik::testing::transportSchoolA;
    // The route names vehicle v-1 and carries its two stops itself; the vehicle is a separate
    // document, stored below under the same id.
    TransportRoute north = morvik::testing::transportRoute(
        "r-1", QStringLiteral("v-1"),
        {morvik::testing::transportStop("s-1", 1), morvik::testing::transportStop("s-2", 2)});
    north.routeName = QStringLiteral("North Loop");
    north.source = QStringLiteral("Hebbal");
    north.destination = QStringLiteral("Campus");
    TransportRoute south = morvik::testing::transportRoute("r-2", QStringLiteral("v-2"), {}, 8);
    south.routeName = QStringLiteral("South Express");
    // The document ids repeat the ids given to the objects; keep the two equal when adding a
    // route, vehicle or driver.
    env.put(collections::transportRoutes, "r-1", transportRouteToJson(north));
    env.put(collections::transportRoutes, "r-2", transportRouteToJson(south));
    env.put(collections::transportVehicles, "v-1", vehicleToJson(morvik::testing::transportVehicle("v-1", 40)));
    env.put(collections::transportVehicles, "v-2", vehicleToJson(morvik::testing::transportVehicle("v-2", 32)));
    env.put(collections::transportDrivers, "d-1", driverToJson(morvik::testing::transportDriver("d-1")));
    morvik::testing::storeAcademicYear(env.service(), school, "ay-1", "2026-27");
    morvik::testing::storeClass(env.service(), school, "class-5", "Class 5");
    morvik::testing::storeSection(env.service(), school, "class-5", "sec-a", "A");
    const Student student = morvik::testing::sampleStudent("st-1", school);
    (void)env.service().collection(collections::students).doc(student.id).set(studentToDocument(student));

    // The workflow engine after an assignment, with the route's occupancy and a trip logged.
    const auto fillWorkflow = [&env](bool assign) {
        // Choices are picked by the text shown, not by id, so labels such as "North Loop (12.5
        // km)" must change along with the stored data or the way the screen words it. The route is
        // picked before the stop because Stop s-2 is one of North Loop's own.
        auto* workflow = env.page<TransportWorkflowScreen>();
        if (!workflow) return;
        morvik::testing::pickChoiceShown(*workflow->routeField(), "North Loop (12.5 km)");
        morvik::testing::chooseClassAndSection(*workflow->classSection(), "Class 5", "A");
        morvik::testing::pickChoiceShown(*workflow->studentField(), "Asha Rao (ADM-st-1)");
        morvik::testing::pickChoiceShown(*workflow->stopField(), "Stop s-2");
        // Only the call before the loop assigns; the calls inside it pass false, so the same
        // student is not assigned again in each of the four passes.
        if (assign) workflow->assignButton()->click();
        workflow->occupancyButton()->click();
        // Logging is skipped when no dialog is returned. Unlike the assignment, a trip is
        // submitted on each call, so trips add up from pass to pass.
        if (RegisterEntryDialog* trip = workflow->logTrip()) {
            trip->choiceField("driverId")->setValue(QStringLiteral("d-1"));
            trip->textField("distance")->setText("18.5");
            trip->submit();
        }
    };
    // Done ahead of the loop because each pass pictures the dashboard first, and its counts should
    // already include this work in the first picture.
    env.go(morvik::testing::transportHome + "/workflow");
    fillWorkflow(true);

    bool ok = true;
    for (const int width : {1000, 600}) {
        env.window->resize(width, 800);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            // The name is put together from the screen and the pass's suffix, for example
            // transport_dashboard_light_1000.png.
            const auto shoot = [&](const char* screen) {
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("transport_%1_").arg(screen) + suffix));
            };
            env.go(morvik::testing::transportHome);
            shoot("dashboard");
            env.go(morvik::testing::transportHome + "/workflow");
            // The choices are made again after navigating here, so that the picture shows a filled
            // form.
            fillWorkflow(false);
            shoot("workflow");
            env.go(morvik::testing::transportHome + "/routes");
            shoot("routes");
            // The dialog is pictured on its own rather than through env.window. It is opened with
            // the local north object, which holds the same values that were stored.
            TransportRouteDialog* route = env.page<TransportRoutesScreen>()->openRoute(north);
            ok &= saveScreenshot(*route, out.filePath(QStringLiteral("transport_route_stops_") + suffix));
            // Closes the dialog before the next pass changes the theme or the window's width and
            // opens another one.
            route->reject();
        }
    }
    return ok ? 0 : 1;
}
