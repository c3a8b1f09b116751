/*
 * Converts the five school structure records to and from JSON and stored documents. The document
 * functions are built on the JSON ones: reading puts the id into the data and runs the JSON
 * reader, writing makes the JSON form and takes the id out again. Academic years and sections then
 * adjust the result, for their dates and their school. A new field therefore has to be added to
 * both JSON functions of its record, under the same key.
 */
#include "app/features/school_structure/data/structure_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {

// Drops the id that the JSON form carries; the `FromDocument` functions receive it separately and
// put it back through recordForm.
DocumentMap documentOf(const Json& json) {
    DocumentMap map = documentMapFromJson(json);
    map.remove(QStringLiteral("id"));
    return map;
}

} // namespace

// The field reads return plain values, so a bad field does not stop the function. The failure
// comes out of read.result() at the end, which is why the record must not be returned directly.
FailureOr<School> schoolFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    School school;
    school.id = read.requiredText("id");
    school.schoolCode = read.requiredText("schoolCode");
    school.schoolName = read.requiredText("schoolName");
    school.board = read.requiredText("board");
    school.address = read.requiredText("address");
    school.city = read.requiredText("city");
    school.state = read.requiredText("state");
    school.country = read.requiredText("country");
    school.pincode = read.requiredText("pincode");
    school.phone = read.requiredText("phone");
    school.email = read.requiredText("email");
    school.principalName = read.requiredText("principalName");
    // The one text here that may be missing; schoolToJson writes it back as null.
    school.logoUrl = read.optionalText("logoUrl");
    // A record without this key counts as active.
    school.active = read.flag("active", true);
    return read.result(std::move(school));
}

// The keys must match those of schoolFromJson exactly. A misspelt required key would make the
// strict reader fail on the result, while a misspelt `active` would quietly read back as true.
Json schoolToJson(const School& school) {
    return Json{{"id", toStd(school.id)},
                {"schoolCode", toStd(school.schoolCode)},
                {"schoolName", toStd(school.schoolName)},
                {"board", toStd(school.board)},
                {"address", toStd(school.address)},
                {"city", toStd(school.city)},
                {"state", toStd(school.state)},
                {"country", toStd(school.country)},
                {"pincode", toStd(school.pincode)},
                {"phone", toStd(school.phone)},
                {"email", toStd(school.email)},
                {"principalName", toStd(school.principalName)},
                {"logoUrl", textOrNull(school.logoUrl)},
                {"active", school.active}};
}

FailureOr<School> schoolFromDocument(const QString& id, const DocumentMap& data) {
    return schoolFromJson(EntityJsonCodec::recordForm(id, data));
}

// A school holds no dates, so the JSON form needs no further change than losing its id.
DocumentMap schoolToDocument(const School& school) {
    return documentOf(schoolToJson(school));
}

FailureOr<AcademicYear> academicYearFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    AcademicYear year;
    year.id = read.requiredText("id");
    year.schoolId = read.requiredText("schoolId");
    year.name = read.requiredText("name");
    // Both dates are required: a year that lacks one is a failed read, not an open-ended year.
    year.startDate = read.requiredPreciseTime("startDate").dateTime;
    year.endDate = read.requiredPreciseTime("endDate").dateTime;
    year.active = read.flag("active", true);
    return read.result(std::move(year));
}

// Dates are text in this form, which academicYearFromJson parses again; academicYearToDocument
// relies on the same two keys to replace them.
Json academicYearToJson(const AcademicYear& year) {
    return Json{{"id", toStd(year.id)},
                {"schoolId", toStd(year.schoolId)},
                {"name", toStd(year.name)},
                {"startDate", toStd(isoDateTimeText(year.startDate))},
                {"endDate", toStd(isoDateTimeText(year.endDate))},
                {"active", year.active}};
}

FailureOr<AcademicYear> academicYearFromDocument(const QString& id, const DocumentMap& data) {
    return academicYearFromJson(EntityJsonCodec::recordForm(id, data));
}

// The JSON form comes first and leaves both dates as text; the two set() calls then overwrite them
// with timestamps made from the record's own values, not from that text. Without them the stored
// years would hold strings.
DocumentMap academicYearToDocument(const AcademicYear& year) {
    DocumentMap map = documentOf(academicYearToJson(year));
    map.set(QStringLiteral("startDate"), Timestamp::fromDateTime(year.startDate));
    map.set(QStringLiteral("endDate"), Timestamp::fromDateTime(year.endDate));
    return map;
}

FailureOr<ClassEntity> classFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    ClassEntity entity;
    entity.id = read.requiredText("id");
    entity.schoolId = read.requiredText("schoolId");
    entity.academicYearId = read.requiredText("academicYearId");
    entity.name = read.requiredText("name");
    // Asks the reader to accept an order held as a real number and cut it to a whole one, even
    // though the reader is strict.
    entity.displayOrder = read.requiredInteger("displayOrder", RealNumbers::cutToWhole);
    entity.active = read.flag("active", true);
    return read.result(std::move(entity));
}

// The order and the flag go in as a JSON number and boolean, the kinds classFromJson asks for.
Json classToJson(const ClassEntity& entity) {
    return Json{{"id", toStd(entity.id)},
                {"schoolId", toStd(entity.schoolId)},
                {"academicYearId", toStd(entity.academicYearId)},
                {"name", toStd(entity.name)},
                {"displayOrder", entity.displayOrder},
                {"active", entity.active}};
}

FailureOr<ClassEntity> classFromDocument(const QString& id, const DocumentMap& data) {
    return classFromJson(EntityJsonCodec::recordForm(id, data));
}

DocumentMap classToDocument(const ClassEntity& entity) {
    return documentOf(classToJson(entity));
}

// The `schoolId` of a stored section is ignored here, as a Section has no field for it. Code that
// reads a section and writes it back must get the school from elsewhere.
FailureOr<Section> sectionFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    Section section;
    section.id = read.requiredText("id");
    section.classId = read.requiredText("classId");
    section.name = read.requiredText("name");
    section.active = read.flag("active", true);
    return read.result(std::move(section));
}

Json sectionToJson(const Section& section) {
    return Json{{"id", toStd(section.id)},
                {"classId", toStd(section.classId)},
                {"name", toStd(section.name)},
                {"active", section.active}};
}

FailureOr<Section> sectionFromDocument(const QString& id, const DocumentMap& data) {
    return sectionFromJson(EntityJsonCodec::recordForm(id, data));
}

// Added after the conversion, because the JSON form has no school. StructureNameClaims also reads
// `schoolId` from a record's data when it works out a claim, so leaving it out would change the
// claim's id.
DocumentMap sectionToDocument(const Section& section, const QString& schoolId) {
    DocumentMap map = documentOf(sectionToJson(section));
    map.set(QStringLiteral("schoolId"), schoolId);
    return map;
}

FailureOr<Subject> subjectFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    Subject subject;
    subject.id = read.requiredText("id");
    subject.schoolId = read.requiredText("schoolId");
    subject.name = read.requiredText("name");
    subject.code = read.requiredText("code");
    subject.displayOrder = read.requiredInteger("displayOrder", RealNumbers::cutToWhole);
    // The two flags have opposite defaults: a subject with neither key is not optional and is
    // active.
    subject.optional = read.flag("optional", false);
    subject.active = read.flag("active", true);
    return read.result(std::move(subject));
}

// Both flags are written out, so the reader's defaults matter just for data that lacks the keys.
Json subjectToJson(const Subject& subject) {
    return Json{{"id", toStd(subject.id)},     {"schoolId", toStd(subject.schoolId)},  {"name", toStd(subject.name)},
                {"code", toStd(subject.code)}, {"displayOrder", subject.displayOrder}, {"optional", subject.optional},
                {"active", subject.active}};
}

FailureOr<Subject> subjectFromDocument(const QString& id, const DocumentMap& data) {
    return subjectFromJson(EntityJsonCodec::recordForm(id, data));
}

// The order and flags keep their kinds on the way through JSON; there are no dates to replace.
DocumentMap subjectToDocument(const Subject& subject) {
    return documentOf(subjectToJson(subject));
}

} // namespace morvik
