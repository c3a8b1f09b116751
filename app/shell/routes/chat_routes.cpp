/*
 * Builds the chat branch: the room list, and one page whose ":roomId" segment picks the room, as
 * in "/dashboard/chat/42".
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/chat/presentation/chat_routes.h"

namespace morvik {

Route chatArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/chat",
            .name = "chat",
            .page = chatListPage(container),
            .children = {
                {.pattern = ":roomId", .name = "chat-room", .page = chatRoomPage(container)},
            }};
}

} // namespace morvik
