/*
 * Merges the school's registers into one list of borrowers and resolves what was typed at the desk
 * to one book. The functions work only on the vectors passed in and return copies, so a result
 * stays usable after its input is gone. The label format is shared by the suggestions and the
 * lookup, so a change to it reaches both sides.
 */
#include "app/features/library/presentation/library_desk_choice.h"

#include <algorithm>

namespace morvik {

namespace {

// Only the outer blanks are dropped: " ab-12 " equals "AB-12", but "AB 12" does not. Two blank
// texts are equal, so the desk's form demands text before a lookup.
bool libraryDeskSame(const QString& left, const QString& right) {
    return left.trimmed().compare(right.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace {

// The callers name Record explicitly because a lambda converts to the `detail` function pointer
// but cannot be used to deduce it.
template <class Record>
void libraryDeskAdd(std::vector<LibraryDeskMember>& members, const std::vector<Record>& records,
                    const QString& memberType, QString (*detail)(const Record&)) {
    for (const Record& record : records) {
        if (!record.active || record.archived) continue;
        // Collapses inner runs of blanks too, so a gap left by an empty name part does not show in
        // the label.
        const QString name = record.fullName().simplified();
        members.push_back({.id = record.id,
                           .name = name,
                           .memberType = memberType,
                           .label = name + QStringLiteral(" (") + detail(record) + QLatin1Char(')')});
    }
}

} // namespace

std::vector<LibraryDeskMember> libraryDeskMembers(const std::vector<Student>& students,
                                                  const std::vector<Teacher>& teachers,
                                                  const std::vector<Staff>& staff) {
    std::vector<LibraryDeskMember> members;
    libraryDeskAdd<Student>(members, students, QStringLiteral("Student"),
                            [](const Student& student) { return student.admissionNumber; });
    libraryDeskAdd<Teacher>(members, teachers, QStringLiteral("Teacher"),
                            [](const Teacher& teacher) { return teacher.employeeId; });
    libraryDeskAdd<Staff>(members, staff, QStringLiteral("Staff"), [](const Staff& member) { return member.role; });
    return members;
}

QString libraryDeskBookLabel(const Book& book) {
    return book.title + QStringLiteral(" (") + book.accessionNumber + QLatin1Char(')');
}

FailureOr<Book> libraryDeskBook(const std::vector<Book>& books, const QString& typed) {
    // Returns the first match in list order, or end() if there is none.
    const auto first = [&books](auto matches) { return std::find_if(books.begin(), books.end(), matches); };
    // The accession number is tried first: typing "1984" finds the book with that number even if
    // another book is titled "1984".
    if (const auto byAccession =
            first([&typed](const Book& book) { return libraryDeskSame(book.accessionNumber, typed); });
        byAccession != books.end())
        return *byAccession;
    if (const auto byLabel =
            first([&typed](const Book& book) { return libraryDeskSame(libraryDeskBookLabel(book), typed); });
        byLabel != books.end())
        return *byLabel;
    const auto titled = [&typed](const Book& book) { return libraryDeskSame(book.title, typed); };
    const auto byTitle = first(titled);
    if (byTitle == books.end()) return NotFoundFailure(QStringLiteral("No book with that accession number or title"));
    // Accession numbers and labels take the first hit, but a shared title is refused because it
    // does not say which copy is meant.
    if (std::count_if(books.begin(), books.end(), titled) > 1)
        return GenericFailure(QStringLiteral("Several books have that title: enter the accession number"));
    return *byTitle;
}

} // namespace morvik
