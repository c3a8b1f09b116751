#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/utils/record_labels.h"

#include <functional>
#include <optional>

class QWidget;

namespace morvik {

// What a register's list screen does after a change of its records, whatever the outcome.
struct RegisterListHooks {
    // Ends the selection; empty for a change that leaves it alone (restoring one record).
    std::function<void()> clearSelection{};
    // Reads the list again.
    std::function<void()> reload{};
    // What to tell after a change that went through (that it waits on this desk for the server); none
    // for nothing.
    std::function<std::optional<QString>()> notice{};
};

// Runs one change of a register from `screen`: a failure shows its message in a snack bar over it (a
// change that went through, the hooks' notice, if any), then the hooks run.
void runRegisterChange(QWidget& screen, const std::function<FailureOr<void>()>& change, const RegisterListHooks& hooks);

// Asks `question` over `screen` and, confirmed, runs `change` as above. Cancelled, nothing changes.
void runRegisterBulkAction(QWidget& screen, const ConfirmOptions& question, std::function<FailureOr<void>()> change,
                           RegisterListHooks hooks);

// The question of a bulk action on chosen records: "<verb> 3 students <qualifier>: <their names>?" under
// `title`.
struct BulkQuestion {
    QString title;
    QString verb;
    QString qualifier{};
    bool destructive = false;
};

// The confirmation of `question` over the records `ids`, named as `shown` names them (one no longer
// shown as "<Noun> not found (<id>)").
ConfirmOptions bulkConfirmation(const BulkQuestion& question, const RecordNouns& nouns, const RecordLabels& shown,
                                const QStringList& ids);

} // namespace morvik
