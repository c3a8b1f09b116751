/*
 * Pins down how a teacher passes into and out of its JSON form, its stored document and its log
 * text. The table cases take the JSON of a sample teacher, change something in it, and expect
 * either a teacher with certain values or a failure text naming the field. The other tests compare
 * the full key list, send records through JSON and an in-memory database and back, and check names
 * and equality. Every test starts from sampleTeacher(), so changing that fixture's values shifts
 * the numbers and texts expected here.
 */
#include "app/features/teachers/data/teacher_dto.h"

#include "teacher_fixtures.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/record_read_case.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::sampleTeacher;

// Local time on purpose: the texts expected below carry no zone, so they hold in whatever time
// zone the tests run. The time parts default to midnight.
QDateTime teacherLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// How a JSON form reads after one change of a well-formed one.
using TeacherReadCase = testing::RecordReadCase<Teacher>;

// Each case holds a name, a change to the JSON, the failure text or nullptr when the read should
// succeed, and a check of the teacher read. Cases that expect a failure leave the check empty, as
// there is no teacher to look at.
class TeacherJsonReading : public testing::RecordReading<Teacher> {};

TEST_P(TeacherJsonReading, ReadsOrFailsWithTheFieldsText) {
    // The JSON is made afresh for each case, so one case's change can't reach the next.
    expectRead(teacherToJson(sampleTeacher()), teacherFromJson);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TeacherJsonReading,
    ::testing::Values(TeacherReadCase{"4.0 years read as 4", [](Json& j) { j["experienceYears"] = 4.0; }, nullptr,
                                      [](const Teacher& t) { EXPECT_EQ(t.experienceYears, 4); }},
                      TeacherReadCase{"7.9 years are cut to 7", [](Json& j) { j["experienceYears"] = 7.9; }, nullptr,
                                      [](const Teacher& t) { EXPECT_EQ(t.experienceYears, 7); }},
                      TeacherReadCase{"years as text fail",
                                      [](Json& j) { j["experienceYears"] = "7"; },
                                      "\"experienceYears\" is not a whole number",
                                      {}},
                      TeacherReadCase{
                          "missing lists and flags take their defaults",
                          [](Json& j) {
                              // Takes out both lists and both flags at once; the four defaults
                              // don't depend on each other.
                              for (const char* key : {"assignedSubjectIds", "assignedClassIds", "active", "archived"})
                                  j.erase(key);
                          },
                          nullptr,
                          [](const Teacher& t) {
                              EXPECT_TRUE(t.assignedSubjectIds.isEmpty());
                              EXPECT_TRUE(t.assignedClassIds.isEmpty());
                              // The two flags have opposite defaults: a record that says nothing
                              // about either counts as active and not archived.
                              EXPECT_TRUE(t.active);
                              EXPECT_FALSE(t.archived);
                          }},
                      TeacherReadCase{"null lists and flags take their defaults",
                                      [](Json& j) {
                                          // For these fields null means the same as a missing key.
                                          // That isn't so for dateOfBirth, where null reads as
                                          // none but a missing key fails.
                                          j["assignedClassIds"] = nullptr;
                                          j["active"] = nullptr;
                                          j["archived"] = nullptr;
                                      },
                                      nullptr,
                                      [](const Teacher& t) {
                                          EXPECT_TRUE(t.assignedClassIds.isEmpty());
                                          EXPECT_TRUE(t.active);
                                          EXPECT_FALSE(t.archived);
                                      }},
                      TeacherReadCase{"a list keeps its order",
                                      [](Json& j) {
                                          // Written against the alphabet, so a reader that sorted
                                          // the list would be caught.
                                          j["assignedSubjectIds"] = {"sub-2", "sub-1"};
                                      },
                                      nullptr,
                                      [](const Teacher& t) {
                                          EXPECT_EQ(t.assignedSubjectIds, QStringList({"sub-2", "sub-1"}));
                                      }},
                      TeacherReadCase{"a number in a list fails",
                                      [](Json& j) {
                                          // One wrong element fails the whole read; it is neither
                                          // skipped nor turned into "2". The message names the
                                          // list's key, not the position of the element.
                                          j["assignedClassIds"] = {"c-1", 2};
                                      },
                                      "\"assignedClassIds\" is not a text",
                                      {}},
                      TeacherReadCase{"a missing required text fails",
                                      [](Json& j) { j.erase("department"); },
                                      "\"department\" is not a text",
                                      {}},
                      TeacherReadCase{"a null optional text is none", [](Json& j) { j["photoUrl"] = nullptr; }, nullptr,
                                      [](const Teacher& t) { EXPECT_FALSE(t.photoUrl); }},
                      TeacherReadCase{"a missing joining date fails",
                                      [](Json& j) { j.erase("joiningDate"); },
                                      "\"joiningDate\" is not a date-time",
                                      {}},
                      TeacherReadCase{"a date of birth that is no ISO text fails",
                                      [](Json& j) { j["dateOfBirth"] = "04/03/1985"; },
                                      "\"dateOfBirth\" is not a date-time",
                                      {}},
                      TeacherReadCase{"a null date of birth is none", [](Json& j) { j["dateOfBirth"] = nullptr; },
                                      nullptr, [](const Teacher& t) { EXPECT_FALSE(t.dateOfBirth); }},
                      TeacherReadCase{"a missing date of birth fails",
                                      [](Json& j) { j.erase("dateOfBirth"); },
                                      "\"dateOfBirth\" is not a date-time",
                                      {}},
                      TeacherReadCase{"a creation time that is no ISO text fails",
                                      [](Json& j) { j["createdAt"] = 17; },
                                      "\"createdAt\" is not a date-time",
                                      {}},
                      TeacherReadCase{"missing times are none",
                                      [](Json& j) {
                                          // Both times may be missing altogether, unlike
                                          // joiningDate, which has to be present. A value that is
                                          // there but can't be read still fails, as the case with
                                          // 17 shows.
                                          j.erase("createdAt");
                                          j.erase("updatedAt");
                                      },
                                      nullptr,
                                      [](const Teacher& t) {
                                          EXPECT_FALSE(t.createdAt);
                                          EXPECT_FALSE(t.updatedAt);
                                      }},
                      TeacherReadCase{"a UTC time keeps its zone",
                                      [](Json& j) { j["updatedAt"] = "2026-01-02T03:04:05.000Z"; }, nullptr,
                                      [](const Teacher& t) {
                                          // Asserted, because the next line dereferences the
                                          // optional.
                                          ASSERT_TRUE(t.updatedAt);
                                          // The trailing "Z" has to survive as UTC. Had the reader
                                          // converted the time to local, it would be the same
                                          // instant, but writing it back would give a text without
                                          // the "Z".
                                          EXPECT_EQ(t.updatedAt->dateTime.timeSpec(), Qt::UTC);
                                          EXPECT_EQ(teacherToJson(t)["updatedAt"], "2026-01-02T03:04:05.000Z");
                                      }}));

// Fills a list and the update time but leaves the creation time out, so that one record shows both
// written values and nulls. An absent value keeps its key, which is why the count is 31 whatever
// the record holds.
TEST(TeacherJson, WritesThe31KeysInOrderWithNullsAndReadsBackTheSameRecord) {
    Teacher teacher = sampleTeacher();
    teacher.assignedSubjectIds = {QStringLiteral("sub-1"), QStringLiteral("sub-2")};
    // QDateTime stops at milliseconds, so the microseconds travel beside it: 7 ms and 8 µs must
    // come out as ".007008".
    teacher.updatedAt = PreciseDateTime(teacherLocalTime(2026, 2, 3, 4, 5, 6, 7), 8);
    const Json json = teacherToJson(teacher);

    std::vector<std::string> keys;
    // Collected in the order of writing, so the comparison catches a moved key as well as a
    // missing or an extra one.
    for (const auto& item : json.items())
        keys.push_back(item.key());
    const std::vector<std::string> expected{"id",
                                            "employeeId",
                                            "firstName",
                                            "middleName",
                                            "lastName",
                                            "gender",
                                            "dateOfBirth",
                                            "email",
                                            "mobile",
                                            "alternateMobile",
                                            "address",
                                            "city",
                                            "state",
                                            "country",
                                            "pincode",
                                            "photoUrl",
                                            "department",
                                            "designation",
                                            "qualification",
                                            "experienceYears",
                                            "joiningDate",
                                            "employmentStatus",
                                            "emergencyContactName",
                                            "emergencyContactNumber",
                                            "emergencyContactRelation",
                                            "assignedSubjectIds",
                                            "assignedClassIds",
                                            "active",
                                            "archived",
                                            "createdAt",
                                            "updatedAt"};
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(json["createdAt"].is_null()) << "a record without a creation time writes null";
    EXPECT_TRUE(json["middleName"].is_null());
    EXPECT_EQ(json["experienceYears"], 6);
    // Three decimals when there are no extra microseconds, six when there are, as in the next
    // line. Both forms have to be readable again.
    EXPECT_EQ(json["dateOfBirth"], "1985-03-04T00:00:00.000");
    EXPECT_EQ(json["updatedAt"], "2026-02-03T04:05:06.007008");
    // The way back covers what the single checks leave out: equality includes the list order and
    // the microseconds, so a loss in either direction shows here.
    EXPECT_EQ(teacherFromJson(json).value(), teacher);
}

TEST(TeacherRecord, FullNameIsUntrimmedAndEqualityFollowsListOrder) {
    // An empty middle name counts like an absent one: "A", "" and "C" give "A C" with one space,
    // not two. An empty first name still leaves its space, so the last row expects " C".
    const struct {
        const char* first;
        std::optional<QString> middle;
        const char* last;
        const char* fullName;
    } names[] = {
        {"A", QString(), "C", "A C"},
        {"A", QStringLiteral("B"), "C", "A B C"},
        {"A", std::nullopt, "C", "A C"},
        {"", std::nullopt, "C", " C"},
    };
    for (const auto& n : names) {
        Teacher t = sampleTeacher();
        t.firstName = n.first;
        t.middleName = n.middle;
        t.lastName = n.last;
        // The expected name is printed as well, so a failure tells which row it came from.
        EXPECT_EQ(t.fullName(), n.fullName) << n.fullName;
    }

    Teacher ab = sampleTeacher();
    // The same two subjects in another order make a different teacher, so equality treats the
    // lists as sequences, not sets.
    ab.assignedSubjectIds = {QStringLiteral("a"), QStringLiteral("b")};
    Teacher ba = ab;
    ba.assignedSubjectIds = {QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_NE(ab, ba);
    // The counterpart to the check above: a comparison that called all teachers different would
    // pass that one but not this.
    Teacher same = ab;
    EXPECT_EQ(same, ab);
}

// Checks the beginning, two places in the middle and the end instead of the whole text. Between
// them they show how each kind of value is written: plain text bare, numbers as they are, absent
// values as "null" and lists in brackets with quoted items.
TEST(TeacherRecord, TheLogFormNamesEveryFieldInOrder) {
    Teacher t = sampleTeacher();
    t.assignedClassIds = {QStringLiteral("c-1")};
    const QString text = teacherLogText(t);
    EXPECT_TRUE(text.startsWith("Teacher(id: t-1, employeeId: EMP-001, firstName: Anil, middleName: null, "))
        << text.toStdString();
    EXPECT_TRUE(text.contains(", experienceYears: 6, ")) << text.toStdString();
    EXPECT_TRUE(text.contains(", assignedClassIds: [\"c-1\"], ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(", createdAt: null, updatedAt: null)")) << text.toStdString();
}

// Gives each test its own empty database, since the fixture is built anew every time.
class TeacherDocumentReading : public ::testing::Test {
protected:
    // Writes the data and reads it back, so the tests work on a snapshot as the database delivers
    // it and not on the map they made. It uses EXPECT because ASSERT needs a function that returns
    // void.
    DocumentSnapshot stored(const QString& id, const DocumentMap& data) {
        // A new handle on each call, but over the same backend, so documents stored earlier in the
        // test are still there.
        const DocumentDatabase db(backend_);
        EXPECT_TRUE(db.collection("teachers").doc(id).set(data));
        auto snapshot = db.collection("teachers").doc(id).get();
        EXPECT_TRUE(snapshot);
        return *snapshot;
    }

    std::shared_ptr<MemoryDocumentDatabase> backend_ = std::make_shared<MemoryDocumentDatabase>();
};

TEST_F(TeacherDocumentReading, TakesTheDocumentIdAndReadsATimestampAndItsTextAlike) {
    // Ends in 10 ms; with the 11 µs added below it is the same moment as the text "…09.010011".
    const QDateTime instant = teacherLocalTime(2025, 5, 6, 7, 8, 9, 10);
    DocumentMap fromTimestamps = teacherToDocument(sampleTeacher());
    // A misleading id inside the data. The second document carries one as well, since the JSON
    // form includes "id", so both reads have to prefer the document's own.
    fromTimestamps.set("id", "someone-else");
    fromTimestamps.set("createdAt", Timestamp::fromDateTime(instant, 11));
    // Here every date stays ISO text, while teacherToDocument() above stores timestamps. The
    // reader has to accept both forms in the same fields.
    DocumentMap fromText = documentMapFromJson(teacherToJson(sampleTeacher()));
    fromText.set("createdAt", "2025-05-06T07:08:09.010011");

    const auto a = teacherFromDocument(stored("doc-1", fromTimestamps));
    const auto b = teacherFromDocument(stored("doc-2", fromText));
    ASSERT_TRUE(a) << a.failure().message.toStdString();
    ASSERT_TRUE(b) << b.failure().message.toStdString();
    EXPECT_EQ(a->id, "doc-1") << "the document id over the stored one";
    EXPECT_EQ(b->id, "doc-2");
    // Two absent times would compare equal further down, so the test first makes sure there is
    // one.
    ASSERT_TRUE(a->createdAt);
    EXPECT_EQ(*a->createdAt, PreciseDateTime(instant, 11));
    EXPECT_EQ(a->createdAt, b->createdAt);
    EXPECT_EQ(a->dateOfBirth, b->dateOfBirth) << "dates stored as timestamps read as the text form";
}

// Looks at the map before any database is involved, so a fault in writing isn't mistaken for one
// in reading.
TEST(TeacherDocumentForm, StoresTheTwoDatesAsTimestampsWithoutTheId) {
    const Teacher teacher = sampleTeacher();
    const DocumentMap data = teacherToDocument(teacher);
    EXPECT_FALSE(data.contains("id"));
    // Compared with a timestamp made from the teacher's own date, so the check holds in any time
    // zone.
    EXPECT_EQ(data.value("joiningDate"), DocumentValue(Timestamp::fromDateTime(teacher.joiningDate.dateTime)));
    EXPECT_TRUE(data.value("dateOfBirth").isTimestamp());
    EXPECT_TRUE(data.value("createdAt").isNull());
    // The 31 keys of the JSON form less "id", which the document's own name carries. A new field
    // changes both numbers.
    EXPECT_EQ(data.size(), 30);
}

// A teacher nobody gave a date of birth keeps none, in the JSON form and the document alike.
TEST(TeacherDocumentForm, KeepsAnAbsentDateOfBirthAsNull) {
    Teacher teacher = sampleTeacher();
    // Cleared explicitly, because the sample has a date of birth.
    teacher.dateOfBirth.reset();
    EXPECT_TRUE(teacherToJson(teacher)["dateOfBirth"].is_null());
    const DocumentMap data = teacherToDocument(teacher);
    EXPECT_TRUE(data.value("dateOfBirth").isNull());
    // Dropping the key would make the count 29, and in the JSON form a missing date of birth is a
    // failure while null reads as none.
    EXPECT_EQ(data.size(), 30) << "the field stays, as null";
    const DocumentDatabase db(std::make_shared<MemoryDocumentDatabase>());
    // Stored under the teacher's own id. The data holds no id, so under another name the teacher
    // read back would differ from the original and the final comparison would fail.
    ASSERT_TRUE(db.collection("teachers").doc(teacher.id).set(data));
    const auto read = teacherFromDocument(db.collection("teachers").doc(teacher.id).get().value());
    // Asserted with the failure's message, so a read that fails reports its reason and the value
    // is dereferenced just when there is one.
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(*read, teacher);
}

} // namespace
} // namespace morvik
