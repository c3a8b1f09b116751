#pragma once

namespace morvik {

class PluginRegistry;
struct PushMessage;

// The handler of a push message received while the program is in the background: brings the cloud
// backend up when it has no application yet, then prints
// "[FCM:background] id=<id> title=<title> data=<data>".
void pushBackgroundHandler(PluginRegistry& plugins, const PushMessage& message);

} // namespace morvik
