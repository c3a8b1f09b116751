/*
 * Converts report cards between the domain type, a DTO, JSON and stored documents. Reads run one
 * way: a document is first brought into JSON form, then the strict reader fills the DTO, and the
 * DTO becomes the domain card. Writes go from card to DTO to JSON. The field reader remembers a
 * wrong field while reading goes on, so its state has to be checked before a filled DTO is handed
 * out.
 */
#include "app/features/examination/data/report_card_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/record_text.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/domain/examination_result_engine.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// These names are handed to the codec as the time fields and must match the keys that the card
// reader takes as times.
const QStringList reportCardTimeFields{QStringLiteral("createdAt"), QStringLiteral("updatedAt")};

Failure missingField(const char* key, FieldKind kind) {
    return wrongFieldFailure(WrongField{QString::fromLatin1(key), kind, QStringLiteral("missing")});
}

} // namespace

SubjectMarkDto SubjectMarkDto::fromDomain(const SubjectMark& row) {
    return SubjectMarkDto{row.subject, row.marksObtained, row.maxMarks, row.grade, row.isAbsent};
}

SubjectMark SubjectMarkDto::toDomain() const {
    return SubjectMark{subject, marksObtained, maxMarks, grade, isAbsent};
}

QString SubjectMarkDto::toString() const {
    QString text = toDomain().toString();
    // Only the leading type name is swapped. sizeof counts the closing null, hence the minus one:
    // 12 - 1 = 11 characters of "SubjectMark". This relies on the domain text starting with that
    // name.
    return text.replace(0, qsizetype(sizeof("SubjectMark") - 1), QStringLiteral("SubjectMarkDto"));
}

ReportCardDto ReportCardDto::fromDomain(const ReportCard& c) {
    // The values are matched to the fields by position. Many neighbours are strings, so two
    // swapped entries would still compile; a new field must go in at the same place here as in the
    // struct. The empty braces hold the place of the subject rows, which the loop fills.
    ReportCardDto dto{c.id,
                      c.schoolId,
                      c.studentId,
                      c.classId,
                      c.sectionId,
                      c.examId,
                      c.academicYear,
                      c.term,
                      {},
                      c.totalMarksObtained,
                      c.totalMaxMarks,
                      c.percentage,
                      c.finalGrade,
                      c.passFailStatus,
                      c.teacherRemarks,
                      c.principalRemarks,
                      c.promotionStatus,
                      c.status,
                      c.createdAt,
                      c.updatedAt,
                      c.rank};
    for (const SubjectMark& row : c.subjectMarks)
        dto.subjectMarks.push_back(SubjectMarkDto::fromDomain(row));
    return dto;
}

ReportCard ReportCardDto::toDomain() const {
    // The order here has to follow the domain type's fields, for the same reason as in fromDomain.
    ReportCard card{id,
                    schoolId,
                    studentId,
                    classId,
                    sectionId,
                    examId,
                    academicYear,
                    term,
                    {},
                    totalMarksObtained,
                    totalMaxMarks,
                    percentage,
                    finalGrade,
                    passFailStatus,
                    teacherRemarks,
                    principalRemarks,
                    promotionStatus,
                    status,
                    createdAt,
                    updatedAt,
                    rank};
    for (const SubjectMarkDto& row : subjectMarks)
        card.subjectMarks.push_back(row.toDomain());
    return card;
}

QString ReportCardDto::toString() const {
    QString text = toDomain().toString();
    text.replace(0, qsizetype(sizeof("ReportCard") - 1), QStringLiteral("ReportCardDto"));
    // The opening bracket is part of the pattern so that the name is matched where a row's text
    // begins; the first replacement dealt with the card's own name.
    return text.replace(QStringLiteral("SubjectMark("), QStringLiteral("SubjectMarkDto("));
}

FailureOr<SubjectMarkDto> subjectMarkDtoFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    SubjectMarkDto row;
    row.subject = r.requiredText("subject");
    row.marksObtained = requiredMarks(r, "marksObtained");
    // The maximum is cut to a whole number, so 50.9 is kept as 50, while the marks obtained stay a
    // real number.
    row.maxMarks = r.requiredInteger("maxMarks", RealNumbers::cutToWhole);
    row.grade = r.requiredText("grade");
    row.isAbsent = r.flag("isAbsent", false);
    // A bad field does not stop the reads above; result() gives the failure in place of the row if
    // one was noted.
    return r.result(std::move(row));
}

FailureOr<ReportCardDto> reportCardDtoFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    ReportCardDto c;
    c.id = r.requiredText("id");
    c.schoolId = r.requiredText("schoolId");
    c.studentId = r.requiredText("studentId");
    c.classId = r.requiredText("classId");
    c.sectionId = r.requiredText("sectionId");
    c.examId = r.requiredText("examId");
    c.academicYear = r.requiredText("academicYear");
    c.term = r.requiredText("term");
    c.totalMarksObtained = r.requiredInteger("totalMarksObtained", RealNumbers::cutToWhole);
    c.totalMaxMarks = r.requiredInteger("totalMaxMarks", RealNumbers::cutToWhole);
    c.percentage = r.number("percentage");
    // The plain number read does not report an absent key, so presence is tested by hand. An
    // earlier wrong field takes precedence: with "classId" and "percentage" both missing, this
    // test is passed over and the check further down reports "classId".
    if (!r.has("percentage") && !r.wrongField()) return missingField("percentage", FieldKind::number);
    c.finalGrade = r.requiredText("finalGrade");
    c.passFailStatus = r.requiredText("passFailStatus");
    c.teacherRemarks = r.text("teacherRemarks");
    c.principalRemarks = r.text("principalRemarks");
    c.promotionStatus = r.text("promotionStatus");
    c.status = r.text("status", defaultReportCardStatus);
    c.createdAt = r.requiredPreciseTime("createdAt").dateTime;
    if (const auto updated = r.optionalPreciseTime("updatedAt")) c.updatedAt = updated->dateTime;
    // This has to come before the card is returned, since a field that failed to read has no
    // usable value in the DTO. It also means that the card's own fields are reported before any
    // fault in the subject rows.
    if (r.wrongField()) return wrongFieldFailure(*r.wrongField());
    // The rank is read past the strict reader on purpose of its looser rule: 3.8 gives 3, and the
    // text "3" gives no rank instead of a failure.
    if (const auto rank = json.find("rank"); rank != json.end() && rank->is_number())
        c.rank = rank->is_number_integer() ? rank->get<qint64>() : qint64(rank->get<double>());

    const auto rows = json.find("subjectMarks");
    // An absent key and a value that is not a list give the same failure; an empty list is
    // accepted and gives a card without rows.
    if (rows == json.end() || !rows->is_array()) return missingField("subjectMarks", FieldKind::list);
    for (const Json& row : *rows) {
        // The failure carries the JSON type name of the row, such as "string" for a bare text in
        // the list.
        if (!row.is_object())
            return wrongFieldFailure(
                WrongField{QStringLiteral("subjectMarks"), FieldKind::map, QString::fromLatin1(row.type_name())});
        auto read = subjectMarkDtoFromJson(row);
        // The row's failure is passed on unchanged, so it does not tell which row of the list was
        // at fault.
        if (!read) return read.failure();
        c.subjectMarks.push_back(std::move(*read));
    }
    return c;
}

Json subjectMarkDtoToJson(const SubjectMarkDto& row) {
    Json json = Json::object();
    json["subject"] = toStd(row.subject);
    json["marksObtained"] = marksJson(row.marksObtained);
    json["maxMarks"] = row.maxMarks;
    json["grade"] = toStd(row.grade);
    json["isAbsent"] = row.isAbsent;
    return json;
}

Json reportCardDtoToJson(const ReportCardDto& c) {
    Json rows = Json::array();
    for (const SubjectMarkDto& row : c.subjectMarks)
        rows.push_back(subjectMarkDtoToJson(row));
    Json json = Json::object();
    json["id"] = toStd(c.id);
    json["schoolId"] = toStd(c.schoolId);
    json["studentId"] = toStd(c.studentId);
    json["classId"] = toStd(c.classId);
    json["sectionId"] = toStd(c.sectionId);
    json["examId"] = toStd(c.examId);
    json["academicYear"] = toStd(c.academicYear);
    json["term"] = toStd(c.term);
    json["subjectMarks"] = std::move(rows);
    json["totalMarksObtained"] = c.totalMarksObtained;
    json["totalMaxMarks"] = c.totalMaxMarks;
    json["percentage"] = c.percentage;
    json["finalGrade"] = toStd(c.finalGrade);
    json["passFailStatus"] = toStd(c.passFailStatus);
    json["teacherRemarks"] = toStd(c.teacherRemarks);
    json["principalRemarks"] = toStd(c.principalRemarks);
    json["promotionStatus"] = toStd(c.promotionStatus);
    json["status"] = toStd(c.status);
    json["createdAt"] = toStd(isoDateTimeText(c.createdAt));
    // The key is written even without a time, as null, which the reader takes back as none.
    json["updatedAt"] = c.updatedAt ? Json(toStd(isoDateTimeText(*c.updatedAt))) : Json(nullptr);
    // The result engine's rank stays with the card (a card without one writes none).
    if (c.rank) json["rank"] = *c.rank;
    return json;
}

// Local rows and stored documents both pass through here, so a change to the strict reader affects
// offline and cloud reads alike.
FailureOr<ReportCard> reportCardFromJson(const Json& json) {
    auto dto = reportCardDtoFromJson(json);
    if (!dto) return dto.failure();
    return dto->toDomain();
}

Json reportCardToJson(const ReportCard& card) {
    return reportCardDtoToJson(ReportCardDto::fromDomain(card));
}

FailureOr<ReportCard> reportCardFromDocument(const QString& documentId, const DocumentMap& data) {
    // Bringing the document into JSON form first spares a second reader for document values. The
    // document's id is passed separately because the reader requires it as a field.
    return reportCardFromJson(EntityJsonCodec::recordForm(documentId, data, reportCardTimeFields));
}

FailureOr<ReportCard> reportCardFromDocument(const DocumentSnapshot& document) {
    return reportCardFromDocument(document.id(), document.data());
}

} // namespace morvik
