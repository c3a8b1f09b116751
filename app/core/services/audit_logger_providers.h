#pragma once

#include "app/core/plugins/platform_providers.h"
#include "app/core/services/audit_logger.h"
#include "app/core/state/provider_container.h"

#include <memory>
#include <vector>

namespace morvik {

// The audit trail over the document database of the default cloud app; null while it is not open.
inline const auto auditLoggerProvider = Provider<std::shared_ptr<AuditLogger>>(
    [](Ref& ref) -> std::shared_ptr<AuditLogger> {
        const auto database = ref.watch(documentDatabaseProvider);
        return database ? std::make_shared<AuditLogger>(*database) : nullptr;
    },
    "auditLoggerProvider");

// The newest 100 audit records of a school.
inline const auto auditLogsStreamProvider = FutureProvider<std::vector<AuditLog>>::family<QString>(
    [](Ref& ref, const QString& schoolId) -> FailureOr<std::vector<AuditLog>> {
        const auto logger = ref.watch(auditLoggerProvider);
        if (!logger) return ServerFailure(QStringLiteral("The document database is not available"));
        return logger->getLogs(schoolId);
    },
    "auditLogsStreamProvider");

} // namespace morvik
