#include "app/shell/routes/dashboard_areas.h"

#include "app/core/router/route_pages.h"
#include "app/features/academics/presentation/academic_routes.h"
#include "app/features/events_calendar/presentation/events_calendar_routes.h"
#include "app/features/examination/presentation/screens/exam_schedule_screen.h"
#include "app/features/examination/presentation/screens/examination_dashboard_screen.h"
#include "app/features/examination/presentation/screens/examination_form_screen.h"
#include "app/features/examination/presentation/screens/examination_list_screen.h"
#include "app/features/examination/presentation/result_routes.h"
#include "app/features/homework/presentation/homework_routes.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route academicsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/academics",
            .name = "academics",
            .page = academicDashboardPage(container),
            .children = {
                {.pattern = "terms",
                 .name = "terms-list",
                 .page = termListPage(container),
                 .children = {{.pattern = "new", .page = termFormPage(container)},
                              {.pattern = ":id", .page = termFormPage(container)}}},
                {.pattern = "exams",
                 .name = "exams-list",
                 .page = examListPage(container),
                 .children = {{.pattern = "new", .page = examFormPage(container)},
                              {.pattern = ":id", .page = examFormPage(container)}}},
                {.pattern = "timetable", .name = "timetable-builder", .page = timetableBuilderPage()},
                homeworkRoute(container),
                {.pattern = "examination",
                 .name = "examination-dashboard",
                 .page = screenPage<ExaminationDashboardScreen>(container),
                 .children =
                     {
                         {.pattern = "list", .page = screenPage<ExaminationListScreen>(container)},
                         {.pattern = "new", .page = recordFormPage<ExaminationFormScreen>(container)},
                         {.pattern = "schedule/:examId",
                          .page = [&container](const RouteState& state) -> QWidget* {
                              return new ExamScheduleScreen(container, pathText(state, QStringLiteral("examId")));
                          }},
                         // Marks entry, result processing and report cards.
                         {.pattern = "marks-entry", .page = marksEntryPage(container)},
                         {.pattern = "result-engine", .page = resultHubPage(container)},
                         {.pattern = "results", .page = resultListPage(container)},
                         // Matches only the leading part of ".../report-cards/detail/<id>"; the next row takes that.
                         {.pattern = "report-cards/:examId", .page = reportCardListPage(container)},
                         {.pattern = "report-cards/detail/:reportCardId", .page = reportCardDetailPage(container)},
                         {.pattern = "analytics/:examId", .page = resultAnalyticsPage(container)},
                         {.pattern = "student-report-cards/:studentId", .page = studentReportCardsPage(container)},
                         {.pattern = ":id", .page = recordFormPage<ExaminationFormScreen>(container)},
                     }},
            }};
}

Route calendarArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/calendar",
            .name = "calendar-dashboard",
            .page = timetableCalendarDashboardPage(container),
            .children = {
                {.pattern = "view", .page = academicCalendarPage(container)},
                {.pattern = "class", .page = classTimetablePage(container)},
                {.pattern = "teacher", .page = teacherTimetablePage(container)},
                {.pattern = "builder", .page = timetableBuilderPage()},
                {.pattern = "reports", .page = timetableReportsPage(container)},
                {.pattern = "student", .page = studentTimetablePage()},
            }};
}

Route eventsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/events",
            .name = "events",
            .page = calendarDashboardPage(container),
            .children = {
                {.pattern = "list", .page = eventListPage(container)},
                {.pattern = "notifications", .page = notificationCenterPage(container)},
            }};
}

} // namespace morvik
