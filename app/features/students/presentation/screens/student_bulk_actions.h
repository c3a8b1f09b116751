#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/widgets/register_change.h"
#include "app/features/students/domain/student_repository.h"

#include <QtCore/QStringList>

#include <functional>

class QWidget;

namespace morvik {

class ProviderContainer;

// Whether the signed-in user may choose students and act on them in bulk.
bool mayManageStudents(ProviderContainer& container);

// One change of the student register from a screen: a failure shows in a snack bar over `screen`.
// Either way the selection is cleared and the list read again.
void runStudentChange(QWidget& screen, ProviderContainer& container,
                      const std::function<FailureOr<void>(StudentRepository&)>& change);

// Archives, or restores, one student from `screen` once the user confirms ("Archive <name>?"): a failure
// shows in a snack bar; the list is read again, the selection stays, and `done` runs. Cancelled, nothing
// changes.
void archiveStudentFrom(QWidget& screen, ProviderContainer& container, const QString& id, const QString& name,
                        std::function<void()> done = {});
void restoreStudentFrom(QWidget& screen, ProviderContainer& container, const QString& id, const QString& name,
                        std::function<void()> done = {});

// Asks `question` over `screen`, naming the chosen students as the list shows them, and, confirmed, runs
// `operation` on them.
void runStudentBulkAction(QWidget& screen, ProviderContainer& container, const BulkQuestion& question,
                          FailureOr<void> (StudentRepository::*operation)(const QStringList&));

} // namespace morvik
