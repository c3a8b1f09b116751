#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace morvik {

class AiReportsService;

// The AI reports of the school in effect; none while the document database is not open.
extern const Provider<std::shared_ptr<AiReportsService>> aiReportsServiceProvider;

} // namespace morvik
