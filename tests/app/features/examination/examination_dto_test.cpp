/*
 * Pins down how examinations, schedules, marks and report cards are read from and written to JSON,
 * database documents and local rows. Small builders give one valid record of a kind; a table of
 * cases then changes its JSON, reads it, and looks at the record written out again. Two ways of
 * reading an examination are kept apart: the record's own reader is strict about the type and
 * lenient about the status, and the transfer form, which documents follow, is the other way round.
 */
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/report_card_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// A moment in March 2026 in local time, on the half hour: examDtoTime(1) is 1 March 09:30 and
// examDtoTime(1, 8) is 08:30. It is built in the zone in force at the call, so a fixture has to
// set its zone first.
QDateTime examDtoTime(int day, int hour = 9) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, 30), Qt::LocalTime);
}

// updatedAt is left unset on purpose of the cases below: they expect it as null in JSON and in
// documents, and rows put the time of writing in its place.
Examination examDtoExamination() {
    Examination e;
    e.id = "e1";
    e.schoolId = "school-a";
    e.name = "Half yearly";
    e.type = ExamType::halfYearly;
    e.academicYear = "2026";
    e.term = "Term 1";
    e.classId = "c1";
    e.sectionId = "sec-a";
    e.subjects = {"Maths", "Art"};
    e.startDate = examDtoTime(1);
    e.endDate = examDtoTime(10);
    e.maxMarks = 100;
    e.passingMarks = 33;
    e.createdAt = examDtoTime(1, 8);
    return e;
}

// The values follow the field order of StudentMark: 72 marks obtained, not absent, 3 grace marks.
// The text form test shows which value belongs to which field.
StudentMark examDtoMark() {
    return StudentMark{"m1", "school-a", "e1", "s1", "Maths", 72, false, 3, "Good"};
}

// The figures fit together: 72 and 0 make 72 of 200, which is 36 percent. Rank, remarks and
// updatedAt are left unset, and tests that need one of them set it on their own copy.
ReportCard examDtoCard() {
    ReportCard c;
    c.id = "r1";
    c.schoolId = "school-a";
    c.studentId = "s1";
    c.classId = "c1";
    c.sectionId = "sec-a";
    c.examId = "e1";
    c.academicYear = "2026";
    c.term = "Term 1";
    c.subjectMarks = {SubjectMark{"Maths", 72, 100, "B+", false}, SubjectMark{"Art", 0, 100, "F", true}};
    c.totalMarksObtained = 72;
    c.totalMaxMarks = 200;
    c.percentage = 36;
    c.finalGrade = "F";
    c.passFailStatus = "Fail";
    c.status = "Generated";
    c.createdAt = examDtoTime(12);
    return c;
}

// Gives the keys in the order the JSON object walks them, so comparing with a list checks the
// order of writing as well as the set of keys.
std::vector<std::string> examDtoKeys(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    return keys;
}

// A reader case: the record's JSON form changed by `change`, and what must come of reading it.
struct ExamDtoReadCase {
    // Goes into the message of a failed read check, which tells the cases of one table apart.
    const char* name;
    // Works in place on the JSON of a valid record, so whatever goes wrong afterwards comes from
    // this change.
    std::function<void(Json&)> change;
    // Whether reading has to succeed. With false, `check` is not run.
    bool reads;
    // Gets the record after it was read and written again, not the changed input, so defaults and
    // rounding are visible in it. Left out, it checks nothing beyond the success of the read.
    std::function<void(const Json&)> check = [](const Json&) {};
};

// Works on a copy: the caller's JSON keeps the key and can be used for the next case.
Json examDtoDrop(Json json, const char* key) {
    json.erase(key);
    return json;
}

// A fixture of its own for each reader lets the three tables share one case type and still run
// against different functions.
class ExaminationReader : public ::testing::TestWithParam<ExamDtoReadCase> {};

TEST_P(ExaminationReader, FollowsTheRecordsReadRules) {
    const auto& c = GetParam();
    // Starts from what the writer produces, so the "unchanged" case also proves that the reader
    // accepts the writer's output.
    Json json = examinationToJson(examDtoExamination());
    c.change(json);
    const auto read = examinationFromJson(json);
    // Stops here on a mismatch, before a failed read could be dereferenced. The failure's message
    // is added just when there is one.
    ASSERT_EQ(bool(read), c.reads) << c.name << (read ? "" : " " + read.failure().message.toStdString());
    if (read) c.check(examinationToJson(*read));
}

// An absent status and a null one both become "Draft", while a missing name, type, subject list or
// creation time fails the read. No default stands in for a value of the wrong kind: "100" is not
// taken as the number 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExaminationReader,
    ::testing::Values(ExamDtoReadCase{"unchanged", [](Json&) {}, true},
                      ExamDtoReadCase{"status absent is Draft", [](Json& j) { j.erase("status"); }, true,
                                      [](const Json& j) { EXPECT_EQ(j["status"], "Draft"); }},
                      ExamDtoReadCase{"status null is Draft", [](Json& j) { j["status"] = nullptr; }, true,
                                      [](const Json& j) { EXPECT_EQ(j["status"], "Draft"); }},
                      ExamDtoReadCase{"a type naming no kind fails", [](Json& j) { j["type"] = "quiz"; }, false},
                      ExamDtoReadCase{"a missing type fails", [](Json& j) { j.erase("type"); }, false},
                      ExamDtoReadCase{"a missing name fails", [](Json& j) { j.erase("name"); }, false},
                      ExamDtoReadCase{"missing subjects fail", [](Json& j) { j.erase("subjects"); }, false},
                      ExamDtoReadCase{"a subject that is no text fails", [](Json& j) { j["subjects"][1] = 4; }, false},
                      ExamDtoReadCase{"maxMarks as text fails", [](Json& j) { j["maxMarks"] = "100"; }, false},
                      ExamDtoReadCase{"a date that is no ISO text fails", [](Json& j) { j["startDate"] = "soon"; },
                                      false},
                      ExamDtoReadCase{"a missing creation time fails", [](Json& j) { j.erase("createdAt"); }, false},
                      ExamDtoReadCase{"marks cut toward zero",
                                      [](Json& j) {
                                          // Cutting toward zero differs from both rounding and
                                          // flooring, which is why these two values are used: 99.7
                                          // would round to 100, and -2.5 would floor to -3.
                                          j["maxMarks"] = 99.7;
                                          j["passingMarks"] = -2.5;
                                      },
                                      true,
                                      [](const Json& j) {
                                          EXPECT_EQ(j["maxMarks"], 99);
                                          EXPECT_EQ(j["passingMarks"], -2);
                                      }},
                      ExamDtoReadCase{"unknown keys are ignored",
                                      [](Json& j) {
                                          // Keys of this sort come with local rows, as "dirty"
                                          // does in the row test below; they must not stop the
                                          // record from being read.
                                          j["dirty"] = true;
                                          j["clientDeviceId"] = "d";
                                      },
                                      true},
                      ExamDtoReadCase{"updatedAt absent is none", [](Json& j) { j.erase("updatedAt"); }, true,
                                      [](const Json& j) { EXPECT_TRUE(j["updatedAt"].is_null()); }}));

// The transfer form holds the type as plain text, so "quiz" is read without complaint where
// examinationFromJson refuses it.
TEST(ExaminationTransferReader, NeedsAStatusAndMapsAnUnknownTypeToCustom) {
    Json json = examinationToJson(examDtoExamination());
    json["type"] = "quiz";
    const auto dto = examinationDtoFromJson(json);
    ASSERT_TRUE(dto) << dto.failure().message.toStdString();
    EXPECT_EQ(dto->type, "quiz");
    // The text is mapped on the way to the domain, and the way back gives "custom": the word
    // "quiz" does not survive a trip through the domain record.
    EXPECT_EQ(dto->toDomain().type, ExamType::custom);
    EXPECT_EQ(ExaminationDto::fromDomain(dto->toDomain()).type, "custom");

    // The drop is made on a copy, so `json` still has its status for the null case that follows.
    // Absent and null both fail here, whereas the record reader turns both into "Draft".
    EXPECT_FALSE(examinationDtoFromJson(examDtoDrop(json, "status")));
    json["status"] = nullptr;
    EXPECT_FALSE(examinationDtoFromJson(json));
}

// The order of the keys is part of what is checked: a new field, or one that moves, has to be
// entered in these lists too.
TEST(ExaminationWriter, WritesTheKeysInOrderWithNoneAsNull) {
    const Json json = examinationToJson(examDtoExamination());
    EXPECT_EQ(examDtoKeys(json),
              (std::vector<std::string>{"id", "schoolId", "name", "type", "academicYear", "term", "classId",
                                        "sectionId", "subjects", "startDate", "endDate", "maxMarks", "passingMarks",
                                        "status", "createdAt", "updatedAt"}));
    EXPECT_EQ(json["type"], "halfYearly");
    // Local time with milliseconds and no zone mark. The text therefore means the same moment only
    // to a reader in the same zone.
    EXPECT_EQ(json["startDate"], "2026-03-01T09:30:00.000");
    // The key is there with null; it is not left out.
    EXPECT_TRUE(json["updatedAt"].is_null());
    // A default schedule is enough, since only the keys are compared.
    EXPECT_EQ(examDtoKeys(examScheduleToJson(ExamSchedule{})),
              (std::vector<std::string>{"id", "schoolId", "examinationId", "classId", "subject", "date", "startTime",
                                        "endTime"}));
    EXPECT_EQ(examDtoKeys(studentMarkToJson(examDtoMark())),
              (std::vector<std::string>{"id", "schoolId", "examId", "studentId", "subject", "marksObtained", "isAbsent",
                                        "graceMarks", "remarks"}));
}

// The text forms are compared literally, so adding, renaming or moving a field changes the
// expected strings.
TEST(ExaminationTextForm, ListsEveryFieldInOrder) {
    EXPECT_EQ(examDtoMark().toString(), "StudentMark(id: m1, schoolId: school-a, examId: e1, studentId: s1, "
                                        "subject: Maths, marksObtained: 72, isAbsent: false, graceMarks: 3, "
                                        "remarks: Good)");
    EXPECT_TRUE(StudentMarkDto::fromDomain(examDtoMark()).toString().startsWith("StudentMarkDto(id: m1,"));
    EXPECT_EQ(SubjectMark({"Art", 0, 100, "F", true}).toString(),
              "SubjectMark(subject: Art, marksObtained: 0, maxMarks: 100, grade: F, isAbsent: true)");
    // 08:30 comes from examDtoTime(1, 8), and an unset updatedAt is spelled "null".
    EXPECT_TRUE(examDtoExamination().toString().endsWith("createdAt: 2026-03-01T08:30:00.000, updatedAt: null)"));
}

class StudentMarkReader : public ::testing::TestWithParam<ExamDtoReadCase> {};

// Same course as for examinations: change the valid form, read it, and check what is written
// again.
TEST_P(StudentMarkReader, FollowsTheMarksReadRules) {
    const auto& c = GetParam();
    Json json = studentMarkToJson(examDtoMark());
    c.change(json);
    const auto read = studentMarkFromJson(json);
    ASSERT_EQ(bool(read), c.reads) << c.name;
    if (read) c.check(studentMarkToJson(*read));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StudentMarkReader,
    ::testing::Values(ExamDtoReadCase{"defaults when absent",
                                      [](Json& j) {
                                          // These three fields have defaults, and a null counts
                                          // the same as a missing key. Subject and marksObtained
                                          // have none, so the later cases without them fail.
                                          j.erase("isAbsent");
                                          j.erase("graceMarks");
                                          j.erase("remarks");
                                      },
                                      true,
                                      [](const Json& j) {
                                          EXPECT_EQ(j["isAbsent"], false);
                                          EXPECT_EQ(j["graceMarks"], 0);
                                          EXPECT_EQ(j["remarks"], "");
                                      }},
                      ExamDtoReadCase{"defaults when null",
                                      [](Json& j) { j["isAbsent"] = j["graceMarks"] = j["remarks"] = nullptr; }, true,
                                      [](const Json& j) { EXPECT_EQ(j["graceMarks"], 0); }},
                      ExamDtoReadCase{"marks keep two decimals, grace marks cut toward zero",
                                      [](Json& j) {
                                          // Marks and grace marks are treated differently: 71.916
                                          // is rounded to two decimals and gives 71.92, where
                                          // cutting would give 71.91, and 2.2 loses its fraction
                                          // and gives 2.
                                          j["marksObtained"] = 71.916;
                                          j["graceMarks"] = 2.2;
                                      },
                                      true,
                                      [](const Json& j) {
                                          EXPECT_EQ(j["marksObtained"], 71.92);
                                          EXPECT_EQ(j["graceMarks"], 2);
                                      }},
                      ExamDtoReadCase{"whole marks stay an integer", [](Json& j) { j["marksObtained"] = 72.0; }, true,
                                      [](const Json& j) { EXPECT_TRUE(j["marksObtained"].is_number_integer()); }},
                      ExamDtoReadCase{"missing marks fail", [](Json& j) { j.erase("marksObtained"); }, false},
                      ExamDtoReadCase{"marks as text fail", [](Json& j) { j["marksObtained"] = "72"; }, false},
                      ExamDtoReadCase{"a missing subject fails", [](Json& j) { j.erase("subject"); }, false},
                      ExamDtoReadCase{"isAbsent as text fails", [](Json& j) { j["isAbsent"] = "yes"; }, false}));

TEST(ExamScheduleReader, NeedsEveryKeyAndKeepsTimesAsText) {
    // "late" as the end time shows that times are carried as text and not parsed: it comes back
    // unchanged.
    const ExamSchedule schedule{"sch1", "school-a", "e1", "c1", "Maths", examDtoTime(3), "09:30", "late"};
    const Json json = examScheduleToJson(schedule);
    const auto read = examScheduleFromJson(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, schedule);
    // Each drop works on a copy of `json`, so one key is missing at a time.
    EXPECT_FALSE(examScheduleFromJson(examDtoDrop(json, "startTime")));
    EXPECT_FALSE(examScheduleFromJson(examDtoDrop(json, "date")));
}

class ReportCardReader : public ::testing::TestWithParam<ExamDtoReadCase> {};

// The report card follows the same course, with rows nested inside it that have rules of their
// own.
TEST_P(ReportCardReader, FollowsTheCardsReadRules) {
    const auto& c = GetParam();
    Json json = reportCardToJson(examDtoCard());
    c.change(json);
    const auto read = reportCardFromJson(json);
    ASSERT_EQ(bool(read), c.reads) << c.name << (read ? "" : " " + read.failure().message.toStdString());
    if (read) c.check(reportCardToJson(*read));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportCardReader,
    ::testing::Values(
        ExamDtoReadCase{
            "defaults when absent",
            [](Json& j) {
                // The status of a card falls back to "Pending", not to the "Draft" of an
                // examination. The texts fall back to empty, and updatedAt to none.
                for (const char* key : {"status", "teacherRemarks", "principalRemarks", "promotionStatus", "updatedAt"})
                    j.erase(key);
                // The default also holds inside a row: just the first row loses the key, and it
                // must come back as not absent.
                j["subjectMarks"][0].erase("isAbsent");
            },
            true,
            [](const Json& j) {
                EXPECT_EQ(j["status"], "Pending");
                EXPECT_EQ(j["teacherRemarks"], "");
                EXPECT_EQ(j["promotionStatus"], "");
                EXPECT_TRUE(j["updatedAt"].is_null());
                EXPECT_EQ(j["subjectMarks"][0]["isAbsent"], false);
            }},
        ExamDtoReadCase{"real totals of the older generator cut",
                        [](Json& j) {
                            // The totals lose their fraction: 437.9 becomes 437. The percentage is
                            // kept as it was stored and not worked out again, since 437 of 500
                            // would give 87.4 and not 87.58.
                            j["totalMarksObtained"] = 437.9;
                            j["totalMaxMarks"] = 500.0;
                            j["percentage"] = 87.58;
                            // A mark inside a row keeps its fraction, unlike the totals of the
                            // card.
                            j["subjectMarks"][0]["marksObtained"] = 72.5;
                        },
                        true,
                        [](const Json& j) {
                            EXPECT_EQ(j["totalMarksObtained"], 437);
                            EXPECT_EQ(j["totalMaxMarks"], 500);
                            EXPECT_EQ(j["percentage"], 87.58);
                            EXPECT_EQ(j["subjectMarks"][0]["marksObtained"], 72.5) << "a half mark stays";
                        }},
        ExamDtoReadCase{"engine keys are dropped",
                        [](Json& j) {
                            // The check looks at "gpa", which the written card no longer has. The
                            // rank is a field of the card itself and is covered by the round trip
                            // in ReportCardRecord.
                            j["gpa"] = 4.0;
                            j["division"] = "Pass";
                            j["rank"] = 2;
                        },
                        true, [](const Json& j) { EXPECT_FALSE(j.contains("gpa")); }},
        ExamDtoReadCase{"a missing final grade fails", [](Json& j) { j.erase("finalGrade"); }, false},
        ExamDtoReadCase{"a total as text fails", [](Json& j) { j["totalMaxMarks"] = "200"; }, false},
        ExamDtoReadCase{"missing rows fail", [](Json& j) { j.erase("subjectMarks"); }, false},
        ExamDtoReadCase{"a row without a grade fails the card", [](Json& j) { j["subjectMarks"][1].erase("grade"); },
                        false},
        ExamDtoReadCase{"a row that is no object fails the card", [](Json& j) { j["subjectMarks"][1] = "Art"; }, false},
        ExamDtoReadCase{"a missing creation time fails", [](Json& j) { j.erase("createdAt"); }, false}));

// The rows are compared by position: swapping Maths and Art makes an unequal card although the
// marks are the same.
TEST(ReportCardRecord, RowsCompareInOrderAndTheFormRoundTrips) {
    ReportCard swapped = examDtoCard();
    std::swap(swapped.subjectMarks[0], swapped.subjectMarks[1]);
    EXPECT_NE(swapped, examDtoCard());

    ReportCard card = examDtoCard();
    card.updatedAt = examDtoTime(13);
    const Json json = reportCardDtoToJson(ReportCardDto::fromDomain(card));
    // Counts the keys of the transfer form with updatedAt set. A field added to that form has to
    // raise this number.
    EXPECT_EQ(json.size(), 20u);
    EXPECT_EQ(examDtoKeys(json).back(), "updatedAt");
    // Goes through text and back, so a number or a date that changes its form when written out
    // would show up here.
    const auto read = reportCardDtoFromJson(Json::parse(json.dump()));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, ReportCardDto::fromDomain(card));
    EXPECT_EQ(read->toDomain(), card);
    EXPECT_TRUE(read->toString().startsWith("ReportCardDto(id: r1,"));

    // Uses reportCardToJson and reportCardFromJson, the record's own pair, not the transfer form
    // tested above.
    card.rank = 4;
    const auto ranked = reportCardFromJson(Json::parse(reportCardToJson(card).dump()));
    ASSERT_TRUE(ranked);
    EXPECT_EQ(ranked->rank, std::optional<qint64>(4)) << "the engine's rank survives a write of the card";
}

// Documents and rows, with a zone away from UTC so local text and instants differ.
class ExaminationDocuments : public ::testing::Test {
protected:
    // India is five and a half hours ahead of UTC, so 09:30 local is 04:00 UTC. A reader that took
    // zone-less text for UTC would be off by that much and fail the comparisons. As a member it is
    // in force before the body of a test builds its first date.
    testing::ScopedTimeZone zone_{"Asia/Kolkata"};
};

// Takes each kind of record through its document form under a new document id, to show where the
// id of the read record comes from.
TEST_F(ExaminationDocuments, RoundTripEveryRecordWithoutAnIdAndWithTimestamps) {
    Examination exam = examDtoExamination();
    DocumentMap data = examinationToDocument(exam);
    EXPECT_FALSE(data.contains("id"));
    EXPECT_TRUE(data.value("startDate").isTimestamp());
    EXPECT_TRUE(data.value("updatedAt").isNull()) << "none while never updated";
    auto read = examinationFromDocument("doc-1", data);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    // The document holds no id, so the record read back has the one passed to the reader, "doc-1",
    // and not the "e1" it was written from.
    exam.id = "doc-1";
    EXPECT_EQ(*read, exam);
    // The same record with an update time: the field turns from null into a timestamp and has to
    // be read back equal.
    exam.updatedAt = examDtoTime(5);
    data = examinationToDocument(exam);
    EXPECT_TRUE(data.value("updatedAt").isTimestamp());
    EXPECT_EQ(examinationFromDocument("doc-1", data).value(), exam);

    const StudentMark mark = examDtoMark();
    const DocumentMap markData = studentMarkToDocument(mark);
    EXPECT_FALSE(markData.contains("id"));
    StudentMark markRead = mark;
    markRead.id = "doc-m";
    EXPECT_EQ(studentMarkFromDocument("doc-m", markData).value(), markRead);

    // The date starts as ISO text and is then replaced by a timestamp of the same moment; both
    // must read as the same schedule. The text is local, so the two agree only if it is read in
    // the local zone.
    DocumentMap schedule = documentMapFromJson(
        examScheduleToJson(ExamSchedule{"x", "school-a", "e1", "c1", "Maths", examDtoTime(3), "09:30", "12:30"}));
    const auto asText = examScheduleFromDocument("sch-1", schedule);
    schedule.set("date", Timestamp::fromDateTime(examDtoTime(3)));
    const auto asTimestamp = examScheduleFromDocument("sch-1", schedule);
    ASSERT_TRUE(asText && asTimestamp);
    EXPECT_EQ(*asText, *asTimestamp);
    // The data still carries "x" under "id", and the document's own id wins over it.
    EXPECT_EQ(asText->id, "sch-1");

    // The card is turned into a document by way of its JSON. Its two times are then set as
    // timestamps, so this part covers a card whose times are not text.
    Json card = reportCardToJson(examDtoCard());
    card.erase("id");
    DocumentMap cardData = documentMapFromJson(card);
    cardData.set("createdAt", Timestamp::fromDateTime(examDtoTime(12)));
    cardData.set("updatedAt", Timestamp::fromDateTime(examDtoTime(14)));
    const auto cardRead = reportCardFromDocument("r1", cardData);
    ASSERT_TRUE(cardRead) << cardRead.failure().message.toStdString();
    // createdAt is day 12 in the builder already, so updatedAt is the one field to adjust.
    ReportCard expected = examDtoCard();
    expected.updatedAt = examDtoTime(14);
    EXPECT_EQ(*cardRead, expected);
}

TEST_F(ExaminationDocuments, ATimestampAndItsIsoTextReadAlikeAndDocumentsFollowTheTransferForm) {
    DocumentMap data = examinationToDocument(examDtoExamination());
    DocumentMap asText = data;
    // These texts are the local forms of the three times in examDtoExamination(): day 1 and day 10
    // at 09:30, and day 1 at 08:30 for the creation.
    asText.set("startDate", "2026-03-01T09:30:00.000");
    asText.set("endDate", "2026-03-10T09:30:00.000");
    asText.set("createdAt", "2026-03-01T08:30:00.000");
    EXPECT_EQ(examinationFromDocument("d", asText).value(), examinationFromDocument("d", data).value());

    // A document is read by the rules of the transfer form: "quiz" becomes ExamType::custom
    // instead of failing, and 99.7 is cut to 99.
    DocumentMap quiz = data;
    quiz.set("type", "quiz");
    quiz.set("maxMarks", 99.7);
    const auto read = examinationFromDocument("d", quiz);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, ExamType::custom);
    EXPECT_EQ(read->maxMarks, 99);
    // Changes `data` itself, so it has to stay after the copies taken from it.
    data.remove("status");
    EXPECT_FALSE(examinationFromDocument("d", data)) << "a document needs its status";
}

// A row wraps the record: a few fields are lifted out beside the sync state, and the whole record
// sits in "payload". Reading a row must give back the record it was made from.
TEST_F(ExaminationDocuments, RowsUseTheDownloadIdsAndCarryTheRecordIdInThePayload) {
    // Day 20 is later than any date in the examination, so the updatedAt of the row can be told
    // from the record's own times.
    const QDateTime now = examDtoTime(20);
    const Json examRow = examinationRow(examDtoExamination(), true, now);
    // The prefix keeps an examination and a mark with the same record id apart, as "exam_e1" and
    // "mark_e1" would be. The payload keeps the bare id, and so does the record read from the row.
    EXPECT_EQ(examRow["id"], "exam_e1");
    EXPECT_EQ(examRow["kind"], "exam");
    EXPECT_EQ(examRow["name"], "Half yearly");
    EXPECT_EQ(examRow["classId"], "c1");
    EXPECT_EQ(examRow["dirty"], true);
    // Follows the flag passed in: true gives "pending" here, false gives "synced" for the mark
    // below.
    EXPECT_EQ(examRow["syncStatus"], "pending");
    EXPECT_EQ(examRow["payload"]["id"], "e1");
    EXPECT_EQ(examRow["updatedAt"], "2026-03-20T09:30:00.000") << "the time of writing while never updated";
    EXPECT_EQ(examinationFromRow(examRow).value(), examDtoExamination());

    const Json markRow = studentMarkRow(examDtoMark(), false, now);
    EXPECT_EQ(markRow["id"], "mark_m1");
    EXPECT_EQ(markRow["kind"], "mark");
    // A mark has no name of its own, so its subject stands there.
    EXPECT_EQ(markRow["name"], "Maths");
    EXPECT_EQ(markRow["examId"], "e1");
    EXPECT_EQ(markRow["studentId"], "s1");
    // StudentMark has no class, so the key is left out and not written as null.
    EXPECT_FALSE(markRow.contains("classId"));
    EXPECT_EQ(markRow["syncStatus"], "synced");
    EXPECT_EQ(markRow["payload"]["id"], "m1");
    EXPECT_EQ(studentMarkFromRow(markRow).value(), examDtoMark());
}

// The same examination, student and subject give the same id on every call, so entering a mark
// again leads to the same record instead of a second one. Changing any one of the three changes
// the id.
TEST(StudentMarkIds, DependOnExaminationStudentAndSubjectOnly) {
    const QString id = studentMarkId("e1", "s1", "Maths");
    EXPECT_EQ(id, studentMarkId("e1", "s1", "Maths"));
    EXPECT_NE(id, studentMarkId("e1", "s1", "Art"));
    EXPECT_NE(id, studentMarkId("e1", "s2", "Maths"));
    EXPECT_NE(id, studentMarkId("e2", "s1", "Maths"));
}

} // namespace
} // namespace morvik
