#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/hr/data/hr_repository.h"

#include <memory>

namespace morvik {

// The application's HR repository for the signed-in user and the school in effect: the offline
// stack's local store and queue when the stack is ready at creation (decided once: a repository made
// before keeps no mirror rows and no markers), and the audit trail. Null while the document database is
// not open.
extern const Provider<std::shared_ptr<HrRepository>> hrRepositoryProvider;

} // namespace morvik
