/*
 * Holds the shared base of the HR repository: its construction, the school check, the audit step
 * and the notices to administrators. The school and the actor are asked for at each call instead
 * of being stored, so a change of user or school takes effect at once. Audit records and notices
 * return no error to their caller.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/session/user_role.h"
#include "app/core/utils/date_time_text.h"

#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

// The returned function keeps its own copy of the access sources and queries them on every call.
// Without a school the actor still exists, with "" as its school.
std::function<std::optional<HrActorContext>()> hrActorResolver(RegisterAccessSources access) {
    return [access = std::move(access)]() -> std::optional<HrActorContext> {
        const std::optional<AppUser> user = access.signedInUser();
        if (!user) return std::nullopt;
        return HrActorContext{user->uid, userRoleName(user->role), access.school().value_or(QString())};
    };
}

// The clock is taken from the stored options, as the parameter has been moved from by then; this
// relies on options_ being declared before clock_. The cache keeps references to the database and
// the clock, so both must outlive the repository.
HrRepository::HrRepository(DocumentDatabase database, HrRepositoryOptions options)
    : database_(std::move(database)), options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : Clock::system()) {
    if (options_.localDb) cache_.emplace(*options_.localDb, options_.queue, clock_);
}

// An empty school id is refused like an absent one, so a caller that gets a value can use it in a
// query without checking it again.
FailureOr<QString> HrRepository::school() const {
    const std::optional<QString> school = options_.access.school();
    if (!school || school->isEmpty()) return noSchoolInEffect();
    return *school;
}

void HrRepository::log(const QString& action, const QString& details) const {
    if (!options_.resolveActor) return;
    const std::optional<HrActorContext> actor = options_.resolveActor();
    if (!actor || !options_.audit) return;
    // The trail never decides the outcome of the change it records.
    (void)options_.audit->log(action, details, auditModule, actor->role, actor->schoolId, actor->userId);
}

namespace {

bool notifiedAsAdministrator(const DocumentSnapshot& user) {
    const DocumentValue role = user.get(QStringLiteral("role"));
    // Lowercasing first lets "schoolAdmin" match; a role that is not text becomes "" and matches
    // none.
    const QString name = role.isText() ? role.toText().toLower() : QString();
    return name == QLatin1String("schooladmin") || name == QLatin1String("principal") ||
           name == QLatin1String("viceprincipal") || name == QLatin1String("superadmin");
}

} // namespace

void HrRepository::notifySchoolAdmins(const QString& schoolId, const QString& title, const QString& message) {
    if (schoolId.isEmpty()) return;
    const CollectionReference notifications = database_.collection(collections::notifications);
    std::optional<DocumentSnapshot> last;
    for (;;) {
        // Ordering by document id gives each page a stable place to resume after. With 1200 users
        // the pages hold 500, 500 and 200, and the short one ends the loop; with exactly 500 a
        // second, empty page ends it.
        Query page = database_.collection(collections::users)
                         .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                         .orderByDocumentId()
                         .limit(usersPageSize);
        if (last) page = page.startAfter(*last);
        const auto users = page.get();
        if (!users) return;
        WriteBatch batch = database_.batch();
        for (const DocumentSnapshot& user : *users) {
            if (!notifiedAsAdministrator(user)) continue;
            // Each notice gets a new document id, so calling this twice writes two notices per
            // administrator.
            batch.set(notifications.doc(), {{"userId", user.id()},
                                            {"title", title},
                                            {"message", message},
                                            {"category", "Info"},
                                            {"notificationType", "leaveRequest"},
                                            {"timestamp", isoDateTimeText(clock_.now())},
                                            {"createdAt", FieldValue::serverTimestamp()},
                                            {"isRead", false},
                                            {"isArchived", false},
                                            {"channel", "fcm"},
                                            {"schoolId", schoolId}});
        }
        // A page without administrators commits nothing and the loop goes on. A failed commit
        // stops it, while the notices of earlier pages stay.
        if (batch.size() > 0 && !batch.commit()) return;
        if (users->size() < usersPageSize) return;
        // Reached only after a full page, so there is a last document to take.
        last = users->documents().back();
    }
}

} // namespace morvik
