/*
 * Connects the audit trail to the provider container: the list provider watches the logger
 * provider, which in turn watches the database.
 */
#include "app/core/logging/audit_logger_providers.h"

#include "app/core/cache/cache_owner_provider.h"

namespace morvik {

const Provider<std::shared_ptr<AuditLogger>> auditLoggerProvider(
    [](Ref& ref) -> std::shared_ptr<AuditLogger> {
        const auto database = ref.watch(documentDatabaseProvider);
        return database ? std::make_shared<AuditLogger>(*database) : nullptr;
    },
    "auditLoggerProvider");

// The cache owner's value is not used; it is watched only so that a change of owner reads the list
// again.
const FutureProviderFamily<std::vector<AuditLog>, QString> auditLogsStreamProvider =
    FutureProvider<std::vector<AuditLog>>::family<QString>(
        [](Ref& ref, const QString& schoolId) -> FailureOr<std::vector<AuditLog>> {
            (void)ref.watch(cacheOwnerProvider);
            const auto logger = ref.watch(auditLoggerProvider);
            // Without a database the list is a failure, not an empty trail.
            if (!logger) return documentDatabaseUnavailable();
            return logger->getLogs(schoolId);
        },
        "auditLogsStreamProvider");

} // namespace morvik
