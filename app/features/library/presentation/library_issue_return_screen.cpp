#include "app/features/library/presentation/library_issue_return_screen.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/features/library/presentation/library_providers.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "morvik/platform/clock.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

std::optional<QString> libraryDeskRequired(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Required");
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

    member_ =
        new MorvikTextField({.label = QStringLiteral("Search Student/Teacher (ID)"), .validator = libraryDeskRequired});
    book_ = new MorvikTextField({.label = QStringLiteral("Search Book (ID)"), .validator = libraryDeskRequired});
    issue_ = new MorvikPrimaryButton(QStringLiteral("Issue"), {.onPressed = [this] { issueBook(); }});
    issue_->setObjectName(QStringLiteral("libraryQuickIssue"));
    layout->addWidget(new ResponsiveFormRow({{member_, 1}, {book_, 1}, {issue_, 0}}));

    layout->addWidget(themedDivider());
    layout->addWidget(sectionHeading(QStringLiteral("Recent Transactions & Returns"), 18));
    state_ = new ContentSlot;
    layout->addWidget(state_, 1);
    list_ = new LazyRowList(cardHeight, [this](int row) { return buildCard(row); });
    list_->setObjectName(QStringLiteral("libraryQuickLoans"));
    layout->addWidget(list_, 1);

    scope_.watch(transactionsProvider, [this](const AsyncValue<std::vector<BookTransaction>>&) { renderLoans(); });
    renderLoans();
}

void LibraryIssueReturnScreen::issueBook() {
    const bool memberTyped = member_->validate();
    const bool bookTyped = book_->validate();
    if (!memberTyped || !bookTyped) return;
    const PreciseDateTime now(container_.read(clockProvider)->now());
    BookTransaction loan;
    loan.id = QString::number(now.dateTime.toMSecsSinceEpoch());
    loan.bookId = book_->text().trimmed();
    loan.bookTitle = QStringLiteral("Book: ") + loan.bookId;
    loan.memberId = member_->text().trimmed();
    loan.memberType = QStringLiteral("Student");
    loan.issueDate = now;
    loan.dueDate = PreciseDateTime(now.dateTime.addSecs(loanSeconds));
    loan.issuedBy = QStringLiteral("admin");
    loan.status = loanStatusIssued;
    loan.fineStatus = fineStatusUnpaid;
    loan.createdAt = now;
    loan.updatedAt = now;
    member_->setText(QString());
    book_->setText(QString());
    (void)container_.notifier(transactionsProvider).issueBookUnderFreeId(loan);
}

void LibraryIssueReturnScreen::markReturned(const BookTransaction& loan) {
    const PreciseDateTime now(container_.read(clockProvider)->now());
    BookTransaction returned = loan;
    returned.returnDate = now;
    returned.status = loanStatusReturned;
    returned.updatedAt = now;
    (void)container_.notifier(transactionsProvider).returnBook(returned);
}

void LibraryIssueReturnScreen::renderLoans() {
    const AsyncValue<std::vector<BookTransaction>> loans = container_.read(transactionsProvider);
    loans_.clear();
    loans.when([this] { state_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   state_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
               },
               [this](const std::vector<BookTransaction>& all) {
                   loans_ = all;
                   state_->setContent(loans_.empty() ? centredMessage(QStringLiteral("No transactions found."))
                                                     : nullptr);
               });
    state_->setVisible(state_->content() != nullptr);
    list_->setRowCount(static_cast<int>(loans_.size()));
    list_->setVisible(!loans_.empty());
}

QWidget* LibraryIssueReturnScreen::buildCard(int row) {
    const BookTransaction& loan = loans_.at(static_cast<std::size_t>(row));
    QPushButton* returnButton = nullptr;
    if (loan.status == loanStatusIssued) {
        returnButton = new QPushButton(QStringLiteral("Mark Returned"));
        returnButton->setObjectName(QStringLiteral("libraryMarkReturned"));
        connect(returnButton, &QPushButton::clicked, this, [this, loan] { markReturned(loan); });
    }
    return new ListTile(
        {.title = QStringLiteral("Book: ") + loan.bookTitle + QStringLiteral(" | Issued to: ") + loan.memberId,
         .subtitle = QStringLiteral("Status: ") + loan.status + QStringLiteral(" | Fine: \u20B9") +
                     rupeesNumberText(loan.fineAmount),
         .trailing = returnButton});
}

} // namespace morvik
