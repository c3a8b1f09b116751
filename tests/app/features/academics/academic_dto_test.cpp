/*
 * Checks how terms and exams are turned into JSON and into database documents, and read back. A
 * sample record is written, compared key by key where the form matters, then read again and
 * compared whole. For failures, a well-formed record is damaged in one place, and the message has
 * to name the damaged field. The document test goes through an in-memory database, since the
 * reader takes the id from the stored document and not from its fields.
 */
#include "app/features/academics/data/academic_dto.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/record_read_case.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// QTime goes down to milliseconds, so the microseconds below that are handed over separately.
PreciseDateTime academicLocalTime(int year, int month, int day, int hour = 0, int micros = 0) {
    return PreciseDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime), micros);
}

// The end carries 5 extra microseconds and the creation time 123, so a conversion that cuts to
// milliseconds makes the comparison fail. updatedAt stays unset to cover the null case.
Term academicSampleTerm() {
    return Term{.id = "t-1",
                .academicYearId = "ay-1",
                .name = "Term 1",
                .startDate = academicLocalTime(2026, 4, 1),
                .endDate = academicLocalTime(2026, 9, 30, 23, 5),
                .createdAt = academicLocalTime(2026, 3, 1, 10, 123)};
}

Exam academicSampleExam() {
    return Exam{.id = "e-1",
                .termId = "t-1",
                .name = "Mid-term",
                .startDate = academicLocalTime(2026, 7, 1),
                .endDate = academicLocalTime(2026, 7, 10),
                .description = "Written papers"};
}

TEST(AcademicJson, BothRecordsWriteTheirKeysInFieldOrderAndReadBackEqual) {
    const Json term = termToJson(academicSampleTerm());
    QStringList keys;
    // Items come in the order the Json type keeps them. The check therefore depends on a type that
    // preserves insertion order; a sorted one would put academicYearId first.
    for (const auto& [key, value] : term.items())
        keys << QString::fromStdString(key);
    EXPECT_EQ(keys, QStringList({"id", "academicYearId", "name", "startDate", "endDate", "active", "archived",
                                 "createdAt", "updatedAt"}));
    // The hour is written as local time without a zone, and the 5 microseconds need all six
    // fraction digits.
    EXPECT_EQ(term["endDate"], "2026-09-30T23:00:00.000005");
    EXPECT_TRUE(term["updatedAt"].is_null());
    EXPECT_EQ(termFromJson(term).value(), academicSampleTerm());

    const Json exam = examToJson(academicSampleExam());
    EXPECT_EQ(exam.size(), 10u);
    EXPECT_EQ(exam["description"], "Written papers");
    EXPECT_EQ(examFromJson(exam).value(), academicSampleExam());
}

// How a term's JSON form reads after one change of a well-formed one.
using AcademicTermReadCase = testing::RecordReadCase<Term>;

class AcademicTermReading : public testing::RecordReading<Term> {};

// Each row changes a fresh copy of the sample's JSON. A row with a failure text expects the
// reading to fail with it; a row with a null text expects a term and inspects it.
TEST_P(AcademicTermReading, ReadsOrFailsWithTheFieldsText) {
    expectRead(termToJson(academicSampleTerm()), termFromJson);
}

// A missing active flag reads as true, a null archived flag as false and a missing creation time
// as none. Names and dates have no such default: a null end is a failure, just like a start of
// "soon".
INSTANTIATE_TEST_SUITE_P(
    Table, AcademicTermReading,
    ::testing::Values(
        AcademicTermReadCase{"absent or null flags and times take their defaults",
                             [](Json& j) {
                                 j.erase("active");
                                 j["archived"] = nullptr;
                                 j.erase("createdAt");
                             },
                             nullptr,
                             [](const Term& t) {
                                 EXPECT_TRUE(t.active);
                                 EXPECT_FALSE(t.archived);
                                 EXPECT_FALSE(t.createdAt);
                             }},
        AcademicTermReadCase{"stored false flags stay", [](Json& j) { j["active"] = false; }, nullptr,
                             [](const Term& t) { EXPECT_FALSE(t.active); }},
        AcademicTermReadCase{"a missing name", [](Json& j) { j.erase("name"); }, "\"name\" is not a text", {}},
        AcademicTermReadCase{"a number as name", [](Json& j) { j["name"] = 7; }, "\"name\" is not a text", {}},
        AcademicTermReadCase{
            "a missing year", [](Json& j) { j.erase("academicYearId"); }, "\"academicYearId\" is not a text", {}},
        AcademicTermReadCase{"a start that is no date",
                             [](Json& j) { j["startDate"] = "soon"; },
                             "\"startDate\" is not a date-time",
                             {}},
        AcademicTermReadCase{
            "a null end", [](Json& j) { j["endDate"] = nullptr; }, "\"endDate\" is not a date-time", {}}));

// The JSON is built anew for each key, so one key is missing at a time and the message can be
// matched to it.
TEST(AcademicJson, AnExamNeedsItsTermAndDescription) {
    for (const char* key : {"termId", "description"}) {
        Json json = examToJson(academicSampleExam());
        json.erase(key);
        const auto read = examFromJson(json);
        ASSERT_FALSE(read) << key;
        EXPECT_EQ(read.failure().message, QStringLiteral("\"%1\" is not a text").arg(key));
    }
}

// The same moments are stored once as timestamps and once as local text, and both have to read
// back equal.
TEST(AcademicDocuments, StoreTimestampsWithoutIdAndReadTimestampsAndTextAlike) {
    const DocumentMap stored = termToDocument(academicSampleTerm());
    EXPECT_FALSE(stored.contains("id"));
    ASSERT_TRUE(stored.value("startDate").isTimestamp());
    // The remainder below a millisecond shows that the 5 microseconds survived the conversion.
    EXPECT_EQ(stored.value("endDate").toTimestamp().toMicrosSinceEpoch() % 1000, 5);

    auto backend = std::make_shared<MemoryDocumentDatabase>();
    DocumentDatabase database(backend);
    // A copy, so the timestamps in the original stay as they are for the other document.
    DocumentMap asText = stored;
    asText.set("startDate", "2026-04-01T00:00:00");
    asText.set("endDate", "2026-09-30T23:00:00.000005");
    ASSERT_TRUE(database.collection("terms").doc("t-ts").set(stored));
    ASSERT_TRUE(database.collection("terms").doc("t-text").set(asText));
    const auto fromTimestamps = termFromDocument(*database.collection("terms").doc("t-ts").get());
    const auto fromText = termFromDocument(*database.collection("terms").doc("t-text").get());
    ASSERT_TRUE(fromTimestamps) << fromTimestamps.failure().message.toStdString();
    ASSERT_TRUE(fromText) << fromText.failure().message.toStdString();
    // The stored fields hold no id, so this one can come just from the document's name.
    EXPECT_EQ(fromTimestamps->id, "t-ts");
    EXPECT_EQ(fromTimestamps->startDate, academicSampleTerm().startDate);
    EXPECT_EQ(fromTimestamps->endDate, academicSampleTerm().endDate);
    EXPECT_EQ(fromText->startDate, fromTimestamps->startDate);
    EXPECT_EQ(fromText->endDate, fromTimestamps->endDate);
}

} // namespace
} // namespace morvik
