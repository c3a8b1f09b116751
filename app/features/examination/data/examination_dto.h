#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/examination/domain/examination.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;
template <class Source> class BasicFieldReader;
struct JsonFields;

// A required marks field: any number, kept to two decimals.
double requiredMarks(BasicFieldReader<JsonFields>& reader, const char* key);

// The transfer form of an examination: its type as the stored text and its status required.
struct ExaminationDto {
    QString id;
    QString schoolId;
    QString name;
    QString type;
    QString academicYear;
    QString term;
    QString classId;
    QString sectionId;
    QStringList subjects;
    QDateTime startDate;
    QDateTime endDate;
    qint64 maxMarks = 0;
    qint64 passingMarks = 0;
    QString status;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    static ExaminationDto fromDomain(const Examination& examination);
    // A type text that names no kind reads as `custom`.
    Examination toDomain() const;

    QString toString() const;
    bool operator==(const ExaminationDto&) const = default;
};

struct ExamScheduleDto {
    QString id;
    QString schoolId;
    QString examinationId;
    QString classId;
    QString subject;
    QDateTime date;
    QString startTime;
    QString endTime;

    static ExamScheduleDto fromDomain(const ExamSchedule& schedule);
    ExamSchedule toDomain() const;

    QString toString() const;
    bool operator==(const ExamScheduleDto&) const = default;
};

struct StudentMarkDto {
    QString id;
    QString schoolId;
    QString examId;
    QString studentId;
    QString subject;
    double marksObtained = 0;
    bool isAbsent = false;
    qint64 graceMarks = 0;
    QString remarks;

    static StudentMarkDto fromDomain(const StudentMark& mark);
    StudentMark toDomain() const;

    QString toString() const;
    bool operator==(const StudentMarkDto&) const = default;
};

// JSON forms: the keys in the records' order, date-times as ISO-8601 text, whole numbers read from any
// number (cut toward zero). A required key that is missing or of another type fails the whole read.
// The examination's own reader takes only a type that names a kind and an absent or null status as
// "Draft"; the transfer reader needs a status and takes any type text.
FailureOr<Examination> examinationFromJson(const Json& json);
Json examinationToJson(const Examination& examination);
FailureOr<ExaminationDto> examinationDtoFromJson(const Json& json);
Json examinationDtoToJson(const ExaminationDto& dto);
FailureOr<ExamScheduleDto> examScheduleDtoFromJson(const Json& json);
Json examScheduleDtoToJson(const ExamScheduleDto& dto);
FailureOr<ExamSchedule> examScheduleFromJson(const Json& json);
Json examScheduleToJson(const ExamSchedule& schedule);
// A mark without "isAbsent", "graceMarks" or "remarks" (or with null) is not absent, has no grace
// marks and no remarks.
FailureOr<StudentMarkDto> studentMarkDtoFromJson(const Json& json);
Json studentMarkDtoToJson(const StudentMarkDto& dto);
FailureOr<StudentMark> studentMarkFromJson(const Json& json);
Json studentMarkToJson(const StudentMark& mark);

// Documents: the document id as "id" (no "id" field is stored) and the date fields as timestamps,
// read as ISO-8601 text of their local time, so a timestamp and the text of the same instant read alike.
FailureOr<Examination> examinationFromDocument(const DocumentSnapshot& document);
FailureOr<Examination> examinationFromDocument(const QString& documentId, const DocumentMap& data);
// "updatedAt" a timestamp only when the examination has one, else null.
DocumentMap examinationToDocument(const Examination& examination);
FailureOr<ExamSchedule> examScheduleFromDocument(const DocumentSnapshot& document);
FailureOr<ExamSchedule> examScheduleFromDocument(const QString& documentId, const DocumentMap& data);
FailureOr<StudentMark> studentMarkFromDocument(const DocumentSnapshot& document);
FailureOr<StudentMark> studentMarkFromDocument(const QString& documentId, const DocumentMap& data);
DocumentMap studentMarkToDocument(const StudentMark& mark);

// Rows of the local table `result`, under the ids the synchroniser's download gives the same
// documents ("exam_" and "mark_" and the record id). The payload carries the record's own id.
// `dirty` for a local change, else a row written from the cloud; `now` is the time of writing.
Json examinationRow(const Examination& examination, bool dirty, const QDateTime& now);
Json studentMarkRow(const StudentMark& mark, bool dirty, const QDateTime& now);
QString examinationRowId(const QString& examinationId);
QString studentMarkRowId(const QString& markId);
// The record a row holds (from its payload).
FailureOr<Examination> examinationFromRow(const Json& row);
FailureOr<StudentMark> studentMarkFromRow(const Json& row);

} // namespace morvik
