#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The chat pages, for the rows of the chat area: the room list, and the room the path's ":roomId" names.
Route::PageBuilder chatListPage(ProviderContainer& container);
Route::PageBuilder chatRoomPage(ProviderContainer& container);

} // namespace morvik
