/*
 * Checks the result engine on plain values, with no database or clock involved. Small builders
 * make an examination, marks and bare results, and three table-driven suites feed them to the
 * grade bands, the pass rule of one subject and the ranking. The remaining tests follow the path
 * of real data: processStudent turns marks into one student's result, assignRanks orders a list of
 * results, analytics sums up a class, and toReportCardMap gives the document form. Expected
 * numbers are written out by hand, so a change to a band edge, a tolerance or a key order shows up
 * here.
 */
#include "app/features/examination/domain/examination_result_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvik {
namespace {

const ExaminationResultEngine& engine() {
    return examinationResultEngine();
}

// The examination lists no subjects, so the totals the tests expect follow from the marks handed
// to processStudent alone: two marks with a maximum of 50 make 100.
Examination engineExam(qint64 maxMarks, qint64 passingMarks) {
    Examination exam;
    exam.id = QStringLiteral("e1");
    exam.maxMarks = maxMarks;
    exam.passingMarks = passingMarks;
    return exam;
}

// The mark carries no student id, because processStudent takes the id as its own argument. Grace
// is kept apart from the obtained marks here and is added by the engine.
StudentMark engineMark(const QString& subject, qint64 obtained, bool absent = false, qint64 grace = 0) {
    StudentMark mark;
    mark.subject = subject;
    mark.marksObtained = obtained;
    mark.isAbsent = absent;
    mark.graceMarks = grace;
    return mark;
}

// Ranking needs just an id and a percentage. The rank stays at its default, which the ranking test
// relies on when it checks that its input still holds 0.
ProcessedStudentResult engineResult(const QString& studentId, double percentage) {
    ProcessedStudentResult result;
    result.studentId = studentId;
    result.percentage = percentage;
    return result;
}

// The failed flag is an input next to the percentage, not an expectation: a student can reach a
// good percentage and still have failed.
struct EngineBandCase {
    const char* name;
    double percent;
    bool failed;
    const char* letter;
    double gpa;
    const char* division;
};

class EngineBands : public ::testing::TestWithParam<EngineBandCase> {};

// All three lookups get the same input, so letter, grade point and division are held together at
// each edge. The division bands are wider than the letter bands: 80 and 70 are A and B+, yet both
// First.
TEST_P(EngineBands, GiveLetterGradePointAndDivision) {
    const auto& c = GetParam();
    EXPECT_EQ(engine().letterGrade(c.failed, c.percent), QString::fromLatin1(c.letter)) << c.name;
    EXPECT_EQ(engine().gpaFromPercent(c.failed, c.percent), c.gpa) << c.name;
    EXPECT_EQ(engine().divisionFromPercent(c.failed, c.percent), QString::fromLatin1(c.division)) << c.name;
}

// 89.99 stays an A, so percentages are not rounded up to the next band. The tolerance is tiny:
// 32.9999999995 lies 5e-10 under 33 and still gets E, while 32.99 does not. NaN compares false
// with any bound, so it has to end in F without matching a band.
INSTANTIATE_TEST_SUITE_P(
    Edges, EngineBands,
    ::testing::Values(
        EngineBandCase{"90 is A+", 90, false, "A+", 10, "Distinction"},
        EngineBandCase{"89.99 is A", 89.99, false, "A", 9, "First"},
        EngineBandCase{"80 is A", 80, false, "A", 9, "First"}, EngineBandCase{"70 is B+", 70, false, "B+", 8, "First"},
        EngineBandCase{"69.5 is B", 69.5, false, "B", 7, "Second"},
        EngineBandCase{"50 is C", 50, false, "C", 6, "Second"}, EngineBandCase{"40 is D", 40, false, "D", 5, "Third"},
        EngineBandCase{"33 is E", 33, false, "E", 4, "Pass"},
        EngineBandCase{"within a billionth of 33 is E", 32.9999999995, false, "E", 4, "Pass"},
        EngineBandCase{"32.99 is F", 32.99, false, "F", 0, "Fail"}, EngineBandCase{"0 is F", 0, false, "F", 0, "Fail"},
        EngineBandCase{"negative is F", -5, false, "F", 0, "Fail"},
        EngineBandCase{"not a number is F", std::numeric_limits<double>::quiet_NaN(), false, "F", 0, "Fail"},
        EngineBandCase{"failed overrides 95", 95, true, "F", 0, "Fail"}));

// The obtained field is the value expected in the finished row, after grace is added or an absence
// is set to 0. It therefore differs from mark.marksObtained in those cases.
struct EngineSubjectCase {
    const char* name;
    qint64 maxMarks;
    qint64 passingMarks;
    StudentMark mark;
    qint64 obtained;
    const char* grade;
    bool passed;
};

class EngineSubjects : public ::testing::TestWithParam<EngineSubjectCase> {};

// With a single subject the row and the whole result must agree, so one table can check both the
// subject's grade and the student's verdict and total maximum.
TEST_P(EngineSubjects, RowAndPassFollowThePassRule) {
    const auto& c = GetParam();
    const auto result = engine().processStudent(engineExam(c.maxMarks, c.passingMarks), {c.mark}, "s1");
    // An ASSERT rather than an EXPECT, because front() on an empty vector is undefined behaviour.
    ASSERT_EQ(result.subjectMarks.size(), 1u) << c.name;
    const SubjectMark& row = result.subjectMarks.front();
    EXPECT_EQ(row.marksObtained, c.obtained) << c.name;
    EXPECT_EQ(row.maxMarks, c.maxMarks) << c.name;
    EXPECT_EQ(row.grade, QString::fromLatin1(c.grade)) << c.name;
    EXPECT_EQ(row.isAbsent, c.mark.isAbsent) << c.name;
    EXPECT_EQ(result.passed, c.passed) << c.name;
    EXPECT_EQ(result.passFailStatus, c.passed ? "Pass" : "Fail") << c.name;
    EXPECT_EQ(result.totalMaxMarks, c.maxMarks) << c.name;
    // A processed result is not ranked yet: the rank stays 0 until assignRanks has seen the whole
    // list.
    EXPECT_EQ(result.rank, 0) << c.name;
}

// Passing marks of 0 mean that the 33 percent limit decides; any other value decides by itself. So
// 35 of 100 is an F when 40 is needed, although 35 percent would be an E by its band. Grace joins
// before the check: 30 + 5 = 35 passes. A maximum of 0 gives nothing to take a percentage of, so
// the subject fails while its 10 marks stay in the row.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineSubjects,
    ::testing::Values(
        EngineSubjectCase{"passing 0 passes at 33 percent", 100, 0, engineMark("Maths", 33), 33, "E", true},
        EngineSubjectCase{"passing 0 fails below 33 percent", 100, 0, engineMark("Maths", 32), 32, "F", false},
        EngineSubjectCase{"passing 40 fails 35 although above 33 percent", 100, 40, engineMark("Maths", 35), 35, "F",
                          false},
        EngineSubjectCase{"passing 40 passes 40", 100, 40, engineMark("Maths", 40), 40, "D", true},
        EngineSubjectCase{"grace counts toward the pass and the total", 100, 0, engineMark("Maths", 30, false, 5), 35,
                          "E", true},
        EngineSubjectCase{"absent counts 0 and fails", 100, 0, engineMark("Maths", 90, true), 0, "F", false},
        EngineSubjectCase{"a maximum of 0 fails", 0, 0, engineMark("Maths", 10), 10, "F", false},
        EngineSubjectCase{"obtained above the maximum is not capped", 100, 0, engineMark("Maths", 120), 120, "A+",
                          true}));

// Both subjects clear the absolute limit of 20, but 25 + 30 = 55 of 200 is 27.5 percent. Passing
// each subject is thus not enough; the overall percentage must reach 33 as well.
TEST(EngineStudent, FailsOverallBelow33PercentEvenWhenEverySubjectPassesByAbsoluteMarks) {
    const auto result = engine().processStudent(engineExam(100, 20), {engineMark("A", 25), engineMark("B", 30)}, "s1");
    EXPECT_EQ(result.subjectMarks[0].grade, "F") << "25 percent is a passed subject in the F band";
    EXPECT_EQ(result.totalMarksObtained, 55);
    EXPECT_EQ(result.totalMaxMarks, 200);
    EXPECT_DOUBLE_EQ(result.percentage, 27.5);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.grade, "F");
    EXPECT_EQ(result.division, "Fail");
}

// The second mark counts with its grace: 45 + (40 + 3) = 88 of 2 x 50 = 100, which is 88 percent
// and an A.
TEST(EngineStudent, TotalsArePercentOfAllSubjectsAndNoMarksFail) {
    const auto result =
        engine().processStudent(engineExam(50, 0), {engineMark("A", 45), engineMark("B", 40, false, 3)}, "s1");
    EXPECT_EQ(result.totalMarksObtained, 88);
    EXPECT_EQ(result.totalMaxMarks, 100);
    EXPECT_DOUBLE_EQ(result.percentage, 88);
    EXPECT_EQ(result.grade, "A");
    EXPECT_EQ(result.gpa, 9);
    EXPECT_TRUE(result.passed);

    // Without marks the total maximum is 0, and the percentage must come out as 0 instead of the
    // result of a division by zero.
    const auto empty = engine().processStudent(engineExam(100, 0), {}, "s2");
    EXPECT_EQ(empty.totalMaxMarks, 0);
    EXPECT_EQ(empty.percentage, 0);
    EXPECT_EQ(empty.grade, "F");
    EXPECT_FALSE(empty.passed);
}

// One mark of 3,000,000,000 is already above the signed 32-bit limit of 2,147,483,647, and the sum
// of 6,000,000,000 is above the unsigned one, so both reading and adding have to stay in 64 bits.
TEST(EngineStudent, TotalsDoNotOverflowThirtyTwoBits) {
    const auto result = engine().processStudent(engineExam(3'000'000'000, 0),
                                                {engineMark("A", 3'000'000'000), engineMark("B", 3'000'000'000)}, "s1");
    EXPECT_EQ(result.totalMarksObtained, 6'000'000'000);
    EXPECT_DOUBLE_EQ(result.percentage, 100);
}

// The percentages stand in the order given to the engine, the ranks in the order it returns, best
// first. The two lists do not match up position by position.
struct EngineRankCase {
    const char* name;
    std::vector<double> percentages;
    std::vector<qint64> ranks;
};

class EngineRanks : public ::testing::TestWithParam<EngineRankCase> {};

TEST_P(EngineRanks, AreCompetitionRanksBestFirst) {
    const auto& c = GetParam();
    std::vector<ProcessedStudentResult> results;
    for (std::size_t i = 0; i < c.percentages.size(); ++i)
        results.push_back(engineResult(QString::number(i), c.percentages[i]));
    const auto ranked = engine().assignRanks(results);
    std::vector<qint64> ranks;
    for (const auto& result : ranked)
        ranks.push_back(result.rank);
    EXPECT_EQ(ranks, c.ranks) << c.name;
    for (const auto& result : results)
        EXPECT_EQ(result.rank, 0) << "the given list is unchanged";
}

// Two results tie when they lie within 1e-6 of the first of their group, not of their neighbour.
// In the chain, the second is 6e-7 below the first and shares rank 1; the third is 12e-7 below it
// and opens a new group at rank 3; the fourth is 6e-7 below the third and joins that. Measured
// from neighbour to neighbour, all four would share rank 1.
INSTANTIATE_TEST_SUITE_P(Cases, EngineRanks,
                         ::testing::Values(EngineRankCase{"ties share and skip", {70, 85.5, 91, 85.5}, {1, 2, 2, 4}},
                                           EngineRankCase{"within a millionth share", {80, 80 - 5e-7}, {1, 1}},
                                           EngineRankCase{"a chain is measured from its first",
                                                          {50, 50 - 6e-7, 50 - 12e-7, 50 - 18e-7},
                                                          {1, 1, 3, 3}},
                                           EngineRankCase{"empty", {}, {}}));

TEST(EngineRanking, EqualPercentagesKeepTheirGivenOrder) {
    // Enough results, in a scattered order, that a sort which is not stable would reorder the ties.
    const std::vector<double> levels{50, 70, 60};
    // The ids are the running number padded to three digits, so comparing them as text gives the
    // order in which the results were added. Without the padding "10" would sort before "9".
    std::vector<ProcessedStudentResult> results;
    for (int n = 0; n < 100; ++n)
        results.push_back(engineResult(QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')), levels[(n * 7 + n / 5) % 3]));
    const auto ranked = engine().assignRanks(results);
    for (std::size_t i = 1; i < ranked.size(); ++i) {
        ASSERT_GE(ranked[i - 1].percentage, ranked[i].percentage);
        // Exact comparison of doubles works here because each percentage is a copy of one of the
        // three levels, not the outcome of a calculation.
        if (ranked[i - 1].percentage == ranked[i].percentage) {
            EXPECT_LT(ranked[i - 1].studentId, ranked[i].studentId) << "ties keep the given order";
            EXPECT_EQ(ranked[i - 1].rank, ranked[i].rank);
        }
    }
}

// Passing marks of 0 put these students under the 33 percent rule, with 100 marks for each
// subject.
ProcessedStudentResult engineProcessed(const QString& id, std::vector<StudentMark> marks) {
    return engine().processStudent(engineExam(100, 0), marks, id);
}

// Each key is present even for no results, and the averages and percentages are 0 rather than a
// division by a count of 0.
TEST(EngineAnalytics, OfAnEmptyListIsAllZero) {
    const Json expected = Json::parse(R"({"classResultSummary":{"pass":0,"fail":0},"highestMarks":0,
        "lowestMarks":0,"averageMarks":0,"passPercentage":0.0,"failPercentage":0.0,"gradeDistribution":{},
        "weakSubjects":[],"strongSubjects":[],"topPerformers":[]})");
    EXPECT_EQ(engine().analytics({}), expected);
}

TEST(EngineAnalytics, SummarisesTotalsGradesSubjectsAndTopPerformers) {
    // s1 has 140 of 200, 70 percent, and passes. s2 has 80, 40 percent, but fails through Maths at
    // 20. s3 has 70, 35 percent, and fails through the absence in Art, whose 70 marks count 0. The
    // total of all three is 290.
    std::vector<ProcessedStudentResult> results{
        engineProcessed("s1", {engineMark("Maths", 90), engineMark("Art", 50)}),
        engineProcessed("s2", {engineMark("Maths", 20), engineMark("Art", 60)}),
        engineProcessed("s3", {engineMark("Maths", 70), engineMark("Art", 70, true)}),
    };
    const Json map = engine().analytics(results);
    std::vector<std::string> keys;
    for (const auto& item : map.items())
        keys.push_back(item.key());
    // Comparing the keys as a list also fixes their order, which comparing two objects need not
    // do.
    EXPECT_EQ(keys, (std::vector<std::string>{"classResultSummary", "highestMarks", "lowestMarks", "averageMarks",
                                              "passPercentage", "failPercentage", "gradeDistribution", "weakSubjects",
                                              "strongSubjects", "topPerformers"}));
    EXPECT_EQ(map["classResultSummary"], Json::parse(R"({"pass":1,"fail":2})"));
    EXPECT_EQ(map["highestMarks"], 140);
    EXPECT_EQ(map["lowestMarks"], 70);
    EXPECT_DOUBLE_EQ(map["averageMarks"].get<double>(), 290.0 / 3);
    EXPECT_DOUBLE_EQ(map["passPercentage"].get<double>(), 100.0 / 3);
    EXPECT_DOUBLE_EQ(map["failPercentage"].get<double>(), 200.0 / 3);
    EXPECT_EQ(map["gradeDistribution"].dump(), R"({"B+":1,"F":2})");
    // Maths averages 60, Art (absent counts 0) 36.67: the better half is strong, the other weak.
    EXPECT_EQ(map["strongSubjects"], Json::parse(R"(["Maths"])"));
    EXPECT_EQ(map["weakSubjects"], Json::parse(R"(["Art"])"));
    ASSERT_EQ(map["topPerformers"].size(), 3u);
    EXPECT_EQ(map["topPerformers"][0].dump(), R"({"studentId":"s1","percentage":70.0,"rank":1,"grade":"B+"})");
    EXPECT_EQ(map["topPerformers"][1]["studentId"], "s2") << "40 percent before 35";
}

TEST(EngineAnalytics, OneSubjectIsStrongNeverAlsoWeakAndThePassTextDecides) {
    ProcessedStudentResult shouted = engineProcessed("s1", {engineMark("Maths", 10)});
    shouted.passFailStatus = QStringLiteral("PASS");
    ProcessedStudentResult flagged = engineProcessed("s2", {engineMark("Maths", 90)});
    flagged.passFailStatus = QStringLiteral("Passed");
    const Json map = engine().analytics({shouted, flagged});
    EXPECT_EQ(map["classResultSummary"], Json::parse(R"({"pass":1,"fail":1})"));
    // A single subject falls into the better half, which leaves none over for the weak list; that
    // list is then an empty array, not a missing key.
    EXPECT_EQ(map["strongSubjects"], Json::parse(R"(["Maths"])"));
    EXPECT_EQ(map["weakSubjects"], Json::array());
}

// The averages are A 87, B 80, C 70, D and E 60, F 40, so six subjects split into three and three.
// Weak subjects are listed worst first, which turns the order of the tied D and E around. A
// student's total is 400 - n, so student "4" is the fifth best.
TEST(EngineAnalytics, NamesThreeSubjectsEachWayAndFivePerformers) {
    std::vector<ProcessedStudentResult> results;
    for (int n = 0; n < 7; ++n)
        results.push_back(
            engineProcessed(QString::number(n), {engineMark("A", 90 - n), engineMark("B", 80), engineMark("C", 70),
                                                 engineMark("D", 60), engineMark("E", 60), engineMark("F", 40)}));
    const Json map = engine().analytics(results);
    EXPECT_EQ(map["strongSubjects"], Json::parse(R"(["A","B","C"])"));
    EXPECT_EQ(map["weakSubjects"], Json::parse(R"(["F","E","D"])")) << "D and E tie: D stays first of the two";
    ASSERT_EQ(map["topPerformers"].size(), 5u);
    EXPECT_EQ(map["topPerformers"][4]["studentId"], "4");
}

TEST(EngineReportCard, MapHoldsTheDocumentKeysInOrder) {
    auto result = engineProcessed("s1", {engineMark("Maths", 80, false, 2), engineMark("Art", 0, true)});
    // Set by hand, since processStudent alone leaves it at 0 and this test does not rank.
    result.rank = 3;
    // All seven arguments are texts, so a swapped pair would still compile. Each gets a different
    // value here, and the dump shows which key it reached. The 82 marks are 41 percent, but the
    // absence in Art fails the student, hence the F and the 0.0 grade points.
    const Json map = result.toReportCardMap("2026", "c1", "e1", "card-1", "school-a", "sec-a", "Term 1");
    EXPECT_EQ(map.dump(), R"({"id":"card-1","schoolId":"school-a","studentId":"s1","classId":"c1","sectionId":"sec-a",)"
                          R"("examId":"e1","academicYear":"2026","term":"Term 1","subjectMarks":[)"
                          R"({"subject":"Maths","marksObtained":82,"maxMarks":100,"grade":"A","isAbsent":false},)"
                          R"({"subject":"Art","marksObtained":0,"maxMarks":100,"grade":"F","isAbsent":true}],)"
                          R"("totalMarksObtained":82,"totalMaxMarks":200,"percentage":41.0,"finalGrade":"F","gpa":0.0,)"
                          R"("division":"Fail","passFailStatus":"Fail","promotionStatus":"NotEligible","rank":3,)"
                          R"("teacherRemarks":"","principalRemarks":"","status":"Generated"})");
    result = engineProcessed("s2", {engineMark("Maths", 95)});
    EXPECT_EQ(result.toReportCardMap("", "", "", "", "", "", "")["promotionStatus"], "Eligible");
}

} // namespace
} // namespace morvik
