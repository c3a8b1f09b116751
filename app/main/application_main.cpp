#include "app/main/application_main.h"

namespace morvik {

int applicationMain(EngineContext&) { return 0; }

} // namespace morvik
