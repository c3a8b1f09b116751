/*
 * Converts parents between the record, its JSON form and the stored document. Both document
 * functions go through the JSON form, so field names and strictness are settled in one place. A
 * new field has to be added to parentFromJson and parentToJson alike, or it is lost on a round
 * trip; a new date-time also belongs in the time fields of parentFromDocument.
 */
#include "app/features/parents/data/parent_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// Fields are read straight through without a test after each one; the closing call to result
// decides whether the caller gets the record or a failure.
FailureOr<Parent> parentFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Parent p;
    p.id = r.requiredText("id");
    p.parentId = r.requiredText("parentId");
    p.fatherName = r.requiredText("fatherName");
    p.fatherOccupation = r.optionalText("fatherOccupation");
    p.fatherMobile = r.optionalText("fatherMobile");
    p.fatherEmail = r.optionalText("fatherEmail");
    p.motherName = r.requiredText("motherName");
    p.motherOccupation = r.optionalText("motherOccupation");
    p.motherMobile = r.optionalText("motherMobile");
    p.motherEmail = r.optionalText("motherEmail");
    p.primaryContactName = r.optionalText("primaryContactName");
    p.primaryContactNumber = r.requiredText("primaryContactNumber");
    p.address = r.requiredText("address");
    p.city = r.requiredText("city");
    p.state = r.requiredText("state");
    p.country = r.requiredText("country");
    p.pincode = r.requiredText("pincode");
    p.linkedStudentIds = r.textList("linkedStudentIds", ListElements::textOnly);
    // The fallbacks equal the defaults in Parent: a record without these flags is active and not
    // archived.
    p.active = r.flag("active", true);
    p.archived = r.flag("archived", false);
    p.createdAt = r.optionalPreciseTime("createdAt");
    p.updatedAt = r.optionalPreciseTime("updatedAt");
    return r.result(std::move(p), serverWrongFieldFailure);
}

Json parentToJson(const Parent& p) {
    Json json = Json::object();
    json["id"] = toStd(p.id);
    json["parentId"] = toStd(p.parentId);
    json["fatherName"] = toStd(p.fatherName);
    json["fatherOccupation"] = textOrNull(p.fatherOccupation);
    json["fatherMobile"] = textOrNull(p.fatherMobile);
    json["fatherEmail"] = textOrNull(p.fatherEmail);
    json["motherName"] = toStd(p.motherName);
    json["motherOccupation"] = textOrNull(p.motherOccupation);
    json["motherMobile"] = textOrNull(p.motherMobile);
    json["motherEmail"] = textOrNull(p.motherEmail);
    json["primaryContactName"] = textOrNull(p.primaryContactName);
    json["primaryContactNumber"] = toStd(p.primaryContactNumber);
    json["address"] = toStd(p.address);
    json["city"] = toStd(p.city);
    json["state"] = toStd(p.state);
    json["country"] = toStd(p.country);
    json["pincode"] = toStd(p.pincode);
    // Starts as an empty array, so a parent without linked students is written as [] and not as
    // null.
    Json linked = Json::array();
    for (const QString& id : p.linkedStudentIds)
        linked.push_back(toStd(id));
    json["linkedStudentIds"] = std::move(linked);
    json["active"] = p.active;
    json["archived"] = p.archived;
    json["createdAt"] = textOrNull(isoDateTimeText(p.createdAt));
    json["updatedAt"] = textOrNull(isoDateTimeText(p.updatedAt));
    return json;
}

FailureOr<Parent> parentFromDocument(const DocumentSnapshot& document) {
    // These are the fields whose stored timestamps become text before the strict reader sees them;
    // it accepts date-times only in that form.
    static const QStringList timeFields{QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
    return parentFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), timeFields));
}

DocumentMap parentToDocument(const Parent& parent) {
    Json json = parentToJson(parent);
    // The id is the document's own name, which parentFromDocument puts back on reading, so it is
    // not stored a second time among the fields.
    json.erase("id");
    return documentMapFromJson(json);
}

} // namespace morvik
