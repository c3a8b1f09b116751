/*
 * Supplies the school name that heads a receipt and the folder a saved receipt goes to. The name
 * is worked out from the school in effect and its record, while the folder comes from the desktop
 * lookup and depends on no other provider.
 */
#include "app/features/fees/presentation/fee_receipt_providers.h"

#include "app/core/desktop/folder_lookup.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"

namespace morvik {

const Provider<QString> feeReceiptSchoolNameProvider = Provider<QString>::autoDispose(
    [](Ref& ref) -> QString {
        // Both are watched ahead of the check, so a change of either builds the name again, even
        // after a build that fell back.
        const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
        const std::shared_ptr<SchoolRepository> schools = ref.watch(schoolRepositoryProvider);
        if (school && !school->isEmpty() && schools) {
            const FailureOr<School> found = schools->getSchoolById(*school);
            if (found && !found->schoolName.trimmed().isEmpty()) return found->schoolName.trimmed();
        }
        return QStringLiteral("Morvik School");
    },
    "feeReceiptSchoolNameProvider");

const Provider<std::optional<QString>> feeReceiptFolderProvider(
    [](Ref&) -> std::optional<QString> { return QtFolderLookup().find(StandardFolder::documents); },
    "feeReceiptFolderProvider");

} // namespace morvik
