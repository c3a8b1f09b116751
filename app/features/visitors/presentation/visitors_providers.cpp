/*
 * Connects the three gate registers to the state container. One provider builds the repository
 * from the document database and the register access, and each notifier passes that provider to
 * its RegisterListNotifier base with the getter that loads its own list. Saves go through
 * saveThenReload, so a stored record reaches the watching screens by way of the reloaded list.
 */
#include "app/features/visitors/presentation/visitors_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/visitors/data/visitors_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<VisitorsRepository>> visitorsRepositoryProvider =
    Provider<std::shared_ptr<VisitorsRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<VisitorsRepository> {
            // Watched and not merely read, so a database that appears or changes later builds the
            // repository again.
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<VisitorsRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "visitorsRepositoryProvider");

VisitorsNotifier::VisitorsNotifier()
    : RegisterListNotifier(visitorsRepositoryProvider, &VisitorsRepository::getVisitors) {}

// The lambda refers to the caller's entry without copying it, so it is valid only while this call
// runs. The other two save methods work the same way.
FailureOr<void> VisitorsNotifier::saveVisitor(const VisitorEntry& entry) {
    return saveThenReload([&entry](VisitorsRepository& repository) { return repository.saveVisitor(entry); });
}

const NotifierProvider<VisitorsNotifier> visitorsProvider =
    NotifierProvider<VisitorsNotifier>::autoDispose("visitorsProvider");

GatePassNotifier::GatePassNotifier()
    : RegisterListNotifier(visitorsRepositoryProvider, &VisitorsRepository::getGatePasses) {}

FailureOr<void> GatePassNotifier::saveGatePass(const GatePass& pass) {
    return saveThenReload([&pass](VisitorsRepository& repository) { return repository.saveGatePass(pass); });
}

const NotifierProvider<GatePassNotifier> gatePassProvider =
    NotifierProvider<GatePassNotifier>::autoDispose("gatePassProvider");

StaffExitNotifier::StaffExitNotifier()
    : RegisterListNotifier(visitorsRepositoryProvider, &VisitorsRepository::getStaffExits) {}

FailureOr<void> StaffExitNotifier::saveStaffExit(const StaffExit& exit) {
    return saveThenReload([&exit](VisitorsRepository& repository) { return repository.saveStaffExit(exit); });
}

const NotifierProvider<StaffExitNotifier> staffExitProvider =
    NotifierProvider<StaffExitNotifier>::autoDispose("staffExitProvider");

} // namespace morvik
