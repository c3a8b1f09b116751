#pragma once

#include "app/core/plugins/platform_providers.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/state/provider_container.h"

#include <memory>
#include <vector>

namespace morvik {

// The audit trail over the document database of the default cloud app; null while it is not open.
extern const Provider<std::shared_ptr<AuditLogger>> auditLoggerProvider;

// The newest 100 audit records of a school, read again for each signed-in user.
extern const FutureProviderFamily<std::vector<AuditLog>, QString> auditLogsStreamProvider;

} // namespace morvik
