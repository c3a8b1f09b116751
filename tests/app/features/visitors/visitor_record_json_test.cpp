/*
 * Checks how visitor entries, gate passes and staff exits turn into JSON and back. The
 * table-driven test edits one complete visitor form per case and looks at either the failure
 * message or the resulting status. The second test writes records out and reads them back, which
 * also pins the null values, the defaults and the key order.
 */
#include "app/features/visitors/data/visitor_record_json.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Holds every key of the written form, with null for the optional texts that are unset. Its status
// is "Left", which differs from the default "In Campus", so a reader that ignored the stored
// status would be noticed.
const Json visitorJson = Json::parse(R"({"id":"e1","name":"Asha","mobile":"9876543210","address":null,
    "purpose":"Admission Enquiry","personToMeet":"Principal","relation":null,"idProofType":"Aadhaar",
    "idProofNumber":null,"entryTime":"2026-06-01T09:30:00.000","exitTime":null,"remarks":null,"status":"Left"})");

// With a failure set, only the message is compared and the status is unused; without one, reading
// must succeed and give the status.
struct GateJsonCase {
    const char* name;
    Json change; // merged into the full form; a null value removes the key
    std::optional<QString> failure;
    QString status;
};

class VisitorEntryJson : public ::testing::TestWithParam<GateJsonCase> {};

TEST_P(VisitorEntryJson, ReadsRequiredTextsAndDefaultsTheStatus) {
    const GateJsonCase& c = GetParam();
    Json json = visitorJson;
    for (const auto& [key, value] : c.change.items()) {
        // The text "<remove>" takes the key out, while a null is stored as null. Status "<remove>"
        // leaves no status key and status nullptr leaves "status": null, yet both must read as "In
        // Campus".
        if (value.is_string() && value == "<remove>")
            json.erase(key);
        else
            json[key] = value;
    }
    const auto entry = visitorEntryFromJson(json);
    if (c.failure) {
        // A fatal check, because the next line reads failure(), which has a meaning only when
        // reading failed.
        ASSERT_FALSE(entry) << c.name;
        EXPECT_EQ(entry.failure().message, *c.failure) << c.name;
        return;
    }
    ASSERT_TRUE(entry) << c.name << ": " << entry.failure().message.toStdString();
    EXPECT_EQ(entry->status, c.status) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisitorEntryJson,
    ::testing::Values(
        GateJsonCase{"a stored status stays", Json::object(), std::nullopt, "Left"},
        GateJsonCase{"a missing status is the default", {{"status", "<remove>"}}, std::nullopt, "In Campus"},
        GateJsonCase{"a null status is the default", {{"status", nullptr}}, std::nullopt, "In Campus"},
        GateJsonCase{"a missing required text fails", {{"name", "<remove>"}}, "\"name\" is not a text", ""},
        GateJsonCase{"a null required text fails", {{"purpose", nullptr}}, "\"purpose\" is not a text", ""},
        GateJsonCase{"a number is no text", {{"mobile", 98765}}, "\"mobile\" is not a text", ""}));

// Comparing whole objects makes a key that is left out differ from a key written as null.
TEST(VisitorRecordJson, WritesEveryKeyInOrderWithNullsAndReadsItBack) {
    const auto entry = visitorEntryFromJson(visitorJson);
    ASSERT_TRUE(entry);
    EXPECT_EQ(visitorEntryToJson(*entry), visitorJson);

    // returnTime and status are left to the defaults of the type, which the checks below expect as
    // null and "Active".
    const GatePass pass{.id = "g1",
                        .studentName = "Meena",
                        .className = "10",
                        .section = "A",
                        .reason = "Medical Emergency",
                        .approvedBy = "Class Teacher",
                        .exitTime = "2026-06-01T11:00:00.000",
                        .guardianName = "Suresh",
                        .guardianMobile = "9000000000"};
    const Json passJson = gatePassToJson(pass);
    EXPECT_TRUE(passJson.at("returnTime").is_null());
    EXPECT_EQ(passJson.at("status"), "Active");
    EXPECT_EQ(gatePassFromJson(passJson).value(), pass);

    const StaffExit exit{.id = "s1",
                         .staffName = "Mr. Rao",
                         .department = "Science",
                         .purpose = "Bank Work",
                         .exitTime = "2026-06-01T12:00:00.000",
                         .approvedBy = "Principal"};
    QStringList keys;
    // Kept in a named variable because items() refers to the object it is called on; a temporary
    // could be destroyed before the loop runs.
    const Json exitJson = staffExitToJson(exit);
    for (const auto& [key, value] : exitJson.items())
        keys << QString::fromStdString(key);
    EXPECT_EQ(keys, QStringList({"id", "staffName", "department", "purpose", "exitTime", "returnTime", "approvedBy",
                                 "status"}));
    EXPECT_EQ(staffExitFromJson(staffExitToJson(exit)).value(), exit);
}

} // namespace
} // namespace morvik
