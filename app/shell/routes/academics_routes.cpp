/*
 * Describes the academics pages as one tree of rows: terms, exams, timetable, homework and
 * examination below the area's dashboard. Each row pairs a path pattern with a page builder taken
 * from the feature headers, so this code decides the paths and their order but not what the
 * screens do. A child pattern has no leading slash and is joined to its parent's, so "new" under
 * "terms" answers to /dashboard/academics/terms/new.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/academics/presentation/academic_routes.h"
#include "app/features/examination/presentation/examination_routes.h"
#include "app/features/homework/presentation/homework_routes.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_routes.h"

namespace morvik {

// Rows are tried in order, so a fixed segment must stay above a parameter at the same level. With
// ":id" first, .../terms/new would open the form for a term with the id "new"; under "examination"
// ":id" stands last for the same reason, after "list", "results" and the others. For terms, exams
// and examinations one form page serves both "new" and ":id", and only the second path carries an
// id. Homework puts its id behind "edit/", so a single word there can't be mistaken for one.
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
                {.pattern = "homework",
                 .name = "homework-dashboard",
                 .page = homeworkDashboardPage(container),
                 .children =
                     {
                         // The status segment is matched but not handed to the list.
                         {.pattern = "list/:status", .page = homeworkListPage(container)},
                         {.pattern = "new", .page = homeworkFormPage(container)},
                         {.pattern = "edit/:id", .page = homeworkFormPage(container)},
                         {.pattern = "teacher", .page = teacherHomeworkPage(container)},
                         {.pattern = "student", .page = studentHomeworkPage(container)},
                         {.pattern = "parent", .page = parentHomeworkPage(container)},
                         {.pattern = "reports", .page = homeworkReportsPage(container)},
                     }},
                {.pattern = "examination",
                 .name = "examination-dashboard",
                 .page = examinationDashboardPage(container),
                 .children =
                     {
                         {.pattern = "list", .page = examinationListPage(container)},
                         {.pattern = "new", .page = examinationFormPage(container)},
                         {.pattern = "schedule/:examId", .page = examSchedulePage(container)},
                         // Marks entry, result processing and report cards.
                         {.pattern = "marks-entry", .page = marksEntryPage(container)},
                         {.pattern = "result-engine", .page = resultHubPage(container)},
                         {.pattern = "results", .page = resultListPage(container)},
                         // Matches only the leading part of ".../report-cards/detail/<id>"; the next row takes that.
                         {.pattern = "report-cards/:examId", .page = reportCardListPage(container)},
                         {.pattern = "report-cards/detail/:reportCardId", .page = reportCardDetailPage(container)},
                         {.pattern = "analytics/:examId", .page = resultAnalyticsPage(container)},
                         {.pattern = "student-report-cards/:studentId", .page = studentReportCardsPage(container)},
                         {.pattern = ":id", .page = examinationFormPage(container)},
                     }},
            }};
}

} // namespace morvik
