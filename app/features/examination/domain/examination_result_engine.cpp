/*
 * Turns the marks of students into graded results, ranks them, and sums up a class.
 * `processStudent` makes one row per mark through `obtainedMarks` and `subjectPassed`, adds up the
 * totals, and takes grade, grade point and division from the band table. Its results carry rank 0
 * until `assignRanks` returns ranked copies, so a card map made before that step holds rank 0.
 * `analytics` takes the same results and ranks them itself to find the top performers.
 */
#include "app/features/examination/domain/examination_result_engine.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// A percentage is raised by this much before it is compared with a band or the pass mark, so that a
// value a rounding step left just below a boundary still reaches it.
constexpr double boundaryAllowance = 1e-9;
// Percentages this close to the first of a tied group share its rank.
constexpr double rankTieAllowance = 1e-6;
// Start values for the highest and lowest search in `analytics`. `lowestStart` lies above
// `lowestUnset` and `highestStart` below 0, so a search that met no result is recognised
// afterwards and written as 0.
constexpr double highestStart = -1;
constexpr double lowestStart = 1'000'000'000'000;
constexpr double lowestUnset = 100'000'000'000;
constexpr std::size_t namedSubjects = 3;
constexpr std::size_t topPerformerCount = 5;

Json subjectMarkMap(const SubjectMark& row) {
    Json map = Json::object();
    map["subject"] = toStd(row.subject);
    map["marksObtained"] = marksJson(row.marksObtained);
    map["maxMarks"] = row.maxMarks;
    map["grade"] = toStd(row.grade);
    map["isAbsent"] = row.isAbsent;
    return map;
}

} // namespace

// Seven strings of one type follow each other here, so two swapped arguments still compile; check
// the order at each call. The promotion status follows from `passed` alone, the remarks start
// blank, and "Generated" is not the published status, so a new card still has to be published. The
// rank is copied as it stands.
Json ProcessedStudentResult::toReportCardMap(const QString& academicYear, const QString& classId, const QString& examId,
                                             const QString& id, const QString& schoolId, const QString& sectionId,
                                             const QString& term) const {
    Json rows = Json::array();
    for (const SubjectMark& row : subjectMarks)
        rows.push_back(subjectMarkMap(row));
    Json map = Json::object();
    map["id"] = toStd(id);
    map["schoolId"] = toStd(schoolId);
    map["studentId"] = toStd(studentId);
    map["classId"] = toStd(classId);
    map["sectionId"] = toStd(sectionId);
    map["examId"] = toStd(examId);
    map["academicYear"] = toStd(academicYear);
    map["term"] = toStd(term);
    map["subjectMarks"] = std::move(rows);
    map["totalMarksObtained"] = marksJson(totalMarksObtained);
    map["totalMaxMarks"] = totalMaxMarks;
    map["percentage"] = percentage;
    map["finalGrade"] = toStd(grade);
    map["gpa"] = gpa;
    map["division"] = toStd(division);
    map["passFailStatus"] = toStd(passFailStatus);
    map["promotionStatus"] = passed ? "Eligible" : "NotEligible";
    map["rank"] = rank;
    map["teacherRemarks"] = "";
    map["principalRemarks"] = "";
    map["status"] = "Generated";
    return map;
}

// The bands must stay in falling order with the failing band last: `bandForPercent` takes the
// first band that fits, and failed results read `bands_.back()` directly.
ExaminationResultEngine::ExaminationResultEngine()
    : bands_{
          {90, QStringLiteral("A+"), 10, QStringLiteral("Distinction")},
          {80, QStringLiteral("A"), 9, QStringLiteral("First")},
          {70, QStringLiteral("B+"), 8, QStringLiteral("First")},
          {60, QStringLiteral("B"), 7, QStringLiteral("Second")},
          {50, QStringLiteral("C"), 6, QStringLiteral("Second")},
          {40, QStringLiteral("D"), 5, QStringLiteral("Third")},
          {33, QStringLiteral("E"), 4, QStringLiteral("Pass")},
          {0, QStringLiteral("F"), 0, QStringLiteral("Fail")},
      } {}

// The first band whose minimum is reached wins, so 89.9999999995 is lifted past 90 and gets "A+",
// while 89.99 falls to "A". A comparison with a value that is not a number is false for each band,
// which leads to the last one.
const GradeBand& ExaminationResultEngine::bandForPercent(double percent) const {
    for (const GradeBand& band : bands_)
        if (band.minPercent <= percent + boundaryAllowance) return band;
    return bands_.back();
}

// A failure overrides the percentage: a failed student with 85 percent gets "F", not "A". The
// grade point and the division follow the same rule, so the three agree.
QString ExaminationResultEngine::letterGrade(bool failed, double percent) const {
    return failed ? bands_.back().letter : bandForPercent(percent).letter;
}

double ExaminationResultEngine::gpaFromPercent(bool failed, double percent) const {
    return failed ? 0.0 : bandForPercent(percent).gpa;
}

QString ExaminationResultEngine::divisionFromPercent(bool failed, double percent) const {
    return failed ? bands_.back().division : bandForPercent(percent).division;
}

// Grace marks do not help an absent student. Rounding comes after the addition, so the sum is what
// is kept to two decimals.
double ExaminationResultEngine::obtainedMarks(const StudentMark& mark) const {
    return mark.isAbsent ? 0.0 : keptMarks(mark.marksObtained + double(mark.graceMarks));
}

bool ExaminationResultEngine::subjectPassed(const Examination& examination, const StudentMark& mark) const {
    const qint64 max = examination.maxMarks;
    const qint64 passing = examination.passingMarks;
    // Leaving here for a maximum below 1 also keeps the division below from dividing by zero.
    if (mark.isAbsent || max < 1) return false;
    const double obtained = obtainedMarks(mark);
    // Passing marks are compared as marks, not as a percentage. With a maximum of 80 and passing
    // marks of 0, the percentage decides: 26.4 marks are 33 percent and pass, 26 marks are 32.5
    // and fail.
    if (passing >= 1) return obtained >= double(passing);
    return obtained / double(max) * 100.0 + boundaryAllowance >= passPercent_;
}

// One failed subject fails the whole result, whatever the total. With 90 and 20 out of 100 and
// passing marks of 33, the total is 110 of 200, or 55 percent; the percentage stays 55, but the
// grade is "F", the grade point 0 and the division "Fail". An absent mark adds nothing to the
// marks obtained, yet its maximum still counts in the total.
ProcessedStudentResult ExaminationResultEngine::processStudent(const Examination& examination,
                                                               const std::vector<StudentMark>& marks,
                                                               const QString& studentId) const {
    const qint64 max = examination.maxMarks;
    ProcessedStudentResult result;
    result.studentId = studentId;
    bool anySubjectFailed = false;
    for (const StudentMark& mark : marks) {
        const double obtained = obtainedMarks(mark);
        const double subjectPercent = max > 0 ? obtained / double(max) * 100.0 : 0.0;
        const bool passed = subjectPassed(examination, mark);
        if (!passed) anySubjectFailed = true;
        result.subjectMarks.push_back(SubjectMark{mark.subject, obtained, max,
                                                  passed ? bandForPercent(subjectPercent).letter : bands_.back().letter,
                                                  mark.isAbsent});
        result.totalMaxMarks += max;
        // Rounding at each addition keeps binary fractions from piling up in the total.
        result.totalMarksObtained = keptMarks(result.totalMarksObtained + obtained);
    }
    result.percentage =
        result.totalMaxMarks > 0 ? result.totalMarksObtained / double(result.totalMaxMarks) * 100.0 : 0.0;
    // The overall percentage is tested as well, since passing marks may lie below the pass
    // percentage: 25 of 100 in each subject passes every subject when 20 is enough, yet 25 percent
    // fails overall. No marks at all is a failure too, at 0 percent.
    const bool failed = marks.empty() || anySubjectFailed || result.percentage + boundaryAllowance < passPercent_;
    result.grade = letterGrade(failed, result.percentage);
    result.gpa = gpaFromPercent(failed, result.percentage);
    result.division = divisionFromPercent(failed, result.percentage);
    result.passFailStatus = failed ? QStringLiteral("Fail") : QStringLiteral("Pass");
    result.passed = !failed;
    result.rank = 0;
    return result;
}

// True for a result without any rows. `processStudent` takes its grades from the bands and so
// never writes `notEnteredGrade`; a row with that grade has to be added by the caller before
// ranking.
bool ProcessedStudentResult::complete() const {
    return std::none_of(subjectMarks.begin(), subjectMarks.end(),
                        [](const SubjectMark& row) { return row.grade == notEnteredGrade; });
}

std::vector<ProcessedStudentResult>
ExaminationResultEngine::assignRanks(const std::vector<ProcessedStudentResult>& results) const {
    std::vector<ProcessedStudentResult> ranked = results;
    // Incomplete results are moved behind the others before the sort, which then covers only the
    // front part; `unranked` marks the border.
    const auto unranked = std::stable_partition(ranked.begin(), ranked.end(),
                                                [](const ProcessedStudentResult& r) { return r.complete(); });
    // Compares exactly, without the tie allowance: "nearly equal" does not carry over from one
    // pair to the next, and a sort needs an order that does.
    std::stable_sort(ranked.begin(), unranked, [](const ProcessedStudentResult& a, const ProcessedStudentResult& b) {
        return a.percentage > b.percentage;
    });
    for (auto incomplete = unranked; incomplete != ranked.end(); ++incomplete)
        incomplete->rank = 0;
    const std::size_t rankedCount = std::size_t(unranked - ranked.begin());
    qint64 rank = 0;
    double reference = 0;
    for (std::size_t i = 0; i < rankedCount; ++i) {
        const qint64 position = qint64(i) + 1;
        // Tied results share a rank and the next one takes its position: 90, 85, 85, 80 get 1, 2,
        // 2, 4. The comparison is with the first of the group, not the neighbour, so a chain of
        // tiny differences cannot stretch one rank over clearly different percentages.
        if (i == 0 || std::abs(reference - ranked[i].percentage) > rankTieAllowance) {
            rank = position;
            reference = ranked[i].percentage;
        }
        ranked[i].rank = rank;
    }
    return ranked;
}

Json ExaminationResultEngine::analytics(const std::vector<ProcessedStudentResult>& results) const {
    qint64 passed = 0;
    qint64 failed = 0;
    double highest = highestStart;
    double lowest = lowestStart;
    double sum = 0;
    Json gradeDistribution = Json::object();
    // Subjects in order of first appearance with the marks of their rows.
    std::vector<std::pair<QString, std::vector<double>>> subjectMarks;
    for (const ProcessedStudentResult& result : results) {
        // Counts by the status text, in any letter case, and not by `passed`. Whatever is not
        // "pass", an empty status included, counts as failed, so the two counts add up to the
        // number of results.
        if (result.passFailStatus.toLower() == QLatin1String("pass"))
            ++passed;
        else
            ++failed;
        highest = std::max(highest, result.totalMarksObtained);
        lowest = std::min(lowest, result.totalMarksObtained);
        sum += result.totalMarksObtained;
        // Looking up a new grade creates a null entry, which the next line turns into the first
        // count.
        Json& count = gradeDistribution[toStd(result.grade)];
        count = count.is_null() ? 1 : count.get<qint64>() + 1;
        for (const SubjectMark& row : result.subjectMarks) {
            // A subject without a mark would otherwise pull its average down as a 0. An absent
            // student's row is not skipped and counts as 0.
            if (row.grade == notEnteredGrade) continue;
            // A list searched in turn, not a map, keeps the order of first appearance, which the
            // stable sort below uses to order equal averages.
            auto found = std::find_if(subjectMarks.begin(), subjectMarks.end(),
                                      [&](const auto& entry) { return entry.first == row.subject; });
            if (found == subjectMarks.end()) {
                subjectMarks.emplace_back(row.subject, std::vector<double>{});
                found = std::prev(subjectMarks.end());
            }
            found->second.push_back(row.marksObtained);
        }
    }

    std::vector<std::pair<QString, double>> averages;
    for (const auto& [subject, marks] : subjectMarks) {
        double total = 0;
        for (double mark : marks)
            total += mark;
        averages.emplace_back(subject, marks.empty() ? 0.0 : total / double(marks.size()));
    }
    std::stable_sort(averages.begin(), averages.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The better half names the strong subjects, the other half the weak: none is both.
    const std::size_t strongCount = std::min(namedSubjects, (averages.size() + 1) / 2);
    // Five subjects give three strong and two weak ones; a single subject is strong, and none is
    // weak.
    const std::size_t weakCount = std::min(namedSubjects, averages.size() / 2);
    Json strong = Json::array();
    for (std::size_t i = 0; i < strongCount; ++i)
        strong.push_back(toStd(averages[i].first));
    Json weak = Json::array();
    // Reads from the end of the sorted averages, so the weakest subject comes first.
    for (std::size_t i = 0; i < weakCount; ++i)
        weak.push_back(toStd(averages[averages.size() - 1 - i].first));

    Json top = Json::array();
    const auto ranked = assignRanks(results);
    // Unranked results stand last with rank 0, so the first of them ends the list. The limit
    // counts students, not ranks: a sixth student tied with the fifth is left out.
    for (std::size_t i = 0; i < std::min(topPerformerCount, ranked.size()) && ranked[i].rank > 0; ++i) {
        Json performer = Json::object();
        performer["studentId"] = toStd(ranked[i].studentId);
        performer["percentage"] = ranked[i].percentage;
        performer["rank"] = ranked[i].rank;
        performer["grade"] = toStd(ranked[i].grade);
        top.push_back(std::move(performer));
    }

    const qint64 n = passed + failed;
    Json summary = Json::object();
    summary["pass"] = passed;
    summary["fail"] = failed;
    Json map = Json::object();
    map["classResultSummary"] = std::move(summary);
    map["highestMarks"] = marksJson(highest < 0 ? 0 : highest);
    map["lowestMarks"] = marksJson(lowest > lowestUnset ? 0 : lowest);
    // An empty class has no average: its figures are the whole numbers and reals 0.
    if (n == 0)
        map["averageMarks"] = 0;
    else
        map["averageMarks"] = sum / double(n);
    map["passPercentage"] = n == 0 ? 0.0 : double(passed) / double(n) * 100.0;
    map["failPercentage"] = n == 0 ? 0.0 : double(failed) / double(n) * 100.0;
    map["gradeDistribution"] = std::move(gradeDistribution);
    map["weakSubjects"] = std::move(weak);
    map["strongSubjects"] = std::move(strong);
    map["topPerformers"] = std::move(top);
    return map;
}

// 45.0 is written as 45 and 45.5 as 45.5. The bound keeps the conversion to an integer exact and
// within range; infinity fails it, and a value that is not a number fails the equality, so both
// stay reals.
Json marksJson(double marks) {
    const double whole = std::trunc(marks);
    if (whole == marks && std::abs(whole) < 1e15) return Json(qint64(whole));
    return Json(marks);
}

// The shared engine is constant and its methods only read the bands, so callers cannot affect each
// other through it.
const ExaminationResultEngine& examinationResultEngine() {
    static const ExaminationResultEngine engine;
    return engine;
}

} // namespace morvik
