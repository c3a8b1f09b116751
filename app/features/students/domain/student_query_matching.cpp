/*
 * Filters, orders and shortens a list of students in memory. filterSortAndCut runs the three steps
 * in that order: the limit has to come last, or it would drop students before it is known which
 * ones match and come first. The filters are cheap field comparisons that each reject at once,
 * with the text search left to the end.
 */
#include "app/features/students/domain/student_query_matching.h"

#include <algorithm>

namespace morvik {

namespace {

// Only the field is lower-cased here; `lowerQuery` must already be, or a capital in it would never
// match.
bool contains(const QString& field, const QString& lowerQuery) {
    return field.toLower().contains(lowerQuery);
}

bool contains(const std::optional<QString>& field, const QString& lowerQuery) {
    return field && contains(*field, lowerQuery);
}

bool matchesSearch(const Student& student, const QString& lowerQuery) {
    return contains(student.fullName(), lowerQuery) || contains(student.admissionNumber, lowerQuery) ||
           contains(student.rollNumber, lowerQuery) || contains(student.penNumber, lowerQuery) ||
           contains(student.schoolRegisterNumber, lowerQuery) || contains(student.nicNumber, lowerQuery) ||
           contains(student.mobile, lowerQuery);
}

// Points in time to the microsecond.
qint64 microsSinceEpoch(const PreciseDateTime& value) {
    // Milliseconds are scaled up before the rest is added: 5 ms and 250 extra microseconds give
    // 5250.
    return value.dateTime.toMSecsSinceEpoch() * 1000 + value.extraMicroseconds;
}

} // namespace

bool studentMatches(const Student& student, const StudentQueryParams& params) {
    if (params.gender && student.gender != *params.gender) return false;
    if (params.category && student.category != params.category) return false;
    if (params.classId && student.classId != *params.classId) return false;
    if (params.sectionId && student.sectionId != *params.sectionId) return false;
    if (params.active && student.active != *params.active) return false;
    // Not optional like the filters above: a query gets either archived students or the others,
    // never both together.
    if (student.archived != params.archived) return false;
    if (params.searchQuery && !params.searchQuery->isEmpty())
        return matchesSearch(student, params.searchQuery->toLower());
    return true;
}

void sortStudents(std::vector<Student>& students, const StudentQueryParams& params) {
    if (!params.sortBy) return;
    const bool ascending = params.sortAscending;
    const auto sortWith = [&](auto less) {
        std::sort(students.begin(), students.end(), [&](const Student& a, const Student& b) {
            // Descending swaps the arguments instead of negating the result, because std::sort
            // needs equal elements to compare false both ways. Students with equal keys may end up
            // in either order.
            return ascending ? less(a, b) : less(b, a);
        });
    };
    if (*params.sortBy == u"name") {
        // QString compares UTF-16 code units: upper case before lower case, no locale.
        sortWith([](const Student& a, const Student& b) { return a.firstName < b.firstName; });
    } else if (*params.sortBy == u"admissionDate") {
        sortWith([](const Student& a, const Student& b) {
            return microsSinceEpoch(a.admissionDate) < microsSinceEpoch(b.admissionDate);
        });
    } else if (*params.sortBy == u"rollNumber") {
        sortWith([](const Student& a, const Student& b) {
            return a.rollNumber.value_or(QString()) < b.rollNumber.value_or(QString());
        });
    }
}

std::vector<Student> filterSortAndCut(std::vector<Student> students, const StudentQueryParams& params) {
    std::erase_if(students, [&](const Student& student) { return !studentMatches(student, params); });
    sortStudents(students, params);
    // A negative limit counts as 0 and gives an empty list; without the clamp the cast would turn
    // it into a huge size.
    const auto limit = static_cast<std::size_t>(std::max<qint64>(params.limit, 0));
    if (students.size() > limit) students.resize(limit);
    return students;
}

} // namespace morvik
