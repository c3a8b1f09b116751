#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/students/data/student_lifecycle_repository.h"

#include <memory>

namespace morvik {

// The student lifecycle over the document database, the student register, the audit trail (none while
// the cloud is not open) and, when the offline stack was ready as it was built, the local store for the
// report copies. The signed-in user and the school in effect are asked afresh at every step; built
// again when the school in effect or one of those services changes. Null without a document database.
extern const Provider<std::shared_ptr<StudentLifecycleRepository>> studentLifecycleRepositoryProvider;

} // namespace morvik
