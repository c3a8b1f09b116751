/*
 * Makes a callback that runs the export on each call and shows the text it returns; it holds the
 * container and the frame by reference, so both must outlive it.
 */
#include "app/shell/payroll_hooks.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/hr/presentation/hr_bank_transfer.h"

#include <QtWidgets/QWidget>

namespace morvik {

std::function<void()> bankTransferExportHook(ProviderContainer& container, QWidget& frame) {
    return [&container, &frame] { showSnackBar(frame, exportLatestBankTransfer(container)); };
}

} // namespace morvik
