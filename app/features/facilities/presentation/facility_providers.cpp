/*
 * Wires the facilities lists to the state container. The repository provider is built from the
 * document database and the register access, and each list provider watches it together with the
 * query parameters, then calls one getter, so a change in what is watched leads to a new read.
 */
#include "app/features/facilities/presentation/facility_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/facilities/data/facility_repository_impl.h"

namespace morvik {

namespace {

// The list `read` gives of the repository with the held parameters.
template <class Record, class Read> FutureProvider<std::vector<Record>> facilityListOf(Read read, const char* name) {
    // read is a pointer to a member of FacilityRepository, so one template serves getters that
    // differ only in record type.
    return FutureProvider<std::vector<Record>>::autoDispose(
        [read](Ref& ref) -> FailureOr<std::vector<Record>> {
            const FacilityQueryParams params = ref.watch(facilityQueryParamsProvider);
            const std::shared_ptr<FacilityRepository> repository = ref.watch(facilityRepositoryProvider);
            // Without a database the repository is null; the list then fails here instead of
            // calling through a null pointer.
            if (!repository) return documentDatabaseUnavailable();
            // The inner parentheses are needed because .* binds more loosely than a call; the
            // getter is virtual, so the implementation's override runs.
            return ((*repository).*read)(params);
        },
        name);
}

} // namespace

const Provider<std::shared_ptr<FacilityRepository>> facilityRepositoryProvider =
    Provider<std::shared_ptr<FacilityRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<FacilityRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<FacilityRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "facilityRepositoryProvider");

const NotifierProvider<FacilityQueryParamsNotifier> facilityQueryParamsProvider =
    NotifierProvider<FacilityQueryParamsNotifier>::autoDispose("facilityQueryParamsProvider");

const FutureProvider<std::vector<facilities::TransportRoute>> transportRouteListProvider =
    facilityListOf<facilities::TransportRoute>(&FacilityRepository::getTransportRoutes, "transportRouteListProvider");

const FutureProvider<std::vector<HostelRoom>> hostelRoomListProvider =
    facilityListOf<HostelRoom>(&FacilityRepository::getHostelRooms, "hostelRoomListProvider");

const FutureProvider<std::vector<VisitorLog>> visitorLogListProvider =
    facilityListOf<VisitorLog>(&FacilityRepository::getVisitorLogs, "visitorLogListProvider");

} // namespace morvik
