// Renders the calendar start page to PNG files, for a person to look at.
// Usage: calendar_screenshots <output folder>
//   calendar_dashboard_<theme>_<width>.png: the start page of a school with periods today, events and
//   holidays to come and an exam, in the light and dark themes at 1000 and 600 pixels wide.
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "morvik/platform/clock.h"
#include "app/features/academics/data/academic_dto.h"
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_routes.h"

#include "support/screenshots.h"
#include "support/signed_in_container.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// A Monday.
const QDateTime calendarShotDay(QDate(2026, 6, 1), QTime(9, 30), Qt::LocalTime);

class CalendarShotEnvironment : public morvik::testing::SignedInContainer {
public:
    CalendarShotEnvironment()
        : SignedInContainer(
              AppUser{.uid = "teacher-7", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        start({clockProvider.overrideWith([this](Ref&) -> const Clock* { return &clock_; }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/calendar",
                        .page = timetableCalendarDashboardPage(container),
                        .children = {{.pattern = "view", .page = academicCalendarPage(container)}}}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/calendar"));
               })});
    }

    void store(const QString& collection, const QString& id, DocumentMap data) {
        data.set("schoolId", QStringLiteral("A"));
        (void)documents().collection(collection).doc(id).set(data);
    }

private:
    ManualClock clock_{calendarShotDay};
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    CalendarShotEnvironment env;
    const char* days[] = {"Monday", "mon", "Monday", "Tuesday", "Monday", "Wednesday", "MONDAY"};
    int number = 0;
    for (const char* day : days) {
        const QString id = QStringLiteral("p-%1").arg(++number);
        env.store("timetable_periods", id,
                  documentMapFromJson(timetablePeriodToJson(TimetablePeriod{.id = id,
                                                                            .classId = "cls-1",
                                                                            .sectionId = "sec-a",
                                                                            .subjectId = "math",
                                                                            .teacherId = "teacher-7",
                                                                            .roomNumber = "12",
                                                                            .dayOfWeek = day,
                                                                            .startTime = "09:00",
                                                                            .endTime = "09:45"})));
    }
    const struct {
        const char* id;
        const char* type;
        const char* end;
    } events[] = {{"e-1", "Holiday", "2026-06-05T00:00:00"},
                  {"e-2", "Sports day", "2026-06-20T00:00:00"},
                  {"e-3", "Summer holiday", "2026-07-31T00:00:00"},
                  {"e-4", "Holiday", "2026-05-01T00:00:00"}};
    for (const auto& event : events)
        env.store("academic_events", event.id,
                  DocumentMap{{"id", event.id},
                              {"title", event.type},
                              {"type", event.type},
                              {"startDate", "2026-05-01T00:00:00"},
                              {"endDate", event.end},
                              {"description", ""}});
    const PreciseDateTime examDay(calendarShotDay.addDays(9));
    env.store("exams", "x-1",
              examToDocument(Exam{.id = "x-1",
                                  .termId = "t",
                                  .name = "Mid-term",
                                  .startDate = examDay,
                                  .endDate = examDay,
                                  .description = "Written papers"}));

    RouterPageStack window(env.container().read(appRouterProvider));
    window.show();
    bool ok = true;
    for (const int width : {1000, 600}) {
        window.resize(width, 1000);
        for (const bool dark : {false, true}) {
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            env.container().read(appRouterProvider)->go(QStringLiteral("/dashboard/calendar/view"));
            env.container().read(appRouterProvider)->go(QStringLiteral("/dashboard/calendar"));
            ok &= saveScreenshot(
                window,
                out.filePath(QStringLiteral("calendar_dashboard_%1_%2.png").arg(dark ? "dark" : "light").arg(width)));
        }
    }
    return ok ? 0 : 1;
}
