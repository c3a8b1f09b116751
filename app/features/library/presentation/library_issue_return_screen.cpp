/*
 * Runs two flows on one page that meet again in the providers. An issue goes from the form through
 * libraryDeskBook and a fresh schoolMembers lookup to the workflow service, after which both lists
 * are invalidated. A return goes from a card's button to the transactions notifier. Either way the
 * new loans come back through the watcher to renderLoans, which copies them into loans_ for
 * buildCard to draw row by row. Messages about issuing appear in message_, while the loan list's
 * own state appears in state_.
 */
#include "app/features/library/presentation/library_issue_return_screen.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/searchable_dropdown.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/library/presentation/library_providers.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/features/staff/domain/every_staff.h"
#include "app/features/staff/presentation/staff_providers.h"
#include "app/features/students/domain/every_student.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/teachers/domain/every_teacher.h"
#include "app/features/teachers/presentation/teacher_providers.h"
#include "morvik/platform/clock.h"

#include <algorithm>

#include <QtCore/QFuture>
#include <QtWidgets/QLineEdit>

#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr std::size_t libraryDeskSuggestionCount = 8;

// A validator returns the text to show, or nothing when the input is accepted; text made only of
// blanks is refused.
std::optional<QString> libraryDeskRequired(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
}

// Here an absent value means that no member has been picked.
std::optional<QString> libraryDeskPicked(const std::optional<QString>& value) {
    if (!value) return QStringLiteral("Required");
    return std::nullopt;
}

} // namespace

LibraryIssueReturnScreen::LibraryIssueReturnScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("libraryIssueReturnScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(sectionHeading(QStringLiteral("Issue a Book"), 18));

    member_ = new AppDropdownField<QString>({.label = QStringLiteral("Member"), .validator = libraryDeskPicked});
    member_->setObjectName(QStringLiteral("libraryQuickMember"));
    // The suggestions come from the list already held in memory, so the future the field expects
    // is ready at once.
    book_ = new SearchableDropdown(
        {.label = QStringLiteral("Accession No. or Title"),
         .options = [this](const QString& typed) { return QtFuture::makeReadyFuture(bookSuggestions(typed)); },
         .validator = libraryDeskRequired});
    book_->setObjectName(QStringLiteral("libraryQuickBook"));
    issue_ = new MorvikPrimaryButton(QStringLiteral("Issue"), {.onPressed = [this] { issueBook(); }});
    issue_->setObjectName(QStringLiteral("libraryQuickIssue"));
    layout->addWidget(new ResponsiveFormRow({{member_, 1}, {book_, 1}, {issue_, 0}}));
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("libraryQuickMessage"));
    message_->setWordWrap(true);
    message_->hide();
    layout->addWidget(message_);
    // A register that cannot be read leaves the list empty and says why.
    const FailureOr<std::vector<LibraryDeskMember>> members = schoolMembers();
    // Each item pairs the member's id, which becomes the field's value, with the label the user
    // sees. issueBook later looks the member up by that id.
    std::vector<DropdownItem<QString>> items;
    if (members)
        for (const LibraryDeskMember& member : *members)
            items.push_back({member.id, member.label});
    else
        showMessage(members.failure().message);
    member_->setItems(std::move(items), std::nullopt);

    layout->addWidget(themedDivider());
    layout->addWidget(sectionHeading(QStringLiteral("Recent Transactions & Returns"), 18));
    state_ = new ContentSlot;
    // The slot and the list below have equal stretch, but renderLoans shows only one of them at a
    // time, so the visible one gets the remaining height.
    layout->addWidget(state_, 1);
    list_ = new LazyRowList(cardHeight, [this](int row) { return buildCard(row); });
    list_->setObjectName(QStringLiteral("libraryQuickLoans"));
    layout->addWidget(list_, 1);

    // Registered last, because renderLoans uses both state_ and list_.
    scope_.watch(transactionsProvider, [this](const AsyncValue<std::vector<BookTransaction>>&) { renderLoans(); });
    renderLoans();
}

FailureOr<std::vector<LibraryDeskMember>> LibraryIssueReturnScreen::schoolMembers() const {
    const std::shared_ptr<StudentRepository> students = container_.read(studentRepositoryProvider);
    const std::shared_ptr<TeacherRepository> teachers = container_.read(teacherRepositoryProvider);
    const std::shared_ptr<StaffRepository> staff = container_.read(staffRepositoryProvider);
    // A repository is null when the document database is unavailable, so one missing repository
    // ends the lookup before any register is read.
    if (!students || !teachers || !staff) return documentDatabaseUnavailable();
    StudentQueryParams studentQuery;
    studentQuery.schoolId = container_.read(effectiveSchoolIdProvider);
    // Narrows the student read early; libraryDeskMembers still drops inactive and archived people
    // from all three registers.
    studentQuery.active = true;
    studentQuery.sortBy = QStringLiteral("name");
    // The registers are read one after another and the first failure is returned, so the caller
    // gets the full membership or none of it.
    const FailureOr<std::vector<Student>> studentList = everyStudent(*students, studentQuery);
    if (!studentList) return studentList.failure();
    const FailureOr<std::vector<Teacher>> teacherList = everyTeacher(*teachers, {});
    if (!teacherList) return teacherList.failure();
    const FailureOr<std::vector<Staff>> staffList = everyStaff(*staff, {});
    if (!staffList) return staffList.failure();
    return libraryDeskMembers(*studentList, *teacherList, *staffList);
}

QStringList LibraryIssueReturnScreen::bookSuggestions(const QString& typed) const {
    QStringList labels;
    const AsyncValue<std::vector<Book>> books = container_.read(booksProvider);
    // Takes whatever list the state holds, without the loading and error checks of libraryLoaded.
    // With no list held there are no suggestions.
    if (const std::vector<Book>* all = books.valueOrNull())
        for (const Book& book : LibraryEngine::searchBooks(*all, typed)) {
            // Checked before adding, so a ninth match ends the loop and at most eight labels are
            // returned.
            if (static_cast<std::size_t>(labels.size()) == libraryDeskSuggestionCount) break;
            labels << libraryDeskBookLabel(book);
        }
    return labels;
}

void LibraryIssueReturnScreen::showMessage(const QString& message) {
    message_->setText(message);
    message_->show();
}

// Each check returns early with its message and leaves the fields as they are, so the user can
// correct the entry and press again. Nothing is written until the service call near the end.
void LibraryIssueReturnScreen::issueBook() {
    // Both results are stored first so that both fields show their errors; joining the calls with
    // && would skip the second when the first fails.
    const bool memberPicked = member_->validate();
    const bool bookTyped = book_->validate();
    if (!memberPicked || !bookTyped) return;
    const AsyncValue<std::vector<Book>> books = container_.read(booksProvider);
    const std::vector<Book>* catalogue = books.valueOrNull();
    // With no list held, a failed read shows its own message and anything else counts as still
    // loading.
    if (!catalogue)
        return showMessage(books.hasError() ? books.failure().message : QStringLiteral("The books are still loading"));
    // The field holds free text, not a chosen record, so a picked label, a typed number and a
    // title all go through the same lookup. No match and a shared title both stop here.
    const FailureOr<Book> book = libraryDeskBook(*catalogue, book_->text());
    if (!book) return showMessage(book.failure().message);
    // The member is looked up again: one taken off the register since the list was read borrows nothing.
    const FailureOr<std::vector<LibraryDeskMember>> members = schoolMembers();
    if (!members) return showMessage(members.failure().message);
    const QString memberId = member_->value().value_or(QString());
    // Matched by id, so the type sent to the service and the name in the message are those the
    // register holds now, not those in the dropdown.
    const auto member = std::find_if(members->begin(), members->end(),
                                     [&memberId](const LibraryDeskMember& each) { return each.id == memberId; });
    if (member == members->end()) return showMessage(QStringLiteral("The member is not on the school's register"));
    const std::shared_ptr<LibraryWorkflowService> service = container_.read(libraryWorkflowServiceProvider);
    if (!service) return showMessage(documentDatabaseUnavailable().message);
    const QString school = container_.read(effectiveSchoolIdProvider).value_or(QString());
    const FailureOr<BookTransaction> loan = service->issueValidated(book->id, member->id, member->memberType, school);
    if (!loan) return showMessage(loan.failure().message);
    showMessage(QStringLiteral("Issued ") + loan->bookTitle + QStringLiteral(" to ") + member->name);
    // Cleared only after success, ready for the next issue; the success message stays visible.
    member_->setValue(std::nullopt);
    book_->lineEdit()->clear();
    // The service writes without going through the notifiers, so both lists must be told to read
    // again. Without this the new loan would not appear below, and the suggestions would keep
    // using the old book records.
    container_.invalidate(booksProvider);
    container_.invalidate(transactionsProvider);
}

void LibraryIssueReturnScreen::markReturned(const BookTransaction& loan) {
    // Read once, so the return date and the update time are identical.
    const PreciseDateTime now(container_.read(clockProvider)->now());
    // Changes a copy: the loan on screen stays as it is until the notifier publishes a new state.
    BookTransaction returned = loan;
    returned.returnDate = now;
    returned.status = loanStatusReturned;
    returned.updatedAt = now;
    (void)container_.notifier(transactionsProvider).returnBook(returned);
}

void LibraryIssueReturnScreen::renderLoans() {
    const AsyncValue<std::vector<BookTransaction>> loans = container_.read(transactionsProvider);
    // Emptied first, so the loading and error cases below leave no old rows behind.
    loans_.clear();
    loans.when([this] { state_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   state_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
               },
               [this](const std::vector<BookTransaction>& all) {
                   // Copied because rows are built by index later, after the state read here has
                   // gone out of scope.
                   loans_ = all;
                   state_->setContent(loans_.empty() ? centredMessage(QStringLiteral("No transactions found."))
                                                     : nullptr);
               });
    // Content is present while loading, on failure and for an empty list, which are exactly the
    // cases without rows, so the slot and the list are never shown together.
    state_->setVisible(state_->content() != nullptr);
    // loans_ must be filled before the row count is set, since buildCard indexes it with at(),
    // which throws when out of range.
    list_->setRowCount(static_cast<int>(loans_.size()));
    list_->setVisible(!loans_.empty());
}

QWidget* LibraryIssueReturnScreen::buildCard(int row) {
    const BookTransaction& loan = loans_.at(static_cast<std::size_t>(row));
    QPushButton* returnButton = nullptr;
    // Any other status, "Overdue" included, leaves the pointer null and the card without a button.
    if (loan.status == loanStatusIssued) {
        returnButton = new QPushButton(QStringLiteral("Mark Returned"));
        returnButton->setObjectName(QStringLiteral("libraryMarkReturned"));
        // The lambda holds its own copy of the loan. A reference into loans_ would dangle once
        // renderLoans clears the vector.
        connect(returnButton, &QPushButton::clicked, this, [this, loan] { markReturned(loan); });
    }
    return new ListTile(
        {.title = QStringLiteral("Book: ") + loan.bookTitle + QStringLiteral(" | Issued to: ") + loan.memberId,
         .subtitle =
             QStringLiteral("Status: ") + loan.status + QStringLiteral(" | Fine: ") + moneyText(loan.fineAmount),
         .trailing = returnButton});
}

} // namespace morvik
