#pragma once

#include "app/features/students/domain/student.h"

#include <vector>

namespace morvik {

// Whether `a` comes before `b` in a class's roll order: roll numbers that are whole numbers first, by
// value (2 before 10), then other roll numbers by their text, then students without one; within one
// roll number by full name (ignoring case), then by id, so the order never depends on the source's.
bool comesBeforeInRollOrder(const Student& a, const Student& b);

// Puts `students` in roll order.
void sortByRollOrder(std::vector<Student>& students);

} // namespace morvik
