/*
 * Serves the three facilities lists from the cloud database through one register per collection.
 * Each register pairs the shared read rules with the function that decodes its documents, and each
 * getter lists its register and narrows the failure kind before returning. The getters leave their
 * parameter unnamed because no filter is applied.
 */
#include "app/features/facilities/data/facility_repository_impl.h"

#include "app/features/facilities/data/facility_record_json.h"
#include "app/features/facilities/data/facility_collections.h"
#include "app/features/transport/data/transport_collections.h"

namespace morvik {

namespace {

// Read only here: the transport feature writes transport_routes in its own form, nothing writes the rest.
CloudRegisterRules facilityListRules(const QString& collection) {
    return {.collection = collection,
            .notFound = NotFoundFailure(QStringLiteral("Record not found")),
            .listScope = ListScope::schoolInEffectRequired,
            .byIdSchoolCheck = ByIdSchoolCheck::sameAsLists,
            .archivable = false,
            .stampsTimes = false};
}

// A failure of a read is a ServerFailure with the error's text.
template <class T> FailureOr<T> asFacilityFailure(FailureOr<T> result) {
    // Success and server failures pass unchanged; another kind keeps only its message, so the
    // not-found failure above would come out as a ServerFailure saying "Record not found".
    if (result || result.failure().kind == Failure::Kind::server) return result;
    return ServerFailure(result.failure().message);
}

} // namespace

// The registers are built in the header's order, routes_, rooms_, visitorLogs_, so only the last
// may take database and access by move; moving them earlier would leave the later registers with
// emptied arguments.
FacilityRepositoryImpl::FacilityRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : routes_(database, access,
              {.rules = facilityListRules(collections::transportRoutes),
               .fromDocument = facilityTransportRouteFromDocument}),
      rooms_(database, access,
             {.rules = facilityListRules(collections::hostelRooms), .fromDocument = hostelRoomFromDocument}),
      visitorLogs_(std::move(database), std::move(access),
                   {.rules = facilityListRules(collections::visitorLogs), .fromDocument = visitorLogFromDocument}) {}

FailureOr<std::vector<facilities::TransportRoute>>
FacilityRepositoryImpl::getTransportRoutes(const FacilityQueryParams&) {
    return asFacilityFailure(routes_.list());
}

FailureOr<std::vector<HostelRoom>> FacilityRepositoryImpl::getHostelRooms(const FacilityQueryParams&) {
    return asFacilityFailure(rooms_.list());
}

FailureOr<std::vector<VisitorLog>> FacilityRepositoryImpl::getVisitorLogs(const FacilityQueryParams&) {
    return asFacilityFailure(visitorLogs_.list());
}

} // namespace morvik
