/*
 * Declares the factories through which the route tree gets its pages for this area; those that
 * take a container pass it to their screen, the other two need none.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the calendar and timetable area.
Route::PageBuilder timetableCalendarDashboardPage(ProviderContainer& container);
Route::PageBuilder academicCalendarPage(ProviderContainer& container);
Route::PageBuilder classTimetablePage(ProviderContainer& container);
Route::PageBuilder teacherTimetablePage(ProviderContainer& container);
Route::PageBuilder timetableBuilderPage();
Route::PageBuilder timetableReportsPage(ProviderContainer& container);
Route::PageBuilder studentTimetablePage();

} // namespace morvik
