/*
 * Checks the conversion of timetable periods and academic events from JSON to records and back.
 * Two helpers build one valid object of each kind. The reading tests convert it whole, while the
 * refusal suites break one field at a time and expect a server failure that names the field. Both
 * refusal suites share one case type, in which a null value stands for a removed key.
 */
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// A complete period, also used as the expected output, so its keys must stay in the order in which
// timetablePeriodToJson writes them.
Json timetablePeriodJson() {
    return Json{{"id", "p-1"},           {"classId", "cls-1"},   {"sectionId", "sec-a"},
                {"subjectId", "math"},   {"teacherId", "t-1"},   {"roomNumber", "12"},
                {"dayOfWeek", "Monday"}, {"startTime", "09:00"}, {"endTime", "09:45"}};
}

// A complete event; its dates carry no zone, which matters to the local-time check below.
Json timetableEventJson() {
    return Json{{"id", "ev-1"},
                {"title", "Winter break"},
                {"type", "Holiday"},
                {"startDate", "2026-12-20T00:00:00.000"},
                {"endDate", "2027-01-03T00:00:00.000"},
                {"description", "School closed"},
                {"applicableClasses", Json::array({"cls-1", "cls-2"})}};
}

TEST(TimetablePeriodJson, ReadsEveryFieldAndWritesThemBackInOrder) {
    const auto period = timetablePeriodFromJson(timetablePeriodJson());
    ASSERT_TRUE(period) << period.failure().message.toStdString();
    EXPECT_EQ(*period, (TimetablePeriod{.id = "p-1",
                                        .classId = "cls-1",
                                        .sectionId = "sec-a",
                                        .subjectId = "math",
                                        .teacherId = "t-1",
                                        .roomNumber = "12",
                                        .dayOfWeek = "Monday",
                                        .startTime = "09:00",
                                        .endTime = "09:45"}));
    // Comparing the dumped text makes key order count as well as the values.
    EXPECT_EQ(timetablePeriodToJson(*period).dump(), timetablePeriodJson().dump());
}

// One way to break a valid object, with the exact failure message it must cause.
struct TimetableBrokenField {
    const char* key;
    Json value; // null: the key is removed
    const char* message;
};

class TimetablePeriodJsonRefusal : public ::testing::TestWithParam<TimetableBrokenField> {};

// Starts from the valid period and changes a single field, so the message can only come from that
// field.
TEST_P(TimetablePeriodJsonRefusal, AMissingOrNonTextFieldFailsThePeriod) {
    Json json = timetablePeriodJson();
    if (GetParam().value.is_null())
        json.erase(GetParam().key);
    else
        json[GetParam().key] = GetParam().value;
    const auto period = timetablePeriodFromJson(json);
    ASSERT_FALSE(period);
    EXPECT_EQ(period.failure().kind, Failure::Kind::server);
    EXPECT_EQ(period.failure().message.toStdString(), GetParam().message);
}

// A number is refused, not turned into text: roomNumber 12 fails although "12" is valid.
INSTANTIATE_TEST_SUITE_P(Fields, TimetablePeriodJsonRefusal,
                         ::testing::Values(TimetableBrokenField{"id", nullptr, "\"id\" is not a text"},
                                           TimetableBrokenField{"roomNumber", 12, "\"roomNumber\" is not a text"},
                                           TimetableBrokenField{"endTime", nullptr, "\"endTime\" is not a text"},
                                           TimetableBrokenField{"dayOfWeek", 1, "\"dayOfWeek\" is not a text"}));

TEST(TimetableEventJson, ReadsTheDatesAndClassesAndWritesTheKeysInOrder) {
    const auto event = academicEventFromJson(timetableEventJson());
    ASSERT_TRUE(event) << event.failure().message.toStdString();
    EXPECT_EQ(event->title, "Winter break");
    // A date-time without a zone is read as local time, so this is midnight on the 20th in
    // whatever zone the test runs.
    EXPECT_EQ(event->startDate.dateTime, QDateTime(QDate(2026, 12, 20), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(event->applicableClasses, QStringList({"cls-1", "cls-2"}));
    const Json written = academicEventToJson(*event);
    QStringList keys;
    for (const auto& [key, value] : written.items())
        keys << QString::fromStdString(key);
    // The keys are gathered by iterating the written object, so this list fixes their order, not
    // just their presence.
    EXPECT_EQ(keys, QStringList({"id", "title", "type", "startDate", "endDate", "description", "applicableClasses"}));
    // The written form is checked by reading it again and comparing records, so the test does not
    // depend on the exact text of the dates.
    const auto again = academicEventFromJson(written);
    ASSERT_TRUE(again) << again.failure().message.toStdString();
    EXPECT_EQ(*again, *event);
}

// applicableClasses is the optional field here: a removed key and an explicit null both give an
// empty list, where a missing description fails the event.
TEST(TimetableEventJson, ClassesMissingOrNullAreNone) {
    for (const bool present : {false, true}) {
        Json json = timetableEventJson();
        if (present)
            json["applicableClasses"] = nullptr;
        else
            json.erase("applicableClasses");
        const auto event = academicEventFromJson(json);
        ASSERT_TRUE(event) << event.failure().message.toStdString();
        EXPECT_TRUE(event->applicableClasses.isEmpty());
    }
}

class TimetableEventJsonRefusal : public ::testing::TestWithParam<TimetableBrokenField> {};

// As for periods, one field of a valid event is removed or replaced, and the whole event must
// fail.
TEST_P(TimetableEventJsonRefusal, AWrongFieldFailsTheEvent) {
    Json json = timetableEventJson();
    if (GetParam().value.is_null())
        json.erase(GetParam().key);
    else
        json[GetParam().key] = GetParam().value;
    const auto event = academicEventFromJson(json);
    ASSERT_FALSE(event);
    EXPECT_EQ(event.failure().kind, Failure::Kind::server);
    EXPECT_EQ(event.failure().message.toStdString(), GetParam().message);
}

// The list can fail in two ways: a plain "cls-1" is not a list, while ["cls-1", 2] is a list with
// an element that is not text. The second message names the list's key, not the position of the
// element.
INSTANTIATE_TEST_SUITE_P(
    Fields, TimetableEventJsonRefusal,
    ::testing::Values(TimetableBrokenField{"description", nullptr, "\"description\" is not a text"},
                      TimetableBrokenField{"startDate", "next week", "\"startDate\" is not a date-time"},
                      TimetableBrokenField{"endDate", Json{{"seconds", 1}}, "\"endDate\" is not a date-time"},
                      TimetableBrokenField{"applicableClasses", Json::array({"cls-1", 2}),
                                           "\"applicableClasses\" is not a text"},
                      TimetableBrokenField{"applicableClasses", "cls-1", "\"applicableClasses\" is not a list"}));

} // namespace
} // namespace morvik
