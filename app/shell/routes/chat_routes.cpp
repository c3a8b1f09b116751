#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route chatArea(ProviderContainer&) {
    return {.pattern = "/dashboard/chat",
            .name = "chat",
            .page = placeholderScreen("ChatListScreen"),
            .children = {
                {.pattern = ":roomId",
                 .name = "chat-room",
                 .page = placeholderScreen("ChatRoomScreen", {pathArgument("roomId")})},
            }};
}

} // namespace morvik
