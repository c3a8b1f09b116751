/*
 * Binds the parent providers and three repository methods into the generic records object that the
 * register's details and form pages work with.
 */
#include "app/features/parents/presentation/parent_register_records.h"

#include "app/core/presentation/registers/register_records_binding.h"
#include "app/features/parents/presentation/parent_providers.h"

namespace morvik {

const RegisterRecords<Parent>& parentRegisterRecords() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const RegisterRecords<Parent> records =
        bindRegisterRecords<Parent, ParentRepository>(parentRepositoryProvider, parentListProvider,
                                                      {.byId = &ParentRepository::getParentById,
                                                       .create = &ParentRepository::createParent,
                                                       .update = &ParentRepository::updateParent},
                                                      QStringLiteral("No parent register"));
    return records;
}

} // namespace morvik
