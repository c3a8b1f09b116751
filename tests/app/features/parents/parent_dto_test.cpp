/*
 * Checks how a parent record turns into JSON and database documents and back. A table of cases
 * starts from the JSON of the sample parent, changes one thing or a few, and expects either an
 * exact failure text or a record that passes the case's own checks. Separate tests cover the
 * written key order and the round trip, equality and hashing, and reading from an in-memory
 * database. The two forms differ in two ways: JSON carries the id and takes times only as ISO
 * text, while a document leaves the id out and may hold a native timestamp.
 */
#include "app/features/parents/data/parent_dto.h"

#include "parent_fixtures.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/document_database.h"
#include "support/record_read_case.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::sampleParent;

// Local time is used because the ISO texts in these tests carry no offset and are read as local
// time. The expected values therefore match in whatever time zone the tests run.
QDateTime parentLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// How a JSON form reads after one change of a well-formed one.
using ParentReadCase = testing::RecordReadCase<Parent>;

// An empty subclass gives the parameterised suite its own name, which TEST_P and the instantiation
// below both refer to.
class ParentJsonReading : public testing::RecordReading<Parent> {};

TEST_P(ParentJsonReading, ReadsOrFailsWithTheFieldsText) {
    // Passes the well-formed JSON and the reader; the case supplied as the parameter holds the
    // change, the expected failure text and the checks. A null failure text means that the read
    // must succeed.
    expectRead(parentToJson(sampleParent()), parentFromJson);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParentJsonReading,
    ::testing::Values(
        ParentReadCase{
            "absent flags, list, optional texts and times take their defaults",
            [](Json& j) {
                // Erases keys of each kind that may be absent. The defaults are not all alike:
                // active falls back to true and archived to false.
                for (const char* key : {"active", "archived", "linkedStudentIds", "fatherEmail", "createdAt"})
                    j.erase(key);
            },
            nullptr,
            [](const Parent& p) {
                EXPECT_TRUE(p.active);
                EXPECT_FALSE(p.archived);
                EXPECT_TRUE(p.linkedStudentIds.isEmpty());
                EXPECT_FALSE(p.fatherEmail);
                EXPECT_FALSE(p.createdAt);
            }},
        ParentReadCase{"null flags and list take their defaults",
                       [](Json& j) {
                           // An explicit null must read just like an absent key, for the flags and
                           // for the list.
                           j["active"] = nullptr;
                           j["archived"] = nullptr;
                           j["linkedStudentIds"] = nullptr;
                       },
                       nullptr,
                       [](const Parent& p) {
                           EXPECT_TRUE(p.active);
                           EXPECT_FALSE(p.archived);
                           EXPECT_TRUE(p.linkedStudentIds.isEmpty());
                       }},
        ParentReadCase{"linked ids keep their order",
                       [](Json& j) {
                           j["linkedStudentIds"] = {"st-2", "st-1"};
                       },
                       nullptr,
                       [](const Parent& p) {
                           EXPECT_EQ(p.linkedStudentIds, QStringList({"st-2", "st-1"}));
                       }},
        ParentReadCase{"free-text contact fields are not checked",
                       [](Json& j) {
                           // The reader checks types, not content. Even the required pincode may
                           // be the empty text, since refusing empty fields is left to the form.
                           j["fatherEmail"] = "not an address";
                           j["pincode"] = "";
                       },
                       nullptr,
                       [](const Parent& p) {
                           EXPECT_EQ(p.fatherEmail, QStringLiteral("not an address"));
                           EXPECT_EQ(p.pincode, "");
                       }},
        ParentReadCase{
            "a missing required text", [](Json& j) { j.erase("motherName"); }, "\"motherName\" is not a text", {}},
        ParentReadCase{
            "a null required text", [](Json& j) { j["parentId"] = nullptr; }, "\"parentId\" is not a text", {}},
        ParentReadCase{"a number in a required text",
                       [](Json& j) { j["primaryContactNumber"] = 9000000001; },
                       "\"primaryContactNumber\" is not a text",
                       {}},
        ParentReadCase{"a number in an optional text",
                       [](Json& j) { j["motherMobile"] = 9; },
                       "\"motherMobile\" is not a text",
                       {}},
        ParentReadCase{"text in a flag", [](Json& j) { j["active"] = "yes"; }, "\"active\" is not a boolean", {}},
        ParentReadCase{"a linked id that is no text",
                       [](Json& j) {
                           // One wrong element fails the whole list, and the message names the
                           // field without the element's position. It says "not a text", unlike
                           // the next case, where the value is no list at all.
                           j["linkedStudentIds"] = Json::array({"st-1", 7});
                       },
                       "\"linkedStudentIds\" is not a text",
                       {}},
        ParentReadCase{"linked ids that are no list",
                       [](Json& j) { j["linkedStudentIds"] = "st-1"; },
                       "\"linkedStudentIds\" is not a list",
                       {}},
        ParentReadCase{"a date that is no ISO text",
                       [](Json& j) { j["createdAt"] = "yesterday"; },
                       "\"createdAt\" is not a date-time",
                       {}},
        ParentReadCase{"a database timestamp where ISO text is required",
                       [](Json& j) { j["updatedAt"] = taggedTimestampJson(Timestamp(1'600'000'000, 0)); },
                       "\"updatedAt\" is not a date-time",
                       {}},
        ParentReadCase{"the first wrong field in reading order is named",
                       [](Json& j) {
                           // All three fields are wrong at once, but only city is reported because
                           // it is read before the links and the flags. Changing the reading order
                           // would change which failure a user sees.
                           j["archived"] = 1;
                           j["linkedStudentIds"] = Json::array({1});
                           j["city"] = nullptr;
                       },
                       "\"city\" is not a text",
                       {}},
        ParentReadCase{"microseconds are kept", [](Json& j) { j["createdAt"] = "2026-01-02T03:04:05.123456"; }, nullptr,
                       [](const Parent& p) {
                           // ASSERT stops the check before the empty time would be dereferenced.
                           // The fraction .123456 splits into 123 milliseconds inside the
                           // QDateTime and 456 microseconds kept beside it.
                           ASSERT_TRUE(p.createdAt);
                           EXPECT_EQ(*p.createdAt, PreciseDateTime(parentLocalTime(2026, 1, 2, 3, 4, 5, 123), 456));
                       }},
        ParentReadCase{"unknown keys such as the school are ignored", [](Json& j) { j["schoolId"] = "school-a"; },
                       nullptr, [](const Parent& p) { EXPECT_EQ(p, sampleParent()); }}));

// Sets a mix of present and absent fields, so the round trip covers both.
TEST(ParentJson, WritesTheKeysInOrderWithNullsAndReadsBackTheSameRecord) {
    Parent parent = sampleParent();
    parent.fatherMobile = QStringLiteral("98");
    parent.linkedStudentIds = {QStringLiteral("st-1")};
    // Small fractions test the padding: 7 ms and 8 µs must be written as .007008, not .78.
    parent.updatedAt = PreciseDateTime(parentLocalTime(2026, 2, 3, 4, 5, 6, 7), 8);
    const Json json = parentToJson(parent);

    // Collects the keys as the JSON object yields them. The expected order is not alphabetical, so
    // it holds only while Json keeps the order of insertion.
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    const std::vector<std::string> expected{"id",
                                            "parentId",
                                            "fatherName",
                                            "fatherOccupation",
                                            "fatherMobile",
                                            "fatherEmail",
                                            "motherName",
                                            "motherOccupation",
                                            "motherMobile",
                                            "motherEmail",
                                            "primaryContactName",
                                            "primaryContactNumber",
                                            "address",
                                            "city",
                                            "state",
                                            "country",
                                            "pincode",
                                            "linkedStudentIds",
                                            "active",
                                            "archived",
                                            "createdAt",
                                            "updatedAt"};
    EXPECT_EQ(keys, expected);
    // Absent optional values are written as null and their keys stay, so each record has the same
    // set of keys.
    EXPECT_TRUE(json["fatherOccupation"].is_null());
    EXPECT_TRUE(json["createdAt"].is_null());
    EXPECT_EQ(json["linkedStudentIds"], Json::array({"st-1"}));
    EXPECT_EQ(json["updatedAt"], "2026-02-03T04:05:06.007008");

    const auto read = parentFromJson(json);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(*read, parent);
    // Equal records must have equal hashes, or a record would not be found again in a hash
    // container after a round trip.
    EXPECT_EQ(qHash(*read), qHash(parent));
}

TEST(ParentJson, EqualityAndHashCoverTheLinkedIdsInOrder) {
    Parent a = sampleParent();
    a.linkedStudentIds = {QStringLiteral("st-1"), QStringLiteral("st-2")};
    Parent b = a;
    // The same two ids in the other order make a different record, so the links must not be
    // compared or hashed as a set.
    b.linkedStudentIds = {QStringLiteral("st-2"), QStringLiteral("st-1")};
    EXPECT_NE(a, b);
    // Unequal records may in general share a hash. This holds for the values chosen here and shows
    // that the ids' order enters the hash.
    EXPECT_NE(qHash(a), qHash(b));
    Parent c = a;
    // The copy differs from its source only in createdAt, so a differing hash shows that the time
    // is hashed too.
    c.createdAt = PreciseDateTime(parentLocalTime(2026, 1, 1), 1);
    EXPECT_NE(qHash(a), qHash(c));
}

TEST(ParentDocument, ReadsTheIdAndTimestampsAndWritesNoId) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    const DocumentDatabase database(backend, serviceCallerIdentity());
    // The id given here must not appear in the document nor come back on reading. The document's
    // own name, pa-9, becomes the id.
    Parent parent = sampleParent("ignored");
    DocumentMap data = parentToDocument(parent);
    EXPECT_FALSE(data.contains("id"));
    // 8 ms plus 9 µs is the same moment as the text .008009 written to updatedAt. One field thus
    // holds a timestamp and the other a text, which the last check compares.
    const Timestamp at = Timestamp::fromDateTime(parentLocalTime(2026, 3, 4, 5, 6, 7, 8), 9);
    data.set("createdAt", at);
    data.set("updatedAt", "2026-03-04T05:06:07.008009");
    ASSERT_TRUE(database.collection("parents").doc("pa-9").set(data));

    auto snapshot = database.collection("parents").doc("pa-9").get();
    ASSERT_TRUE(snapshot);
    // Takes the snapshot, not a plain map, because the id is part of the document's name and not
    // of its data.
    const auto read = parentFromDocument(*snapshot);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read->id, "pa-9");
    ASSERT_TRUE(read->createdAt);
    EXPECT_EQ(read->createdAt, read->updatedAt) << "a timestamp and its text read alike";
}

} // namespace
} // namespace morvik
