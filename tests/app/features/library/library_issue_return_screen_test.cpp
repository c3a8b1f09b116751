/*
 * Drives the library's issue and return desk through its own widgets, then checks both what it
 * shows and what it leaves in the store. The fixture stores a book and three members, opens the
 * screen by its route, and offers helpers that fill in the desk, read its messages and decode the
 * stored loans. Tests that add books or loans for the desk to load call `reopen` before they look
 * at it. The last tests need no screen: they call the functions that match a typed text to a book
 * and build the list of members.
 */
#include "app/features/library/presentation/library_issue_return_screen.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/library/data/library_collections.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/searchable_dropdown.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/library/presentation/library_desk_choice.h"

#include "library_screens_harness.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::rowButton;
using testing::sampleBook;
using testing::sampleLoan;

// Sets the school, which the teacher and staff builders below leave alone. With the fixed surname,
// the desk shows "Meera" and "ADM-1" as "Meera Nair (ADM-1)".
Student quickDeskStudent(const QString& id, const QString& first, const QString& admission) {
    Student student;
    student.id = id;
    student.firstName = first;
    student.lastName = QStringLiteral("Nair");
    student.admissionNumber = admission;
    student.schoolId = testing::libraryScreensSchool;
    return student;
}

// The employee id is derived from the record's id: "tc-1" gives "EMP-tc-1", the text the desk puts
// in brackets after the name.
Teacher quickDeskTeacher(const QString& id, const QString& first) {
    Teacher teacher;
    teacher.id = id;
    teacher.firstName = first;
    teacher.lastName = QStringLiteral("Iyer");
    teacher.employeeId = QStringLiteral("EMP-") + id;
    return teacher;
}

// Staff are told apart by role at the desk, so "Clerk" ends up in brackets: "Anil Das (Clerk)".
Staff quickDeskStaff(const QString& id, const QString& first, const QString& role) {
    Staff staff;
    staff.id = id;
    staff.firstName = first;
    staff.lastName = QStringLiteral("Das");
    staff.role = role;
    return staff;
}

// The quick desk of school A with book "B-7" (accession number "ACC-001", one copy on the shelf), student
// "st-1", teacher "tc-1" and staff member "sf-1", opened by librarian "lib-1".
class LibraryQuickDeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The book's id and its accession number differ, which lets a test tell which of the two
        // the desk accepts.
        env_.storeBook(sampleBook(QStringLiteral("B-7"), 1));
        env_.storeStudent(quickDeskStudent(QStringLiteral("st-1"), QStringLiteral("Meera"), QStringLiteral("ADM-1")));
        env_.storeTeacher(quickDeskTeacher(QStringLiteral("tc-1"), QStringLiteral("Ravi")));
        env_.storeStaff(quickDeskStaff(QStringLiteral("sf-1"), QStringLiteral("Anil"), QStringLiteral("Clerk")));
        env_.reopen(QStringLiteral("/dashboard/library/issue-return"));
        // A fatal failure in `SetUp` keeps the test body from running, so the helpers below use
        // `screen()` without a null check.
        ASSERT_NE(screen(), nullptr);
    }
    // Asked of the environment on each call, so the helpers hold no pointer to a screen from
    // before a `reopen`.
    LibraryIssueReturnScreen* screen() { return env_.page<LibraryIssueReturnScreen>(); }
    // The member is given by id, not by the label shown, and `nullopt` leaves the field unpicked.
    // Pending events run after the click, so that work it queued is done before a test reads
    // messages or loans.
    void issue(const std::optional<QString>& member, const QString& book) {
        screen()->memberField()->setValue(member);
        screen()->bookField()->lineEdit()->setText(book);
        screen()->issueButton()->click();
        drainEvents();
    }
    // A hidden label counts as no message even if it still holds text, so an empty result means
    // the user sees none.
    QString message() { return screen()->messageLabel()->isHidden() ? QString() : screen()->messageLabel()->text(); }
    // An empty slot gives an empty string. Otherwise the text is that of the first label found
    // under the slot, which carries both the "nothing here" line and the errors of the list.
    QString stateText() {
        const auto* label = screen()->stateSlot()->content() ? screen()->stateSlot()->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // Reads the store, not the list on the screen. A document that cannot be decoded is left out,
    // so the count covers readable loans only.
    std::vector<BookTransaction> loans() {
        std::vector<BookTransaction> all;
        for (const DocumentSnapshot& document : env_.stored(collections::libraryTransactions))
            if (auto loan = bookTransactionFromDocument(document)) all.push_back(*loan);
        return all;
    }
    // The cast gives null for a missing widget or one of another type.
    ListTile* card(int row) { return qobject_cast<ListTile*>(screen()->loanList()->rowWidget(row)); }

    testing::LibraryScreens env_;
};

// The comparison includes the order: students, then teachers, then staff.
TEST_F(LibraryQuickDeskTest, OffersTheSchoolsStudentsTeachersAndStaffByName) {
    auto* box = screen()->memberField()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    EXPECT_EQ(shown, (QStringList{"Meera Nair (ADM-1)", "Ravi Iyer (EMP-tc-1)", "Anil Das (Clerk)"}));
    EXPECT_EQ(message(), QString()) << "every register was read";
}

TEST_F(LibraryQuickDeskTest, AnIssueByAccessionNumberRecordsThePickedMemberAndTheSignedInIssuer) {
    // The spaces and the lower case are part of the test: " acc-001 " still has to find "ACC-001".
    issue(QStringLiteral("tc-1"), QStringLiteral(" acc-001 "));
    const std::vector<BookTransaction> stored = loans();
    ASSERT_EQ(stored.size(), 1u) << message().toStdString();
    const BookTransaction& loan = stored.front();
    EXPECT_EQ(loan.bookId, QStringLiteral("B-7"));
    EXPECT_EQ(loan.bookTitle, QStringLiteral("The Jungle Book"));
    EXPECT_EQ(loan.memberId, QStringLiteral("tc-1"));
    EXPECT_EQ(loan.memberType, QStringLiteral("Teacher"));
    EXPECT_EQ(loan.issuedBy, QStringLiteral("lib-1"));
    EXPECT_EQ(loan.schoolId, testing::libraryScreensSchool);
    EXPECT_EQ(loan.status, loanStatusIssued);
    // The comparison is exact, as the loan period is 14 days counted from the same desk clock.
    EXPECT_EQ(loan.dueDate.dateTime, env_.deskClock.now().addDays(14));
    EXPECT_EQ(message(), QStringLiteral("Issued The Jungle Book to Ravi Iyer"));
    // A success empties both fields for the next loan, the opposite of what a refusal does.
    EXPECT_EQ(screen()->memberField()->value(), std::nullopt);
    EXPECT_EQ(screen()->bookField()->text(), QString());
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 0);
    drainEvents();
    ASSERT_NE(card(0), nullptr);
    // The card names the member by the stored id, while the message above uses the name.
    EXPECT_EQ(card(0)->title(), QStringLiteral("Book: The Jungle Book | Issued to: tc-1"));
}

TEST_F(LibraryQuickDeskTest, ABookIsPickedByTitleFromTheSuggestions) {
    QLineEdit* edit = screen()->bookField()->lineEdit();
    edit->setFocus();
    // Keys are sent one at a time, as a user types, whereas `issue` sets the whole text at once.
    QTest::keyClicks(edit, QStringLiteral("jungle"));
    drainEvents();
    ASSERT_EQ(screen()->bookField()->suggestions(), QStringList{"The Jungle Book (ACC-001)"});
    // The suggestion goes back in as typed text, so the lookup must understand "The Jungle Book
    // (ACC-001)" as well as a bare number.
    issue(QStringLiteral("st-1"), screen()->bookField()->suggestions().front());
    const std::vector<BookTransaction> stored = loans();
    ASSERT_EQ(stored.size(), 1u) << message().toStdString();
    EXPECT_EQ(stored.front().bookId, QStringLiteral("B-7"));
    EXPECT_EQ(stored.front().memberType, QStringLiteral("Student"));
}

// One refused issue: a change to the store, the two entries at the desk, and the texts expected in
// the three places that can show a reason. Each case below fills exactly one of those three, so
// the tests also check that the other two stay empty.
struct QuickDeskRefusalCase {
    // Becomes the end of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(testing::LibraryScreens&)> arrange; // after the desk opened
    const char* member;                                    // none when empty
    const char* book;
    const char* message;     // above the list; none when empty
    const char* memberError; // under the member field
    const char* bookError;   // under the book field
};

// Inherits the desk's `SetUp`, which runs anew for each case: one copy of "B-7" on the shelf and
// no loans.
class LibraryQuickDeskRefusals : public LibraryQuickDeskTest,
                                 public ::testing::WithParamInterface<QuickDeskRefusalCase> {};

// A refused issue writes no loan, leaves the book on the shelf and the fields as they were.
TEST_P(LibraryQuickDeskRefusals, WriteNothingAndSayWhy) {
    const QuickDeskRefusalCase& c = GetParam();
    // Cases written with `{}` hold an empty function, which tests as false; calling it would
    // throw.
    if (c.arrange) c.arrange(env_);
    // Counted after `arrange`, which may store loans of its own: the limit case has 3 before the
    // issue and must still have 3 after it.
    const std::size_t before = loans().size();
    // Looks at the first character, so "" becomes an unpicked field and not a member with an empty
    // id.
    const std::optional<QString> member =
        *c.member ? std::optional<QString>(QString::fromUtf8(c.member)) : std::nullopt;
    issue(member, QString::fromUtf8(c.book));
    EXPECT_EQ(message(), QString::fromUtf8(c.message));
    EXPECT_EQ(screen()->memberField()->errorText(), QString::fromUtf8(c.memberError));
    EXPECT_EQ(screen()->bookField()->errorText(), QString::fromUtf8(c.bookError));
    EXPECT_EQ(screen()->memberField()->value(), member);
    // Compared with the text as entered: in the blank case the two spaces must still be there,
    // untrimmed.
    EXPECT_EQ(screen()->bookField()->text(), QString::fromUtf8(c.book));
    EXPECT_EQ(loans().size(), before);
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 1);
}

// Brings "st-1" to the limit of three active loans. They are for another book, so "B-7" keeps its
// copy and the refusal comes from the member's count alone. As they are stored after the desk
// opened, the count must take in loans newer than the opening.
void quickDeskThreeOpenLoans(testing::LibraryScreens& env) {
    for (const char* id : {"t-1", "t-2", "t-3"}) {
        BookTransaction open = sampleLoan(QString::fromLatin1(id), QStringLiteral("st-1"));
        open.bookId = QStringLiteral("other");
        env.storeLoan(open);
    }
}

// The values follow the order of the struct: name, arrangement, member, book, then the message,
// the member error and the book error. "B-7" is the id of a stored book and is refused all the
// same, since the desk looks up accession numbers and titles only.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryQuickDeskRefusals,
    ::testing::Values(QuickDeskRefusalCase{"NoMember", {}, "", "ACC-001", "", "Required", ""},
                      QuickDeskRefusalCase{"BlankBook", {}, "st-1", "  ", "", "", "Required"},
                      QuickDeskRefusalCase{"TheInternalIdIsNoAccessionNumber",
                                           {},
                                           "st-1",
                                           "B-7",
                                           "No book with that accession number or title",
                                           "",
                                           ""},
                      QuickDeskRefusalCase{"ALoanLimitReached", quickDeskThreeOpenLoans, "st-1", "ACC-001",
                                           "Member has reached max active issues (3)", "", ""},
                      QuickDeskRefusalCase{"AMemberGoneFromTheRegister",
                                           [](testing::LibraryScreens& env) {
                                               // The desk opened before this removal, so "sf-1" can
                                               // still be picked and the refusal has to come from
                                               // the issue itself. `ASSERT_TRUE` needs the lambda
                                               // to return void.
                                               ASSERT_TRUE(
                                                   env.service().collection(collections::staff).doc("sf-1").remove());
                                           },
                                           "sf-1", "ACC-001", "The member is not on the school's register", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryQuickDeskTest, TheSecondIssueOfTheLastCopyIsRefused) {
    issue(QStringLiteral("st-1"), QStringLiteral("ACC-001"));
    // A different member, so the refusal can only concern the copy: the first issue took the shelf
    // from 1 to 0.
    issue(QStringLiteral("sf-1"), QStringLiteral("ACC-001"));
    EXPECT_EQ(message(), QStringLiteral("No copies available"));
    ASSERT_EQ(loans().size(), 1u);
    EXPECT_EQ(loans().front().memberId, QStringLiteral("st-1"));
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 0);
}

// The clock is not moved between the two issues. Loan ids made from the time alone would be equal
// here, and the second loan would replace the first.
TEST_F(LibraryQuickDeskTest, TwoIssuesAtOneInstantKeepBothLoans) {
    Book second = sampleBook(QStringLiteral("B-8"), 1);
    second.accessionNumber = QStringLiteral("ACC-002");
    env_.storeBook(second);
    // "B-8" was stored after the desk opened; opening it again lets the desk load both books.
    env_.reopen(QStringLiteral("/dashboard/library/issue-return"));
    issue(QStringLiteral("st-1"), QStringLiteral("ACC-001"));
    issue(QStringLiteral("sf-1"), QStringLiteral("ACC-002"));
    QStringList members;
    for (const BookTransaction& loan : loans())
        members << loan.memberId + QLatin1Char('/') + loan.bookId;
    // Sorted so that the result does not depend on the order in which the store lists the loans.
    members.sort();
    EXPECT_EQ(members, (QStringList{"sf-1/B-8", "st-1/B-7"}));
}

// Two loans are listed: "t-1", still issued though its due date has passed and with a fine of 1250
// paise, and "t-2", already marked overdue.
TEST_F(LibraryQuickDeskTest, MarkReturnedRecordsTheReturnAsTypedOnceAndOnlyOnIssuedLoans) {
    BookTransaction late = sampleLoan(QStringLiteral("t-1"));
    late.bookId = QStringLiteral("B-7");
    late.dueDate = testing::libraryTime(1);
    late.fineAmount = Money::fromPaise(1250);
    env_.storeLoan(late);
    BookTransaction overdue = sampleLoan(QStringLiteral("t-2"));
    overdue.status = loanStatusOverdue;
    env_.storeLoan(overdue);
    // Due on 1 June and returned on 21 June, both at 09:00: the loan is 20 days late.
    env_.deskClock.set(QDateTime(QDate(2026, 6, 21), QTime(9, 0)));
    env_.reopen(QStringLiteral("/dashboard/library/issue-return"));
    ASSERT_EQ(screen()->loanList()->rowCount(), 2);
    // 1250 paise are shown as 12.50, after the rupee sign written here as an escape.
    EXPECT_EQ(card(0)->subtitle(), QStringLiteral("Status: Issued | Fine: \u20B912.50"));
    // Row 1 is the overdue loan: it is listed, but the desk offers the button for issued loans
    // only.
    EXPECT_EQ(rowButton(*screen()->loanList(), 1, QStringLiteral("Mark Returned")), nullptr);

    QPushButton* markReturned = rowButton(*screen()->loanList(), 0, QStringLiteral("Mark Returned"));
    ASSERT_NE(markReturned, nullptr);
    // No events are drained between this click and the second one below. Doing so could rebuild
    // the list and leave `markReturned` pointing to a deleted button.
    markReturned->click();
    const std::optional<BookTransaction> returned = env_.storedLoan(QStringLiteral("t-1"));
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->status, loanStatusReturned);
    // Twenty days past due, yet the late days stay 0 and the fine keeps its 1250 paise: a return
    // at this desk does not work out lateness or a new fine.
    EXPECT_EQ(returned->lateDays, 0);
    EXPECT_EQ(returned->fineAmount, Money::fromPaise(1250));
    EXPECT_EQ(returned->returnDate->dateTime, env_.deskClock.now());
    // The title has a quantity of 1 and was stored with 1 copy available, so after the return the
    // count must be 1, not 2.
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 1);

    // A second press before the list is shown again is refused: no copy above the quantity.
    markReturned->click();
    drainEvents();
    // A refused return shows in the list's state text, not in the message label that `issue` uses.
    EXPECT_TRUE(stateText().contains(QStringLiteral("Transaction is not open for return")))
        << stateText().toStdString();
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 1);
}

TEST_F(LibraryQuickDeskTest, AFailedReadShowsItsErrorAndAnEmptyListSaysSo) {
    EXPECT_EQ(stateText(), QStringLiteral("No transactions found."));
    // Set before the desk is opened again, so that the load on opening meets the failure. The line
    // above reads the state left by `SetUp`, which stores no loans.
    env_.repository->loanReadFailure = ServerFailure(QStringLiteral("loans unreadable"));
    env_.reopen(QStringLiteral("/dashboard/library/issue-return"));
    EXPECT_EQ(stateText(), QStringLiteral("Error: ") + ServerFailure(QStringLiteral("loans unreadable")).toString());
    EXPECT_EQ(screen()->loanList()->rowCount(), 0);
}

// Which book a typed text names.
struct DeskBookCase {
    // Ends the test's name, under the same limits as the names of the refusal cases.
    const char* name;
    const char* typed;
    const char* bookId; // none when empty
    // Compared only when `bookId` is empty; cases that find a book leave it empty.
    const char* failure;
};

class LibraryDeskBookCases : public ::testing::TestWithParam<DeskBookCase> {};

// Runs the lookup over four books chosen to clash: "b-2" and "b-3" share a title, and the title of
// "b-4" is the accession number of "b-1".
TEST_P(LibraryDeskBookCases, NameOneBookOrSayWhyNot) {
    const auto book = [](const char* id, const char* title, const char* accession) {
        Book made = sampleBook(QString::fromLatin1(id));
        made.title = QString::fromLatin1(title);
        made.accessionNumber = QString::fromLatin1(accession);
        return made;
    };
    const std::vector<Book> books{book("b-1", "Gitanjali", "ACC-1"), book("b-2", "Panchatantra", "ACC-2"),
                                  book("b-3", "Panchatantra", "ACC-3"), book("b-4", "ACC-1", "ACC-4")};
    const FailureOr<Book> found = libraryDeskBook(books, QString::fromLatin1(GetParam().typed));
    // A non-empty id means the lookup must succeed. Each branch asserts the outcome first, as
    // reading the book of a failure, or the failure of a book, would be wrong.
    if (*GetParam().bookId) {
        ASSERT_TRUE(found) << found.failure().message.toStdString();
        EXPECT_EQ(found->id, GetParam().bookId);
    } else {
        ASSERT_FALSE(found);
        EXPECT_EQ(found.failure().message, GetParam().failure);
    }
}

// "ACC-1" fits the number of "b-1" and the title of "b-4", and the number wins. "Panchatantra"
// fits two titles, so it is refused instead of giving the first match, while "Panchatantra
// (ACC-3)" singles out "b-3".
INSTANTIATE_TEST_SUITE_P(Typed, LibraryDeskBookCases,
                         ::testing::Values(DeskBookCase{"AccessionNumberInAnyCase", " acc-2 ", "b-2", ""},
                                           DeskBookCase{"AccessionNumberBeforeATitleOfTheSameText", "ACC-1", "b-1", ""},
                                           DeskBookCase{"TheOnlyBookOfATitle", "gitanjali", "b-1", ""},
                                           DeskBookCase{"APickedSuggestion", "Panchatantra (ACC-3)", "b-3", ""},
                                           DeskBookCase{"ATitleSeveralShare", "Panchatantra", "",
                                                        "Several books have that title: enter the accession number"},
                                           DeskBookCase{"AnInternalId", "b-2", "",
                                                        "No book with that accession number or title"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each dropped person stands next to one who is kept: the student goes for `active` being false,
// the teacher for `archived` being true.
TEST(LibraryDeskMembers, ListStudentsTeachersAndStaffLeavingOutTheInactiveAndArchived) {
    Student left = quickDeskStudent(QStringLiteral("st-2"), QStringLiteral("Old"), QStringLiteral("ADM-2"));
    left.active = false;
    Teacher archived = quickDeskTeacher(QStringLiteral("tc-2"), QStringLiteral("Gone"));
    archived.archived = true;
    const std::vector<LibraryDeskMember> members = libraryDeskMembers(
        {quickDeskStudent(QStringLiteral("st-1"), QStringLiteral("Meera"), QStringLiteral("ADM-1")), left},
        {archived, quickDeskTeacher(QStringLiteral("tc-1"), QStringLiteral("Ravi"))},
        {quickDeskStaff(QStringLiteral("sf-1"), QStringLiteral("Anil"), QStringLiteral("Clerk"))});
    // Each entry holds the id, the name, the kind of member and the label. The kind is the same
    // text a loan carries as `memberType`.
    const std::vector<LibraryDeskMember> expected{{"st-1", "Meera Nair", "Student", "Meera Nair (ADM-1)"},
                                                  {"tc-1", "Ravi Iyer", "Teacher", "Ravi Iyer (EMP-tc-1)"},
                                                  {"sf-1", "Anil Das", "Staff", "Anil Das (Clerk)"}};
    EXPECT_EQ(members, expected);
}

} // namespace
} // namespace morvik
