/*
 * Builds one object that holds both the cache and the service, and hands out a pointer to the
 * service alone. A second provider starts the load through that service and yields whether the
 * cache is loaded.
 */
#include "app/core/master_data/master_data_providers.h"

#include "app/core/master_data/asset_bundle.h"
#include "app/core/master_data/master_data_cache.h"
#include "app/core/master_data/master_data_loader.h"
#include "app/core/master_data/master_data_service.h"
#include "app/core/state/provider_container.h"

namespace morvik {

namespace {

// The service with the cache it reads and its loader fills.
struct ProgramMasterData {
    ProgramMasterData()
        : service(cache, std::make_unique<MasterDataLoader>(cache, std::make_shared<ResourceAssetBundle>())) {}

    // Stands before `service`, which keeps a reference to it: members are destroyed in reverse
    // order, so the cache outlives the service and its loader.
    MasterDataCache cache;
    MasterDataService service;
};

} // namespace

const Provider<std::shared_ptr<MasterDataService>> masterDataServiceProvider(
    [](Ref&) {
        auto data = std::make_shared<ProgramMasterData>();
        // Points at the service but shares ownership of the whole of `data`, so the cache lives as
        // long as the pointer does.
        return std::shared_ptr<MasterDataService>(data, &data->service);
    },
    "masterDataServiceProvider");

const FutureProvider<bool> masterDataReadyProvider(
    [](Ref& ref) -> QFuture<FailureOr<bool>> {
        const std::shared_ptr<MasterDataService> service = ref.watch(masterDataServiceProvider);
        // The continuation holds the service, so a load under way is not dropped when the provider
        // lets go of it.
        return service->ensureLoaded().then(QtFuture::Launch::Sync,
                                            [service] { return FailureOr<bool>(service->isLoaded()); });
    },
    "masterDataReadyProvider");

} // namespace morvik
