/*
 * Gives the builders that make the screens for marks entry, results and report cards. Pages of no
 * particular record go through screenPage, while those of one examination, card or student go
 * through resultRecordPage, which hands the screen the id found in the path.
 */
#include "app/features/examination/presentation/result_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/examination/presentation/screens/examination_result_hub_screen.h"
#include "app/features/examination/presentation/screens/marks_entry_screen.h"
#include "app/features/examination/presentation/screens/report_card_screens.h"

namespace morvik {

namespace {

// A `Screen` of the record the path's `parameter` names.
template <class Screen> Route::PageBuilder resultRecordPage(ProviderContainer& container, const char* parameter) {
    // The container is captured by reference and must outlive the builder, while the parameter's
    // name is copied into a QString. That name has to match the placeholder in the route's path,
    // since value() falls back to an empty id for a name it does not find.
    return [&container, name = QString::fromLatin1(parameter)](const RouteState& state) -> QWidget* {
        return new Screen(container, state.pathParameters.value(name));
    };
}

} // namespace

Route::PageBuilder marksEntryPage(ProviderContainer& container) {
    return screenPage<MarksEntryScreen>(container);
}

Route::PageBuilder resultHubPage(ProviderContainer& container) {
    return screenPage<ExaminationResultHubScreen>(container);
}

Route::PageBuilder resultListPage(ProviderContainer& container) {
    return screenPage<ResultListScreen>(container);
}

Route::PageBuilder reportCardListPage(ProviderContainer& container) {
    return resultRecordPage<ReportCardListScreen>(container, "examId");
}

Route::PageBuilder reportCardDetailPage(ProviderContainer& container) {
    return resultRecordPage<ReportCardDetailScreen>(container, "reportCardId");
}

Route::PageBuilder resultAnalyticsPage(ProviderContainer& container) {
    return resultRecordPage<ResultAnalyticsScreen>(container, "examId");
}

Route::PageBuilder studentReportCardsPage(ProviderContainer& container) {
    return resultRecordPage<StudentReportCardsScreen>(container, "studentId");
}

} // namespace morvik
