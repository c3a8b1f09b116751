/*
 * Checks which JSON rows a ReportFilterSet lets through. Small builders each set one filter on an
 * otherwise default set, the table pairs that set with a row and the expected answer, and a single
 * parameterised test parses the row and compares. With one filter set at a time, a failing case
 * points straight at the rule of that filter.
 */
#include "app/core/reporting/report_filter_set.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// The limit is stored as local midnight at the start of the day, yet the cases expect the whole
// day to count. For 31 March the last accepted moment is 1 April 00:00:00, and 00:00:01 is already
// too late.
ReportFilterSet filterDateTo(QDate day) {
    ReportFilterSet filters;
    filters.dateTo = QDateTime(day, QTime(0, 0), Qt::LocalTime);
    return filters;
}

// The pointer to member lets one builder serve each optional text filter. Passing "" still gives a
// set optional holding empty text, which differs from an unset one and is what the empty school id
// case needs.
ReportFilterSet filterWith(std::optional<QString> ReportFilterSet::*field, const char* value) {
    ReportFilterSet filters;
    filters.*field = QString::fromUtf8(value);
    return filters;
}

ReportFilterSet filterCustom(Json custom) {
    ReportFilterSet filters;
    filters.custom = std::move(custom);
    return filters;
}

struct ReportMatchCase {
    const char* name;
    ReportFilterSet filters;
    const char* row;
    bool matches;
};

class ReportFilterMatch : public ::testing::TestWithParam<ReportMatchCase> {};

TEST_P(ReportFilterMatch, AppliesEveryFilterThatIsSet) {
    const auto& c = GetParam();
    // The name is printed because the generated test names only number the cases.
    EXPECT_EQ(c.filters.matches(Json::parse(c.row)), c.matches) << c.name;
}

const QDate march31(2026, 3, 31);

// Missing data is treated differently by filter: a row with no date or an unreadable one passes
// the date limit, while a row lacking a custom field is rejected. Gender and fee status ignore
// case, but the class id does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFilterMatch,
    ::testing::Values(
        ReportMatchCase{"the last second of the day", filterDateTo(march31), R"({"date": "2026-03-31T23:59:59"})",
                        true},
        ReportMatchCase{"the next midnight", filterDateTo(march31), R"({"date": "2026-04-01T00:00:00"})", true},
        ReportMatchCase{"a second after it", filterDateTo(march31), R"({"date": "2026-04-01T00:00:01"})", false},
        ReportMatchCase{"dateKey when there is no date", filterDateTo(march31), R"({"dateKey": "2026-04-02"})", false},
        ReportMatchCase{"a row without dates", filterDateTo(march31), R"({"id": "a"})", true},
        ReportMatchCase{"an unparseable date", filterDateTo(march31), R"({"date": "soon"})", true},
        ReportMatchCase{"a gender in capitals", filterWith(&ReportFilterSet::gender, "FEMALE"),
                        R"({"gender": "female"})", true},
        ReportMatchCase{"a fee status in capitals", filterWith(&ReportFilterSet::feeStatus, "Paid"),
                        R"({"status": "PAID"})", true},
        ReportMatchCase{"a student id matching the id", filterWith(&ReportFilterSet::studentId, "st1"),
                        R"({"id": "st1"})", true},
        ReportMatchCase{"a student id matching neither", filterWith(&ReportFilterSet::studentId, "st1"),
                        R"({"id": "x", "studentId": "st2"})", false},
        ReportMatchCase{"a route by transportRouteId", filterWith(&ReportFilterSet::transportRouteId, "r1"),
                        R"({"routeId": "r2", "transportRouteId": "r1"})", true},
        ReportMatchCase{"the class compares exactly", filterWith(&ReportFilterSet::classId, "c1"),
                        R"({"classId": "C1"})", false},
        ReportMatchCase{"an empty school id tests nothing", filterWith(&ReportFilterSet::schoolId, ""),
                        R"({"schoolId": "s9"})", true},
        ReportMatchCase{"another school", filterWith(&ReportFilterSet::schoolId, "s1"), R"({"schoolId": "s2"})", false},
        ReportMatchCase{"custom 5 against the number 5", filterCustom({{"grade", 5}}), R"({"grade": 5})", true},
        ReportMatchCase{"custom 5 against the text 5", filterCustom({{"grade", 5}}), R"({"grade": "5"})", true},
        ReportMatchCase{"custom 5 against a missing field", filterCustom({{"grade", 5}}), R"({})", false},
        ReportMatchCase{"a null custom value filters nothing", filterCustom({{"grade", nullptr}}), R"({"grade": 7})",
                        true},
        ReportMatchCase{"an empty custom text filters nothing", filterCustom({{"grade", ""}}), R"({"grade": 7})",
                        true}));

} // namespace
} // namespace morvik
