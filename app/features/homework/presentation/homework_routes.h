#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the homework module, for the rows of its part of the academics area.
Route::PageBuilder homeworkDashboardPage(ProviderContainer& container);
Route::PageBuilder homeworkListPage(ProviderContainer& container);
// The form for the path's ":id", or a new homework without one.
Route::PageBuilder homeworkFormPage(ProviderContainer& container);
// The teacher page, or the submissions of the homework it pushed over itself.
Route::PageBuilder teacherHomeworkPage(ProviderContainer& container);
Route::PageBuilder studentHomeworkPage(ProviderContainer& container);
Route::PageBuilder parentHomeworkPage(ProviderContainer& container);
Route::PageBuilder homeworkReportsPage(ProviderContainer& container);

} // namespace morvik
