/*
 * Queues an action on the application object's event loop and prints its failure, whether returned
 * or thrown.
 */
#include "app/core/offline/hybrid_read_policy.h"

#include "app/core/utils/stack_trace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <exception>

namespace morvik {

namespace {
void reportFailure(const QString& error) {
    writeLineWithStackTrace(QStringLiteral("Hybrid silent refresh failed: ") + error);
}
} // namespace

void HybridReadPolicy::silentRefresh(std::function<FailureOr<void>()> action) {
    // The queued connection matters on the application's own thread too: the default one would run
    // the action at once, inside the caller.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [action = std::move(action)] {
            try {
                const auto outcome = action();
                if (!outcome) reportFailure(outcome.failure().message);
            } catch (const std::exception& error) {
                reportFailure(QString::fromUtf8(error.what()));
            }
        },
        Qt::QueuedConnection);
}

} // namespace morvik
