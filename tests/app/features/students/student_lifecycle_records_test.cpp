/*
 * Checks how the student lifecycle records turn into stored maps and, for the academic session
 * state, back again. The session reader is driven by a table of input maps, each with either a
 * one-line description of the expected state or the expected failure message. The writers are
 * mostly compared as dumped JSON text, so the order of keys, explicit nulls and the form of dates
 * count as well as the values. The remaining tests cover the session's copy, the names of the
 * enumerations, the promotion run document and the rows of the local store.
 */
#include "app/features/students/data/student_lifecycle_dto.h"

#include "student_fixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvik {
namespace {

using testing::localTime;

// One input for the session reader with its expected outcome: the state's text or, when a failure
// is given, that failure alone.
struct LifecycleReadCase {
    // Describes the case to readers of the table. The tests are named by index instead, since a
    // test name can't hold spaces.
    const char* name;
    DocumentMap map;
    // The academic year, school, the four flags as C L X A ('.' when false) and each date's text.
    const char* state;
    // When set, the read must fail with this message and the state text is not looked at, which is
    // why such cases leave it empty.
    std::optional<QString> failure = std::nullopt;
};

// Puts a whole state on one line, so that one comparison covers all nine fields. An empty year
// shows as a pair of quotes, while an empty school shows as nothing and leaves two spaces in a
// row: year "doc" with no school, flags or dates gives "doc  .... - - -".
QString lifecycleDescribe(const AcademicSessionState& s) {
    const auto date = [](const std::optional<QDateTime>& at) {
        return at ? isoDateTimeText(*at) : QStringLiteral("-");
    };
    // The values go in with a single call, so a percent sign and digit inside an id would not be
    // taken for a later placeholder.
    return QStringLiteral("%1 %2 %3%4%5%6 %7 %8 %9")
        .arg(s.academicYearId.isEmpty() ? QStringLiteral("\"\"") : s.academicYearId, s.schoolId,
             s.isCurrent ? "C" : ".", s.isLocked ? "L" : ".", s.isClosed ? "X" : ".", s.isArchived ? "A" : ".",
             date(s.openedAt), date(s.closedAt), date(s.lockedAt));
}

class LifecycleSessionReader : public ::testing::TestWithParam<LifecycleReadCase> {};

TEST_P(LifecycleSessionReader, DefaultsWhatIsMissingAndFailsOnAValueOfAnotherKind) {
    const LifecycleReadCase& c = GetParam();
    const auto read = academicSessionStateFromMap(c.map);
    if (c.failure) {
        ASSERT_FALSE(read);
        // Compares the whole failure, its kind as well as its message, and returns before the
        // absent state could be touched.
        EXPECT_EQ(read.failure(), ServerFailure(*c.failure));
        return;
    }
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(lifecycleDescribe(*read), c.state);
}

// Its type is what matters: the reader takes dates as text, so any timestamp at all must be
// refused.
const Timestamp lifecycleTimestamp = Timestamp::fromMicrosSinceEpoch(1'700'000'000'000'000);

// Three rules run through the cases. A missing or null value takes its default, and the year falls
// back to the id: "doc" with a null year gives "doc", but with "ay-2" the year wins. Text that
// can't be read as a date gives no date, so "soon" shows as "-". A value of another type fails the
// whole read and names its key, so the text "true" is not accepted for a flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleSessionReader,
    ::testing::Values(
        LifecycleReadCase{
            "only school and lock", {{"id", "ay-1"}, {"schoolId", "s"}, {"isLocked", true}}, "ay-1 s .L.. - - -"},
        LifecycleReadCase{"own academic year over the id",
                          {{"id", "doc"}, {"academicYearId", "ay-2"}, {"isCurrent", true}, {"isArchived", true}},
                          "ay-2  C..A - - -"},
        LifecycleReadCase{
            "null academic year gives the id", {{"id", "doc"}, {"academicYearId", nullptr}}, "doc  .... - - -"},
        LifecycleReadCase{"nothing at all", {}, "\"\"  .... - - -"},
        LifecycleReadCase{
            "null flags are false", {{"id", "a"}, {"isClosed", nullptr}, {"schoolId", nullptr}}, "a  .... - - -"},
        LifecycleReadCase{"dates as text",
                          {{"id", "a"},
                           {"isClosed", true},
                           {"openedAt", "2026-04-01T08:00:00.000"},
                           {"closedAt", "2027-03-31T17:30:00"},
                           {"lockedAt", nullptr}},
                          "a  ..X. 2026-04-01T08:00:00.000 2027-03-31T17:30:00.000 -"},
        LifecycleReadCase{
            "text that is no date gives none", {{"id", "a"}, {"openedAt", "soon"}, {"closedAt", ""}}, "a  .... - - -"},
        LifecycleReadCase{"a timestamp under a date fails",
                          {{"id", "a"}, {"openedAt", lifecycleTimestamp}},
                          "",
                          QStringLiteral("\"openedAt\" is not a text")},
        LifecycleReadCase{"text under a flag fails",
                          {{"id", "a"}, {"isCurrent", "true"}},
                          "",
                          QStringLiteral("\"isCurrent\" is not a boolean")},
        LifecycleReadCase{"a number for the school fails",
                          {{"id", "a"}, {"schoolId", 7}},
                          "",
                          QStringLiteral("\"schoolId\" is not a text")}),
    [](const ::testing::TestParamInfo<LifecycleReadCase>& info) { return std::to_string(info.index); });

TEST(LifecycleSessionMapForm, AFreshStateCarriesAllNineKeysWithNullDatesAndReadsBackTheSame) {
    const AcademicSessionState fresh = AcademicSessionState::fresh("ay-1", "school-a");
    // Compared as text because the order of keys matters. It isn't alphabetical, so the JSON type
    // has to keep the order of insertion.
    EXPECT_EQ(academicSessionStateToMap(fresh).dump(),
              R"({"academicYearId":"ay-1","schoolId":"school-a","isCurrent":false,"isLocked":false,)"
              R"("isClosed":false,"isArchived":false,"openedAt":null,"closedAt":null,"lockedAt":null})");

    // closedAt stays null, so the way back is tried with a missing date next to two set ones.
    AcademicSessionState full = fresh;
    full.isCurrent = full.isLocked = true;
    full.openedAt = localTime(2026, 4, 1, 8);
    // The odd seconds and milliseconds show that nothing is rounded away: 7 s and 250 ms must come
    // out as "07.250".
    full.lockedAt = localTime(2026, 9, 30, 18, 5, 7, 250);
    const Json map = academicSessionStateToMap(full);
    EXPECT_EQ(map["lockedAt"], "2026-09-30T18:05:07.250");
    // The reader takes a document map, not JSON, so the written form is converted first.
    const auto back = academicSessionStateFromMap(documentMapFromJson(map));
    ASSERT_TRUE(back) << back.failure().message.toStdString();
    // Comparing the written forms covers all nine keys at once, nulls included.
    EXPECT_EQ(academicSessionStateToMap(*back), map);
}

TEST(LifecycleSessionCopy, ChangesTheGivenFlagsAndDatesAndNeverClearsADate) {
    AcademicSessionState state = AcademicSessionState::fresh("ay-1", "school-a");
    state.isLocked = true;
    state.lockedAt = localTime(2026, 5, 1);

    // A given false differs from a flag left out: this one clears the lock, while an absent flag
    // would keep it.
    const AcademicSessionState unlocked = state.copyWith({.isLocked = false});
    EXPECT_FALSE(unlocked.isLocked);
    EXPECT_EQ(unlocked.lockedAt, localTime(2026, 5, 1)) << "the lock's time stays";

    // isLocked is left out and stays true from above, which is where the L in "CLXA" comes from.
    // The dates cover both cases: two go from null to a value, and lockedAt moves from 1 May to 1
    // June.
    const AcademicSessionState changed = state.copyWith({.isCurrent = true,
                                                         .isClosed = true,
                                                         .isArchived = true,
                                                         .openedAt = localTime(2026, 4, 1),
                                                         .closedAt = localTime(2027, 3, 31),
                                                         .lockedAt = localTime(2026, 6, 1)});
    EXPECT_EQ(lifecycleDescribe(changed),
              "ay-1 school-a CLXA 2026-04-01T00:00:00.000 2027-03-31T00:00:00.000 2026-06-01T00:00:00.000");
    // With nothing given, the copy equals its source.
    EXPECT_EQ(lifecycleDescribe(state.copyWith({})), lifecycleDescribe(state));
}

TEST(LifecycleEnumerations, AreStoredByNameReadExactlyAndShownWithTheEnumerationsName) {
    // An enumeration has two written forms: the bare name, which is stored and can be read back,
    // and the text with the enumeration's name in front.
    EXPECT_EQ(studentLifecycleStatusName(StudentLifecycleStatus::transferred), "transferred");
    EXPECT_EQ(studentLifecycleStatusText(StudentLifecycleStatus::promoted), "StudentLifecycleStatus.promoted");
    EXPECT_EQ(studentLifecycleStatusFromName("withdrawn"), StudentLifecycleStatus::withdrawn);
    // The match is case-sensitive and there is no fallback value: an unknown name gives nothing,
    // and the caller has to decide what that means.
    EXPECT_EQ(studentLifecycleStatusFromName("Withdrawn"), std::nullopt);
    EXPECT_EQ(lifecycleEventTypeName(LifecycleEventType::withdrawal), "withdrawal");
    EXPECT_EQ(lifecycleEventTypeText(LifecycleEventType::transfer), "LifecycleEventType.transfer");
    EXPECT_EQ(lifecycleEventTypeFromName("promotion"), LifecycleEventType::promotion);
    // Events and statuses use different words: "promotion" is an event and "promoted" a status, so
    // neither can be read as the other.
    EXPECT_EQ(lifecycleEventTypeFromName("promoted"), std::nullopt);
    EXPECT_EQ(academicRoleName(AcademicRole::classTeacher), "classTeacher");
    EXPECT_EQ(academicRoleText(AcademicRole::classTeacher), "AcademicRole.classTeacher");
    EXPECT_EQ(academicRoleFromName("classteacher"), std::nullopt);
}

TEST(LifecycleMapForms, WriteEveryKeyInTheRecordsOrderWithNullsAndNamesAndLocalDates) {
    // Fields not set here show the defaults: null for the missing texts, an empty list for the
    // siblings and false for documentVerified. They are written out, not dropped.
    StudentProfileExtension extension;
    extension.studentId = "st-1";
    extension.schoolId = "school-a";
    extension.uniqueStudentCode = "UID-SCHO-st-1";
    extension.lifecycleStatus = StudentLifecycleStatus::withdrawn;
    EXPECT_EQ(studentProfileExtensionToMap(extension).dump(),
              R"({"studentId":"st-1","schoolId":"school-a","uniqueStudentCode":"UID-SCHO-st-1","stream":null,)"
              R"("medicalNotes":null,"siblingStudentIds":[],"emergencyContactName":null,)"
              R"("emergencyContactMobile":null,"lifecycleStatus":"withdrawn","documentVerified":false})");

    // The values are given by position, so they must follow the order of the fields. The empty one
    // is the destination school, and it appears as null.
    TransferRecord transfer{
        "tr-1",   "school-a",   "st-1",           "migration", "moved", localTime(2026, 3, 14, 15, 30),
        "system", std::nullopt, "TC-202603-ST-1", "completed"};
    EXPECT_EQ(transferRecordToMap(transfer).dump(),
              R"({"id":"tr-1","schoolId":"school-a","studentId":"st-1","type":"migration","reason":"moved",)"
              R"("effectiveDate":"2026-03-14T15:30:00.000","performedBy":"system","destinationSchool":null,)"
              R"("tcNumber":"TC-202603-ST-1","status":"completed"})");

    // The metadata is nested as it stands, with its own key order and its null kept. The event
    // type is written by its bare name, next to statuses that are plain text.
    StudentStatusHistory history{"h-1",
                                 "school-a",
                                 "st-1",
                                 "active",
                                 "withdrawn",
                                 LifecycleEventType::withdrawal,
                                 "left",
                                 "u-1",
                                 localTime(2026, 3, 14),
                                 Json{{"tcNumber", "TC-1"}, {"destination", nullptr}}};
    EXPECT_EQ(studentStatusHistoryToMap(history).dump(),
              R"({"id":"h-1","schoolId":"school-a","studentId":"st-1","fromStatus":"active","toStatus":"withdrawn",)"
              R"("eventType":"withdrawal","reason":"left","performedBy":"u-1","at":"2026-03-14T00:00:00.000",)"
              R"("metadata":{"tcNumber":"TC-1","destination":null}})");

    // The two empty values are the section and the subject: this class teacher is tied to a class
    // alone.
    TeacherAssignment assignment{"as-1",       "school-a",   "t-9", AcademicRole::classTeacher, "ay-1", "c-5",
                                 std::nullopt, std::nullopt, true};
    EXPECT_EQ(teacherAssignmentToMap(assignment).dump(),
              R"({"id":"as-1","schoolId":"school-a","teacherId":"t-9","role":"classTeacher","academicYearId":"ay-1",)"
              R"("classId":"c-5","sectionId":null,"subjectId":null,"active":true})");

    // An empty school is written as "" and not as null. The two statuses are copied as given: the
    // map form doesn't judge whether a step from "rejected" to "document_verified" makes sense.
    AdmissionHistoryEntry entry{"ah-1",
                                "",
                                "ad-1",
                                "rejected",
                                "document_verified",
                                "Documents verified",
                                "system",
                                localTime(2026, 3, 14, 1, 2, 3)};
    EXPECT_EQ(admissionHistoryEntryToMap(entry).dump(),
              R"({"id":"ah-1","schoolId":"","admissionId":"ad-1","fromStatus":"rejected",)"
              R"("toStatus":"document_verified","note":"Documents verified","performedBy":"system",)"
              R"("at":"2026-03-14T01:02:03.000"})");
}

TEST(LifecycleMapForms, ARunDocumentKeepsItsKeyOrderWithTheServersTimeAndANullPerformerWithoutAUser) {
    // The lists are told apart by position alone: the third one, with st-2 and st-3, must come out
    // under "failed".
    const PromotionResult result{{"st-1"}, {}, {"st-2", "st-3"}, {}, "PROM-1-abcdef"};
    // The target is given as year, class, section, but the document lists class, section, year.
    // The values checked below would show a mix-up of "ay-2" and "c-6".
    const DocumentMap document = promotionRunDocument(result, "school-a", {"ay-2", "c-6", "A"}, "annual", std::nullopt);
    // For createdAt just the key is checked, since its value is the server's time.
    EXPECT_EQ(document.keys(),
              (QStringList{"runId", "schoolId", "promoted", "detained", "failed", "targetClassId", "targetSectionId",
                           "targetAcademicYearId", "reason", "createdAt", "performedBy"}));
    EXPECT_EQ(document.value("failed"), DocumentValue(DocumentList{"st-2", "st-3"}));
    EXPECT_EQ(document.value("targetClassId"), DocumentValue("c-6"));
    EXPECT_EQ(document.value("targetAcademicYearId"), DocumentValue("ay-2"));
    // The key is in the list above, so a missing user gives a stored null and not a missing entry.
    EXPECT_TRUE(document.value("performedBy").isNull());
    // An empty target and reason are accepted too, and the given user is stored as plain text.
    EXPECT_EQ(promotionRunDocument(result, "school-a", {}, "", QStringLiteral("u-1")).value("performedBy"),
              DocumentValue("u-1"));
}

TEST(LifecycleLocalRows, AreNamedByThePayloadsNameElseItsStudentElseTheRowId) {
    // The cases go down the order of choice. A student id of 5 is not text, so it is passed over
    // without an error and the row id is used, just as with an empty payload.
    const struct {
        Json payload;
        const char* name;
    } cases[] = {
        {Json{{"name", "Asha"}, {"studentId", "st-1"}}, "Asha"},
        {Json{{"studentId", "st-1"}}, "st-1"},
        {Json{{"studentId", 5}}, "profile_st-9"},
        {Json::object(), "profile_st-9"},
    };
    for (const auto& c : cases) {
        const Json row = studentLifecycleLocalRow("profile_st-9", "school-a", c.payload, localTime(2026, 3, 14, 8));
        EXPECT_EQ(row["name"], c.name) << c.payload.dump();
        EXPECT_EQ(row["id"], "profile_st-9");
        EXPECT_EQ(row["schoolId"], "school-a");
        EXPECT_EQ(row["updatedAt"], "2026-03-14T08:00:00.000");
        // A new row starts out not dirty and at version 1, whatever its payload holds.
        EXPECT_EQ(row["dirty"], false);
        EXPECT_EQ(row["version"], 1);
        // The payload is kept whole: the chosen name goes into the row, not into the payload, and
        // the numeric student id stays a number.
        EXPECT_EQ(row["payload"], c.payload);
    }
}

} // namespace
} // namespace morvik
