#include "app/core/session/own_records.h"

#include "app/core/session/core_collections.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// A record the caller may not read, or that is gone: as if there were none.
bool isUnreadable(const PlatformError& error) {
    return error.code() == errorCodes::permissionDenied || error.code() == errorCodes::notFound;
}

} // namespace

FailureOr<std::optional<QStringList>> ownStudentRecordIds(const DocumentDatabase& database,
                                                          const std::optional<AppUser>& user) {
    if (!user) return std::optional<QStringList>();
    if (user->role == UserRole::student) return std::optional<QStringList>(QStringList{user->uid});
    if (user->role != UserRole::parent) return std::optional<QStringList>();
    auto parent = database.collection(collections::parents).doc(user->uid).get();
    if (!parent) {
        if (isUnreadable(parent.error())) return std::optional<QStringList>(QStringList());
        return failureOf(parent.error());
    }
    if (!parent->exists()) return std::optional<QStringList>(QStringList());
    QStringList ids;
    const DocumentValue linked = parent->get(QStringLiteral("linkedStudentIds"));
    for (const DocumentValue& id : linked.toList())
        if (id.isText() && !ids.contains(id.toText())) ids << id.toText();
    return std::optional<QStringList>(std::move(ids));
}

} // namespace morvik
