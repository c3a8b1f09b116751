/*
 * Wires the transport screens to their data: which school they work in, which repository they
 * read, and the state of each list. A list notifier's build watches the school and the repository,
 * so a change in either builds the list again. Saving goes through saveRecord, which puts the
 * record under the working school, stores it and reads the whole list back. The workflow provider
 * hands its service the same repository and a function that tells who is acting.
 */
#include "app/features/transport/presentation/transport_providers.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/uuid.h"
#include "app/features/communication/presentation/communication_platform_providers.h"
#include "app/features/transport/data/transport_repository_impl.h"
#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// An empty id counts as no school, in both places. An effective school of "" with a user whose
// school is "s1" gives "s1"; with no user it gives none.
std::optional<QString> transportWorkingSchool(const std::optional<QString>& effective,
                                              const std::optional<AppUser>& user) {
    if (effective && !effective->isEmpty()) return effective;
    if (user && user->schoolId && !user->schoolId->isEmpty()) return user->schoolId;
    return std::nullopt;
}

} // namespace

const Provider<std::shared_ptr<TransportRepository>> transportRepositoryProvider =
    Provider<std::shared_ptr<TransportRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<TransportRepository> {
            // Watched, so a change of database leads to a new repository built on it.
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<TransportRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "transportRepositoryProvider");

const Provider<std::optional<QString>> transportSchoolIdProvider = Provider<std::optional<QString>>::autoDispose(
    [](Ref& ref) -> std::optional<QString> {
        const std::optional<QString> effective = ref.watch(effectiveSchoolIdProvider);
        // Returns before the signed-in user is watched, so while a school is in effect this
        // provider does not depend on the user.
        if (effective && !effective->isEmpty()) return effective;
        return transportWorkingSchool(std::nullopt, ref.watch(signedInUserProvider));
    },
    "transportSchoolIdProvider");

template <class Record> AsyncValue<std::vector<Record>> TransportListNotifier<Record>::build(Ref& ref) {
    using State = AsyncValue<std::vector<Record>>;
    // The school is settled before the repository is asked for: with no school the list is empty
    // data even when no database is open, not an error.
    const std::optional<QString> school = ref.watch(transportSchoolIdProvider);
    if (!school) return State::data({});
    const std::shared_ptr<TransportRepository> repository = ref.watch(transportRepositoryProvider);
    if (!repository) return State::error(documentDatabaseUnavailable());
    return State::fromResult(((*repository).*read_)(*school));
}

template <class Record> FailureOr<void> TransportListNotifier<Record>::saveRecord(const Record& record) {
    using State = AsyncValue<std::vector<Record>>;
    const std::optional<QString> school = this->ref().read(transportSchoolIdProvider);
    // Leaves before any setState, so the list on the screen stays as it was and the caller alone
    // learns of the refusal.
    if (!school) return noSchoolInEffect();
    // The caller's school id is overwritten on a copy; a record made by a form need not carry one.
    Record placed = record;
    placed.schoolId = *school;
    this->setState(State::loading());
    const std::shared_ptr<TransportRepository> repository = this->ref().read(transportRepositoryProvider);
    if (!repository) {
        this->setState(State::error(documentDatabaseUnavailable()));
        return documentDatabaseUnavailable();
    }
    // A failed save replaces the shown list with the error and does not read the list again, so
    // the records return only when it is next built or saved to successfully.
    if (auto saved = ((*repository).*save_)(placed); !saved) {
        this->setState(State::error(saved.failure()));
        return saved.failure();
    }
    // Reading back gives the store's own order and content. If this read fails, the state becomes
    // its error but the call still reports success, because the record was stored.
    this->setState(State::fromResult(((*repository).*read_)(*school)));
    return {};
}

// The template's methods are defined in this source file, so other units can link to them only
// through these instantiations. A new record type needs its own line here.
template class TransportListNotifier<TransportRoute>;
template class TransportListNotifier<Vehicle>;
template class TransportListNotifier<Driver>;
template class TransportListNotifier<StudentTransportAssignment>;

// The four constructors pair the read and the save of one record type; the shared base does the
// rest.
RoutesNotifier::RoutesNotifier()
    : TransportListNotifier(&TransportRepository::getRoutes, &TransportRepository::saveRoute) {}
VehiclesNotifier::VehiclesNotifier()
    : TransportListNotifier(&TransportRepository::getVehicles, &TransportRepository::saveVehicle) {}
DriversNotifier::DriversNotifier()
    : TransportListNotifier(&TransportRepository::getDrivers, &TransportRepository::saveDriver) {}
AssignmentsNotifier::AssignmentsNotifier()
    : TransportListNotifier(&TransportRepository::getAssignments, &TransportRepository::saveAssignment) {}

const NotifierProvider<RoutesNotifier> routesProvider = NotifierProvider<RoutesNotifier>::autoDispose("routesProvider");
const NotifierProvider<VehiclesNotifier> vehiclesProvider =
    NotifierProvider<VehiclesNotifier>::autoDispose("vehiclesProvider");
const NotifierProvider<DriversNotifier> driversProvider =
    NotifierProvider<DriversNotifier>::autoDispose("driversProvider");
const NotifierProvider<AssignmentsNotifier> assignmentsProvider =
    NotifierProvider<AssignmentsNotifier>::autoDispose("assignmentsProvider");

const Provider<std::shared_ptr<TransportWorkflowService>> transportWorkflowServiceProvider(
    [](Ref& ref) -> std::shared_ptr<TransportWorkflowService> {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        const std::shared_ptr<TransportRepository> repository = ref.watch(transportRepositoryProvider);
        // Either one missing gives null, so users of the service must test it before calling.
        if (!documents || !repository) return nullptr;
        const RegisterAccessSources access = watchRegisterAccess(ref);
        // Asks for the user and school at each call, not when the service is built, so an action
        // is put down to whoever is signed in at that moment. No user gives no actor; a user
        // without a school gives an actor whose school is empty.
        auto actor = [access]() -> std::optional<TransportActor> {
            const std::optional<AppUser> user = access.signedInUser();
            if (!user) return std::nullopt;
            return TransportActor{*user, transportWorkingSchool(access.school(), user).value_or(QString())};
        };
        return std::make_shared<TransportWorkflowService>(TransportWorkflowService::Sources{
            *documents, repository, ref.watch(communicationPlatformServiceProvider), ref.watch(auditLoggerProvider),
            std::move(actor), ref.watch(clockProvider), [] { return newUuidV4(); }});
    },
    "transportWorkflowServiceProvider");

} // namespace morvik
