/*
 * Builds the attendance repository and the list of records that screens watch. The list's `build`
 * settles who is signed in, which school applies and whose records that user may see, then reads
 * through the repository. Saving goes through the same school rule and ends by invalidating the
 * list, so the new record is shown by reading again rather than by patching the held state.
 */
#include "app/features/attendance/presentation/attendance_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/offline/desk_own_records.h"
#include "app/core/session/require_permission.h"
#include "app/core/state/clock_provider.h"
#include "app/features/attendance/data/attendance_repository_impl.h"
#include "app/features/attendance/data/hybrid_attendance_repository.h"
#include "app/core/session/session_providers.h"

namespace morvik {

namespace {

using AttendanceState = AsyncValue<std::vector<AttendanceRecord>>;

// The school an entry reads and saves to: the super administrator's query school, else the school in
// effect, else empty text.
QString entrySchool(const AppUser& user, const std::optional<QString>& inEffect, const AttendanceQueryParams& params) {
    // The query's school counts only for a super administrator; for other roles it is ignored, so
    // a query cannot lead them to another school.
    if (user.role == UserRole::superAdmin && params.schoolId) return *params.schoolId;
    return inEffect.value_or(QString());
}

} // namespace

const Provider<std::shared_ptr<AttendanceRepository>> attendanceRepositoryProvider =
    Provider<std::shared_ptr<AttendanceRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<AttendanceRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            auto cloud = std::make_shared<AttendanceRepositoryImpl>(*documents, *ref.watch(clockProvider));
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            // Without a ready offline stack the cloud repository is used directly. The stack is
            // watched above, so a change of that provider builds this again.
            if (!stack || !stack->isReady()) return cloud;
            // The hybrid must be built before the next line, which moves `stack` away.
            auto hybrid = std::make_shared<HybridAttendanceRepository>(cloud, OfflineRegisterStore::servicesOf(*stack));
            return stackBoundRepository<AttendanceRepository>(std::move(stack), std::move(hybrid));
        },
        "attendanceRepositoryProvider");

AttendanceState AttendanceList::build(Ref& ref) {
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    if (!user) return AttendanceState::data({});
    const std::shared_ptr<AttendanceRepository> repository = ref.watch(attendanceRepositoryProvider);
    const std::optional<QString> inEffect = ref.watch(effectiveSchoolIdProvider);
    if (!repository) return AttendanceState::error(documentDatabaseUnavailable());
    AttendanceQueryParams query = params_;
    // Replaces whatever school the query named, so the read and `saveRecord` agree on one school.
    query.schoolId = entrySchool(*user, inEffect, params_);

    const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
    if (!documents) return AttendanceState::error(documentDatabaseUnavailable());
    const auto own = deskOwnStudentRecordIds(*documents, user, ref.watch(hybridOfflineBootstrapProvider).get());
    if (!own) return AttendanceState::error(own.failure());
    // An empty optional inside a successful result means the user is not limited to certain
    // people, so one read of the whole query is enough.
    if (!*own) return AttendanceState::fromResult(repository->getRecords(query));

    // A student or a parent: their own people's records, read person by person.
    QStringList people = **own;
    // With own records of A and B, a query for B reads B alone, and a query for C leaves nobody to
    // read and gives an empty list, not an error.
    if (params_.targetId) people = people.contains(*params_.targetId) ? QStringList{*params_.targetId} : QStringList();
    std::vector<AttendanceRecord> records;
    for (const QString& person : people) {
        query.targetId = person;
        auto found = repository->getRecords(query);
        // One failed read makes the whole list an error, and the records gathered so far are
        // dropped, so a partial list is not shown as complete.
        if (!found) return AttendanceState::error(found.failure());
        records.insert(records.end(), found->begin(), found->end());
    }
    return AttendanceState::data(std::move(records));
}

FailureOr<void> AttendanceList::saveRecord(const AttendanceRecord& record) {
    const std::optional<AppUser> user = ref().read(signedInUserProvider);
    if (!user) return ServerFailure(QStringLiteral("Not authenticated"));
    // The sign-in is checked first, then the permission, then the repository, so a user without
    // the permission gets that failure even when there is no database. Nothing is stored before
    // all three pass.
    if (auto allowed = requirePermission(user, AppPermission::attendanceManage); !allowed) return allowed;
    const std::shared_ptr<AttendanceRepository> repository = ref().read(attendanceRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    AttendanceRecord saved = record;
    // The school is set on a copy, so the caller's record is untouched and a school it carried
    // does not count.
    saved.schoolId = entrySchool(*user, ref().read(effectiveSchoolIdProvider), params_);
    if (auto stored = repository->saveRecord(saved); !stored) return stored.failure();
    ref().invalidateSelf();
    return {};
}

const ProviderFamily<NotifierKind<AttendanceList>, AttendanceQueryParams> attendanceListProvider =
    NotifierProvider<AttendanceList>::autoDisposeFamily<AttendanceQueryParams>(
        [](const AttendanceQueryParams& params) { return std::make_unique<AttendanceList>(params); },
        "attendanceListProvider");

} // namespace morvik
