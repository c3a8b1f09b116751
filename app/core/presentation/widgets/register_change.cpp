/*
 * Carries out changes to a register's records and follows each with the list's hooks, either at
 * once or after a confirm dialog. The change finishes first, then its failure or notice is shown,
 * then the selection ends and the list is read again.
 */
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
    // The callback owns the change and the hooks but only refers to screen, which must still exist
    // when the answer comes.
    ConfirmDialog::ask(screen, question,
                       [&screen, change = std::move(change), hooks = std::move(hooks)](bool confirmed) {
                           if (confirmed) runRegisterChange(screen, change, hooks);
                       });
}

ConfirmOptions bulkConfirmation(const BulkQuestion& question, const RecordNouns& nouns, const RecordLabels& shown,
                                const QStringList& ids) {
    // Raises the first letter alone, "student" to "Student", for labels that open with the noun.
    const QString noun = nouns.one.left(1).toUpper() + nouns.one.mid(1);
    QStringList labels;
    labels.reserve(ids.size());
    for (const QString& id : ids)
        labels << recordLabelOf(shown, id, noun);
    return {.title = question.title,
            .message = recordsQuestion(question.verb, labels, nouns.one, nouns.many, question.qualifier),
            .destructive = question.destructive};
}

} // namespace morvik
