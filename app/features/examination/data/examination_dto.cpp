/*
 * Carries examinations, exam schedules and student marks between their domain records and the
 * forms they are stored in: JSON, documents and, for examinations and marks, rows of the local
 * result table. Every way in passes through a DTO whose fields a strict reader checks; a wrong
 * field ends in a failure, and only a complete DTO becomes a record. On the way out the DTO's JSON
 * is the base: a document drops its id and a row wraps it as the payload.
 */
#include "app/features/examination/data/examination_dto.h"

#include "app/features/examination/domain/examination_result_engine.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/sync/sync_collection_table.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/record_text.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include <algorithm>

namespace morvik {

namespace {

// The same four keys that examinationToDocument stores as timestamps, named here so that
// recordForm can treat them as times on the way back. A time field added to one place belongs in
// the other too.
const QStringList examinationTimeFields{QStringLiteral("startDate"), QStringLiteral("endDate"),
                                        QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
const QStringList scheduleTimeFields{QStringLiteral("date")};

Json isoText(const QDateTime& value) {
    return toStd(isoDateTimeText(value));
}

// No time is written as an explicit null, so the key is present in the JSON either way.
Json isoTextOrNull(const std::optional<QDateTime>& value) {
    return value ? isoText(*value) : Json(nullptr);
}

Json textListJson(const QStringList& values) {
    Json list = Json::array();
    for (const QString& value : values)
        list.push_back(toStd(value));
    return list;
}

QDateTime requiredTime(JsonFieldReader& r, const char* key) {
    return r.requiredPreciseTime(key).dateTime;
}

std::optional<QDateTime> optionalTime(JsonFieldReader& r, const char* key) {
    const auto read = r.optionalPreciseTime(key);
    return read ? std::optional<QDateTime>(read->dateTime) : std::nullopt;
}

// A required list of texts: missing or null is a wrong field, as is an element that is no text.
QStringList requiredTextList(JsonFieldReader& r, const char* key, std::optional<WrongField>& missing) {
    // Only the first missing list is remembered; a later one does not overwrite it.
    if (!r.has(key) && !missing)
        missing = WrongField{QString::fromLatin1(key), FieldKind::list, QStringLiteral("missing")};
    return r.textList(key, ListElements::textOnly);
}

// The last step of each DTO reader. The readers go on past a wrong field and fill the rest of the
// record, so this check is what keeps a half-read record from getting out. The reader's own wrong
// field is reported before a missing list.
template <class Record>
FailureOr<Record> finish(const JsonFieldReader& r, const std::optional<WrongField>& missing, Record record) {
    if (r.wrongField()) return wrongFieldFailure(*r.wrongField());
    if (missing) return wrongFieldFailure(*missing);
    return record;
}

// The local rows of the examination's downloaded collections, as its collection specs declare them.
const SyncDownloadTarget& downloadTarget(const QString& collection) {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<SyncDownloadTarget> targets =
        SyncCollectionTable(examinationCollections()).downloadTargets();
    // The collection must have a download target, as the search result is used without a test. The
    // callers ask for examinations and student marks, and both specs declare a download stage.
    return *std::find_if(targets.begin(), targets.end(),
                         [&](const SyncDownloadTarget& target) { return target.collection == collection; });
}

} // namespace

ExaminationDto ExaminationDto::fromDomain(const Examination& e) {
    return ExaminationDto{e.id,           e.schoolId,  e.name,      examTypeNames().name(e.type),
                          e.academicYear, e.term,      e.classId,   e.sectionId,
                          e.subjects,     e.startDate, e.endDate,   e.maxMarks,
                          e.passingMarks, e.status,    e.createdAt, e.updatedAt};
}

// A type text that names no kind becomes ExamType::custom, so this step cannot fail. A caller that
// must refuse unknown types has to test the text first, as examinationFromJson does.
Examination ExaminationDto::toDomain() const {
    return Examination{id,           schoolId,  name,      examTypeNames().valueOr(type, ExamType::custom),
                       academicYear, term,      classId,   sectionId,
                       subjects,     startDate, endDate,   maxMarks,
                       passingMarks, status,    createdAt, updatedAt};
}

QString ExaminationDto::toString() const {
    return RecordText{QStringLiteral("ExaminationDto"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("name", name)
        .add("type", type)
        .add("academicYear", academicYear)
        .add("term", term)
        .add("classId", classId)
        .add("sectionId", sectionId)
        .add("subjects", subjects)
        .add("startDate", startDate)
        .add("endDate", endDate)
        .add("maxMarks", maxMarks)
        .add("passingMarks", passingMarks)
        .add("status", status)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .text();
}

ExamScheduleDto ExamScheduleDto::fromDomain(const ExamSchedule& s) {
    return ExamScheduleDto{s.id, s.schoolId, s.examinationId, s.classId, s.subject, s.date, s.startTime, s.endTime};
}

ExamSchedule ExamScheduleDto::toDomain() const {
    return ExamSchedule{id, schoolId, examinationId, classId, subject, date, startTime, endTime};
}

// Borrows the record's text and swaps the name at its front. sizeof counts the closing zero, so 13
// - 1 = 12 characters, the length of "ExamSchedule", are replaced. This relies on the record's
// text starting with that name.
QString ExamScheduleDto::toString() const {
    QString text = toDomain().toString();
    return text.replace(0, qsizetype(sizeof("ExamSchedule") - 1), QStringLiteral("ExamScheduleDto"));
}

StudentMarkDto StudentMarkDto::fromDomain(const StudentMark& m) {
    return StudentMarkDto{m.id,       m.schoolId,   m.examId, m.studentId, m.subject, m.marksObtained,
                          m.isAbsent, m.graceMarks, m.remarks};
}

StudentMark StudentMarkDto::toDomain() const {
    return StudentMark{id, schoolId, examId, studentId, subject, marksObtained, isAbsent, graceMarks, remarks};
}

// Same swap as for the schedule, with 12 - 1 = 11 characters for "StudentMark".
QString StudentMarkDto::toString() const {
    QString text = toDomain().toString();
    return text.replace(0, qsizetype(sizeof("StudentMark") - 1), QStringLiteral("StudentMarkDto"));
}

// Examinations.

FailureOr<ExaminationDto> examinationDtoFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    std::optional<WrongField> missing;
    ExaminationDto e;
    e.id = r.requiredText("id");
    e.schoolId = r.requiredText("schoolId");
    e.name = r.requiredText("name");
    e.type = r.requiredText("type");
    e.academicYear = r.requiredText("academicYear");
    e.term = r.requiredText("term");
    e.classId = r.requiredText("classId");
    e.sectionId = r.requiredText("sectionId");
    // The subjects need the separate missing value because a list that is left out is noted there
    // and not in the reader; finish looks at both.
    e.subjects = requiredTextList(r, "subjects", missing);
    e.startDate = requiredTime(r, "startDate");
    e.endDate = requiredTime(r, "endDate");
    e.maxMarks = r.requiredInteger("maxMarks", RealNumbers::cutToWhole);
    e.passingMarks = r.requiredInteger("passingMarks", RealNumbers::cutToWhole);
    e.status = r.requiredText("status");
    e.createdAt = requiredTime(r, "createdAt");
    e.updatedAt = optionalTime(r, "updatedAt");
    return finish(r, missing, std::move(e));
}

// The keys must stay the ones examinationDtoFromJson reads. Marks are written as numbers and times
// as ISO text.
Json examinationDtoToJson(const ExaminationDto& e) {
    Json json = Json::object();
    json["id"] = toStd(e.id);
    json["schoolId"] = toStd(e.schoolId);
    json["name"] = toStd(e.name);
    json["type"] = toStd(e.type);
    json["academicYear"] = toStd(e.academicYear);
    json["term"] = toStd(e.term);
    json["classId"] = toStd(e.classId);
    json["sectionId"] = toStd(e.sectionId);
    json["subjects"] = textListJson(e.subjects);
    json["startDate"] = isoText(e.startDate);
    json["endDate"] = isoText(e.endDate);
    json["maxMarks"] = e.maxMarks;
    json["passingMarks"] = e.passingMarks;
    json["status"] = toStd(e.status);
    json["createdAt"] = isoText(e.createdAt);
    json["updatedAt"] = isoTextOrNull(e.updatedAt);
    return json;
}

FailureOr<Examination> examinationFromJson(const Json& json) {
    // The record's form differs from the transfer form in two keys only: a status may be left out,
    // and the type must name a kind.
    Json form = json;
    const auto status = form.find("status");
    // A null status counts as left out. The default goes into a copy, so the caller's JSON is not
    // changed.
    if (status == form.end() || status->is_null()) form["status"] = toStd(defaultExaminationStatus);
    auto dto = examinationDtoFromJson(form);
    if (!dto) return dto.failure();
    if (!examTypeNames().find(dto->type))
        return GenericFailure(QStringLiteral("\"type\" names no examination type: %1").arg(dto->type));
    return dto->toDomain();
}

Json examinationToJson(const Examination& examination) {
    return examinationDtoToJson(ExaminationDto::fromDomain(examination));
}

// Schedules.

FailureOr<ExamScheduleDto> examScheduleDtoFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    ExamScheduleDto s;
    s.id = r.requiredText("id");
    s.schoolId = r.requiredText("schoolId");
    s.examinationId = r.requiredText("examinationId");
    s.classId = r.requiredText("classId");
    s.subject = r.requiredText("subject");
    s.date = requiredTime(r, "date");
    s.startTime = r.requiredText("startTime");
    s.endTime = r.requiredText("endTime");
    // A schedule has no list field, so there is no missing list to hand over.
    return finish(r, std::nullopt, std::move(s));
}

Json examScheduleDtoToJson(const ExamScheduleDto& s) {
    Json json = Json::object();
    json["id"] = toStd(s.id);
    json["schoolId"] = toStd(s.schoolId);
    json["examinationId"] = toStd(s.examinationId);
    json["classId"] = toStd(s.classId);
    json["subject"] = toStd(s.subject);
    json["date"] = isoText(s.date);
    json["startTime"] = toStd(s.startTime);
    json["endTime"] = toStd(s.endTime);
    return json;
}

FailureOr<ExamSchedule> examScheduleFromJson(const Json& json) {
    auto dto = examScheduleDtoFromJson(json);
    if (!dto) return dto.failure();
    return dto->toDomain();
}

Json examScheduleToJson(const ExamSchedule& schedule) {
    return examScheduleDtoToJson(ExamScheduleDto::fromDomain(schedule));
}

// Marks.

double requiredMarks(JsonFieldReader& reader, const char* key) {
    if (const std::optional<double> value = reader.optionalNumber(key)) return keptMarks(*value);
    return double(reader.requiredInteger(key));
}

FailureOr<StudentMarkDto> studentMarkDtoFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    StudentMarkDto m;
    m.id = r.requiredText("id");
    m.schoolId = r.requiredText("schoolId");
    m.examId = r.requiredText("examId");
    m.studentId = r.requiredText("studentId");
    m.subject = r.requiredText("subject");
    m.marksObtained = requiredMarks(r, "marksObtained");
    // Unlike the fields above, these may be left out: a mark without them counts as present, with
    // 0 grace marks.
    m.isAbsent = r.flag("isAbsent", false);
    m.graceMarks = r.integer("graceMarks", 0, RealNumbers::cutToWhole);
    m.remarks = r.text("remarks");
    return finish(r, std::nullopt, std::move(m));
}

Json studentMarkDtoToJson(const StudentMarkDto& m) {
    Json json = Json::object();
    json["id"] = toStd(m.id);
    json["schoolId"] = toStd(m.schoolId);
    json["examId"] = toStd(m.examId);
    json["studentId"] = toStd(m.studentId);
    json["subject"] = toStd(m.subject);
    // Marks can have a fraction, so they go through marksJson, while the grace marks are written
    // as they are.
    json["marksObtained"] = marksJson(m.marksObtained);
    json["isAbsent"] = m.isAbsent;
    json["graceMarks"] = m.graceMarks;
    json["remarks"] = toStd(m.remarks);
    return json;
}

FailureOr<StudentMark> studentMarkFromJson(const Json& json) {
    auto dto = studentMarkDtoFromJson(json);
    if (!dto) return dto.failure();
    return dto->toDomain();
}

Json studentMarkToJson(const StudentMark& mark) {
    return studentMarkDtoToJson(StudentMarkDto::fromDomain(mark));
}

// Documents.

FailureOr<Examination> examinationFromDocument(const QString& documentId, const DocumentMap& data) {
    // Reads the transfer form directly and not through examinationFromJson. A document must
    // therefore have its status, and one with an unknown type is still read, as a custom
    // examination.
    auto dto = examinationDtoFromJson(EntityJsonCodec::recordForm(documentId, data, examinationTimeFields));
    if (!dto) return dto.failure();
    return dto->toDomain();
}

FailureOr<Examination> examinationFromDocument(const DocumentSnapshot& document) {
    return examinationFromDocument(document.id(), document.data());
}

// The id is left out of the fields because the document's own id carries it; reading takes it from
// there again. The times are first converted as ISO text with the rest and then overwritten with
// timestamps, so these set calls must follow documentMapFromJson.
DocumentMap examinationToDocument(const Examination& examination) {
    Json json = examinationToJson(examination);
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    data.set(QStringLiteral("startDate"), Timestamp::fromDateTime(examination.startDate));
    data.set(QStringLiteral("endDate"), Timestamp::fromDateTime(examination.endDate));
    data.set(QStringLiteral("createdAt"), Timestamp::fromDateTime(examination.createdAt));
    // Without an update time there is no timestamp to set, and the value made from the JSON null
    // stays.
    if (examination.updatedAt) data.set(QStringLiteral("updatedAt"), Timestamp::fromDateTime(*examination.updatedAt));
    return data;
}

// The date is the only field named as a time; startTime and endTime are plain texts.
FailureOr<ExamSchedule> examScheduleFromDocument(const QString& documentId, const DocumentMap& data) {
    return examScheduleFromJson(EntityJsonCodec::recordForm(documentId, data, scheduleTimeFields));
}

FailureOr<ExamSchedule> examScheduleFromDocument(const DocumentSnapshot& document) {
    return examScheduleFromDocument(document.id(), document.data());
}

// A mark has no time fields, so recordForm gets no list of them.
FailureOr<StudentMark> studentMarkFromDocument(const QString& documentId, const DocumentMap& data) {
    return studentMarkFromJson(EntityJsonCodec::recordForm(documentId, data));
}

FailureOr<StudentMark> studentMarkFromDocument(const DocumentSnapshot& document) {
    return studentMarkFromDocument(document.id(), document.data());
}

// With no times to convert, the JSON without its id is already the document's content.
DocumentMap studentMarkToDocument(const StudentMark& mark) {
    Json json = studentMarkToJson(mark);
    json.erase("id");
    return documentMapFromJson(json);
}

// Local rows.

QString examinationRowId(const QString& examinationId) {
    // The id comes from the download target, so a row written on this desk and the downloaded row
    // of the same examination share one id and do not stand side by side.
    return downloadTarget(collections::examinations).localId(examinationId);
}

QString studentMarkRowId(const QString& markId) {
    return downloadTarget(collections::studentMarks).localId(markId);
}

// A dirty row is one with changes still to be uploaded, and syncStatus says the same in words:
// dirty gives "pending", otherwise "synced". The two are set from one argument so that they cannot
// disagree.
Json examinationRow(const Examination& examination, bool dirty, const QDateTime& now) {
    Json row = Json::object();
    row["id"] = toStd(examinationRowId(examination.id));
    row["schoolId"] = toStd(examination.schoolId);
    row["kind"] = toStd(*downloadTarget(collections::examinations).kind);
    row["name"] = toStd(examination.name);
    row["classId"] = toStd(examination.classId);
    row["dirty"] = dirty;
    row["syncStatus"] = dirty ? "pending" : "synced";
    // The payload is the whole record and the only part examinationFromRow reads. The fields
    // beside it repeat some of its values, so a change to a stored row has to reach both.
    row["payload"] = examinationToJson(examination);
    // An examination that was never updated takes the time passed in, so the row has a time in any
    // case.
    row["updatedAt"] = isoText(examination.updatedAt.value_or(now));
    return row;
}

Json studentMarkRow(const StudentMark& mark, bool dirty, const QDateTime& now) {
    Json row = Json::object();
    row["id"] = toStd(studentMarkRowId(mark.id));
    row["schoolId"] = toStd(mark.schoolId);
    row["kind"] = toStd(*downloadTarget(collections::studentMarks).kind);
    // A mark has no name of its own, so the subject stands in the name field.
    row["name"] = toStd(mark.subject);
    row["examId"] = toStd(mark.examId);
    row["studentId"] = toStd(mark.studentId);
    row["dirty"] = dirty;
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["payload"] = studentMarkToJson(mark);
    // The record holds no time, so the row's time is the moment passed in by the caller.
    row["updatedAt"] = isoText(now);
    return row;
}

FailureOr<Examination> examinationFromRow(const Json& row) {
    const auto payload = row.find("payload");
    // A payload that is absent and one that is no object give the same failure, reported as
    // "missing".
    if (payload == row.end() || !payload->is_object())
        return wrongFieldFailure(WrongField{QStringLiteral("payload"), FieldKind::map, QStringLiteral("missing")});
    // Takes the same direct way as a document: the status is required and an unknown type becomes
    // custom.
    auto dto = examinationDtoFromJson(*payload);
    if (!dto) return dto.failure();
    return dto->toDomain();
}

FailureOr<StudentMark> studentMarkFromRow(const Json& row) {
    const auto payload = row.find("payload");
    if (payload == row.end() || !payload->is_object())
        return wrongFieldFailure(WrongField{QStringLiteral("payload"), FieldKind::map, QStringLiteral("missing")});
    // Marks have a single JSON form, so the payload goes through the same checks as any other
    // mark.
    return studentMarkFromJson(*payload);
}

} // namespace morvik
