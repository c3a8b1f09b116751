/*
 * Supplies what the inventory's screens rest on: a store built on the document database, and the
 * id of the school to work in. Both are computed from other providers that they watch, so a new
 * session or database leads to a new value.
 */
#include "app/features/inventory/presentation/inventory_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/inventory/data/inventory_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<InventoryRepository>> inventoryRepositoryProvider =
    Provider<std::shared_ptr<InventoryRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<InventoryRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<InventoryRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "inventoryRepositoryProvider");

const Provider<std::optional<QString>> inventorySchoolIdProvider = Provider<std::optional<QString>>::autoDispose(
    [](Ref& ref) -> std::optional<QString> {
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        if (!user) return std::nullopt;
        const std::optional<QString> effective = ref.watch(effectiveSchoolIdProvider);
        // An empty school in effect counts as none. With "" here a super administrator gets
        // "SUPERADMIN_SCHOOL", and another user falls through to their own school id.
        if (effective && !effective->isEmpty()) return effective;
        if (user->role == UserRole::superAdmin) return QStringLiteral("SUPERADMIN_SCHOOL");
        return user->schoolId;
    },
    "inventorySchoolIdProvider");

} // namespace morvik
