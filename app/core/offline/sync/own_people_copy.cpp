/*
 * Writes and reads back one `syncMeta` row per user, with both directions building the row id from
 * the uid in the same way.
 */
#include "app/core/offline/sync/own_people_copy.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/utils/json.h"

namespace morvik {

namespace {

const char* const ownPeopleKind = "own_people";

QString ownPeopleRowId(const QString& uid) {
    return QString::fromLatin1(ownPeopleKind) + u'_' + uid;
}

} // namespace

FailureOr<void> rememberOwnPeople(LocalDatabase& local, const QString& uid, const QStringList& people) {
    Json ids = Json::array();
    for (const QString& id : people)
        ids.push_back(toStd(id));
    // The same list in the same order is not written again. A row without a list reads as null,
    // which differs even from an empty array, so an empty answer is still stored.
    if (const auto stored = local.getById(LocalEntityType::syncMeta, ownPeopleRowId(uid));
        stored && stored->value("people", Json()) == ids)
        return {};
    return local.put(
        LocalEntityType::syncMeta,
        {{"id", toStd(ownPeopleRowId(uid))}, {"kind", ownPeopleKind}, {"uid", toStd(uid)}, {"people", std::move(ids)}});
}

std::optional<QStringList> rememberedOwnPeople(const LocalDatabase& local, const QString& uid) {
    const auto stored = local.getById(LocalEntityType::syncMeta, ownPeopleRowId(uid));
    if (!stored || stored->value("kind", Json()) != ownPeopleKind) return std::nullopt;
    // An array without entries gives an empty list, not none: the user is then known to have no
    // people.
    const Json ids = stored->value("people", Json());
    if (!ids.is_array()) return std::nullopt;
    QStringList people;
    for (const Json& id : ids)
        if (id.is_string()) people << QString::fromStdString(id.get<std::string>());
    return people;
}

} // namespace morvik
