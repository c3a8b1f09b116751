/*
 * Provides the natural-language search service as a shared const object that depends on no other
 * provider.
 */
#include "app/features/ai/presentation/ai_search_providers.h"

#include "app/features/ai/domain/nl_search_service.h"

namespace morvik {

const Provider<std::shared_ptr<const NlSearchService>>
    nlSearchServiceProvider([](Ref&) { return std::make_shared<const NlSearchService>(); }, "nlSearchServiceProvider");

} // namespace morvik
