/*
 * Checks the forms an attendance record takes, as a day key, as JSON and as a stored document, and
 * the repository that reads and saves them. The first tests call the conversions directly. The
 * later ones put documents into an in-memory database and read them through the repository, so
 * that its filters and the conversion are tested together. Reading is strict throughout: one value
 * that breaks the form fails the whole read with a server failure that names the trouble.
 */
#include "app/features/attendance/data/attendance_dto.h"
#include "app/features/attendance/data/attendance_repository_impl.h"

#include "morvik/platform/clock.h"
#include "attendance_fixtures.h"
#include "document_database/memory_document_database.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/core/utils/date_time_text.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::attendanceIdsOf;
using testing::sampleAttendance;

TEST(AttendanceDateKey, IsTheCalendarDayInTheValuesOwnZone) {
    // Stands first because a QDateTime built without a zone is local time: every local value below
    // is then made and read in this zone.
    const testing::ScopedTimeZone zone("Asia/Kolkata");
    const struct {
        const char* name;
        QDateTime date;
        const char* key;
    } cases[] = {
        {"23:30 local", QDateTime(QDate(2025, 3, 5), QTime(23, 30)), "2025-03-05"},
        {"the year 999", QDateTime(QDate(999, 7, 1), QTime(10, 0)), "0999-07-01"},
        // 22:00 UTC is already the next day in Kolkata; the UTC value keeps its own day.
        {"a UTC value", QDateTime(QDate(2025, 3, 5), QTime(22, 0), Qt::UTC), "2025-03-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(attendanceDateKey(c.date), c.key) << c.name;
        // The stored row must carry the same key as the function gives, so both are held to one
        // expected text.
        const Json row = attendanceRecordRow(sampleAttendance("a", "S1", c.date), true, c.date);
        EXPECT_EQ(row["dateKey"], c.key) << c.name;
    }
}

TEST(AttendanceRecordJson, WritesEveryKeyInOrderWithNullsAndReadsItBack) {
    AttendanceRecord staff = sampleAttendance("att-9", "T1");
    staff.targetType = attendanceStaffTarget;
    staff.classId.reset();
    staff.sectionId.reset();
    staff.status = AttendanceStatus::halfDay;
    const Json json = attendanceRecordToJson(staff);
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys << fromStd(it.key());
    // The expected order is not alphabetical, so Json has to keep the order of insertion. Absent
    // values are written as null and their keys stay, which is why classId is still listed after
    // its reset.
    EXPECT_EQ(keys, QStringList({"id", "schoolId", "targetId", "targetType", "date", "status", "classId", "sectionId",
                                 "notes", "createdAt", "updatedAt"}));
    EXPECT_TRUE(json["classId"].is_null());
    EXPECT_TRUE(json["sectionId"].is_null());
    EXPECT_TRUE(json["notes"].is_null());
    EXPECT_EQ(json["status"], "halfDay");
    // The time is written with milliseconds and without a zone.
    EXPECT_EQ(json["date"], "2025-03-05T09:30:00.000");
    EXPECT_EQ(attendanceRecordFromJson(json).value(), staff);
}

TEST(AttendanceRecordJson, AnyViolationFailsTheRead) {
    const Json good = attendanceRecordToJson(sampleAttendance());
    const struct {
        const char* name;
        std::function<void(Json&)> spoil;
        // What the message has to contain: the permitted values when the status is missing, the
        // quoted value when it is unknown, and otherwise the name of the field. Case counts, so
        // "Present" is refused although "present" is permitted.
        const char* mentions;
    } cases[] = {
        {"no status", [](Json& j) { j.erase("status"); }, "present, absent, late, halfDay, leave"},
        {"a capitalised status", [](Json& j) { j["status"] = "Present"; }, "\"Present\""},
        {"an unknown status", [](Json& j) { j["status"] = "sick"; }, "\"sick\""},
        {"no target", [](Json& j) { j.erase("targetId"); }, "targetId"},
        {"a date that is no date", [](Json& j) { j["date"] = "yesterday"; }, "date"},
        {"a number as school", [](Json& j) { j["schoolId"] = 7; }, "schoolId"},
    };
    for (const auto& c : cases) {
        // Each case spoils its own copy; otherwise the faults would add up and a later case could
        // fail for an earlier reason.
        Json json = good;
        c.spoil(json);
        const auto read = attendanceRecordFromJson(json);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.failure().kind, Failure::Kind::server) << c.name;
        EXPECT_TRUE(read.failure().message.contains(c.mentions))
            << c.name << ": " << read.failure().message.toStdString();
    }
}

// GoogleTest builds the fixture anew for each test, so each starts with an empty database.
class AttendanceRemoteTest : public ::testing::Test {
protected:
    // Writes past the repository, so the record's id and times are stored just as given. A failed
    // ASSERT here ends only this helper, not the test that called it.
    void store(const AttendanceRecord& record) {
        ASSERT_TRUE(db.collection(collections::attendance).doc(record.id).set(attendanceRecordToDocument(record)));
    }

    // Set to the day after the sample record's date, so a time taken from the clock cannot be
    // mistaken for one from the record.
    ManualClock clock{QDateTime(QDate(2025, 3, 6), QTime(8, 0))};
    DocumentDatabase db{std::make_shared<MemoryDocumentDatabase>()};
    // Declared last because it is built from the two members above.
    AttendanceRepositoryImpl repository{db, clock};
};

TEST_F(AttendanceRemoteTest, ReadsByEqualityAndThenByDay) {
    // The four times mark the edges of 5 March: 00:00 and 23:59 belong to it, while 23:59 the day
    // before and 00:00 the day after do not.
    store(sampleAttendance("early", "S1", QDateTime(QDate(2025, 3, 5), QTime(0, 0))));
    store(sampleAttendance("late", "S2", QDateTime(QDate(2025, 3, 5), QTime(23, 59))));
    store(sampleAttendance("before", "S1", QDateTime(QDate(2025, 3, 4), QTime(23, 59))));
    store(sampleAttendance("after", "S1", QDateTime(QDate(2025, 3, 6), QTime(0, 0))));
    AttendanceRecord other = sampleAttendance("other-school", "S1");
    other.schoolId = QStringLiteral("B");
    store(other);
    // A document whose day is stored as text reads as one stored as a timestamp.
    DocumentMap textDate = attendanceRecordToDocument(sampleAttendance("text-date", "S3"));
    textDate.set("date", "2025-03-05T12:00:00.000");
    ASSERT_TRUE(db.collection(collections::attendance).doc("text-date").set(textDate));

    // The time of day must not matter: 15:00 stands for the whole day, so "early" at 00:00 is
    // found too.
    const QDateTime fifth(QDate(2025, 3, 5), QTime(15, 0));
    const struct {
        const char* name;
        AttendanceQueryParams params;
        // A field left out of the query does not filter, so the last case, naming only S1, also
        // finds the record of school B. The lists are alphabetical, not by time: "text-date" is at
        // 12:00, before "late" at 23:59.
        QStringList ids;
    } cases[] = {
        {"the school's day", {.schoolId = "A", .date = fifth}, {"early", "late", "text-date"}},
        {"one person's day", {.schoolId = "A", .date = fifth, .targetId = "S1"}, {"early"}},
        {"one person", {.schoolId = "A", .targetId = "S1"}, {"after", "before", "early"}},
        {"another school", {.schoolId = "B"}, {"other-school"}},
        {"every school", {.targetId = "S1"}, {"after", "before", "early", "other-school"}},
    };
    for (const auto& c : cases) {
        const auto read = repository.getRecords(c.params);
        ASSERT_TRUE(read) << c.name << ": " << read.failure().message.toStdString();
        EXPECT_EQ(attendanceIdsOf(*read), c.ids) << c.name;
    }
}

// The times of one read repeat from record to record and within one, in every order; each record keeps its own.
TEST_F(AttendanceRemoteTest, EachRecordOfAReadKeepsItsOwnTimes) {
    // The second time differs from the first by seconds and milliseconds as well, and the third is
    // the last millisecond of the day, so all three fall within the one day that is read.
    const QDateTime a(QDate(2025, 3, 5), QTime(9, 30)), b(QDate(2025, 3, 5), QTime(9, 31, 5, 7)),
        c(QDate(2025, 3, 5), QTime(23, 59, 59, 999));
    // A time wrongly carried over from the field or record before would show up here, also where
    // an absent time follows a present one.
    const struct {
        QDateTime date;
        std::optional<QDateTime> createdAt, updatedAt;
    } times[] = {
        {a, a, a}, {a, b, b}, {a, c, b}, {b, a, c}, {c, std::nullopt, c}, {a, c, std::nullopt}, {b, b, a},
    };
    std::vector<AttendanceRecord> stored;
    for (const auto& time : times) {
        // The ids run from r0 to r6 and are later sorted as text. With more than ten records r10
        // would come before r2, and the comparison with `stored` would fail.
        AttendanceRecord record = sampleAttendance(QStringLiteral("r%1").arg(stored.size()), "S1", time.date);
        record.createdAt = time.createdAt;
        record.updatedAt = time.updatedAt;
        store(record);
        stored.push_back(record);
    }
    auto read = repository.getRecords({.schoolId = QStringLiteral("A"), .date = a});
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    // The day's read comes by time; the records were stored by id.
    std::ranges::sort(*read, {}, &AttendanceRecord::id);
    EXPECT_EQ(*read, stored);
}

TEST_F(AttendanceRemoteTest, OneUnreadableDocumentFailsTheWholeRead) {
    store(sampleAttendance("good"));
    DocumentMap bad = attendanceRecordToDocument(sampleAttendance("bad"));
    // Set on the document because the record's status is an enum and cannot hold a text outside
    // the permitted ones.
    bad.set("status", "Absent");
    ASSERT_TRUE(db.collection(collections::attendance).doc("bad").set(bad));
    const auto read = repository.getRecords({.schoolId = QStringLiteral("A")});
    // The readable record is not returned alone: a shortened list would look complete to the
    // caller.
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().kind, Failure::Kind::server);
    EXPECT_TRUE(read.failure().message.contains("Absent"));
}

TEST_F(AttendanceRemoteTest, ASaveGivesANewRecordItsIdAndTimesAndKeepsAGivenOnesCreationTime) {
    // An empty id marks a record as new; the save then gives it an id and takes both times from
    // the clock.
    AttendanceRecord fresh = sampleAttendance(QString());
    const auto created = repository.saveRecord(fresh);
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->id.isEmpty());
    EXPECT_EQ(created->createdAt, clock.now());
    EXPECT_EQ(created->updatedAt, clock.now());

    const auto updated = repository.saveRecord(sampleAttendance("given"));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->id, "given");
    EXPECT_FALSE(updated->createdAt) << "a record with an id keeps its (absent) creation time";
    const auto stored = db.collection(collections::attendance).doc("given").get().value();
    EXPECT_TRUE(stored.get("createdAt").isNull());
    // The date is stored as a timestamp, although the reader also accepts text.
    EXPECT_TRUE(stored.get("date").isTimestamp());
    // Both saved records are for S1, so two results show that the second save made its own
    // document and did not overwrite the first.
    EXPECT_EQ(repository.getRecords({.targetId = QStringLiteral("S1")}).value().size(), 2u);
}

// A document with timestamps reads as the same document with its times as text, and a spoiled one fails
// with the message of the record form.
TEST_F(AttendanceRemoteTest, ReadsTimestampsAsTextTimesAndFailsAlike) {
    // The milliseconds, 250 here and 4 in updatedAt, would reveal a form that rounds to whole
    // seconds.
    AttendanceRecord record = sampleAttendance("x", "S1", QDateTime(QDate(2025, 3, 5), QTime(9, 30, 15, 250)));
    record.notes = QStringLiteral("Came with a note");
    record.createdAt = QDateTime(QDate(2025, 3, 5), QTime(9, 31));
    record.updatedAt = QDateTime(QDate(2025, 3, 5), QTime(10, 2, 3, 4));
    const DocumentMap stored = attendanceRecordToDocument(record);
    const DocumentMap asText = [&] {
        DocumentMap text = stored;
        text.set("date", isoDateTimeText(record.date));
        text.set("createdAt", isoDateTimeText(*record.createdAt));
        text.set("updatedAt", isoDateTimeText(*record.updatedAt));
        return text;
    }();
    // Every call replaces document "x", so a read sees one document only. The case without a date
    // relies on this, as merging would leave the earlier date in place. EXPECT is used because
    // ASSERT cannot stand in a lambda that returns a value.
    const auto readBack = [this](const DocumentMap& data) {
        EXPECT_TRUE(db.collection(collections::attendance).doc("x").set(data));
        return repository.getRecords({.schoolId = QStringLiteral("A")});
    };
    for (const DocumentMap* form : {&stored, &asText}) {
        const auto read = readBack(*form);
        ASSERT_TRUE(read) << read.failure().message.toStdString();
        // Has to stop the test on a wrong count, since front() on an empty vector is undefined.
        ASSERT_EQ(read->size(), 1u);
        EXPECT_EQ(read->front(), record);
    }

    const struct {
        const char* name;
        std::function<void(DocumentMap&)> spoil;
        const char* mentions;
    } cases[] = {
        {"a number as target", [](DocumentMap& d) { d.set("targetId", 7); }, "targetId"},
        {"no date", [](DocumentMap& d) { d.remove("date"); }, "date"},
        {"a number as notes", [](DocumentMap& d) { d.set("notes", 3); }, "notes"},
        {"an unknown status", [](DocumentMap& d) { d.set("status", "sick"); }, "\"sick\""},
    };
    for (const auto& c : cases) {
        // Starts again from the good timestamp form, so each failure comes from a single change.
        DocumentMap spoiled = stored;
        c.spoil(spoiled);
        const auto read = readBack(spoiled);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.failure().kind, Failure::Kind::server) << c.name;
        EXPECT_TRUE(read.failure().message.contains(c.mentions))
            << c.name << ": " << read.failure().message.toStdString();
    }
}

} // namespace
} // namespace morvik
