#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/library/domain/library_records.h"

#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;

namespace morvik {

class ContentSlot;
class LazyRowList;
class MorvikTextField;

// The quick desk: issues a book to a member from two typed identifiers, as typed, and lists every loan
// of the working school with "Mark Returned" on those "Issued". It goes through the loan list's notifier,
// whose refusals (no copy left, a loan no longer open) show as the list's error.
class LibraryIssueReturnScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardHeight = 84;
    // Fourteen days.
    static constexpr qint64 loanSeconds = 1'209'600;

    explicit LibraryIssueReturnScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* memberField() const { return member_; }
    MorvikTextField* bookField() const { return book_; }
    QPushButton* issueButton() const { return issue_; }
    LazyRowList* loanList() const { return list_; }
    // The loading, error or "No transactions found." state; empty while cards are listed.
    ContentSlot* stateSlot() const { return state_; }

private:
    void issueBook();
    void markReturned(const BookTransaction& loan);
    void renderLoans();
    QWidget* buildCard(int row);

    ProviderContainer& container_;
    ConsumerScope scope_;
    MorvikTextField* member_;
    MorvikTextField* book_;
    QPushButton* issue_;
    ContentSlot* state_;
    LazyRowList* list_;
    std::vector<BookTransaction> loans_;
};

} // namespace morvik
