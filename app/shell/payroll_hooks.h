#pragma once

#include <functional>

class QWidget;

namespace morvik {

class ProviderContainer;

// The desktop's "Export Bank Transfer CSV": the payroll desk's bank file of the school's latest processed
// month, written where the user picks, with what was done (or why not) shown over `frame`.
std::function<void()> bankTransferExportHook(ProviderContainer& container, QWidget& frame);

} // namespace morvik
