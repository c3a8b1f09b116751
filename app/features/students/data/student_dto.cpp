#include "app/features/students/data/student_dto.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

#include <array>

namespace morvik {

namespace {

constexpr std::array dateFields{"dateOfBirth", "admissionDate", "createdAt", "updatedAt"};

// The field reader, with required fields: a missing or null one is an error of the record too.
class StudentReader {
public:
    explicit StudentReader(const Json& json) : reader_(json, FieldReadMode::strict) {}

    QString required(const char* key) {
        if (!reader_.has(key)) missing(key, FieldKind::text, QStringLiteral("null"));
        return reader_.text(key);
    }
    std::optional<QString> optional(const char* key) { return reader_.optionalText(key); }
    bool flag(const char* key, bool fallback) { return reader_.flag(key, fallback); }

    std::optional<PreciseDateTime> optionalTime(const char* key) {
        const Json* value = reader_.value(key);
        if (!value) return std::nullopt;
        if (!value->is_string()) {
            reader_.expect(key, FieldKind::time);
            return std::nullopt;
        }
        auto parsed = parsePreciseIsoDateTime(fromStd(value->get_ref<const std::string&>()));
        if (!parsed) missing(key, FieldKind::time, QStringLiteral("string"));
        return parsed;
    }
    PreciseDateTime requiredTime(const char* key) {
        if (!reader_.has(key)) missing(key, FieldKind::time, QStringLiteral("null"));
        return optionalTime(key).value_or(PreciseDateTime());
    }

    FailureOr<Student> result(Student student) const {
        const auto& wrong = reader_.wrongField() ? reader_.wrongField() : firstMissing_;
        if (wrong) return ServerFailure(wrongFieldFailure(*wrong).message);
        return student;
    }

private:
    void missing(const char* key, FieldKind kind, const QString& found) {
        if (!firstMissing_) firstMissing_ = WrongField{QString::fromUtf8(key), kind, found};
    }

    JsonFieldReader reader_;
    std::optional<WrongField> firstMissing_;
};

Json optionalText(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : Json(nullptr);
}

Json optionalTime(const std::optional<PreciseDateTime>& value) {
    return value ? Json(toStd(isoDateTimeText(*value))) : Json(nullptr);
}

} // namespace

FailureOr<Student> studentFromJson(const Json& json) {
    StudentReader r(json);
    Student s;
    s.id = r.required("id");
    s.admissionNumber = r.required("admissionNumber");
    s.rollNumber = r.optional("rollNumber");
    s.firstName = r.required("firstName");
    s.middleName = r.optional("middleName");
    s.lastName = r.required("lastName");
    s.gender = r.required("gender");
    s.dateOfBirth = r.requiredTime("dateOfBirth");
    s.bloodGroup = r.optional("bloodGroup");
    s.category = r.optional("category");
    s.religion = r.optional("religion");
    s.caste = r.optional("caste");
    s.aadhaarNumber = r.optional("aadhaarNumber");
    s.penNumber = r.optional("penNumber");
    s.schoolRegisterNumber = r.optional("schoolRegisterNumber");
    s.nicNumber = r.optional("nicNumber");
    s.fatherName = r.required("fatherName");
    s.motherName = r.required("motherName");
    s.guardianName = r.optional("guardianName");
    s.mobile = r.required("mobile");
    s.alternateMobile = r.optional("alternateMobile");
    s.email = r.optional("email");
    s.address = r.required("address");
    s.city = r.required("city");
    s.state = r.required("state");
    s.country = r.required("country");
    s.pincode = r.required("pincode");
    s.photoUrl = r.optional("photoUrl");
    s.schoolId = r.required("schoolId");
    s.academicYearId = r.required("academicYearId");
    s.classId = r.required("classId");
    s.sectionId = r.required("sectionId");
    s.houseId = r.optional("houseId");
    s.admissionDate = r.requiredTime("admissionDate");
    s.transportEnabled = r.flag("transportEnabled", false);
    s.hostelEnabled = r.flag("hostelEnabled", false);
    s.active = r.flag("active", true);
    s.archived = r.flag("archived", false);
    s.createdAt = r.optionalTime("createdAt");
    s.updatedAt = r.optionalTime("updatedAt");
    return r.result(std::move(s));
}

Json studentToJson(const Student& s) {
    Json json = Json::object();
    json["id"] = toStd(s.id);
    json["admissionNumber"] = toStd(s.admissionNumber);
    json["rollNumber"] = optionalText(s.rollNumber);
    json["firstName"] = toStd(s.firstName);
    json["middleName"] = optionalText(s.middleName);
    json["lastName"] = toStd(s.lastName);
    json["gender"] = toStd(s.gender);
    json["dateOfBirth"] = toStd(isoDateTimeText(s.dateOfBirth));
    json["bloodGroup"] = optionalText(s.bloodGroup);
    json["category"] = optionalText(s.category);
    json["religion"] = optionalText(s.religion);
    json["caste"] = optionalText(s.caste);
    json["aadhaarNumber"] = optionalText(s.aadhaarNumber);
    json["penNumber"] = optionalText(s.penNumber);
    json["schoolRegisterNumber"] = optionalText(s.schoolRegisterNumber);
    json["nicNumber"] = optionalText(s.nicNumber);
    json["fatherName"] = toStd(s.fatherName);
    json["motherName"] = toStd(s.motherName);
    json["guardianName"] = optionalText(s.guardianName);
    json["mobile"] = toStd(s.mobile);
    json["alternateMobile"] = optionalText(s.alternateMobile);
    json["email"] = optionalText(s.email);
    json["address"] = toStd(s.address);
    json["city"] = toStd(s.city);
    json["state"] = toStd(s.state);
    json["country"] = toStd(s.country);
    json["pincode"] = toStd(s.pincode);
    json["photoUrl"] = optionalText(s.photoUrl);
    json["schoolId"] = toStd(s.schoolId);
    json["academicYearId"] = toStd(s.academicYearId);
    json["classId"] = toStd(s.classId);
    json["sectionId"] = toStd(s.sectionId);
    json["houseId"] = optionalText(s.houseId);
    json["admissionDate"] = toStd(isoDateTimeText(s.admissionDate));
    json["transportEnabled"] = s.transportEnabled;
    json["hostelEnabled"] = s.hostelEnabled;
    json["active"] = s.active;
    json["archived"] = s.archived;
    json["createdAt"] = optionalTime(s.createdAt);
    json["updatedAt"] = optionalTime(s.updatedAt);
    return json;
}

FailureOr<Student> studentFromDocument(const DocumentSnapshot& document) {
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
    return studentFromJson(json);
}

DocumentMap studentToDocument(const Student& student) {
    Json json = studentToJson(student);
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    data.set(QStringLiteral("dateOfBirth"),
             Timestamp::fromDateTime(student.dateOfBirth.dateTime, student.dateOfBirth.extraMicroseconds));
    data.set(QStringLiteral("admissionDate"),
             Timestamp::fromDateTime(student.admissionDate.dateTime, student.admissionDate.extraMicroseconds));
    return data;
}

} // namespace morvik
