#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/widgets/register_change.h"
#include "app/features/parents/domain/parent_repository.h"

#include <QtCore/QStringList>

#include <functional>

class QWidget;

namespace morvik {

class ProviderContainer;

// Whether the signed-in user may choose parents and act on them in bulk.
bool mayManageParents(ProviderContainer& container);

// Restores one archived parent from `screen`: a failure shows in a snack bar; the list is read again.
void restoreParentFrom(QWidget& screen, ProviderContainer& container, const QString& id);

// Asks `question` over `screen`, naming the chosen parents as the list shows them, and, confirmed, runs
// `operation` on the parents chosen when it was asked. A failure shows in a snack bar; either way the
// selection is cleared and the list read again.
void runParentBulkAction(QWidget& screen, ProviderContainer& container, const BulkQuestion& question,
                         FailureOr<void> (ParentRepository::*operation)(const QStringList&));

} // namespace morvik
