/*
 * Checks the wording that names records to the user: the question asked before acting on a
 * selection, and the label shown for a single record id. The question tests pass ready labels,
 * while the label tests look an id up in a RecordLabels map. The last group adds the state of the
 * reading itself, with labels present, still awaited or failed.
 */
#include "app/core/utils/record_labels.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvik {
namespace {

struct RecordsQuestionCase {
    // Becomes the suffix of the test's name, which GoogleTest restricts to letters, digits and
    // underscores, hence the single words.
    const char* name;
    QStringList labels;
    // Stands between the noun and the colon, as in "Archive 2 students permanently: ...". When
    // empty it adds no word and no extra space.
    QString qualifier;
    QString expected;
};

class RecordsQuestion : public ::testing::TestWithParam<RecordsQuestionCase> {};

TEST_P(RecordsQuestion, NamesTheRecordsItActsOn) {
    const RecordsQuestionCase& c = GetParam();
    EXPECT_EQ(recordsQuestion(QStringLiteral("Archive"), c.labels, QStringLiteral("student"),
                              QStringLiteral("students"), c.qualifier),
              c.expected);
}

// Two labels more than the question names, so the full list ends in "and 2 more" and its first
// five sit exactly on the limit.
const QStringList recordsQuestionSeven{"A (1)", "B (2)", "C (3)", "D (4)", "E (5)", "F (6)", "G (7)"};

INSTANTIATE_TEST_SUITE_P(
    Labels, RecordsQuestion,
    ::testing::Values(RecordsQuestionCase{"one", {"Asha Rao (ADM-1)"}, {}, "Archive 1 student: Asha Rao (ADM-1)?"},
                      RecordsQuestionCase{
                          "three",
                          {"Asha Rao (ADM-1)", "Bina Rao (ADM-2)", "Chitra Das (ADM-3)"},
                          {},
                          "Archive 3 students: Asha Rao (ADM-1), Bina Rao (ADM-2), Chitra Das (ADM-3)?"},
                      RecordsQuestionCase{"fiveAreAllNamed",
                                          recordsQuestionSeven.mid(0, 5),
                                          {},
                                          "Archive 5 students: A (1), B (2), C (3), D (4), E (5)?"},
                      RecordsQuestionCase{"pastFiveTheRestAreCounted",
                                          recordsQuestionSeven,
                                          {},
                                          "Archive 7 students: A (1), B (2), C (3), D (4), E (5) and 2 more?"},
                      RecordsQuestionCase{"theQualifierFollowsTheCount",
                                          {"Asha Rao (ADM-1)", "Bina Rao (ADM-2)"},
                                          "permanently",
                                          "Archive 2 students permanently: Asha Rao (ADM-1), Bina Rao (ADM-2)?"},
                      RecordsQuestionCase{"noneChosen", {}, {}, "Archive 0 students?"}),
    [](const ::testing::TestParamInfo<RecordsQuestionCase>& info) { return std::string(info.param.name); });

// An id without a label is still shown, in brackets after the kind of record, so the user can tell
// which one is gone.
TEST(RecordLabelOf, ARecordSinceRemovedIsNamedAsGone) {
    const RecordLabels labels{{QStringLiteral("st-1"), QStringLiteral("Asha Rao (ADM-1)")}};
    EXPECT_EQ(recordLabelOf(labels, QStringLiteral("st-1"), QStringLiteral("Student")), "Asha Rao (ADM-1)");
    EXPECT_EQ(recordLabelOf(labels, QStringLiteral("st-9"), QStringLiteral("Student")), "Student not found (st-9)");
}

struct RecordLabelOnceReadCase {
    const char* name;
    // Empty while nothing has been read; the test hands that on as a null pointer.
    std::optional<RecordLabels> labels;
    bool readFailed;
    QString id;
    QString expected;
};

class RecordLabelOnceRead : public ::testing::TestWithParam<RecordLabelOnceReadCase> {};

// Labels at hand win over the failure flag: with both set, st-1 still reads "Asha Rao (ADM-1)".
// Without labels the flag decides between "Student name unavailable" and the loading text, and
// neither of these shows the id. The id appears when labels were read and do not hold it, as for
// st-9.
TEST_P(RecordLabelOnceRead, ShowsTheIdOnlyForARecordThatIsNotThere) {
    const RecordLabelOnceReadCase& c = GetParam();
    EXPECT_EQ(recordLabelOnceRead(c.labels ? &*c.labels : nullptr, c.readFailed, c.id, QStringLiteral("Student")),
              c.expected);
}

const RecordLabels recordLabelOnceReadAsha{{QStringLiteral("st-1"), QStringLiteral("Asha Rao (ADM-1)")}};

INSTANTIATE_TEST_SUITE_P(
    Labels, RecordLabelOnceRead,
    ::testing::Values(
        RecordLabelOnceReadCase{"readNamesTheRecord", recordLabelOnceReadAsha, false, "st-1", "Asha Rao (ADM-1)"},
        RecordLabelOnceReadCase{"readButMissingIsNamedAsGone", recordLabelOnceReadAsha, false, "st-9",
                                "Student not found (st-9)"},
        RecordLabelOnceReadCase{"whileReading", std::nullopt, false, "st-1", "Loading student\u2026"},
        RecordLabelOnceReadCase{"readFailed", std::nullopt, true, "st-1", "Student name unavailable"},
        RecordLabelOnceReadCase{"staleLabelsStillName", recordLabelOnceReadAsha, true, "st-1", "Asha Rao (ADM-1)"}),
    [](const ::testing::TestParamInfo<RecordLabelOnceReadCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
