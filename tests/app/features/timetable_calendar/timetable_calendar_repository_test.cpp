/*
 * Checks which periods and events a school's repository hands back, in what order, and when a read
 * fails as a whole, on an in-memory and an SQLite backend. A test seeds documents through the
 * service caller and then reads them through a repository made for a caller and a school, both
 * working on the fixture's one backend. A stored document's own id differs from the "id" field
 * inside it, so the expected lists show that records carry the field. A failed read becomes a
 * one-element list with its message, which lets lists and failures be compared alike.
 */
#include "app/features/timetable_calendar/data/timetable_calendar_repository_impl.h"

#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The periods and events of school A, read by one of its teachers under the application's rules.
class TimetableRepositoryCloud : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        // The clock stands still and the folder belongs to this fixture object, so neither the
        // time of the run nor another test's data can change a result.
        backend_ =
            GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'700'000'000'000'000); });
        // A fatal failure here keeps the test body from running, so the tests can use backend_
        // without a null check.
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
    }

    // The school is given twice, to the caller and to the repository, so the two agree. A test
    // that needs them to differ builds the pair itself.
    TimetableCalendarRepositoryImpl teacherOf(const QString& school) const {
        const CallerIdentity caller{QStringLiteral("teacher-1"), userRoleString(UserRole::teacher), school};
        return TimetableCalendarRepositoryImpl(DocumentDatabase(backend_, caller), school);
    }
    // Writes with the service identity, which lets a test seed documents of several schools, into
    // the same backend that the teacher reads.
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    // A period stored under `documentId`, its own `id` field "<documentId>-own".
    void storePeriod(const QString& documentId, const QString& classId, const QString& sectionId,
                     const QString& teacherId, const QString& day, const QString& school = QStringLiteral("school-a")) {
        const TimetablePeriod period{.id = documentId + "-own",
                                     .classId = classId,
                                     .sectionId = sectionId,
                                     .subjectId = "math",
                                     .teacherId = teacherId,
                                     .roomNumber = "12",
                                     .dayOfWeek = day,
                                     .startTime = "09:00",
                                     .endTime = "09:45"};
        // The period itself has no school. The field is added to the finished map, and the reads
        // are narrowed by it.
        DocumentMap data = documentMapFromJson(timetablePeriodToJson(period));
        data.set("schoolId", school);
        // A failed ASSERT returns from this helper alone: the test is marked as failed but carries
        // on. The macro also needs the helper to return void.
        ASSERT_TRUE(service().collection("timetable_periods").doc(documentId).set(data));
    }
    void storeEvent(const QString& documentId, DocumentMap data, const QString& school = QStringLiteral("school-a")) {
        data.set("schoolId", school);
        ASSERT_TRUE(service().collection("academic_events").doc(documentId).set(data));
    }
    // Start and end are the same local midnight. Going through the DTO gives the dates the stored
    // form that the repository reads back.
    static DocumentMap eventDocument(const QString& id) {
        const PreciseDateTime day(QDateTime(QDate(2026, 12, 20), QTime(0, 0), Qt::LocalTime));
        return documentMapFromJson(academicEventToJson(AcademicEvent{
            .id = id, .title = "Break", .type = "Holiday", .startDate = day, .endDate = day, .description = "Closed"}));
    }

    // Keeps the order of the list. A failure gives one text, such as "failure: \"id\" is not a
    // text", so it can't be mistaken for an empty list and a mismatch prints the reason.
    template <class Record> static QStringList idsOf(const FailureOr<std::vector<Record>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Record& record : *list)
            ids << record.id;
        return ids;
    }

    testing::TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
};

// The Wednesday period p-1 is expected before the Monday period p-2, so the lists aren't sorted by
// weekday. p-5 differs from a match in its school alone.
TEST_P(TimetableRepositoryCloud, TimetablesHoldTheMatchingPeriodsOfTheSchoolInDatabaseOrder) {
    storePeriod("p-1", "cls-1", "sec-a", "t-1", "Wednesday");
    storePeriod("p-2", "cls-1", "sec-a", "t-2", "Monday");
    storePeriod("p-3", "cls-1", "sec-b", "t-1", "Monday");
    storePeriod("p-4", "cls-2", "sec-a", "t-1", "Monday");
    storePeriod("p-5", "cls-1", "sec-a", "t-1", "Monday", "school-b");
    TimetableCalendarRepositoryImpl repository = teacherOf("school-a");
    EXPECT_EQ(idsOf(repository.getClassTimetable("cls-1", "sec-a")), QStringList({"p-1-own", "p-2-own"}));
    EXPECT_EQ(idsOf(repository.getTeacherTimetable("t-1")), QStringList({"p-1-own", "p-3-own", "p-4-own"}));
    EXPECT_EQ(idsOf(repository.getSchoolTimetable()), QStringList({"p-1-own", "p-2-own", "p-3-own", "p-4-own"}));
    // No match is a successful read with no records: a failure would have put its message in the
    // list.
    EXPECT_TRUE(idsOf(repository.getClassTimetable("cls-9", "sec-a")).isEmpty());
}

TEST_P(TimetableRepositoryCloud, APeriodWithoutItsIdFieldFailsTheWholeTimetable) {
    storePeriod("p-1", "cls-1", "sec-a", "t-1", "Monday");
    storePeriod("p-2", "cls-1", "sec-a", "t-1", "Tuesday");
    // storePeriod writes the field each time, so it is removed afterwards. The class, section,
    // teacher and school stay, and p-2 still matches both queries. The readable p-1 isn't returned
    // without it.
    ASSERT_TRUE(
        service().collection("timetable_periods").doc("p-2").update(DocumentMap{{"id", FieldValue::deleteField()}}));
    TimetableCalendarRepositoryImpl repository = teacherOf("school-a");
    EXPECT_EQ(idsOf(repository.getClassTimetable("cls-1", "sec-a")), QStringList({"failure: \"id\" is not a text"}));
    EXPECT_EQ(idsOf(repository.getTeacherTimetable("t-1")), QStringList({"failure: \"id\" is not a text"}));
}

TEST_P(TimetableRepositoryCloud, EventsAreTheSchoolsAndOneDatedByATimestampFailsTheList) {
    storeEvent("ev-1", eventDocument("e-1"));
    storeEvent("ev-2", eventDocument("e-2"), "school-b");
    TimetableCalendarRepositoryImpl repository = teacherOf("school-a");
    EXPECT_EQ(idsOf(repository.getEvents()), QStringList({"e-1"}));
    const auto events = repository.getEvents();
    ASSERT_TRUE(events);
    // eventDocument sets no classes, and the event reads back with an empty list of them.
    EXPECT_TRUE(events->front().applicableClasses.isEmpty());

    DocumentMap dated = eventDocument("e-3");
    // Replaces the date written by the DTO with a database timestamp. The good event e-1 is still
    // stored, but one unreadable date fails the whole list.
    dated.set("startDate", Timestamp::fromMicrosSinceEpoch(1'700'000'000'000'000));
    storeEvent("ev-3", dated);
    EXPECT_EQ(idsOf(repository.getEvents()), QStringList({"failure: \"startDate\" is not a date-time"}));
}

// A repository without a school doesn't widen to the documents of every school: p-1 and ev-1
// belong to school-a and stay out.
TEST_P(TimetableRepositoryCloud, WithoutASchoolOnlyTheDocumentsWithoutOneMatch) {
    storePeriod("p-1", "cls-1", "sec-a", "t-1", "Monday");
    storePeriod("p-2", "cls-1", "sec-a", "t-1", "Monday", "");
    storeEvent("ev-1", eventDocument("e-1"));
    storeEvent("ev-2", eventDocument("e-2"), "");
    TimetableCalendarRepositoryImpl repository(service(), QString());
    EXPECT_EQ(idsOf(repository.getClassTimetable("cls-1", "sec-a")), QStringList({"p-2-own"}));
    EXPECT_EQ(idsOf(repository.getEvents()), QStringList({"e-2"}));
}

// The period would match the query, but the caller is of school-a and the repository of school-b.
// EXPECT_FALSE tells a failure from an empty list, which would count as success.
TEST_P(TimetableRepositoryCloud, AReadOfAnotherSchoolIsAFailureNotAnEmptyList) {
    storePeriod("p-1", "cls-1", "sec-a", "t-1", "Monday", "school-b");
    const CallerIdentity caller{QStringLiteral("teacher-1"), userRoleString(UserRole::teacher), "school-a"};
    TimetableCalendarRepositoryImpl repository(DocumentDatabase(backend_, caller), QStringLiteral("school-b"));
    EXPECT_FALSE(repository.getClassTimetable("cls-1", "sec-a"));
    EXPECT_FALSE(repository.getEvents());
}

// The backend's name becomes the end of the test's name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, TimetableRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
