#pragma once

#include "app/core/state/provider_container.h"

#include <memory>

namespace morvik {

class PrintingPlugin;

// The system's print dialog from the host's plugins; null when the host has none (or no registry).
extern const Provider<std::shared_ptr<PrintingPlugin>> printingPluginProvider;

} // namespace morvik
