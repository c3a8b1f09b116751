/*
 * Runs the circulation desk: the input fields and buttons start operations of the workflow
 * service, and the answers come back as a banner message, a stock line, a result list or fresh
 * loans. Single operations go through `runAction` and paged ones through `runPaged`; both share
 * the `busy_` flag, which locks the desk while an operation that asked for it runs. The open loans
 * are not edited here after an action: the action invalidates the loans provider, and the watch on
 * it leads to `renderOpenLoans`. Both lists build their rows from `results_` and `openLoans_` by
 * index, so the vectors are changed before the row counts.
 */
#include "app/features/library/presentation/library_workflow_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/async/step_per_turn.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/result_banner.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/utils/money_text.h"
#include "app/features/library/presentation/library_figures.h"
#include "app/features/library/presentation/library_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// Both buttons of a loan row carry this name, and `setBusy` finds them by it. A loan button named
// otherwise would stay enabled while the desk is busy.
const QString libraryDeskLoanAction = QStringLiteral("libraryWorkflowLoanAction");

QPushButton* libraryDeskButton(const QString& label, const QString& name) {
    auto* button = new QPushButton(label);
    button->setObjectName(name);
    return button;
}

} // namespace

LibraryWorkflowScreen::LibraryWorkflowScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("libraryWorkflowScreen"));
    QVBoxLayout* column =
        workflowDeskColumn(*this, QStringLiteral("Library Workflow Engine"), QStringLiteral("libraryWorkflowTitle"));
    banner_ = new ResultBanner(QStringLiteral("libraryWorkflow"));
    column->addWidget(banner_);

    memberId_ = new MorvikTextField({.label = QStringLiteral("Member ID (student/teacher/staff)")});
    column->addWidget(memberId_);
    auto* typeChoice = new LabelledChoice(QStringLiteral("Member type"));
    memberType_ = typeChoice->comboBox();
    memberType_->setObjectName(QStringLiteral("libraryWorkflowMemberType"));
    memberType_->addItems(memberTypes);
    memberType_->setCurrentText(memberTypeValue_);
    // `activated` comes from a choice by the user, not from the `setCurrentText` above. An index
    // outside the list keeps the type chosen before.
    connect(memberType_, &QComboBox::activated, this,
            [this](int index) { memberTypeValue_ = memberTypes.value(index, memberTypeValue_); });
    column->addWidget(typeChoice);
    bookId_ = new MorvikTextField({.label = QStringLiteral("Book ID / accession target")});
    column->addWidget(bookId_);

    auto* actions = new QWidget;
    auto* flow = new FlowLayout(8, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    issue_ = new MorvikPrimaryButton(QStringLiteral("Issue"), {.onPressed = [this] { issueBook(); }});
    issue_->setObjectName(QStringLiteral("libraryWorkflowIssue"));
    reserve_ = libraryDeskButton(QStringLiteral("Reserve"), QStringLiteral("libraryWorkflowReserve"));
    inventory_ = libraryDeskButton(QStringLiteral("Inventory"), QStringLiteral("libraryWorkflowInventory"));
    reminders_ = libraryDeskButton(QStringLiteral("Overdue reminders"), QStringLiteral("libraryWorkflowReminders"));
    connect(reserve_, &QPushButton::clicked, this, [this] { reserveBook(); });
    connect(inventory_, &QPushButton::clicked, this, [this] { showInventory(); });
    connect(reminders_, &QPushButton::clicked, this, [this] { sendReminders(); });
    for (QPushButton* button : {issue_, reserve_, inventory_, reminders_})
        flow->addWidget(button);
    column->addWidget(actions);

    stockLine_ = new QLabel;
    stockLine_->setObjectName(QStringLiteral("libraryWorkflowStock"));
    // Hidden until the first stock count arrives; after that it stays and shows the latest count
    // that succeeded.
    stockLine_->setVisible(false);
    column->addWidget(stockLine_);

    column->addWidget(themedDivider());
    query_ = new MorvikTextField({.label = QStringLiteral("Search title / author / ISBN / accession")});
    column->addWidget(query_);
    search_ = libraryDeskButton(QStringLiteral("Search catalog"), QStringLiteral("libraryWorkflowSearch"));
    connect(search_, &QPushButton::clicked, this, [this] { searchCatalogue(); });
    column->addWidget(search_, 0, Qt::AlignLeft);
    // The row builder is called with an index into `results_`, so the row count must match that
    // vector.
    resultList_ = new LazyRowList(
        resultRowHeight, [this](int row) { return buildResultRow(row); }, 5);
    resultList_->setObjectName(QStringLiteral("libraryWorkflowResults"));
    resultList_->setVisible(false);
    column->addWidget(resultList_);

    column->addWidget(themedDivider());
    column->addWidget(sectionHeading(QStringLiteral("Open issues")));
    openState_ = new ContentSlot;
    column->addWidget(openState_);
    openList_ = new LazyRowList(
        loanRowHeight, [this](int row) { return buildLoanRow(row); }, 5);
    openList_->setObjectName(QStringLiteral("libraryWorkflowOpenLoans"));
    column->addWidget(openList_);

    auto* note = new QLabel(QStringLiteral("Reuses LibraryRepository, AccountingPostingService.postLibraryFine, "
                                           "CommunicationPlatformService. No RFID / vendor scanners."));
    note->setObjectName(QStringLiteral("libraryWorkflowNote"));
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPixelSize(12);
    note->setFont(small);
    column->addWidget(note);
    column->addStretch();

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &LibraryWorkflowScreen::applyTheme);
    applyTheme();
    setMessage(std::nullopt);
    // The first drawing is made by the direct call below, later ones by this watch. Both need
    // `openState_` and `openList_`, which is why they come last.
    scope_.watch(transactionsProvider, [this](const AsyncValue<std::vector<BookTransaction>>&) { renderOpenLoans(); });
    renderOpenLoans();
}

void LibraryWorkflowScreen::applyTheme() {
    banner_->applyTheme();
}

void LibraryWorkflowScreen::setMessage(std::optional<QString> message) {
    banner_->setMessage(std::move(message));
}

// Locks or frees the desk. The flag is stored as well as applied, because a loan row built later
// takes its state from `busy_` in `buildLoanRow`; the loop below reaches just the rows already
// built. The "Use" buttons of the results stay enabled, as they do no more than fill the book
// field.
void LibraryWorkflowScreen::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* button : {static_cast<QPushButton*>(issue_), reserve_, inventory_, reminders_, search_})
        button->setEnabled(!busy);
    for (const int row : openList_->builtRows())
        if (QWidget* shown = openList_->rowWidget(row))
            for (QPushButton* button : shown->findChildren<QPushButton*>(libraryDeskLoanAction))
                button->setEnabled(!busy);
}

// With no school in effect the service is given the empty text.
QString LibraryWorkflowScreen::actionSchool() const {
    return container_.read(effectiveSchoolIdProvider).value_or(QString());
}

// Runs `step` with the desk busy (unless told otherwise) and hands its result to `done`, unless the
// screen closed meanwhile; a failure becomes the message and the lists stay as they were.
template <class Result, class Step, class Done>
void LibraryWorkflowScreen::runAction(bool marksBusy, Step step, Done done) {
    // This local pointer keeps the service alive through `step` and `done`, even if the provider
    // lets go of it meanwhile.
    const std::shared_ptr<LibraryWorkflowService> service = container_.read(libraryWorkflowServiceProvider);
    if (!service) {
        setMessage(documentDatabaseUnavailable().message);
        return;
    }
    // Set after the check for the service, so that the early return cannot leave the desk locked.
    if (marksBusy) setBusy(true);
    // The pointer turns null when the screen is destroyed. `step` may outlast the screen, so no
    // member is touched after it until this has been checked.
    const QPointer<LibraryWorkflowScreen> self(this);
    FailureOr<Result> result = step(*service);
    if (!self) return;
    if (!result) return finishAction(marksBusy, result.failure());
    // The desk is freed before `done` runs, so loan rows that `done` causes to be redrawn are
    // built with their buttons enabled.
    if (marksBusy) setBusy(false);
    done(*service, *result);
}

// As runAction for an operation read a page per step: the first step in this turn, the others one per
// turn after it (none once the screen is gone). The service stays alive until the operation is over.
template <class Result, class Start, class Done>
void LibraryWorkflowScreen::runPaged(bool marksBusy, Start start, Done done) {
    const std::shared_ptr<LibraryWorkflowService> service = container_.read(libraryWorkflowServiceProvider);
    if (!service) {
        setMessage(documentDatabaseUnavailable().message);
        return;
    }
    if (marksBusy) setBusy(true);
    // `start` is called once, here in this turn, so the callers' lambdas may capture their locals
    // by reference. What has to last longer is captured by value in `finish`.
    LibraryPagedRun<Result> run = start(*service);
    // `result` is copied out of the run here, before `step` is moved away below. The captured
    // `service` is what keeps it alive over the later turns.
    auto finish = [this, marksBusy, service, result = run.result, done] {
        FailureOr<Result> answer = result();
        if (!answer) return finishAction(marksBusy, answer.failure());
        if (marksBusy) setBusy(false);
        done(*answer);
    };
    // A step answers true when the operation is over. An answer that fits in one step is therefore
    // shown at once, without waiting for the event loop.
    if (run.step()) return finish();
    runStepPerTurn(this, std::move(run.step), std::move(finish));
}

// The common end of a failed action. A run that did not lock the desk must not free it: a search
// may have begun while a stock count was still paging, and the lock is then the search's.
void LibraryWorkflowScreen::finishAction(bool marksBusy, const Failure& failure) {
    if (marksBusy) setBusy(false);
    setMessage(failure.message);
}

// The listed book of that id read again, its row redrawn: the copies an issue or a return moved.
void LibraryWorkflowScreen::refreshResultOf(LibraryWorkflowService& service, const QString& bookId) {
    const auto listed =
        std::find_if(results_.begin(), results_.end(), [&](const Book& book) { return book.id == bookId; });
    // A book that is not among the results needs no read.
    if (listed == results_.end()) return;
    auto stored = service.book(bookId, actionSchool());
    // A failed read keeps the old row and says nothing, so the message about the issue or return
    // stays in the banner.
    if (!stored) return;
    *listed = std::move(*stored);
    // The distance from the start is the row number: the third book found is row 2.
    resultList_->rebuildRow(static_cast<int>(listed - results_.begin()));
}

void LibraryWorkflowScreen::issueBook() {
    if (busy_) return;
    // Clears the message of an earlier action, so that it cannot be taken for the answer to this
    // one.
    setMessage(std::nullopt);
    const QString bookId = bookId_->text().trimmed();
    const QString memberId = memberId_->text().trimmed();
    const QString school = actionSchool();
    runAction<BookTransaction>(
        true,
        [&](LibraryWorkflowService& service) {
            return service.issueValidated(bookId, memberId, memberTypeValue_, school);
        },
        [this](LibraryWorkflowService& service, const BookTransaction& loan) {
            setMessage(QStringLiteral("Issued ") + loan.bookTitle + QStringLiteral(" due ") +
                       libraryLocalDate(loan.dueDate));
            // The id comes from the stored loan and not from the input field, whose text may have
            // been typed in another form.
            refreshResultOf(service, loan.bookId);
            // An issue changes both the copies and the loans, so both providers are read again;
            // the second brings the new loan into the open list through the watch.
            container_.invalidate(booksProvider);
            container_.invalidate(transactionsProvider);
        });
}

// Reserves for the member and book in the fields and reports the status it got. No provider is
// invalidated and no result row is redrawn.
void LibraryWorkflowScreen::reserveBook() {
    if (busy_) return;
    const QString bookId = bookId_->text().trimmed();
    const QString memberId = memberId_->text().trimmed();
    const QString school = actionSchool();
    runAction<LibraryReservation>(
        true,
        [&](LibraryWorkflowService& service) { return service.reserve(bookId, memberId, memberTypeValue_, school); },
        [this](LibraryWorkflowService&, const LibraryReservation& reservation) {
            setMessage(QStringLiteral("Reservation ") + reservation.status);
        });
}

// Counts the stock without locking the desk, so other actions can start while the pages are read.
// It has no check of `busy_`; its button is disabled while another action holds the desk. A
// failure goes to the banner and leaves the stock line as it was.
void LibraryWorkflowScreen::showInventory() {
    const QString school = actionSchool();
    runPaged<LibraryStockSummary>(
        false, [&](LibraryWorkflowService& service) { return service.inventory(school); },
        [this](const LibraryStockSummary& stock) {
            // For 120 titles with 300 copies, 260 of them available and 40 issued, the line reads
            // "Titles 120 · Copies 300 · Available 260 · Issued 40".
            stockLine_->setText(QStringLiteral("Titles %1 \u00B7 Copies %2 \u00B7 Available %3 \u00B7 Issued %4")
                                    .arg(stock.titles)
                                    .arg(stock.copies)
                                    .arg(stock.available)
                                    .arg(stock.issued));
            stockLine_->setVisible(true);
        });
}

void LibraryWorkflowScreen::sendReminders() {
    if (busy_) return;
    const QString school = actionSchool();
    // The desk is locked over all the turns of this run, so a second click cannot start another
    // round of notices while the first is going on.
    runPaged<qint64>(
        true, [&](LibraryWorkflowService& service) { return service.sendOverdueReminders(school); },
        [this](qint64 sent) { setMessage(QStringLiteral("Sent %1 overdue notices").arg(sent)); });
}

void LibraryWorkflowScreen::searchCatalogue() {
    if (busy_) return;
    const QString query = query_->text().trimmed();
    const QString school = actionSchool();
    runPaged<std::vector<Book>>(
        true, [&](LibraryWorkflowService& service) { return service.search(query, school); },
        [this](std::vector<Book>& found) {
            // `found` is the local answer of `runPaged` and is not used again, so it can be moved
            // from. The vector is replaced before the row count, because rows are built from it.
            // With no match the message is "0 matches" and the list is hidden; a failed search
            // never gets here and keeps the earlier results.
            results_ = std::move(found);
            setMessage(QStringLiteral("%1 matches").arg(results_.size()));
            resultList_->setRowCount(static_cast<int>(results_.size()));
            resultList_->setVisible(!results_.empty());
        });
}

// Takes the loan back and shows the fine and its status as they stand in the service's answer, not
// in the loan that was clicked. As after an issue, the listed book and both providers are read
// again.
void LibraryWorkflowScreen::returnLoan(const BookTransaction& loan) {
    if (busy_) return;
    runAction<BookTransaction>(
        true, [&](LibraryWorkflowService& service) { return service.returnValidated(loan); },
        [this](LibraryWorkflowService& service, const BookTransaction& returned) {
            setMessage(QStringLiteral("Returned. Fine ") + moneyText(returned.fineAmount) + QStringLiteral(" (") +
                       returned.fineStatus + QStringLiteral(")"));
            refreshResultOf(service, returned.bookId);
            container_.invalidate(booksProvider);
            container_.invalidate(transactionsProvider);
        });
}

void LibraryWorkflowScreen::renewLoan(const BookTransaction& loan) {
    if (busy_) return;
    runAction<BookTransaction>(
        true, [&](LibraryWorkflowService& service) { return service.renew(loan); },
        [this](LibraryWorkflowService&, const BookTransaction& renewed) {
            setMessage(QStringLiteral("Renewed until ") + libraryLocalDate(renewed.dueDate));
            // Only the loans are read again: a renewal gives a new due date, while it is an issue
            // or a return that moves copies.
            container_.invalidate(transactionsProvider);
        });
}

QWidget* LibraryWorkflowScreen::buildResultRow(int row) {
    const Book& book = results_.at(static_cast<std::size_t>(row));
    auto* use = libraryDeskButton(QStringLiteral("Use"), QStringLiteral("libraryWorkflowUse"));
    // The id is copied into the handler because the next search replaces `results_`. The click
    // fills the book field and starts nothing.
    connect(use, &QPushButton::clicked, this, [this, id = book.id] { bookId_->setText(id); });
    // `arg` applies to the last literal alone, so a percent sign in an author's name is left as it
    // is. Two copies free out of five gives "avail 2/5".
    return new ListTile({.title = book.title,
                         .subtitle = book.author + QStringLiteral(" \u00B7 ") + book.accessionNumber +
                                     QStringLiteral(" \u00B7 avail %1/%2").arg(book.availableCopies).arg(book.quantity),
                         .trailing = use});
}

QWidget* LibraryWorkflowScreen::buildLoanRow(int row) {
    const BookTransaction& loan = openLoans_.at(static_cast<std::size_t>(row));
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    auto* renew = libraryDeskButton(QStringLiteral("Renew"), libraryDeskLoanAction);
    auto* giveBack = libraryDeskButton(QStringLiteral("Return"), libraryDeskLoanAction);
    // Each handler holds its own copy of the loan, since `openLoans_` is cleared and filled again
    // by `renderOpenLoans` while the row may still be shown.
    connect(renew, &QPushButton::clicked, this, [this, loan] { renewLoan(loan); });
    connect(giveBack, &QPushButton::clicked, this, [this, loan] { returnLoan(loan); });
    for (QPushButton* button : {renew, giveBack}) {
        // A row can be built in the middle of a busy run, after `setBusy` has gone through the
        // rows; it has to start locked then.
        button->setEnabled(!busy_);
        buttonRow->addWidget(button);
    }
    return new ListTile({.title = loan.bookTitle,
                         .subtitle = loan.memberId + QStringLiteral(" (") + loan.memberType +
                                     QStringLiteral(") \u00B7 due ") + libraryLocalDate(loan.dueDate),
                         .trailing = buttons});
}

void LibraryWorkflowScreen::renderOpenLoans() {
    const AsyncValue<std::vector<BookTransaction>> loans = container_.read(transactionsProvider);
    // Read again after an issue or a return, the loans shown stay until the new list comes.
    if (loans.isLoading() && !openLoans_.empty()) return;
    // Emptied for every state that gets this far, so a failure replaces the loans shown with its
    // message, and the data branch below appends to an empty vector.
    openLoans_.clear();
    loans.when([this] { openState_->setContent(thinProgressBar()); },
               [this](const Failure& failure) { openState_->setContent(centredMessage(failure.message)); },
               [this](const std::vector<BookTransaction>& all) {
                   // The provider gives returned loans too. Of 12 loans with 3 listed as open, 3
                   // become rows.
                   for (const BookTransaction& loan : all)
                       if (isListedOpen(loan)) openLoans_.push_back(loan);
                   openState_->setContent(openLoans_.empty() ? centredMessage(QStringLiteral("No open transactions"))
                                                             : nullptr);
               });
    // The slot shows the progress bar, the failure or the note that nothing is open. With loans to
    // list its content is null, and it is hidden so that it takes no room above them.
    openState_->setVisible(openState_->content() != nullptr);
    openList_->setRowCount(static_cast<int>(openLoans_.size()));
    openList_->setVisible(!openLoans_.empty());
}

QPushButton* LibraryWorkflowScreen::dismissButton() const {
    return banner_->dismissButton();
}

// The banner holds the message; the screen keeps no copy that could differ from it.
const std::optional<QString>& LibraryWorkflowScreen::message() const {
    return banner_->message();
}

} // namespace morvik
