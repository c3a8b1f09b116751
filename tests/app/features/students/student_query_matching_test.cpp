/*
 * Checks the in-memory list rules for students: which student fits a set of query parameters, how
 * a list is sorted, and how filter, sort and limit work together. Matching and sorting are driven
 * by tables, where a row names its case, says what differs from the default parameters and gives
 * the expected result. The last test runs the whole chain over 26 students, so that a wrong order
 * of its steps shows in the ids at both ends of the page.
 */
#include "app/features/students/domain/student_query_matching.h"

#include "student_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::localTime;
using testing::sampleStudent;

// Fills the optional fields the search rows look for. The e-mail is filled too, so that its row
// fails to match because the field is not searched and not because it is empty.
Student withMiddleNameAndNumbers() {
    Student s = sampleStudent();
    s.middleName = QStringLiteral("Kiran");
    s.rollNumber = QStringLiteral("17");
    s.penNumber = QStringLiteral("PEN-4421");
    s.schoolRegisterNumber = QStringLiteral("SR-88");
    s.nicNumber = QStringLiteral("NIC-7");
    s.email = QStringLiteral("asha@mail.example");
    s.category = QStringLiteral("OBC");
    return s;
}

// One row of the matching table. The function edits default parameters, so a row states just the
// filter it is about.
struct StudentMatchCase {
    const char* name;
    std::function<void(StudentQueryParams&)> params;
    bool matches;

    // GoogleTest finds this by its name and prints the row's name when a case fails, instead of
    // the bytes of the struct.
    friend void PrintTo(const StudentMatchCase& c, std::ostream* os) { *os << c.name; }
};

class StudentMatching : public ::testing::TestWithParam<StudentMatchCase> {};

TEST_P(StudentMatching, FollowsTheListRules) {
    StudentQueryParams params;
    GetParam().params(params);
    EXPECT_EQ(studentMatches(withMiddleNameAndNumbers(), params), GetParam().matches);
}

// The search ignores case and looks for a part of a field. "kiran r" runs from the middle name
// into the last name, so it is found only in the joined full name. " asha" keeps its leading blank
// and finds nothing, since the name starts with Asha. The filters for gender and category compare
// exactly. A foreign school still matches, because the matching leaves the school to whoever
// supplies the students.
INSTANTIATE_TEST_SUITE_P(
    Table, StudentMatching,
    ::testing::Values(
        StudentMatchCase{"the defaults", [](StudentQueryParams&) {}, true},
        StudentMatchCase{"a search in capitals", [](StudentQueryParams& p) { p.searchQuery = "ASHA"; }, true},
        StudentMatchCase{"the middle name through the full name", [](StudentQueryParams& p) { p.searchQuery = "kiran r"; },
                         true},
        StudentMatchCase{"the PEN number", [](StudentQueryParams& p) { p.searchQuery = "pen-44"; }, true},
        StudentMatchCase{"the register number", [](StudentQueryParams& p) { p.searchQuery = "sr-8"; }, true},
        StudentMatchCase{"the NIC number", [](StudentQueryParams& p) { p.searchQuery = "nic-7"; }, true},
        StudentMatchCase{"the roll number", [](StudentQueryParams& p) { p.searchQuery = "17"; }, true},
        StudentMatchCase{"the mobile", [](StudentQueryParams& p) { p.searchQuery = "90000"; }, true},
        StudentMatchCase{"the admission number", [](StudentQueryParams& p) { p.searchQuery = "adm-st"; }, true},
        StudentMatchCase{"the e-mail is not searched", [](StudentQueryParams& p) { p.searchQuery = "mail.example"; },
                         false},
        StudentMatchCase{"the father's name is not searched", [](StudentQueryParams& p) { p.searchQuery = "ravi"; },
                         false},
        StudentMatchCase{"a search with a blank is not trimmed", [](StudentQueryParams& p) { p.searchQuery = " asha"; },
                         false},
        StudentMatchCase{"an empty search", [](StudentQueryParams& p) { p.searchQuery = ""; }, true},
        StudentMatchCase{"the category", [](StudentQueryParams& p) { p.category = "OBC"; }, true},
        StudentMatchCase{"another category", [](StudentQueryParams& p) { p.category = "SC"; }, false},
        StudentMatchCase{"a gender in other letters", [](StudentQueryParams& p) { p.gender = "female"; }, false},
        StudentMatchCase{"another class", [](StudentQueryParams& p) { p.classId = "class-6"; }, false},
        StudentMatchCase{"the section", [](StudentQueryParams& p) { p.sectionId = "sec-a"; }, true},
        StudentMatchCase{"inactive students only", [](StudentQueryParams& p) { p.active = false; }, false},
        StudentMatchCase{"archived students only", [](StudentQueryParams& p) { p.archived = true; }, false},
        StudentMatchCase{"the school is the source's to apply", [](StudentQueryParams& p) { p.schoolId = "school-z"; },
                         true}));

TEST(StudentMatching, AStudentWithoutACategoryNeverMatchesASetOne) {
    StudentQueryParams params;
    // An optional holding a null string still counts as a set filter, and a student with no
    // category does not equal it. Only the reset below takes the filter off.
    params.category = QString();
    EXPECT_FALSE(studentMatches(sampleStudent(), params));
    params.category.reset();
    EXPECT_TRUE(studentMatches(sampleStudent(), params));
}

// Builds one student for each roll number and derives the id from it, so "9" becomes st-9 and a
// missing number becomes st-none. The expected orders can then be read off the ids.
std::vector<Student> withRollNumbers(const std::vector<std::optional<QString>>& rolls) {
    std::vector<Student> students;
    for (const auto& roll : rolls) {
        Student s = sampleStudent(QStringLiteral("st-") + roll.value_or(QStringLiteral("none")));
        s.rollNumber = roll;
        students.push_back(s);
    }
    return students;
}

// Keeps the order of the list, since the order is what the sorting tests compare.
QStringList idsOf(const std::vector<Student>& students) {
    QStringList ids;
    for (const Student& s : students)
        ids << s.id;
    return ids;
}

// One row of the sorting table: the key, the direction and the ids in the order they should come
// out.
struct StudentSortCase {
    const char* name;
    std::optional<QString> sortBy;
    bool ascending;
    QStringList expected;

    friend void PrintTo(const StudentSortCase& c, std::ostream* os) { *os << c.name; }
};

// A fixture of its own, because the value type of a parameterised suite is fixed by its class.
class StudentSorting : public ::testing::TestWithParam<StudentSortCase> {};

// Four students in source order: roll 9 "bina" admitted last, roll 10 "Chandra", no roll "Arjun" admitted
// first, roll 2 "arun".
TEST_P(StudentSorting, SortsByTheNamedKeyOrKeepsTheSourceOrder) {
    auto students = withRollNumbers({QStringLiteral("9"), QStringLiteral("10"), std::nullopt, QStringLiteral("2")});
    const char* names[] = {"bina", "Chandra", "Arjun", "arun"};
    // Days are chosen so that ascending dates 1, 10, 15, 20 give st-none, st-10, st-2, st-9, the
    // same order as the roll numbers and the first names give.
    const int admittedDay[] = {20, 10, 1, 15};
    for (std::size_t i = 0; i < students.size(); ++i) {
        students[i].firstName = QString::fromUtf8(names[i]);
        students[i].admissionDate = PreciseDateTime(localTime(2020, 6, admittedDay[i]));
    }
    StudentQueryParams params;
    params.sortBy = GetParam().sortBy;
    params.sortAscending = GetParam().ascending;
    // Sorts the vector in place, so the ids are taken from the same students afterwards.
    sortStudents(students, params);
    EXPECT_EQ(idsOf(students), GetParam().expected);
}

// Roll numbers compare as text, so "10" comes before "2" and "2" before "9", and a missing number
// comes before them all. Names compare by character code, which puts the capitals of Arjun and
// Chandra ahead of arun and bina. Descending is the exact reverse, with the missing number last.
// Without a known key the direction has no effect: the row with no sort asks for descending and
// still gets the source order.
INSTANTIATE_TEST_SUITE_P(
    Table, StudentSorting,
    ::testing::Values(
        StudentSortCase{"roll numbers as text, none first", "rollNumber", true, {"st-none", "st-10", "st-2", "st-9"}},
        StudentSortCase{"roll numbers descending", "rollNumber", false, {"st-9", "st-2", "st-10", "st-none"}},
        StudentSortCase{"first names by character codes", "name", true, {"st-none", "st-10", "st-2", "st-9"}},
        StudentSortCase{"admission dates", "admissionDate", true, {"st-none", "st-10", "st-2", "st-9"}},
        StudentSortCase{"admission dates, latest first", "admissionDate", false, {"st-9", "st-2", "st-10", "st-none"}},
        StudentSortCase{"no sort keeps the source order", std::nullopt, false, {"st-9", "st-10", "st-none", "st-2"}},
        StudentSortCase{"an unknown sort keeps the source order", "lastName", true,
                        {"st-9", "st-10", "st-none", "st-2"}}));

TEST(StudentListCut, GivesTheFirstMatchesUpToTheLimitAfterSorting) {
    std::vector<Student> students;
    // Added from 25 down to 1, so the source order is the reverse of the wanted one. Cutting
    // before sorting would keep st-25 to st-06 and the page would start at st-06.
    for (int n = 25; n >= 1; --n) {
        Student s = sampleStudent(QStringLiteral("st-%1").arg(n, 2, 10, QChar(u'0')));
        // Padded to two digits, so that comparing as text gives the same order as comparing as
        // numbers.
        s.rollNumber = QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
        students.push_back(s);
    }
    // Has no roll number and would therefore sort to the front. That st-01 leads the page shows
    // the archived student was filtered out.
    Student archived = sampleStudent("st-00");
    archived.archived = true;
    students.push_back(archived);

    StudentQueryParams params;
    params.sortBy = QStringLiteral("rollNumber");
    const auto page = filterSortAndCut(students, params);
    // 25 students match, and the default limit of 20 cuts the page after st-20.
    ASSERT_EQ(page.size(), 20u);
    EXPECT_EQ(page.front().id, "st-01");
    EXPECT_EQ(page.back().id, "st-20");

    // If the offset were applied, the page would start at st-06.
    params.offset = 5;
    EXPECT_EQ(filterSortAndCut(students, params).front().id, "st-01") << "the offset is not applied";
    params.searchQuery = QStringLiteral("nobody");
    EXPECT_TRUE(filterSortAndCut(students, params).empty());
}

} // namespace
} // namespace morvik
