#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/library/domain/library_engine.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class LazyRowList;
class LibraryWorkflowService;
class MorvikTextField;
class ResultBanner;

// The librarian's desk for the validated circulation: issue and reserve by typed member and book id,
// return and renew the open loans, send overdue reminders, search the catalogue and show the stock
// summary, all through the library workflow service of the school in effect. The last result shows in
// a banner with "OK"; while an action runs its buttons are off (the "Use" buttons and "OK" stay on).
// A search, the stock summary and the reminders read a page per turn of the event loop (a catalogue of
// one page answers at once); after an issue or a return the listed book shows its copies as stored.
class LibraryWorkflowScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QStringList memberTypes{QStringLiteral("Student"), QStringLiteral("Teacher"),
                                                QStringLiteral("Staff"), QStringLiteral("Temporary")};
    static constexpr int loanRowHeight = 96;
    static constexpr int resultRowHeight = 76;

    explicit LibraryWorkflowScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* memberIdField() const { return memberId_; }
    MorvikTextField* bookIdField() const { return bookId_; }
    MorvikTextField* queryField() const { return query_; }
    QComboBox* memberTypeField() const { return memberType_; }
    QPushButton* issueButton() const { return issue_; }
    QPushButton* reserveButton() const { return reserve_; }
    QPushButton* inventoryButton() const { return inventory_; }
    QPushButton* remindersButton() const { return reminders_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* dismissButton() const;
    QLabel* stockLine() const { return stockLine_; }
    LazyRowList* resultList() const { return resultList_; }
    LazyRowList* openLoanList() const { return openList_; }
    // The open-issues section's state (progress, error or "No open transactions"); empty while listed.
    ContentSlot* openLoanState() const { return openState_; }

    const std::optional<QString>& message() const;
    const QString& memberType() const { return memberTypeValue_; }
    const std::vector<Book>& searchResults() const { return results_; }
    const std::vector<BookTransaction>& openLoans() const { return openLoans_; }
    bool isBusy() const { return busy_; }

private:
    void issueBook();
    void reserveBook();
    void showInventory();
    void sendReminders();
    void searchCatalogue();
    void returnLoan(const BookTransaction& loan);
    void renewLoan(const BookTransaction& loan);

    template <class Result, class Step, class Done> void runAction(bool marksBusy, Step step, Done done);
    template <class Result, class Start, class Done> void runPaged(bool marksBusy, Start start, Done done);
    void finishAction(bool marksBusy, const Failure& failure);
    void refreshResultOf(LibraryWorkflowService& service, const QString& bookId);
    QWidget* buildResultRow(int row);
    QWidget* buildLoanRow(int row);
    void renderOpenLoans();
    void setBusy(bool busy);
    void setMessage(std::optional<QString> message);
    QString actionSchool() const;
    void applyTheme();

    ProviderContainer& container_;
    ConsumerScope scope_;
    MorvikTextField* memberId_;
    MorvikTextField* bookId_;
    MorvikTextField* query_;
    QComboBox* memberType_;
    ResultBanner* banner_;
    QPushButton* issue_;
    QPushButton* reserve_;
    QPushButton* inventory_;
    QPushButton* reminders_;
    QPushButton* search_;
    QLabel* stockLine_;
    LazyRowList* resultList_;
    LazyRowList* openList_;
    ContentSlot* openState_;

    QString memberTypeValue_ = QStringLiteral("Student");
    bool busy_ = false;
    std::vector<Book> results_;
    std::vector<BookTransaction> openLoans_;
};

} // namespace morvik
