/*
 * Gives each examination route a builder that makes its screen. Pages without a record go through
 * `screenPage` and the form through `recordFormPage`, while pages about one record share
 * `examinationRecordPage`, which takes the id from the route's path when the page is built.
 */
#include "app/features/examination/presentation/examination_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/examination/presentation/screens/exam_schedule_screen.h"
#include "app/features/examination/presentation/screens/examination_dashboard_screen.h"
#include "app/features/examination/presentation/screens/examination_form_screen.h"
#include "app/features/examination/presentation/screens/examination_list_screen.h"
#include "app/features/examination/presentation/screens/examination_result_hub_screen.h"
#include "app/features/examination/presentation/screens/marks_entry_screen.h"
#include "app/features/examination/presentation/screens/report_card_detail_screen.h"
#include "app/features/examination/presentation/screens/report_card_list_screen.h"
#include "app/features/examination/presentation/screens/result_analytics_screen.h"
#include "app/features/examination/presentation/screens/result_list_screen.h"
#include "app/features/examination/presentation/screens/student_report_cards_screen.h"

namespace morvik {

namespace {

// A `Screen` of the record the path's `parameter` names.
template <class Screen> Route::PageBuilder examinationRecordPage(ProviderContainer& container, const char* parameter) {
    // The container is captured by reference and must outlive the builder. The parameter's name is
    // copied into a QString, so the caller's character pointer is not kept.
    return [&container, name = QString::fromLatin1(parameter)](const RouteState& state) -> QWidget* {
        // With `examId` as the parameter and e7 in its place in the path, the screen is made for
        // e7. The name must be spelled as in the route's path, or the id is not found. The screen
        // leaves as a plain pointer, so whoever calls the builder has to take it over.
        return new Screen(container, state.pathParameters.value(name));
    };
}

} // namespace

Route::PageBuilder examinationDashboardPage(ProviderContainer& container) {
    return screenPage<ExaminationDashboardScreen>(container);
}

Route::PageBuilder examinationListPage(ProviderContainer& container) {
    return screenPage<ExaminationListScreen>(container);
}

Route::PageBuilder examinationFormPage(ProviderContainer& container) {
    return recordFormPage<ExaminationFormScreen>(container);
}

Route::PageBuilder examSchedulePage(ProviderContainer& container) {
    return examinationRecordPage<ExamScheduleScreen>(container, "examId");
}

Route::PageBuilder marksEntryPage(ProviderContainer& container) {
    return screenPage<MarksEntryScreen>(container);
}

Route::PageBuilder resultHubPage(ProviderContainer& container) {
    return screenPage<ExaminationResultHubScreen>(container);
}

Route::PageBuilder resultListPage(ProviderContainer& container) {
    return screenPage<ResultListScreen>(container);
}

// Keyed by the examination, unlike the detail page, whose path names a single report card.
Route::PageBuilder reportCardListPage(ProviderContainer& container) {
    return examinationRecordPage<ReportCardListScreen>(container, "examId");
}

Route::PageBuilder reportCardDetailPage(ProviderContainer& container) {
    return examinationRecordPage<ReportCardDetailScreen>(container, "reportCardId");
}

Route::PageBuilder resultAnalyticsPage(ProviderContainer& container) {
    return examinationRecordPage<ResultAnalyticsScreen>(container, "examId");
}

// Keyed by the student, so the path carries no examination id for this page.
Route::PageBuilder studentReportCardsPage(ProviderContainer& container) {
    return examinationRecordPage<StudentReportCardsScreen>(container, "studentId");
}

} // namespace morvik
