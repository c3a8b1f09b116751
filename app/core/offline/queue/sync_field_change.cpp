/*
 * Records inside an update's payload which fields it changed and what they held before, and reads
 * that record back. Writing compares the payload with the record form of the base row; reading
 * needs an object with a list of fields and passes over other parts of the wrong type.
 */
#include "app/core/offline/queue/sync_field_change.h"

#include "app/core/offline/store/entity_json_codec.h"

#include <set>

namespace morvik {

namespace {

// Bookkeeping every change rewrites: never a change of the user's.
bool isSyncBookkeeping(const std::string& field) {
    static const std::set<std::string> bookkeeping{"id", "updatedAt", "dirty", "syncStatus", syncFieldChangeKey};
    return bookkeeping.count(field) > 0;
}

} // namespace

Json withSyncFieldChange(const Json& payload, const Json& baseRow) {
    if (!payload.is_object()) return payload;
    const Json base = EntityJsonCodec::domainMap(baseRow);
    Json fields = Json::array();
    Json baseValues = Json::object();
    for (const auto& [field, value] : payload.items()) {
        if (isSyncBookkeeping(field)) continue;
        const auto before = base.find(field);
        // A field the base lacks counts as null, so a null over an absent field is no change. With
        // base {name: "A", phone: "1"} and payload {name: "A", phone: "2", note: "x"}, phone and
        // note are listed, with old values "1" and null.
        const Json beforeValue = before != base.end() ? *before : Json();
        if (beforeValue == value) continue;
        fields.push_back(field);
        baseValues[field] = beforeValue;
    }
    Json recorded = payload;
    const auto updatedAt = baseRow.find("updatedAt");
    recorded[syncFieldChangeKey] = {{"fields", std::move(fields)},
                                    {"base", std::move(baseValues)},
                                    {"baseUpdatedAt", updatedAt != baseRow.end() ? *updatedAt : Json()}};
    return recorded;
}

std::optional<SyncFieldChange> syncFieldChangeOf(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto found = payload.find(syncFieldChangeKey);
    if (found == payload.end() || !found->is_object()) return std::nullopt;
    const auto fields = found->find("fields");
    // Without a list of fields the payload counts as carrying no change; an empty list still gives
    // a change, one with no fields.
    if (fields == found->end() || !fields->is_array()) return std::nullopt;
    SyncFieldChange change;
    for (const auto& field : *fields)
        if (field.is_string()) change.fields.push_back(field.get<std::string>());
    if (const auto base = found->find("base"); base != found->end() && base->is_object()) change.base = *base;
    if (const auto version = found->find("baseUpdatedAt"); version != found->end()) change.baseUpdatedAt = *version;
    return change;
}

} // namespace morvik
