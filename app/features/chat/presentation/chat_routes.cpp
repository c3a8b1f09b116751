/*
 * Supplies the page builders of the chat routes, both creating their screen from the given
 * container.
 */
#include "app/features/chat/presentation/chat_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/chat/presentation/chat_list_screen.h"
#include "app/features/chat/presentation/chat_room_screen.h"

namespace morvik {

Route::PageBuilder chatListPage(ProviderContainer& container) {
    return screenPage<ChatListScreen>(container);
}

// The builder keeps a reference, so the container must outlive it. For "/dashboard/chat/r1" the
// room id is "r1".
Route::PageBuilder chatRoomPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        return new ChatRoomScreen(container, state.pathParameters.value(QStringLiteral("roomId")));
    };
}

} // namespace morvik
