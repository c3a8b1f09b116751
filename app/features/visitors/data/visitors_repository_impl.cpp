/*
 * Ties each gate record type to its collection through a register of its own. The constructor
 * hands every register its rules and its pair of document converters; after that a get is a list()
 * and a save is a replace() on the matching register, with failures passed on unchanged.
 */
#include "app/features/visitors/data/visitors_repository_impl.h"

#include "app/features/visitors/data/visitor_record_json.h"
#include "app/features/visitors/data/visitors_collections.h"

namespace morvik {

namespace {

// The collection is the one thing that varies, so a change to the writers or the school scope made
// here reaches all three registers.
CloudRegisterRules visitorRegisterRules(const QString& collection) {
    return {.collection = collection,
            .notFound = NotFoundFailure(QStringLiteral("Record not found")),
            .writers = {AppPermission::visitorsManage},
            .listScope = ListScope::schoolInEffectRequired,
            .byIdSchoolCheck = ByIdSchoolCheck::sameAsLists,
            .archivable = false,
            .stampsTimes = false};
}

} // namespace

// The first two registers copy database and access, and the last one moves them. Members are
// initialised in the order the class declares them, so staffExits_ must stay declared last, or
// another register would be built from moved-from values.
VisitorsRepositoryImpl::VisitorsRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : visitors_(database, access,
                {.rules = visitorRegisterRules(collections::visitorEntries),
                 .fromDocument = visitorEntryFromDocument,
                 .toDocument = visitorEntryToDocument}),
      gatePasses_(database, access,
                  {.rules = visitorRegisterRules(collections::visitorGatePasses),
                   .fromDocument = gatePassFromDocument,
                   .toDocument = gatePassToDocument}),
      staffExits_(std::move(database), std::move(access),
                  {.rules = visitorRegisterRules(collections::visitorStaffExits),
                   .fromDocument = staffExitFromDocument,
                   .toDocument = staffExitToDocument}) {}

FailureOr<std::vector<VisitorEntry>> VisitorsRepositoryImpl::getVisitors() {
    return visitors_.list();
}

// Serves new and changed entries alike: marking an exit saves the whole entry again under the id
// it already has.
FailureOr<void> VisitorsRepositoryImpl::saveVisitor(const VisitorEntry& entry) {
    return visitors_.replace(entry);
}

FailureOr<std::vector<GatePass>> VisitorsRepositoryImpl::getGatePasses() {
    return gatePasses_.list();
}

FailureOr<void> VisitorsRepositoryImpl::saveGatePass(const GatePass& pass) {
    return gatePasses_.replace(pass);
}

FailureOr<std::vector<StaffExit>> VisitorsRepositoryImpl::getStaffExits() {
    return staffExits_.list();
}

FailureOr<void> VisitorsRepositoryImpl::saveStaffExit(const StaffExit& exit) {
    return staffExits_.replace(exit);
}

} // namespace morvik
