#include "app/features/parents/data/parent_dto.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

#include <array>

namespace morvik {

namespace {

constexpr std::array dateFields{"createdAt", "updatedAt"};

// The strict field reader with required texts, text-only lists and ISO-8601 dates; the first field in
// error, in reading order, is the record's failure.
class ParentReader {
public:
    explicit ParentReader(const Json& json) : reader_(json, FieldReadMode::strict) {}

    QString required(const char* key) {
        if (!reader_.has(key)) wrong(key, FieldKind::text, QStringLiteral("null"));
        return noted(reader_.text(key));
    }
    std::optional<QString> optional(const char* key) { return noted(reader_.optionalText(key)); }
    bool flag(const char* key, bool fallback) { return noted(reader_.flag(key, fallback)); }

    QStringList texts(const char* key) {
        const Json* value = reader_.value(key);
        if (!value) return {};
        if (!value->is_array()) {
            reader_.expect(key, FieldKind::list);
            return noted(QStringList());
        }
        QStringList list;
        for (const Json& element : *value) {
            if (!element.is_string()) {
                wrong(key, FieldKind::text, JsonFields::typeName(element));
                return {};
            }
            list << fromStd(element.get_ref<const std::string&>());
        }
        return list;
    }

    std::optional<PreciseDateTime> optionalTime(const char* key) {
        const Json* value = reader_.value(key);
        if (!value) return std::nullopt;
        if (!value->is_string()) {
            reader_.expect(key, FieldKind::time);
            return noted(std::optional<PreciseDateTime>());
        }
        auto parsed = parsePreciseIsoDateTime(fromStd(value->get_ref<const std::string&>()));
        if (!parsed) wrong(key, FieldKind::time, QStringLiteral("string"));
        return parsed;
    }

    FailureOr<Parent> result(Parent parent) const {
        if (first_) return ServerFailure(wrongFieldFailure(*first_).message);
        return parent;
    }

private:
    void wrong(const char* key, FieldKind kind, const QString& found) {
        if (!first_) first_ = WrongField{QString::fromUtf8(key), kind, found};
    }
    // Takes over the reader's finding of the field just read, when it is the first.
    template <class T> T noted(T value) {
        if (!first_ && reader_.wrongField()) first_ = reader_.wrongField();
        return value;
    }

    JsonFieldReader reader_;
    std::optional<WrongField> first_;
};

Json optionalText(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : Json(nullptr);
}

Json optionalTime(const std::optional<PreciseDateTime>& value) {
    return value ? Json(toStd(isoDateTimeText(*value))) : Json(nullptr);
}

} // namespace

FailureOr<Parent> parentFromJson(const Json& json) {
    ParentReader r(json);
    Parent p;
    p.id = r.required("id");
    p.parentId = r.required("parentId");
    p.fatherName = r.required("fatherName");
    p.fatherOccupation = r.optional("fatherOccupation");
    p.fatherMobile = r.optional("fatherMobile");
    p.fatherEmail = r.optional("fatherEmail");
    p.motherName = r.required("motherName");
    p.motherOccupation = r.optional("motherOccupation");
    p.motherMobile = r.optional("motherMobile");
    p.motherEmail = r.optional("motherEmail");
    p.primaryContactName = r.optional("primaryContactName");
    p.primaryContactNumber = r.required("primaryContactNumber");
    p.address = r.required("address");
    p.city = r.required("city");
    p.state = r.required("state");
    p.country = r.required("country");
    p.pincode = r.required("pincode");
    p.linkedStudentIds = r.texts("linkedStudentIds");
    p.active = r.flag("active", true);
    p.archived = r.flag("archived", false);
    p.createdAt = r.optionalTime("createdAt");
    p.updatedAt = r.optionalTime("updatedAt");
    return r.result(std::move(p));
}

Json parentToJson(const Parent& p) {
    Json json = Json::object();
    json["id"] = toStd(p.id);
    json["parentId"] = toStd(p.parentId);
    json["fatherName"] = toStd(p.fatherName);
    json["fatherOccupation"] = optionalText(p.fatherOccupation);
    json["fatherMobile"] = optionalText(p.fatherMobile);
    json["fatherEmail"] = optionalText(p.fatherEmail);
    json["motherName"] = toStd(p.motherName);
    json["motherOccupation"] = optionalText(p.motherOccupation);
    json["motherMobile"] = optionalText(p.motherMobile);
    json["motherEmail"] = optionalText(p.motherEmail);
    json["primaryContactName"] = optionalText(p.primaryContactName);
    json["primaryContactNumber"] = toStd(p.primaryContactNumber);
    json["address"] = toStd(p.address);
    json["city"] = toStd(p.city);
    json["state"] = toStd(p.state);
    json["country"] = toStd(p.country);
    json["pincode"] = toStd(p.pincode);
    Json linked = Json::array();
    for (const QString& id : p.linkedStudentIds)
        linked.push_back(toStd(id));
    json["linkedStudentIds"] = std::move(linked);
    json["active"] = p.active;
    json["archived"] = p.archived;
    json["createdAt"] = optionalTime(p.createdAt);
    json["updatedAt"] = optionalTime(p.updatedAt);
    return json;
}

FailureOr<Parent> parentFromDocument(const DocumentSnapshot& document) {
    const DocumentMap& data = document.data();
    Json json = documentMapToJson(data);
    json["id"] = toStd(document.id());
    for (const char* key : dateFields) {
        const DocumentValue* value = data.find(QString::fromLatin1(key));
        if (value && value->isTimestamp()) {
            const Timestamp at = value->toTimestamp();
            json[key] = toStd(isoDateTimeText(at.toDateTime(), at.extraMicroseconds()));
        }
    }
    return parentFromJson(json);
}

DocumentMap parentToDocument(const Parent& parent) {
    Json json = parentToJson(parent);
    json.erase("id");
    return documentMapFromJson(json);
}

} // namespace morvik
