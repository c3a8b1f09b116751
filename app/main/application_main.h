#pragma once

namespace morvik {

class EngineContext;

// The application's entry routine: boots in its traced order and starts the user interface.
int applicationMain(EngineContext& context);

} // namespace morvik
