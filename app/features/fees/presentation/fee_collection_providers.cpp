/*
 * Builds the fee collection service from the document database, the fee repository, the audit
 * logger, the clock and a source of new ids. Without a database it gives null, which callers must
 * check for.
 */
#include "app/features/fees/presentation/fee_collection_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/uuid.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/core/session/session_providers.h"

namespace morvik {

const Provider<std::shared_ptr<FeeCollectionService>> feeCollectionServiceProvider(
    [](Ref& ref) -> std::shared_ptr<FeeCollectionService> {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return nullptr;
        const RegisterAccessSources access = watchRegisterAccess(ref);
        // Handed over as a function, so a sign-in or a change of school after the service is built
        // still counts. The school in effect wins over the user's own: with "s2" in effect and
        // "s1" on the user it gives "s2", and with neither an empty id.
        auto actor = [access]() -> std::optional<FeeCollectionActor> {
            const std::optional<AppUser> user = access.currentUser ? access.currentUser() : std::nullopt;
            if (!user) return std::nullopt;
            const std::optional<QString> school = access.schoolInEffect ? access.schoolInEffect() : std::nullopt;
            return FeeCollectionActor{*user, school.value_or(user->schoolId.value_or(QString()))};
        };
        return std::make_shared<FeeCollectionService>(
            FeeCollectionService::Sources{*documents, ref.watch(feeRepositoryProvider), ref.watch(auditLoggerProvider),
                                          std::move(actor), ref.watch(clockProvider), [] { return newUuidV4(); }});
    },
    "feeCollectionServiceProvider");

} // namespace morvik
