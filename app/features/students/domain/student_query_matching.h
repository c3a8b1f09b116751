#pragma once

#include "app/features/students/domain/student.h"

#include <vector>

namespace morvik {

// The list rules every student repository applies, whatever its source.

// Gender and category (exact, when set), class, section and active (when set), archived (always) and
// the search: the lower-cased query as a substring of the lower-cased full name, admission number,
// roll number, PEN number, school register number, NIC number or mobile. The school is left to the
// source's own query.
bool studentMatches(const Student& student, const StudentQueryParams& params);

// Sorts by "name" (first name, by character codes), "admissionDate" or "rollNumber" (as text, none as
// empty), ascending or descending; any other sort keeps the order given.
void sortStudents(std::vector<Student>& students, const StudentQueryParams& params);

// The matching students, sorted, at most `params.limit` of them (the offset is not applied).
std::vector<Student> filterSortAndCut(std::vector<Student> students, const StudentQueryParams& params);

} // namespace morvik
