#include "app/features/communication/presentation/communication_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/communication/presentation/screens/circular_workflow_screen.h"
#include "app/features/communication/presentation/screens/notice_board_screen.h"

namespace morvik {

// The notice board and circular management.

Route::PageBuilder noticeBoardPage(ProviderContainer& container) {
    return screenPage<NoticeBoardScreen>(container);
}

Route::PageBuilder circularWorkflowPage(ProviderContainer& container) {
    return screenPage<CircularWorkflowScreen>(container);
}

} // namespace morvik
