/*
 * Checks how homework and homework submission records turn into JSON and into database documents,
 * and how they are read back. The two parameterised suites write a sample record to JSON, change
 * that JSON and compare the result of reading it with an expected record or an expected failure.
 * The plain tests then fix the written form: key order, date text, nulls, equality, hash and the
 * text form. The last test takes a record through an in-memory document database, once with dates
 * as timestamps and once in the form the document writer produces. Dates are local times, so tests
 * that parse them first fix the time zone.
 */
#include "app/features/homework/data/homework_dto.h"

#include "morvik/platform/document_database.h"

#include "document_database/memory_document_database.h"
#include "homework_fixtures.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::sampleHomework;

// One change of a homework's JSON form and what reading it gives.
struct HomeworkReadCase {
    // Becomes the suffix of the generated test's name, so it has to be unique in the suite and
    // made of letters and digits only.
    const char* name;
    // Edits a JSON object that homeworkToJson has just written in full, so a case states only its
    // difference from a valid record.
    std::function<void(Json&)> change;
    // The record read, or none when the read fails.
    std::function<std::optional<Homework>()> expected;
};

// Starts from a new sample on each call, so one case's change cannot leak into another's expected
// record.
Homework homeworkWith(const std::function<void(Homework&)>& change) {
    Homework homework = sampleHomework();
    change(homework);
    return homework;
}

class HomeworkJsonRead : public ::testing::TestWithParam<HomeworkReadCase> {
protected:
    // A fixture member is built before the test body and destroyed after it, so writing, reading
    // and building the expected record all happen in one zone. This is also why the expected
    // record is a function: the case list is made outside the fixture, where this zone is not in
    // force.
    testing::ScopedTimeZone zone{"Asia/Kolkata"};
};

// Reading has two outcomes here: a record equal in full to the expected one, or a failure for the
// whole record. A reader that skipped a bad field and returned the rest would fail this test.
TEST_P(HomeworkJsonRead, ReadsTheRecordOrFailsTheWholeRead) {
    Json json = homeworkToJson(sampleHomework());
    GetParam().change(json);
    const auto read = homeworkFromJson(json);
    const auto expected = GetParam().expected();
    if (!expected) {
        // The message is evaluated only when the check fails, and then the read does hold a
        // record, so value() is not called on a failed read.
        EXPECT_FALSE(read) << read.value().toString().toStdString();
        return;
    }
    // ASSERT rather than EXPECT, because the next line dereferences the result and must not run
    // after a failed read.
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(*read, *expected) << read->toString().toStdString();
}

// The cases divide the keys into two groups. A status, attachments or updatedAt that is missing or
// null gets a default: Active, an empty list or none. A missing title, createdAt or assignedDate,
// or a null dueDate, fails the read, and so does a value of the wrong type or a date that cannot
// be parsed. The sample already has the status Active and no updatedAt, which is why some cases
// expect it unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeworkJsonRead,
    ::testing::Values(
        HomeworkReadCase{"AsWritten", [](Json&) {}, [] { return std::optional(sampleHomework()); }},
        HomeworkReadCase{"NoStatusIsActive", [](Json& j) { j.erase("status"); },
                         [] { return std::optional(homeworkWith([](Homework& h) { h.status = "Active"; })); }},
        HomeworkReadCase{"NullStatusIsActive", [](Json& j) { j["status"] = nullptr; },
                         [] { return std::optional(sampleHomework()); }},
        HomeworkReadCase{"NoAttachmentsIsEmpty", [](Json& j) { j.erase("attachments"); },
                         [] { return std::optional(homeworkWith([](Homework& h) { h.attachments.clear(); })); }},
        HomeworkReadCase{"NullAttachmentsIsEmpty", [](Json& j) { j["attachments"] = nullptr; },
                         [] { return std::optional(homeworkWith([](Homework& h) { h.attachments.clear(); })); }},
        HomeworkReadCase{"NoUpdatedAtIsNone", [](Json& j) { j.erase("updatedAt"); },
                         [] { return std::optional(sampleHomework()); }},
        HomeworkReadCase{"UpdatedAtIsRead", [](Json& j) { j["updatedAt"] = "2024-05-02T08:00:00.125"; },
                         [] {
                             return std::optional(homeworkWith([](Homework& h) {
                                 // The text has no zone offset and is read as local time. Its
                                 // fraction .125 must survive as 125 milliseconds, so a reader
                                 // that cut times to whole seconds would fail here.
                                 h.updatedAt =
                                     PreciseDateTime(QDateTime(QDate(2024, 5, 2), QTime(8, 0, 0, 125), Qt::LocalTime));
                             }));
                         }},
        HomeworkReadCase{"UnknownKeysAreIgnored",
                         [](Json& j) {
                             // These three keys are not part of the record, and their presence
                             // must neither fail the read nor change the result. The document test
                             // further down stores the same keys beside the homework's own.
                             j["dirty"] = true;
                             j["clientDeviceId"] = "device-1";
                             j["idempotencyKey"] = "k";
                         },
                         [] { return std::optional(sampleHomework()); }},
        HomeworkReadCase{"NoTitleFails", [](Json& j) { j.erase("title"); }, [] { return std::optional<Homework>(); }},
        HomeworkReadCase{"NumberTitleFails", [](Json& j) { j["title"] = 5; }, [] { return std::optional<Homework>(); }},
        HomeworkReadCase{"NoCreatedAtFails", [](Json& j) { j.erase("createdAt"); },
                         [] { return std::optional<Homework>(); }},
        HomeworkReadCase{"NoAssignedDateFails", [](Json& j) { j.erase("assignedDate"); },
                         [] { return std::optional<Homework>(); }},
        HomeworkReadCase{"NullDueDateFails", [](Json& j) { j["dueDate"] = nullptr; },
                         [] { return std::optional<Homework>(); }},
        HomeworkReadCase{"UnparsableDueDateFails", [](Json& j) { j["dueDate"] = "next week"; },
                         [] { return std::optional<Homework>(); }},
        HomeworkReadCase{"NonTextAttachmentFails",
                         [](Json& j) {
                             // One good element does not save the list: the number 1 after the
                             // text "a" fails the whole homework instead of being dropped.
                             j["attachments"] = Json::array({"a", 1});
                         },
                         [] { return std::optional<Homework>(); }}),
    [](const ::testing::TestParamInfo<HomeworkReadCase>& info) { return info.param.name; });

// Leaves teacherRemarks, grade and teacherAttachments unset, so the base record covers filled and
// empty optional fields at once. The tests below rely on that: the text form, for instance,
// expects null, null and [] for these three.
HomeworkSubmission homeworkRecordSubmission() {
    HomeworkSubmission submission;
    submission.id = QStringLiteral("sub-1");
    submission.schoolId = QStringLiteral("school-a");
    submission.homeworkId = QStringLiteral("hw-1");
    submission.studentId = QStringLiteral("student-1");
    submission.status = QStringLiteral("completed");
    submission.studentRemarks = QStringLiteral("Done");
    submission.studentAttachments = {QStringLiteral("file:///answer.pdf")};
    submission.markedAt = PreciseDateTime(QDateTime(QDate(2024, 5, 2), QTime(18, 0), Qt::LocalTime));
    return submission;
}

// The submission's counterpart of HomeworkReadCase: an empty expected value again means that the
// read must fail.
struct SubmissionReadCase {
    const char* name;
    std::function<void(Json&)> change;
    std::function<std::optional<HomeworkSubmission>()> expected;
};

class SubmissionJsonRead : public ::testing::TestWithParam<SubmissionReadCase> {
protected:
    // Needed for the same reason as in the homework suite: markedAt is written, read and expected
    // as a local time.
    testing::ScopedTimeZone zone{"Asia/Kolkata"};
};

// Runs the same steps as the homework test, but on submissionToJson and submissionFromJson, so
// both readers are held to the same all-or-nothing rule.
TEST_P(SubmissionJsonRead, ReadsTheRecordOrFailsTheWholeRead) {
    Json json = submissionToJson(homeworkRecordSubmission());
    GetParam().change(json);
    const auto read = submissionFromJson(json);
    const auto expected = GetParam().expected();
    if (!expected) {
        EXPECT_FALSE(read) << read.value().toString().toStdString();
        return;
    }
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(*read, *expected) << read->toString().toStdString();
}

// Gives each case its own copy of the base submission to change, as homeworkWith does for
// homeworks.
HomeworkSubmission homeworkRecordSubmissionWith(const std::function<void(HomeworkSubmission&)>& change) {
    HomeworkSubmission submission = homeworkRecordSubmission();
    change(submission);
    return submission;
}

// Status has no default here, unlike in a homework: a submission without it fails to read. The
// student case sets the key to null instead of erasing it, so a null in a required key is shown to
// fail as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionJsonRead,
    ::testing::Values(
        SubmissionReadCase{"AsWritten", [](Json&) {}, [] { return std::optional(homeworkRecordSubmission()); }},
        SubmissionReadCase{"MissingOptionalsAreNone",
                           [](Json& j) {
                               // Six keys are erased but only three fields change in the expected
                               // record, because teacherRemarks, grade and teacherAttachments are
                               // already empty in the base submission.
                               for (const char* key : {"studentRemarks", "teacherRemarks", "grade",
                                                       "studentAttachments", "teacherAttachments", "markedAt"})
                                   j.erase(key);
                           },
                           [] {
                               return std::optional(homeworkRecordSubmissionWith([](HomeworkSubmission& s) {
                                   s.studentRemarks.reset();
                                   s.studentAttachments.clear();
                                   s.markedAt.reset();
                               }));
                           }},
        SubmissionReadCase{"UnknownKeysAreIgnored", [](Json& j) { j["dirty"] = false; },
                           [] { return std::optional(homeworkRecordSubmission()); }},
        SubmissionReadCase{"NoStatusFails", [](Json& j) { j.erase("status"); },
                           [] { return std::optional<HomeworkSubmission>(); }},
        SubmissionReadCase{"NoStudentFails", [](Json& j) { j["studentId"] = nullptr; },
                           [] { return std::optional<HomeworkSubmission>(); }}),
    [](const ::testing::TestParamInfo<SubmissionReadCase>& info) { return info.param.name; });

// Fixes the written form itself, which the round trips above cannot do: a key renamed in both
// writer and reader would still pass the AsWritten cases.
TEST(HomeworkRecords, WriteEveryKeyInOrderWithLocalMillisecondsAndNulls) {
    testing::ScopedTimeZone zone("Asia/Kolkata");
    const Json homework = homeworkToJson(sampleHomework());
    std::vector<std::string> keys;
    for (const auto& [key, value] : homework.items())
        keys.push_back(key);
    // Comparing vectors makes the order count. An object that sorted its keys would give
    // assignedDate first instead of id.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "schoolId", "classId", "sectionId", "subject", "teacherId", "title",
                                              "description", "assignedDate", "dueDate", "attachments", "status",
                                              "createdAt", "updatedAt"}));
    // Milliseconds are written even when they are zero, and no zone offset follows them.
    EXPECT_EQ(homework["assignedDate"], "2024-05-01T10:00:00.000");
    EXPECT_EQ(homework["createdAt"], "2024-05-01T10:05:00.250");
    EXPECT_TRUE(homework["updatedAt"].is_null());

    HomeworkSubmission bare = homeworkRecordSubmission();
    bare.studentRemarks.reset();
    bare.markedAt.reset();
    const Json submission = submissionToJson(bare);
    // A count of 11 shows that empty fields are written as null and not left out. It matches the
    // 11 fields in the submission's text form below, so a new field has to be reflected in both
    // places.
    EXPECT_EQ(submission.size(), 11u);
    EXPECT_TRUE(submission["studentRemarks"].is_null());
    EXPECT_TRUE(submission["grade"].is_null());
    EXPECT_TRUE(submission["markedAt"].is_null());
}

TEST(HomeworkRecords, EqualityHashAndTextFollowEveryFieldWithAttachmentsInOrder) {
    const Homework homework = sampleHomework();
    Homework reordered = homework;
    // The reversal yields a different list only while the sample has attachments that do not read
    // the same backwards, so keep at least two different ones in the fixture.
    std::reverse(reordered.attachments.begin(), reordered.attachments.end());
    EXPECT_NE(homework, reordered);
    EXPECT_EQ(homework, sampleHomework());
    EXPECT_EQ(qHash(homework), qHash(sampleHomework()));
    // Unequal values may in general share a hash. This check holds for these two records and shows
    // that the order of attachments enters the hash, where a plain sum of element hashes would
    // give the same result for both.
    EXPECT_NE(qHash(homework), qHash(reordered));
    EXPECT_TRUE(homework.toString().startsWith("Homework(id: hw-1, schoolId: school-a, classId: class-5"));
    EXPECT_TRUE(homework.toString().endsWith("status: Active, createdAt: 2024-05-01T10:05:00.250, updatedAt: null)"));

    HomeworkSubmission submission = homeworkRecordSubmission();
    HomeworkSubmission swapped = submission;
    // Both submissions get the same two attachments in opposite order, so only the order can make
    // them unequal.
    swapped.studentAttachments = {QStringLiteral("file:///b"), QStringLiteral("file:///a")};
    submission.studentAttachments = {QStringLiteral("file:///a"), QStringLiteral("file:///b")};
    EXPECT_NE(submission, swapped);
    EXPECT_EQ(homeworkRecordSubmission().toString(),
              "HomeworkSubmission(id: sub-1, schoolId: school-a, homeworkId: hw-1, studentId: student-1, status: "
              "completed, studentRemarks: Done, teacherRemarks: null, grade: null, studentAttachments: "
              "[file:///answer.pdf], teacherAttachments: [], markedAt: 2024-05-02T18:00:00.000)");
}

// The reader has to accept a date either as text or as a timestamp, because the two documents
// stored here mix the forms differently.
TEST(HomeworkRecords, TheSynchronisersDocumentWithEveryDateAsATimestampReadsToTheSameRecord) {
    testing::ScopedTimeZone zone("Asia/Kolkata");
    const Homework homework = sampleHomework();
    const Timestamp serverTime = Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 4), QTime(12, 0), Qt::LocalTime));
    DocumentDatabase database(std::make_shared<MemoryDocumentDatabase>());
    Json json = homeworkToJson(homework);
    // The id is the document's name and not one of its fields, so the reader has to take it from
    // the document.
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    // Replaces the text that homeworkToJson wrote with a timestamp of the same moment. The value
    // read must therefore equal the original date, whichever form was stored.
    data.set("assignedDate", Timestamp::fromDateTime(homework.assignedDate.dateTime));
    data.set("dueDate", Timestamp::fromDateTime(homework.dueDate.dateTime));
    data.set("createdAt", Timestamp::fromDateTime(homework.createdAt.dateTime));
    data.set("updatedAt", serverTime);
    data.set("dirty", false);
    data.set("clientDeviceId", "device-1");
    data.set("idempotencyKey", "key-1");
    const auto document = database.collection("homeworks").doc(homework.id);
    ASSERT_TRUE(document.set(data));

    const auto read = homeworkFromDocument(document.get().value());
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    Homework expected = homework;
    // The sample has no updatedAt, so this is the one field expected to differ. The timestamp is
    // converted to local time because the record's dates are local.
    expected.updatedAt = PreciseDateTime(serverTime.toDateTime().toLocalTime());
    EXPECT_EQ(*read, expected) << read->toString().toStdString();

    const auto asWritten = database.collection("homeworks").doc("hw-2");
    ASSERT_TRUE(asWritten.set(homeworkToDocument(homework)));
    Homework second = homework;
    // The record written here still carries its own id, hw-1, but it is stored under hw-2. Reading
    // back hw-2 proves that the document's name decides.
    second.id = QStringLiteral("hw-2");
    EXPECT_EQ(homeworkFromDocument(asWritten.get().value()).value(), second)
        << "the repository's form, with the due date as a timestamp";
    EXPECT_TRUE(asWritten.get()->get("dueDate").isTimestamp());
    EXPECT_FALSE(asWritten.get()->contains("id"));
}

} // namespace
} // namespace morvik
