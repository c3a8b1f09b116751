#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/library/domain/library_records.h"
#include "app/features/staff/domain/staff.h"
#include "app/features/students/domain/student.h"
#include "app/features/teachers/domain/teacher.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// Someone the library lends to: a student, a teacher or a staff member of the school.
struct LibraryDeskMember {
    QString id;
    QString name;
    // "Student", "Teacher" or "Staff", as the loans record it.
    QString memberType;
    // The name and, in brackets, the admission number, the teacher's employee id or the staff role.
    QString label;

    bool operator==(const LibraryDeskMember&) const = default;
};

// The active students, then the active teachers, then the active staff, each in the order given; the
// inactive and archived are left out.
std::vector<LibraryDeskMember> libraryDeskMembers(const std::vector<Student>& students,
                                                  const std::vector<Teacher>& teachers,
                                                  const std::vector<Staff>& staff);

// The text a book is suggested and picked by: its title and, in brackets, its accession number.
QString libraryDeskBookLabel(const Book& book);

// The book `typed` names, blanks around it ignored and letter case too: the one with that accession
// number, else the one whose picked label it is, else the only one of that title. Fails with "No book
// with that accession number or title" (not found) or, for a title several books share, with "Several
// books have that title: enter the accession number".
FailureOr<Book> libraryDeskBook(const std::vector<Book>& books, const QString& typed);

} // namespace morvik
