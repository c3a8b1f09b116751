#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/examination/data/examination_result_service.h"

#include <memory>

namespace morvik {

// The result processing service over the examination, student and audit providers, with the local
// store of the offline stack when that was ready as it was built; kept while the container lives.
// Null without a document database or a repository.
extern const Provider<std::shared_ptr<ExaminationResultService>> examinationResultServiceProvider;

} // namespace morvik
