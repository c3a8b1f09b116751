#include "app/core/presentation/widgets/register_change.h"

#include "app/core/presentation/widgets/screen_states.h"

namespace morvik {

void runRegisterChange(QWidget& screen, const std::function<FailureOr<void>()>& change,
                       const RegisterListHooks& hooks) {
    const FailureOr<void> outcome = change();
    if (!outcome)
        showSnackBar(screen, outcome.failure().message);
    else if (const auto notice = hooks.notice ? hooks.notice() : std::nullopt)
        showSnackBar(screen, *notice);
    if (hooks.clearSelection) hooks.clearSelection();
    if (hooks.reload) hooks.reload();
}

void runRegisterBulkAction(QWidget& screen, const ConfirmOptions& question, std::function<FailureOr<void>()> change,
                           RegisterListHooks hooks) {
    ConfirmDialog::ask(screen, question,
                       [&screen, change = std::move(change), hooks = std::move(hooks)](bool confirmed) {
                           if (confirmed) runRegisterChange(screen, change, hooks);
                       });
}

} // namespace morvik
