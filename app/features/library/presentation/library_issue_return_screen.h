#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/core/errors/failure_or.h"
#include "app/features/library/domain/library_records.h"
#include "app/features/library/presentation/library_desk_choice.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class LazyRowList;
class SearchableDropdown;
template <class T> class AppDropdownField;

// The quick desk: issues a book, named by its accession number or picked by its title, to a member picked
// from the school's active students, teachers and staff, and lists every loan of the working school with "Mark
// Returned" on those "Issued". An issue goes through the circulation service, as the workflow desk's
// does: the signed-in user is the issuer, the member is read again and must still be on the register, and
// the service's refusals (no copy left, the loan limit reached, no permission) show above the list. A
// return goes through the loan list's notifier, whose refusals show as the list's error.
class LibraryIssueReturnScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardHeight = 84;

    explicit LibraryIssueReturnScreen(ProviderContainer& container, QWidget* parent = nullptr);

    AppDropdownField<QString>* memberField() const { return member_; }
    SearchableDropdown* bookField() const { return book_; }
    // The outcome of the last issue; hidden before the first.
    QLabel* messageLabel() const { return message_; }
    QPushButton* issueButton() const { return issue_; }
    LazyRowList* loanList() const { return list_; }
    // The loading, error or "No transactions found." state; empty while cards are listed.
    ContentSlot* stateSlot() const { return state_; }

private:
    // The school's members as their registers hold them now.
    FailureOr<std::vector<LibraryDeskMember>> schoolMembers() const;
    QStringList bookSuggestions(const QString& typed) const;
    void showMessage(const QString& message);
    void issueBook();
    void markReturned(const BookTransaction& loan);
    void renderLoans();
    QWidget* buildCard(int row);

    ProviderContainer& container_;
    ConsumerScope scope_;
    AppDropdownField<QString>* member_;
    SearchableDropdown* book_;
    QLabel* message_;
    QPushButton* issue_;
    ContentSlot* state_;
    LazyRowList* list_;
    std::vector<BookTransaction> loans_;
};

} // namespace morvik
