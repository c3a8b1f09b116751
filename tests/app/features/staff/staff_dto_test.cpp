/*
 * Pins how a staff record is written to and read from its two stored forms, JSON and database
 * documents. The JSON reading runs as a table: each case changes a well-formed record and expects
 * either a value or an exact failure text. The other tests take whole records through a round trip
 * and check key order, the source of the id, and how dates and timestamps come back.
 */
#include "app/features/staff/data/staff_dto.h"

#include "staff_fixtures.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/record_read_case.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::sampleStaff;

// How a JSON form reads after one change of a well-formed one.
using StaffReadCase = testing::RecordReadCase<Staff>;

// Needed as a named suite of its own so that the table below can be instantiated for staff
// records.
class StaffJsonReading : public testing::RecordReading<Staff> {};

// The starting JSON is produced by the writer under test, so a case differs from a valid record
// only by its own change.
TEST_P(StaffJsonReading, ReadsOrFailsWithTheFieldsText) {
    expectRead(staffToJson(sampleStaff()), staffFromJson);
}

// Each row gives a name, the change, the expected failure text or nullptr for success, and a check
// of the record that was read. Cases that fail have no record to look at, so their check is empty.
// The number cases show that a fraction is dropped and not rounded: 7.9 gives 7, not 8.
INSTANTIATE_TEST_SUITE_P(
    Table, StaffJsonReading,
    ::testing::Values(StaffReadCase{"4.0 years read as 4", [](Json& j) { j["experienceYears"] = 4.0; }, nullptr,
                                    [](const Staff& s) { EXPECT_EQ(s.experienceYears, 4); }},
                      StaffReadCase{"7.9 years are cut to 7", [](Json& j) { j["experienceYears"] = 7.9; }, nullptr,
                                    [](const Staff& s) { EXPECT_EQ(s.experienceYears, 7); }},
                      StaffReadCase{"missing flags take their defaults",
                                    [](Json& j) {
                                        // Both flags go at once, and their defaults differ: a
                                        // record without them counts as active and not archived.
                                        j.erase("active");
                                        j.erase("archived");
                                    },
                                    nullptr,
                                    [](const Staff& s) {
                                        EXPECT_TRUE(s.active);
                                        EXPECT_FALSE(s.archived);
                                    }},
                      StaffReadCase{
                          "the role is required", [](Json& j) { j.erase("role"); }, "\"role\" is not a text", {}},
                      StaffReadCase{"a null date of birth is none", [](Json& j) { j["dateOfBirth"] = nullptr; },
                                    nullptr, [](const Staff& s) { EXPECT_FALSE(s.dateOfBirth); }},
                      StaffReadCase{"a missing date of birth fails",
                                    [](Json& j) { j.erase("dateOfBirth"); },
                                    "\"dateOfBirth\" is not a date-time",
                                    {}},
                      StaffReadCase{"an update time that is no ISO text fails",
                                    [](Json& j) { j["updatedAt"] = "soon"; },
                                    "\"updatedAt\" is not a date-time",
                                    {}}));

// The middle name is filled in while other optional fields stay unset, so the round trip covers
// both kinds.
TEST(StaffJson, WritesThe28KeysInOrderAndReadsBackTheSameRecord) {
    Staff staff = sampleStaff();
    staff.middleName = QStringLiteral("R");
    const Json json = staffToJson(staff);
    // Collecting the keys in the order they are iterated makes the comparison sensitive to order
    // as well as to missing or extra keys.
    std::vector<std::string> keys;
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
                                            "qualification",
                                            "experienceYears",
                                            "joiningDate",
                                            "employmentStatus",
                                            "emergencyContactName",
                                            "emergencyContactNumber",
                                            "emergencyContactRelation",
                                            "role",
                                            "active",
                                            "archived",
                                            "createdAt",
                                            "updatedAt"};
    EXPECT_EQ(keys, expected);
    // An unset time is written as null and keeps its key; this is why all 28 keys appear although
    // the sample leaves optional fields out.
    EXPECT_TRUE(json["createdAt"].is_null());
    EXPECT_EQ(staffFromJson(json).value(), staff);
    // With the middle name set, the full name has three parts joined by single spaces.
    EXPECT_EQ(staff.fullName(), "Meena R Joshi");
    // Only the beginning of the log text is fixed here, up to the employee id.
    EXPECT_TRUE(staffLogText(staff).startsWith("Staff(id: sf-1, employeeId: STF-001, "));
}

TEST(StaffDocumentReading, TakesTheDocumentIdAndReadsTimestampsAsTheirText) {
    const DocumentDatabase db(std::make_shared<MemoryDocumentDatabase>());
    DocumentMap data = staffToDocument(sampleStaff());
    // Replaces the time with a database timestamp, the other form that a reader can meet in this
    // field. It is built from local time, so the comparison below holds in whatever zone the test
    // runs.
    data.set("updatedAt", Timestamp::fromDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::LocalTime)));
    // The record's own id is "sf-1" but it is stored as "doc-9", so the two possible sources of
    // the id can be told apart.
    ASSERT_TRUE(db.collection("staff").doc("doc-9").set(data));
    const auto read = staffFromDocument(db.collection("staff").doc("doc-9").get().value());
    // The failure message is printed because a bare false would not say which field was refused.
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read->id, "doc-9");
    EXPECT_EQ(read->dateOfBirth, sampleStaff().dateOfBirth);
    ASSERT_TRUE(read->updatedAt);
    EXPECT_EQ(read->updatedAt->dateTime, QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::LocalTime));
    // The id is not among the document's fields, so a reader can only take it from the document's
    // name.
    EXPECT_FALSE(staffToDocument(sampleStaff()).contains("id"));

    Staff undated = sampleStaff();
    // Unlike the JSON case where the key is missing and reading fails, the writer keeps the key
    // here, so a member without a date of birth can be read back.
    undated.dateOfBirth.reset();
    ASSERT_TRUE(db.collection("staff").doc("doc-8").set(staffToDocument(undated)));
    const auto back = staffFromDocument(db.collection("staff").doc("doc-8").get().value());
    ASSERT_TRUE(back) << back.failure().message.toStdString();
    EXPECT_FALSE(back->dateOfBirth) << "nobody gave one: none, stored as null";
}

} // namespace
} // namespace morvik
