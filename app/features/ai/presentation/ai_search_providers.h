#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace morvik {

class NlSearchService;

// The natural-language search; it keeps no state.
extern const Provider<std::shared_ptr<const NlSearchService>> nlSearchServiceProvider;

} // namespace morvik
