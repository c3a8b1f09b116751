/*
 * Checks the map form of a NoticeLifecycle in both directions, and the texts of its status. One
 * filled record is written, its keys and values are inspected, and it is read back to an equal
 * record. The table of read cases starts from that same map, alters it and expects either a
 * failure text or a record that passes a check. Reading is lenient about missing values and odd
 * date texts, but strict about the kind of a value.
 */
#include "app/features/communication/data/notice_lifecycle_dto.h"

#include "support/record_read_case.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The half second shows up as ".500" in the written text, so a writer that dropped milliseconds
// would be caught. The text has no zone, which is why the time is a local one.
const QDateTime lifecycleTime(QDate(2026, 6, 2), QTime(8, 15, 0, 500), Qt::LocalTime);

// publishedAt and approvedBy are left without a value so that the test of the map also sees how an
// absent one is written.
NoticeLifecycle fullLifecycle() {
    return NoticeLifecycle{.noticeId = "n-1",
                           .schoolId = "school-a",
                           .status = NoticeLifecycleStatus::pendingApproval,
                           .scope = "school",
                           .departmentIds = {"d-1"},
                           .classIds = {"c-1", "c-2"},
                           .sectionIds = {"s-1"},
                           .roleAudience = {"teacher"},
                           .expiresAt = lifecycleTime.addDays(7),
                           .scheduledAt = lifecycleTime,
                           .publishedAt = std::nullopt,
                           .approvedBy = std::nullopt,
                           .createdBy = "u-1",
                           .pinned = true,
                           .priority = "High"};
}

TEST(NoticeLifecycleMap, WritesItsKeysInOrderAndReadsBack) {
    const Json map = noticeLifecycleToMap(fullLifecycle());
    QStringList keys;
    // The expected order begins with noticeId, not approvedBy, so it holds only while Json keeps
    // insertion order instead of sorting its keys.
    for (const auto& item : map.items())
        keys << QString::fromStdString(item.key());
    EXPECT_EQ(keys, QStringList({"noticeId", "schoolId", "status", "scope", "departmentIds", "classIds", "sectionIds",
                                 "roleAudience", "expiresAt", "scheduledAt", "publishedAt", "approvedBy", "createdBy",
                                 "pinned", "priority"}));
    EXPECT_EQ(map["status"], "pendingApproval");
    EXPECT_EQ(map["scheduledAt"], "2026-06-02T08:15:00.500");
    // An absent value is written as an explicit null, so its key still appears in the list above.
    EXPECT_TRUE(map["publishedAt"].is_null());
    EXPECT_TRUE(map["approvedBy"].is_null());
    EXPECT_EQ(noticeLifecycleFromMap(map), FailureOr<NoticeLifecycle>(fullLifecycle()));
}

using LifecycleReadCase = testing::RecordReadCase<NoticeLifecycle>;

class NoticeLifecycleReading : public testing::RecordReading<NoticeLifecycle> {};

TEST_P(NoticeLifecycleReading, ReadsLenientDatesAndStrictKinds) {
    expectRead(noticeLifecycleToMap(fullLifecycle()), noticeLifecycleFromMap);
}

// A case gives its name, the change to the map, the failure text (nullptr when the read should
// succeed) and the check of the record read.
INSTANTIATE_TEST_SUITE_P(
    Table, NoticeLifecycleReading,
    ::testing::Values(
        LifecycleReadCase{"an empty map takes every default", [](Json& j) { j = Json::object(); }, nullptr,
                          [](const NoticeLifecycle& l) {
                              // Only these three are named; the rest must equal the struct's own
                              // defaults. A missing status is read as published.
                              EXPECT_EQ(l, (NoticeLifecycle{.noticeId = "",
                                                            .schoolId = "",
                                                            .status = NoticeLifecycleStatus::published}));
                          }},
        LifecycleReadCase{"the id stands in for a missing notice id",
                          [](Json& j) {
                              // The notice id has to go first, because "id" is tested as a
                              // substitute for a missing one.
                              j.erase("noticeId");
                              j["id"] = "doc-7";
                          },
                          nullptr, [](const NoticeLifecycle& l) { EXPECT_EQ(l.noticeId, "doc-7"); }},
        LifecycleReadCase{"an unknown or empty status is published", [](Json& j) { j["status"] = "Draft"; }, nullptr,
                          [](const NoticeLifecycle& l) { EXPECT_EQ(l.status, NoticeLifecycleStatus::published); }},
        LifecycleReadCase{"unparseable and null dates are none, a date alone parses",
                          [](Json& j) {
                              // A text that is no date gives no value, while the number 5 further
                              // down fails the read: the kind is checked strictly, the content is
                              // not.
                              j["expiresAt"] = "next week";
                              j["scheduledAt"] = nullptr;
                              // A date without a time is read as local midnight.
                              j["publishedAt"] = "2026-06-03";
                          },
                          nullptr,
                          [](const NoticeLifecycle& l) {
                              EXPECT_FALSE(l.expiresAt);
                              EXPECT_FALSE(l.scheduledAt);
                              EXPECT_EQ(l.publishedAt, QDateTime(QDate(2026, 6, 3), QTime(0, 0), Qt::LocalTime));
                          }},
        LifecycleReadCase{"list elements read as their text",
                          [](Json& j) {
                              // This makes a JSON array of a text and a number. The number is read
                              // as "7" instead of failing the record.
                              j["classIds"] = {"c-1", 7};
                          },
                          nullptr,
                          [](const NoticeLifecycle& l) {
                              EXPECT_EQ(l.classIds, QStringList({"c-1", "7"}));
                          }},
        LifecycleReadCase{
            "a number for the school", [](Json& j) { j["schoolId"] = 5; }, "\"schoolId\" is not a text", {}},
        LifecycleReadCase{
            "a number for a date", [](Json& j) { j["expiresAt"] = 5; }, "\"expiresAt\" is not a text", {}},
        LifecycleReadCase{
            "a text for the pin", [](Json& j) { j["pinned"] = "yes"; }, "\"pinned\" is not a boolean", {}}));

// The stored name and the label differ: "pendingApproval" goes into the map, "Pending Approval" is
// for display. An empty name is read as published, like an unknown one.
TEST(NoticeLifecycleStatusNames, StoredNamesAndLabels) {
    EXPECT_EQ(noticeLifecycleStatusName(NoticeLifecycleStatus::pendingApproval), "pendingApproval");
    EXPECT_EQ(noticeLifecycleStatusLabel(NoticeLifecycleStatus::pendingApproval), "Pending Approval");
    EXPECT_EQ(parseNoticeLifecycleStatus("scheduled"), NoticeLifecycleStatus::scheduled);
    EXPECT_EQ(parseNoticeLifecycleStatus(""), NoticeLifecycleStatus::published);
}

} // namespace
} // namespace morvik
