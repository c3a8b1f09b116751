// Renders the events screens to PNG files, for a person to look at.
// Usage: events_screenshots <output folder>
//   events_<screen>_<theme>_<width>.png for the dashboard, the event list and the notification centre
//   (unread and read notifications, an alert among them), in the light and dark themes at 1000 and 600
//   pixels wide.
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/events_calendar/presentation/events_calendar_routes.h"

#include "support/screenshots.h"
#include "support/signed_in_container.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// Signs in as teacher user-a of school A and swaps in a router that knows the events pages. The
// records main stores carry the same user and school ids, so the two places have to change
// together.
class EventsScreenshotEnvironment final : public morvik::testing::SignedInContainer {
public:
    EventsScreenshotEnvironment()
        : SignedInContainer(AppUser{.uid = "user-a", .role = UserRole::teacher, .schoolId = QStringLiteral("A")}) {
        // The override reaches the container through its Ref, because each events page builder
        // needs it. Child patterns are relative: "list" under "/dashboard/events" is reached as
        // "/dashboard/events/list", the path main visits. The calendar route shows a plain label
        // instead of a calendar page.
        start({appRouterProvider.overrideWith([](Ref& ref) {
            ProviderContainer& container = ref.container();
            std::vector<Route> routes{
                {.pattern = "/dashboard/events",
                 .page = calendarDashboardPage(container),
                 .children = {{.pattern = "list", .page = eventListPage(container)},
                              {.pattern = "notifications", .page = notificationCenterPage(container)}}},
                {.pattern = "/dashboard/calendar/view",
                 .page = [](const RouteState&) -> QWidget* { return new QLabel("calendar"); }}};
            return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                               QStringLiteral("/dashboard/events"));
        })});
    }
};

} // namespace

// Exits with 2 when there is no output folder, 1 when a record could not be stored or a picture
// failed, and 0 otherwise.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    // Built after QApplication, which widgets need, and before the window, so that it outlives the
    // window that shows its router.
    EventsScreenshotEnvironment env;
    CollectionReference notifications = env.documents().collection(QStringLiteral("notifications"));
    // Two unread and two read notifications, newest first. The type is spelt both "Alert" and
    // "alert", so the pictures cover both spellings, and "leave_status" gives one that is not an
    // alert.
    const struct {
        const char* id;
        const char* title;
        const char* message;
        const char* type;
        const char* time;
        bool read;
    } shown[] = {{"n-1", "Fire drill at 11:00", "Assemble on the main ground with your class.", "Alert",
                  "2026-06-01T09:30:00", false},
                 {"n-2", "Leave approved", "Your leave for 3 June has been approved.", "leave_status",
                  "2026-05-30T16:45:00", false},
                 {"n-3", "Sports results", "The inter-house results are on the notice board.", "alert",
                  "2026-05-28T12:10:00", true},
                 {"n-4", "Fee reminder", "Term 2 fees are due on 10 June.", "Alert", "2026-05-25T08:00:00", true}};
    // A failed write ends the run before any picture is taken, so no picture shows a half-filled
    // list.
    for (const auto& n : shown)
        if (!notifications.doc(QString::fromLatin1(n.id))
                 .set({{"userId", "user-a"},
                       {"schoolId", "A"},
                       {"title", n.title},
                       {"message", n.message},
                       {"category", "general"},
                       {"notificationType", n.type},
                       {"timestamp", n.time},
                       {"isRead", n.read},
                       {"isArchived", false},
                       {"channel", "fcm"}}))
            return 1;
    // One event spans two days; the other crosses the year end, from 24 December 2026 to 2 January
    // 2027. If the first write fails, || skips the second and the run ends with 1.
    CollectionReference events = env.documents().collection(QStringLiteral("events"));
    if (!events.doc("ev-1").set({{"schoolId", "A"},
                                 {"title", "Sports Day"},
                                 {"type", "Sports"},
                                 {"startDate", "2026-03-05T09:00:00"},
                                 {"endDate", "2026-03-06T17:00:00"},
                                 {"description", "Track and field events for every house."}}) ||
        !events.doc("ev-2").set({{"schoolId", "A"},
                                 {"title", "Winter Break"},
                                 {"type", "Holiday"},
                                 {"startDate", "2026-12-24T00:00:00"},
                                 {"endDate", "2027-01-02T00:00:00"},
                                 {"description", "The school is closed."}}))
        return 1;

    // One window serves all the pictures: it is resized, rethemed and navigated rather than
    // rebuilt. Two widths, two themes and three screens give 12 files.
    RouterPageStack window(env.container().read(appRouterProvider));
    window.show();
    AppRouter& router = *env.container().read(appRouterProvider);
    bool ok = true;
    for (const int width : {1000, 600}) {
        window.resize(width, 600);
        for (const bool dark : {false, true}) {
            // Completes the name begun below: "events_list_" and "dark_600.png" make
            // events_list_dark_600.png.
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            for (const auto& [screen, path] :
                 {std::pair{"dashboard", "/dashboard/events"}, std::pair{"list", "/dashboard/events/list"},
                  std::pair{"notifications", "/dashboard/events/notifications"}}) {
                router.go(QString::fromLatin1(path));
                // The &= evaluates its right side even when ok is already false, so one failed
                // picture does not stop the others but still turns the exit code to 1.
                ok &= saveScreenshot(window, out.filePath(QStringLiteral("events_%1_").arg(screen) + suffix));
            }
        }
    }
    return ok ? 0 : 1;
}
