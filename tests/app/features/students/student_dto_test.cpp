/*
 * Checks that a student record survives the trip to and from its two stored forms, JSON with dates
 * as ISO text and a database document with dates as timestamps, and that malformed input fails
 * with a text naming the field. The table cases each make a change to a well-formed JSON form
 * before it is read. The other tests cover key order, the full name, equality and documents
 * written to an in-memory database and read back. They start from sampleStudent(), so changing
 * that record shifts expected values here.
 */
#include "app/features/students/data/student_dto.h"

#include "student_fixtures.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/record_read_case.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::localTime;
using testing::sampleStudent;

// How a JSON form reads after one change of a well-formed one.
using StudentReadCase = testing::RecordReadCase<Student>;

// A class of its own gives the table its suite name, which TEST_P and the instantiation below must
// both use.
class StudentJsonReading : public testing::RecordReading<Student> {};

TEST_P(StudentJsonReading, ReadsOrFailsWithTheFieldsText) {
    expectRead(studentToJson(sampleStudent()), studentFromJson);
}

// Each row holds a name, the change to the JSON, the expected failure text and checks on the
// record read. A nullptr text means the read must succeed; rows that expect a failure leave the
// checks empty.
INSTANTIATE_TEST_SUITE_P(
    Table, StudentJsonReading,
    ::testing::Values(
        StudentReadCase{"missing flags take their defaults",
                        [](Json& j) {
                            for (const char* key : {"active", "archived", "transportEnabled", "hostelEnabled"})
                                j.erase(key);
                        },
                        nullptr,
                        [](const Student& s) {
                            // This is the one flag that defaults to true. A reader falling back to
                            // false for every flag would turn a record without the key inactive.
                            EXPECT_TRUE(s.active);
                            EXPECT_FALSE(s.archived);
                            EXPECT_FALSE(s.transportEnabled);
                            EXPECT_FALSE(s.hostelEnabled);
                        }},
        StudentReadCase{"null flags take their defaults", [](Json& j) { j["active"] = nullptr; }, nullptr,
                        [](const Student& s) { EXPECT_TRUE(s.active); }},
        StudentReadCase{"absent optional texts and times are none",
                        [](Json& j) {
                            // The sample has neither value, so its JSON holds both keys as null.
                            // Erasing them covers the other way of having no value, the absent
                            // key.
                            j.erase("rollNumber");
                            j.erase("createdAt");
                        },
                        nullptr,
                        [](const Student& s) {
                            EXPECT_FALSE(s.rollNumber);
                            EXPECT_FALSE(s.createdAt);
                        }},
        StudentReadCase{
            "a number in firstName", [](Json& j) { j["firstName"] = 42; }, "\"firstName\" is not a text", {}},
        StudentReadCase{
            "a missing required text", [](Json& j) { j.erase("lastName"); }, "\"lastName\" is not a text", {}},
        StudentReadCase{
            "a null required text", [](Json& j) { j["schoolId"] = nullptr; }, "\"schoolId\" is not a text", {}},
        StudentReadCase{
            "a number in an optional text", [](Json& j) { j["category"] = 3; }, "\"category\" is not a text", {}},
        StudentReadCase{
            "text in a flag", [](Json& j) { j["archived"] = "false"; }, "\"archived\" is not a boolean", {}},
        StudentReadCase{"a missing date of birth",
                        [](Json& j) { j.erase("dateOfBirth"); },
                        "\"dateOfBirth\" is not a date-time",
                        {}},
        StudentReadCase{"a date that is no ISO text",
                        [](Json& j) { j["admissionDate"] = "01/06/2020"; },
                        "\"admissionDate\" is not a date-time",
                        {}},
        StudentReadCase{"a database timestamp where ISO text is required",
                        [](Json& j) { j["dateOfBirth"] = taggedTimestampJson(Timestamp(1'600'000'000, 0)); },
                        "\"dateOfBirth\" is not a date-time",
                        {}},
        StudentReadCase{"an update time that is no ISO text",
                        [](Json& j) { j["updatedAt"] = "soon"; },
                        "\"updatedAt\" is not a date-time",
                        {}},
        StudentReadCase{"microseconds are kept", [](Json& j) { j["createdAt"] = "2026-01-02T03:04:05.123456"; },
                        nullptr,
                        [](const Student& s) {
                            // The assert ends the check here if there is no time, before the next
                            // line dereferences it.
                            ASSERT_TRUE(s.createdAt);
                            // The six digits are split: .123456 becomes 123 ms inside the
                            // QDateTime and 456 microseconds kept beside it, since QDateTime stops
                            // at milliseconds.
                            EXPECT_EQ(*s.createdAt, PreciseDateTime(localTime(2026, 1, 2, 3, 4, 5, 123), 456));
                            EXPECT_EQ(studentToJson(s)["createdAt"], "2026-01-02T03:04:05.123456");
                        }},
        StudentReadCase{"a UTC time stays UTC", [](Json& j) { j["updatedAt"] = "2026-01-02T03:04:05.000Z"; }, nullptr,
                        [](const Student& s) {
                            ASSERT_TRUE(s.updatedAt);
                            // QDateTime equality compares instants, so a time converted to the
                            // local zone would still compare equal. The time spec has to be
                            // checked by itself.
                            EXPECT_EQ(s.updatedAt->dateTime.timeSpec(), Qt::UTC);
                            EXPECT_EQ(studentToJson(s)["updatedAt"], "2026-01-02T03:04:05.000Z");
                        }},
        StudentReadCase{"unknown keys are ignored", [](Json& j) { j["clientDeviceId"] = 5; }, nullptr,
                        [](const Student& s) { EXPECT_EQ(s, sampleStudent()); }}));

TEST(StudentJson, WritesAllFortyKeysInOrderWithNullsAndReadsBackTheSameRecord) {
    Student student = sampleStudent();
    // One optional text and one time are filled in, so the output mixes null and present optional
    // fields.
    student.middleName = QStringLiteral("K");
    student.updatedAt = PreciseDateTime(localTime(2026, 2, 3, 4, 5, 6, 7), 8);
    const Json json = studentToJson(student);

    // Keys are collected as the JSON object yields them, so the comparison covers order as well as
    // presence. An object that sorted its keys would start with aadhaarNumber instead of id.
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    const std::vector<std::string> expected{"id",
                                            "admissionNumber",
                                            "rollNumber",
                                            "firstName",
                                            "middleName",
                                            "lastName",
                                            "gender",
                                            "dateOfBirth",
                                            "bloodGroup",
                                            "category",
                                            "religion",
                                            "caste",
                                            "aadhaarNumber",
                                            "penNumber",
                                            "schoolRegisterNumber",
                                            "nicNumber",
                                            "fatherName",
                                            "motherName",
                                            "guardianName",
                                            "mobile",
                                            "alternateMobile",
                                            "email",
                                            "address",
                                            "city",
                                            "state",
                                            "country",
                                            "pincode",
                                            "photoUrl",
                                            "schoolId",
                                            "academicYearId",
                                            "classId",
                                            "sectionId",
                                            "houseId",
                                            "admissionDate",
                                            "transportEnabled",
                                            "hostelEnabled",
                                            "active",
                                            "archived",
                                            "createdAt",
                                            "updatedAt"};
    EXPECT_EQ(keys, expected);
    // Fields without a value are written as null; their keys are not dropped.
    EXPECT_TRUE(json["rollNumber"].is_null());
    EXPECT_TRUE(json["createdAt"].is_null());
    // With no microseconds the fraction has three digits. The next check has 7 ms and 8
    // microseconds, which gives six digits with both halves zero-padded: .007008.
    EXPECT_EQ(json["dateOfBirth"], "2014-05-06T00:00:00.000");
    EXPECT_EQ(json["updatedAt"], "2026-02-03T04:05:06.007008");

    const auto read = studentFromJson(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, student);
}

TEST(StudentRecord, FullNameAndEquality) {
    Student s = sampleStudent();
    s.firstName = "A";
    s.lastName = "B";
    EXPECT_EQ(s.fullName(), "A B");
    // The sample leaves middleName unset, which the check above covered. This one sets an empty
    // text, which must not add a second space either.
    s.middleName = QString();
    EXPECT_EQ(s.fullName(), "A B") << "an empty middle name is left out";
    s.middleName = QStringLiteral("C");
    EXPECT_EQ(s.fullName(), "A C B");
    // The middle name is still C, so the space after it stays although nothing follows.
    s.lastName.clear();
    EXPECT_EQ(s.fullName(), "A C ") << "nothing is trimmed";

    // Two records that differ only in updatedAt are unequal, so equality covers the times and not
    // just the id.
    Student later = sampleStudent();
    later.updatedAt = PreciseDateTime(localTime(2026, 1, 1));
    EXPECT_NE(later, sampleStudent());
}

// Googletest builds a new fixture object for each test, so each one starts with its own empty
// backend.
class StudentDocumentReading : public ::testing::Test {
protected:
    // Writes the data under the given id and returns the snapshot read back, so the reader under
    // test gets what the database yields and not a hand-made snapshot. Calls within one test share
    // backend_.
    DocumentSnapshot stored(const QString& id, const DocumentMap& data) {
        const DocumentDatabase db(backend_);
        EXPECT_TRUE(db.collection("students").doc(id).set(data));
        auto snapshot = db.collection("students").doc(id).get();
        EXPECT_TRUE(snapshot);
        return *snapshot;
    }

    std::shared_ptr<MemoryDocumentDatabase> backend_ = std::make_shared<MemoryDocumentDatabase>();
};

TEST_F(StudentDocumentReading, TakesTheDocumentIdAndReadsTimestampsAndTextAlike) {
    // The 10 ms here and the 11 microseconds passed below make .010011, the fraction in the text
    // form, so both documents state the same birth time.
    const QDateTime birth = localTime(2014, 5, 6, 7, 8, 9, 10);
    DocumentMap fromTimestamps = documentMapFromJson(studentToJson(sampleStudent()));
    // A conflicting id is stored here, and none at all in the second document. Both must end up
    // with the id of the document itself.
    fromTimestamps.set("id", "someone-else");
    fromTimestamps.set("dateOfBirth", Timestamp::fromDateTime(birth, 11));
    fromTimestamps.set("createdAt", Timestamp::fromDateTime(birth));
    DocumentMap fromText = documentMapFromJson(studentToJson(sampleStudent()));
    fromText.remove("id");
    fromText.set("dateOfBirth", "2014-05-06T07:08:09.010011");

    const auto a = studentFromDocument(stored("doc-1", fromTimestamps));
    const auto b = studentFromDocument(stored("doc-2", fromText));
    ASSERT_TRUE(a) << a.failure().message.toStdString();
    ASSERT_TRUE(b) << b.failure().message.toStdString();
    EXPECT_EQ(a->id, "doc-1") << "the document id over the stored one";
    EXPECT_EQ(b->id, "doc-2");
    EXPECT_EQ(a->dateOfBirth, PreciseDateTime(birth, 11));
    EXPECT_EQ(a->dateOfBirth, b->dateOfBirth);
    ASSERT_TRUE(a->createdAt);
    EXPECT_EQ(a->createdAt->dateTime, birth);
}

TEST_F(StudentDocumentReading, ATimestampInATextFieldStillFails) {
    DocumentMap data = documentMapFromJson(studentToJson(sampleStudent()));
    // Timestamps are accepted in date fields only. In a text field one is refused with the same
    // wording as the JSON reader uses.
    data.set("firstName", Timestamp(1'600'000'000, 0));
    const auto read = studentFromDocument(stored("doc-1", data));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure(), ServerFailure("\"firstName\" is not a text"));
}

TEST(StudentDocumentForm, StoresDatesAsTimestampsToTheMicrosecondWithoutTheId) {
    Student student = sampleStudent();
    // 1 ms in the QDateTime plus 2 microseconds beside it checks that the stored timestamp keeps
    // both parts.
    student.admissionDate = PreciseDateTime(localTime(2020, 6, 1, 9, 0, 0, 1), 2);
    const DocumentMap data = studentToDocument(student);
    EXPECT_FALSE(data.contains("id"));
    EXPECT_EQ(data.value("admissionDate"), DocumentValue(Timestamp::fromDateTime(student.admissionDate.dateTime, 2)));
    EXPECT_TRUE(data.value("dateOfBirth").isTimestamp());
    // An unset time is stored as an explicit null, so both presence and nullness are checked.
    EXPECT_TRUE(data.contains("createdAt"));
    EXPECT_TRUE(data.value("createdAt").isNull());
    // The JSON form has forty keys; leaving out the id gives 39.
    EXPECT_EQ(data.size(), 39);
}

} // namespace
} // namespace morvik
