#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/examination/domain/report_card.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of a subject row.
struct SubjectMarkDto {
    QString subject;
    double marksObtained = 0;
    qint64 maxMarks = 0;
    QString grade;
    bool isAbsent = false;

    static SubjectMarkDto fromDomain(const SubjectMark& row);
    SubjectMark toDomain() const;

    QString toString() const;
    bool operator==(const SubjectMarkDto&) const = default;
};

// The JSON form of a report card.
struct ReportCardDto {
    QString id;
    QString schoolId;
    QString studentId;
    QString classId;
    QString sectionId;
    QString examId;
    QString academicYear;
    QString term;
    std::vector<SubjectMarkDto> subjectMarks;
    qint64 totalMarksObtained = 0;
    qint64 totalMaxMarks = 0;
    double percentage = 0;
    QString finalGrade;
    QString passFailStatus;
    QString teacherRemarks;
    QString principalRemarks;
    QString promotionStatus;
    QString status = defaultReportCardStatus;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<qint64> rank = std::nullopt;

    static ReportCardDto fromDomain(const ReportCard& card);
    ReportCard toDomain() const;

    QString toString() const;
    bool operator==(const ReportCardDto&) const = default;
};

// Totals and marks read from any number, cut toward zero (the older generator writes reals); remarks
// and the promotion status absent or null read as empty text, the status as "Pending", "isAbsent" as
// false and "updatedAt" as none; "rank" when it is a number (cut toward zero), else none. Keys the card
// does not keep ("gpa", "division") are ignored; the JSON writer leaves the rank out.
// A required key missing or of another type fails the whole card.
FailureOr<ReportCardDto> reportCardDtoFromJson(const Json& json);
FailureOr<SubjectMarkDto> subjectMarkDtoFromJson(const Json& json);
// The 20 keys in the card's order; "updatedAt" null when none.
Json reportCardDtoToJson(const ReportCardDto& dto);
Json subjectMarkDtoToJson(const SubjectMarkDto& dto);
FailureOr<ReportCard> reportCardFromJson(const Json& json);
Json reportCardToJson(const ReportCard& card);

// A stored card: the document id as "id" and timestamps of "createdAt" and "updatedAt" as ISO-8601
// text of their local time.
FailureOr<ReportCard> reportCardFromDocument(const DocumentSnapshot& document);
FailureOr<ReportCard> reportCardFromDocument(const QString& documentId, const DocumentMap& data);

} // namespace morvik
