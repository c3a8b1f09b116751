/*
 * Tests how the stored reporting records are read from JSON and written back: history entries,
 * schedules, filter sets, templates and presets, along with requests and results. For the reads,
 * small functions turn a record into a short text, or into none when fromMap fails, so that one
 * parameterized test can cover different record types. The remaining tests compare whole maps or
 * their dumped text, which makes key order and null values part of what is checked. A fixed clock
 * supplies the time wherever a read needs the present.
 */
#include "app/core/reporting/report_stored_records.h"

#include "app/core/utils/date_time_text.h"
#include "morvik/platform/clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// The time a history entry gets when its stored start can't be parsed: "yesterday" reads as
// 2026-03-02T09:30:00.000.
const QDateTime reportReadNow(QDate(2026, 3, 2), QTime(9, 30), Qt::LocalTime);

// What a read gives, in a few words, or none when it fails.
using ReportRead = std::function<std::optional<std::string>(const Json&)>;

// Shows the two fields that have fallbacks, the format and the start. The clock is passed in
// because fromMap needs a present time for the second of them.
std::optional<std::string> historyRead(const Json& stored) {
    const ManualClock clock(reportReadNow);
    const auto entry = ReportHistoryEntry::fromMap(stored, clock);
    if (!entry) return std::nullopt;
    return toStd(reportOutputFormatNames().name(entry->format) + QLatin1Char(' ') + isoDateTimeText(entry->startedAt));
}

// The bool goes through arg as a number, so an enabled schedule prints as 1. With neither field
// stored the text is "1 admin": enabled is on and the one role is admin.
std::optional<std::string> scheduleRead(const Json& stored) {
    const auto schedule = ReportSchedule::fromMap(stored);
    if (!schedule) return std::nullopt;
    return toStd(QStringLiteral("%1 %2").arg(schedule->enabled).arg(schedule->userRoles.join(QLatin1Char(','))));
}

// The first word tells whether the set equals a default one, and the dump shows what it holds. A
// date that was dropped thus has to leave no trace in either of them.
std::optional<std::string> filtersRead(const Json& stored) {
    const auto filters = ReportFilterSet::fromMap(stored);
    if (!filters) return std::nullopt;
    return (*filters == ReportFilterSet{} ? "empty " : "set ") + filters->toMap().dump();
}

// The bars keep empty fields visible: an object with just the key k gives [k||].
std::optional<std::string> templateRead(const Json& stored) {
    const auto reportTemplate = ReportTemplate::fromMap(stored);
    if (!reportTemplate) return std::nullopt;
    std::string text;
    for (const CalculatedField& field : reportTemplate->calculatedFields)
        text += toStd(QStringLiteral("[%1|%2|%3]").arg(field.key, field.label, field.expression));
    return text;
}

// A dash stands for an absent value, which keeps it apart from a value that is present but empty,
// and from a bold of false, which would print as 0.
std::optional<std::string> formatsRead(const Json& stored) {
    const auto reportTemplate = ReportTemplate::fromMap(stored);
    if (!reportTemplate) return std::nullopt;
    std::string text;
    for (const ConditionalFormat& format : reportTemplate->conditionalFormats)
        text += toStd(QStringLiteral("[%1 %2 %3]")
                          .arg(format.columnKey.value_or("-"), format.value.value_or("-"),
                               format.bold ? QString::number(*format.bold) : QStringLiteral("-")));
    return text;
}

// A missing id shows as nothing before the first bar, as in [|c1|students.list], so the read
// succeeds with an empty id.
std::optional<std::string> presetRead(const Json& stored) {
    const auto preset = ReportFilterPreset::fromMap(stored);
    if (!preset) return std::nullopt;
    return toStd(QStringLiteral("[%1|%2|%3]").arg(preset->id, preset->filters.classId.value_or("-"), preset->reportId));
}

struct ReportJsonReadCase {
    const char* name;
    ReportRead read;
    const char* stored;
    std::optional<std::string> expected; // none: the read fails
};

class ReportJsonRead : public ::testing::TestWithParam<ReportJsonReadCase> {};

TEST_P(ReportJsonRead, ReadsDefaultsAndFailsOnOtherKinds) {
    const auto& c = GetParam();
    // The stored text has to be valid JSON, since parse throws otherwise; the cases vary the kinds
    // and values inside it.
    EXPECT_EQ(c.read(Json::parse(c.stored)), c.expected) << c.name;
}

// The full map of a filter set with nothing chosen. Absent filters are written as null instead of
// being left out, and custom as an empty object. It is compared as text, also inside the request's
// dump below, so the order of the keys counts.
const std::string reportEmptyFilterMap =
    R"({"dateFrom":null,"dateTo":null,"classId":null,"sectionId":null,"teacherId":null,"studentId":null,)"
    R"("gender":null,"transportRouteId":null,"feeStatus":null,"examId":null,"subjectId":null,)"
    R"("academicYear":null,"schoolId":null,"custom":{}})";

// Two kinds of bad input are told apart. A text with an unusable value falls back: docx becomes
// pdf, and 31/03/2026 becomes no date. A value of the wrong JSON kind, such as a rowCount of "3"
// or a classId of 5, fails the whole record, also from inside a nested object. Lists are more
// lenient about their elements: the 5 among the calculated fields is skipped, and a role given as
// 1 becomes the text "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportJsonRead,
    ::testing::Values(
        ReportJsonReadCase{"an unknown format reads as pdf", historyRead,
                           R"({"format": "docx", "startedAt": "2026-01-05T10:00:00.000"})",
                           "pdf 2026-01-05T10:00:00.000"},
        ReportJsonReadCase{"an unparseable start reads as now", historyRead,
                           R"({"format": "csv", "startedAt": "yesterday"})", "csv 2026-03-02T09:30:00.000"},
        ReportJsonReadCase{"a count that is text fails", historyRead, R"({"rowCount": "3"})", std::nullopt},
        ReportJsonReadCase{"a schedule without enabled and roles", scheduleRead, R"({"id": "s1"})", "1 admin"},
        ReportJsonReadCase{"roles become their texts", scheduleRead, R"({"userRoles": [1, "teacher"]})", "1 1,teacher"},
        ReportJsonReadCase{"enabled as text fails", scheduleRead, R"({"enabled": "yes"})", std::nullopt},
        ReportJsonReadCase{"filters that are no object fail the schedule", scheduleRead, R"({"filters": []})",
                           std::nullopt},
        ReportJsonReadCase{"the empty filter set", filtersRead, "{}", "empty " + reportEmptyFilterMap},
        ReportJsonReadCase{"an unparseable date is absent", filtersRead, R"({"dateTo": "31/03/2026"})",
                           "empty " + reportEmptyFilterMap},
        ReportJsonReadCase{"a class id that is a number fails", filtersRead, R"({"classId": 5})", std::nullopt},
        ReportJsonReadCase{"custom that is a list fails", filtersRead, R"({"custom": [1]})", std::nullopt},
        ReportJsonReadCase{"calculated fields keep their objects", templateRead,
                           R"({"calculatedFields": [{"key": "k"}, 5]})", "[k||]"},
        ReportJsonReadCase{"a calculated field with a numeric label fails", templateRead,
                           R"({"calculatedFields": [{"key": "k", "label": 1}]})", std::nullopt},
        ReportJsonReadCase{"a format's value is kept as its text", formatsRead,
                           R"({"conditionalFormats": [{"columnKey": "amount", "value": 5, "bold": true}, "x"]})",
                           "[amount 5 1]"},
        ReportJsonReadCase{"a format's bold as text fails", formatsRead, R"({"conditionalFormats": [{"bold": "yes"}]})",
                           std::nullopt},
        ReportJsonReadCase{"a preset without an id", presetRead,
                           R"({"filters": {"classId": "c1"}, "reportId": "students.list"})", "[|c1|students.list]"},
        ReportJsonReadCase{"a preset whose filters are text fails", presetRead, R"({"filters": "c1"})", std::nullopt}));

TEST(ReportRequestMap, IncludeChartsIsPartOfTheCacheKeyBasis) {
    ReportRequest plain;
    plain.definitionId = QStringLiteral("students.list");
    plain.userRoles = {QStringLiteral("admin")};
    // Copied before the flag is set, so the two requests differ in includeCharts alone and unequal
    // maps can come from nothing else.
    ReportRequest charts = plain;
    charts.includeCharts = true;
    EXPECT_NE(plain.toMap(), charts.toMap());
    // Pins the defaults of a request too: pdf, portrait, ascending order, and null for choices
    // that weren't made.
    EXPECT_EQ(plain.toMap().dump(),
              R"({"definitionId":"students.list","filters":)" + reportEmptyFilterMap +
                  R"(,"columns":null,"sortKey":null,"sortAscending":true,"groupBy":null,"format":"pdf",)"
                  R"("orientation":"portrait","schoolId":"","userId":"","userRoles":["admin"],"templateId":null,)"
                  R"("includeCharts":false,"watermark":null,"fileName":null})");
}

TEST(ReportScheduleRequest, RunsWithTheScheduleFieldsAndNoLayoutChoices) {
    // No userRoles are stored, so the request below gets the schedule's default role, admin.
    const auto schedule = ReportSchedule::fromMap(Json::parse(
        R"({"definitionId": "fees.pending", "format": "xlsx", "schoolId": "s1", "userId": "u1",
            "templateId": "t1", "filters": {"classId": "c1"}})"));
    ASSERT_TRUE(schedule);
    const ReportRequest request = schedule->toRequest();
    EXPECT_EQ(request.definitionId, QStringLiteral("fees.pending"));
    EXPECT_EQ(request.format, ReportOutputFormat::xlsx);
    EXPECT_EQ(request.filters.classId, QStringLiteral("c1"));
    EXPECT_EQ(request.userRoles, QStringList{QStringLiteral("admin")});
    EXPECT_EQ(request.templateId, QStringLiteral("t1"));
    EXPECT_EQ(request.schoolId, QStringLiteral("s1"));
    // A schedule passes on its format, filters and template; these four optionals must stay unset,
    // and one that has a value makes the condition true.
    EXPECT_FALSE(request.groupBy || request.sortKey || request.columns || request.watermark);
}

TEST(ReportRecordMaps, StoredRecordsWriteTheirKeysInOrderAndReadBack) {
    const ManualClock clock(reportReadNow);
    // Filled by position, in the order of the keys checked below. The end is two seconds after the
    // start, matching the 2000 milliseconds, and the path is left absent to show that an absent
    // value survives the round trip.
    ReportHistoryEntry entry{QStringLiteral("rpt_1_x"),
                             QStringLiteral("x"),
                             ReportOutputFormat::ods,
                             true,
                             reportReadNow,
                             reportReadNow.addSecs(2),
                             QStringLiteral("u"),
                             QStringLiteral("s"),
                             std::nullopt,
                             4,
                             2000,
                             QStringLiteral("OK"),
                             QStringLiteral("{}")};
    const Json map = entry.toMap();
    std::vector<std::string> keys;
    for (const auto& item : map.items())
        keys.push_back(item.key());
    // The vector comparison is ordered, so moving a key in toMap fails here even though the read
    // back would still succeed.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "definitionId", "format", "success", "startedAt", "finishedAt", "userId",
                                        "schoolId", "path", "rowCount", "durationMs", "message", "filtersJson"}));
    EXPECT_EQ(ReportHistoryEntry::fromMap(map, clock).value(), entry);

    // The fields not set here keep their defaults and have to come back equal as well.
    ReportSchedule schedule;
    schedule.id = QStringLiteral("s1");
    schedule.cadence = ReportScheduleCadence::weekly;
    schedule.nextRunAt = reportReadNow;
    EXPECT_EQ(ReportSchedule::fromMap(schedule.toMap()).value(), schedule);
}

TEST(ReportResults, FailureAndSummaries) {
    const ReportResult failed =
        ReportResult::failure(QStringLiteral("x.y"), ReportOutputFormat::csv, QStringLiteral("rpt_5_x.y"),
                              QStringLiteral("Unknown report: x.y"));
    EXPECT_EQ(failed.toMap().dump(), R"({"success":false,"jobId":"rpt_5_x.y","definitionId":"x.y","format":"csv",)"
                                     R"("path":null,"message":"Unknown report: x.y","rowCount":0,"durationMs":0})");
    // A copy with just the flag changed, because summary goes by success: two good results give
    // "Generated 2 document(s)", while one good and two failed give "Completed with 2 failure(s)"
    // without mentioning the good one.
    ReportResult ok = failed;
    ok.success = true;
    EXPECT_EQ((BulkReportResult{{ok, ok}}.summary()), QStringLiteral("Generated 2 document(s)"));
    EXPECT_EQ((BulkReportResult{{ok, failed, failed}}.summary()), QStringLiteral("Completed with 2 failure(s)"));
}

// A field absent from the given set means keep, not clear: classId stays c1 because given has
// none, while schoolId changes from s1 to s2.
TEST(ReportFilterCopy, GivenFieldsReplaceTheCurrentOnes) {
    ReportFilterSet current;
    current.classId = QStringLiteral("c1");
    current.schoolId = QStringLiteral("s1");
    ReportFilterSet given;
    given.schoolId = QStringLiteral("s2");
    const ReportFilterSet copy = current.copyWith(given);
    EXPECT_EQ(copy.classId, QStringLiteral("c1"));
    EXPECT_EQ(copy.schoolId, QStringLiteral("s2"));
}

} // namespace
} // namespace morvik
