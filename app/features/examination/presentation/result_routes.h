#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of marks entry, result processing and report cards under the examination area.
Route::PageBuilder marksEntryPage(ProviderContainer& container);
Route::PageBuilder resultHubPage(ProviderContainer& container);
Route::PageBuilder resultListPage(ProviderContainer& container);
// The pages of one examination (":examId"), card (":reportCardId") or student (":studentId").
Route::PageBuilder reportCardListPage(ProviderContainer& container);
Route::PageBuilder reportCardDetailPage(ProviderContainer& container);
Route::PageBuilder resultAnalyticsPage(ProviderContainer& container);
Route::PageBuilder studentReportCardsPage(ProviderContainer& container);

} // namespace morvik
