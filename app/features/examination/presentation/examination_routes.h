#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the examination part of the academics area: the dashboard, the list, the form for the
// path's ":id" (or a new examination without one) and the schedule of the path's ":examId".
Route::PageBuilder examinationDashboardPage(ProviderContainer& container);
Route::PageBuilder examinationListPage(ProviderContainer& container);
Route::PageBuilder examinationFormPage(ProviderContainer& container);
Route::PageBuilder examSchedulePage(ProviderContainer& container);
// Marks entry, result processing and report cards.
Route::PageBuilder marksEntryPage(ProviderContainer& container);
Route::PageBuilder resultHubPage(ProviderContainer& container);
Route::PageBuilder resultListPage(ProviderContainer& container);
// The pages of one examination (":examId"), card (":reportCardId") or student (":studentId").
Route::PageBuilder reportCardListPage(ProviderContainer& container);
Route::PageBuilder reportCardDetailPage(ProviderContainer& container);
Route::PageBuilder resultAnalyticsPage(ProviderContainer& container);
Route::PageBuilder studentReportCardsPage(ProviderContainer& container);

} // namespace morvik
