/*
 * Defines the provider that starts with no owner until one is set.
 */
#include "app/core/cache/cache_owner_provider.h"

namespace morvik {

const StateProvider<std::optional<QString>> cacheOwnerProvider =
    StateProvider<std::optional<QString>>([](Ref&) { return std::optional<QString>(); }, "cacheOwnerProvider");

} // namespace morvik
