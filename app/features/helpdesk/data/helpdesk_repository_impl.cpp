/*
 * Keeps complaints, service requests and suggestions in three cloud registers that differ in their
 * collection and converters but share one set of access rules. Each get method lists its register
 * and each save method replaces one record, with the outcome handed back unchanged. The conversion
 * to and from documents is left to the functions of helpdesk_record_json.
 */
#include "app/features/helpdesk/data/helpdesk_repository_impl.h"

#include "app/features/helpdesk/data/helpdesk_record_json.h"
#include "app/features/helpdesk/data/helpdesk_collections.h"

namespace morvik {

namespace {

CloudRegisterRules helpdeskRegisterRules(const QString& collection) {
    // Shared by the three registers, so a change here alters who may write, and how lists and
    // single records are tied to the school, for all of them at once.
    return {.collection = collection,
            .notFound = NotFoundFailure(QStringLiteral("Record not found")),
            .writers = {AppPermission::supportManage},
            .listScope = ListScope::schoolInEffectRequired,
            .byIdSchoolCheck = ByIdSchoolCheck::sameAsLists,
            .archivable = false,
            .stampsTimes = false};
}

} // namespace

// The first two registers get copies and the last takes the originals by move. Members are built
// in the order the class declares them, so suggestions_ must stay declared last, or a later
// register would be given moved-from arguments.
HelpdeskRepositoryImpl::HelpdeskRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : complaints_(database, access,
                  {.rules = helpdeskRegisterRules(collections::helpdeskComplaints),
                   .fromDocument = complaintFromDocument,
                   .toDocument = complaintToDocument}),
      serviceRequests_(database, access,
                       {.rules = helpdeskRegisterRules(collections::helpdeskServiceRequests),
                        .fromDocument = serviceRequestFromDocument,
                        .toDocument = serviceRequestToDocument}),
      suggestions_(std::move(database), std::move(access),
                   {.rules = helpdeskRegisterRules(collections::helpdeskSuggestions),
                    .fromDocument = suggestionFromDocument,
                    .toDocument = suggestionToDocument}) {}

FailureOr<std::vector<Complaint>> HelpdeskRepositoryImpl::getComplaints() {
    return complaints_.list();
}

FailureOr<void> HelpdeskRepositoryImpl::saveComplaint(const Complaint& complaint) {
    return complaints_.replace(complaint);
}

FailureOr<std::vector<ServiceRequest>> HelpdeskRepositoryImpl::getServiceRequests() {
    return serviceRequests_.list();
}

FailureOr<void> HelpdeskRepositoryImpl::saveServiceRequest(const ServiceRequest& request) {
    return serviceRequests_.replace(request);
}

FailureOr<std::vector<Suggestion>> HelpdeskRepositoryImpl::getSuggestions() {
    return suggestions_.list();
}

FailureOr<void> HelpdeskRepositoryImpl::saveSuggestion(const Suggestion& suggestion) {
    return suggestions_.replace(suggestion);
}

} // namespace morvik
