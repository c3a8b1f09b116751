/*
 * Shows the signed-in teacher's name, leave balances and leave requests, and runs a leave
 * application from tap to message. Display is driven by the watched providers: a change redraws
 * its part of the page, and retry() or a submitted request only invalidates providers. An
 * application goes from apply() through applyWith(), openDialog() and submit(), with waits for the
 * employee list and the dialog in between. applying_ marks the whole run and finishApplying() ends
 * it, while busy_ covers only the submission.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_leave_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/portals/presentation/teacher/teacher_leave_dialog.h"

#include "morvik/platform/clock.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int teacherLeaveSnackMs = 4000;

// Forwarded and cancelled requests share the neutral badge. With no default case, a compiler that
// checks switches can point out a status added later.
ErpBadgeStatus teacherLeaveBadge(LeaveRequestStatus status) {
    switch (status) {
    case LeaveRequestStatus::approved:
        return ErpBadgeStatus::success;
    case LeaveRequestStatus::rejected:
        return ErpBadgeStatus::error;
    case LeaveRequestStatus::pending:
        return ErpBadgeStatus::warning;
    case LeaveRequestStatus::forwarded:
    case LeaveRequestStatus::cancelled:
        break;
    }
    return ErpBadgeStatus::info;
}

// Builds up to three parts on separate lines: the dates with the day count, the reason, and the
// approver's note if there is one. A reason with line breaks of its own takes more lines.
QString teacherLeaveSubtitle(const LeaveRequest& request) {
    QString text = abbreviatedDateText(request.fromDate) + QStringLiteral(" → ") + abbreviatedDateText(request.toDate) +
                   QStringLiteral(" (") + leaveDaysText(request.days) + QStringLiteral("d)");
    if (request.isHalfDay) text += QStringLiteral(" half-day");
    text += QLatin1Char('\n') + request.reason;
    if (request.approverNote) text += QStringLiteral("\nNote: ") + *request.approverNote;
    return text;
}

QWidget* teacherLeaveBalanceChip(const QString& name, double days) {
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("teacherLeaveBalance"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    row->addWidget(iconLabel(QStringLiteral("account_balance_wallet"), 18));
    auto* text = new QLabel(name + QStringLiteral(": ") + leaveDaysText(days));
    text->setObjectName(QStringLiteral("teacherLeaveBalanceText"));
    row->addWidget(text);
    // A plain QWidget paints the border of a style sheet only with this attribute. The sheet
    // selects by object name, so the labels inside the chip get no border of their own.
    chip->setAttribute(Qt::WA_StyledBackground);
    chip->setStyleSheet(QStringLiteral("#teacherLeaveBalance { border: 1px solid palette(mid); border-radius: 8px; }"));
    return chip;
}

QWidget* teacherLeaveBalanceRow(const LeaveBalance& balance) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto& [name, days] : {std::pair{"Casual", balance.casual}, std::pair{"Medical", balance.medical},
                                     std::pair{"Earned", balance.earned}, std::pair{"Comp-off", balance.compOff}})
        row->addWidget(teacherLeaveBalanceChip(QString::fromLatin1(name), days));
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("teacherLeaveBalances"));
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after the chips are in, because the hint depends on them. The vertical bar is off,
    // so the height has to fit the content: a hint of 30 gives 42 pixels.
    scroll->setFixedHeight(body->sizeHint().height() + 12);
    return scroll;
}

} // namespace

TeacherPortalLeaveScreen::TeacherPortalLeaveScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), name_(new QLabel), balances_(new ContentSlot), state_(new ContentSlot),
      refresh_(new ListRefresh(*this, [this] { retry(); })) {
    setObjectName(QStringLiteral("teacherPortalLeaveScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(8);
    column->addWidget(sectionHeading(QStringLiteral("My Leave"), 22));
    name_->setObjectName(QStringLiteral("teacherLeaveName"));
    column->addWidget(name_);
    column->addWidget(balances_);
    column->addWidget(themedDivider());
    // The state slot and the request list have the same stretch and take turns: renderRequests()
    // shows one and hides the other.
    column->addWidget(state_, 1);
    list_ = new LazyRowList(requestRowHeight, [this](int row) { return buildRequestRow(row); });
    list_->setObjectName(QStringLiteral("teacherLeaveRequests"));
    column->addWidget(list_, 1);
    refresh_->watch(*list_);
    floating_ = new FilledIconButton(QStringLiteral("event"), QStringLiteral("Apply Leave"), [this] { apply(); });
    floating_->setObjectName(QStringLiteral("teacherLeaveApplyFloating"));
    scaffold->addFloatingButton(floating_);

    // The callbacks use the name label, the slots and the list, so watching starts once these
    // exist. The render() below draws the first state whether or not a provider changes
    // afterwards.
    scope_.watch(signedInUserProvider, [this](const auto&) { render(); });
    scope_.watch(hrEmployeesProvider, [this](const auto&) { renderBalances(); });
    scope_.watch(hrLeavesProvider, [this](const auto&) { renderRequests(); });
    render();
}

// A change of user redraws all three parts, since the balances depend on who is signed in. Without
// a user the name is hidden, not just left blank.
void TeacherPortalLeaveScreen::render() {
    const std::optional<AppUser> user = scope_.container().read(signedInUserProvider);
    name_->setText(user ? user->fullName() : QString());
    name_->setVisible(user.has_value());
    renderBalances();
    renderRequests();
}

void TeacherPortalLeaveScreen::renderBalances() {
    ProviderContainer& container = scope_.container();
    const AsyncValue<std::vector<HrEmployee>> employees = container.read(hrEmployeesProvider);
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    const std::shared_ptr<HrRepository> repository = container.read(hrRepositoryProvider);
    // The strip is cleared if anything needed is absent, and also while the employees are being
    // loaded again. The later steps rely on this check: they read the list's first entry, the user
    // and the repository without testing them.
    if (employees.isLoading() || !employees.hasValue() || employees.value().empty() || !user || !repository)
        return balances_->setContent(nullptr);
    const std::vector<HrEmployee>& list = employees.value();
    const auto own = std::find_if(list.begin(), list.end(), [&user](const HrEmployee& employee) {
        return employee.userId && *employee.userId == user->uid;
    });
    const HrEmployee& shown = own != list.end() ? *own : list.front();
    // The repository answers at once; a balance that cannot be read shows nothing rather than the defaults.
    const FailureOr<LeaveBalance> balance = repository->readLeaveBalance(shown.id);
    balances_->setContent(balance ? teacherLeaveBalanceRow(*balance) : nullptr);
}

void TeacherPortalLeaveScreen::renderRequests() {
    const AsyncValue<std::vector<LeaveRequest>> leaves = scope_.container().read(hrLeavesProvider);
    // Emptied before the state is looked at, so loading and failure leave no old rows: the row
    // count and the list's visibility below both follow from requests_.
    requests_.clear();
    leaves.when([this] { state_->setContent(centredBusyIndicator()); },
                [this](const Failure& failure) {
                    ErpEmptyStateOptions options = teacherLeaveErrorState(failure.message);
                    auto* retryButton =
                        new FilledIconButton(QStringLiteral("refresh"), QStringLiteral("Retry"), [this] { retry(); });
                    retryButton->setObjectName(QStringLiteral("teacherLeaveRetry"));
                    options.action = retryButton;
                    state_->setContent(new ErpEmptyState(options));
                },
                [this](const std::vector<LeaveRequest>& all) {
                    requests_ = all;
                    if (!requests_.empty()) return state_->setContent(nullptr);
                    auto* applyButton = new FilledIconButton(QStringLiteral("event"), QStringLiteral("Apply Leave"),
                                                             [this] { apply(); });
                    applyButton->setObjectName(QStringLiteral("teacherLeaveApplyEmpty"));
                    // This button is made anew with each drawing of the empty state, so it takes
                    // the current busy_ here; setBusy() reaches one that already exists.
                    applyButton->setEnabled(!busy_);
                    state_->setContent(
                        new ErpEmptyState({.icon = QStringLiteral("beach_access"),
                                           .title = QStringLiteral("No leave requests"),
                                           .message = QStringLiteral("Tap Apply Leave to submit a request to admin."),
                                           .action = applyButton}));
                });
    state_->setVisible(state_->content() != nullptr);
    // The rows are built by index into requests_, so the count is set only after the new requests
    // are in place.
    list_->setRowCount(static_cast<int>(requests_.size()));
    list_->setVisible(!requests_.empty());
}

QWidget* TeacherPortalLeaveScreen::buildRequestRow(int row) const {
    // `row` must be below the count last given to the list; at() throws for an index outside
    // requests_.
    const LeaveRequest& request = requests_.at(static_cast<size_t>(row));
    auto* trailing = new QWidget;
    auto* stack = new QVBoxLayout(trailing);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(new ErpStatusBadge(LeaveRequestStatusX::label(request.status), teacherLeaveBadge(request.status),
                                        ErpBadgeSize::medium),
                     0, Qt::AlignRight);
    if (request.approverId) {
        auto* approver = new QLabel(teacherLeaveApproverText(*request.approverId));
        approver->setObjectName(QStringLiteral("teacherLeaveApprover"));
        QFont small = approver->font();
        small.setPixelSize(11);
        approver->setFont(small);
        stack->addWidget(approver, 0, Qt::AlignRight);
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The divider is part of the row beneath it and the first row has none, so three requests show
    // two dividers.
    if (row > 0) column->addWidget(themedDivider());
    column->addWidget(new ListTile({.title = LeaveTypeX::label(request.type),
                                    .subtitle = teacherLeaveSubtitle(request),
                                    .trailing = trailing,
                                    .dense = true}),
                      1);
    return body;
}

// Nothing is drawn here; the watches set up in the constructor redraw the page when the providers
// change.
void TeacherPortalLeaveScreen::retry() {
    scope_.container().invalidate(hrEmployeesProvider);
    scope_.container().invalidate(hrLeavesProvider);
}

void TeacherPortalLeaveScreen::apply() {
    // Both Apply Leave buttons lead here, and a tap during a run is ignored. The flag is set only
    // after the user check, so returning without a user leaves the next tap free to start.
    if (applying_) return;
    ProviderContainer& container = scope_.container();
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    if (!user) return;
    applying_ = true;
    const AsyncValue<std::vector<HrEmployee>> employees = container.read(hrEmployeesProvider);
    if (!employees.isLoading()) return applyWith(*user, employees);
    // The list is still loading: the run goes on with its first answer.
    employeesWait_ = container.watch(hrEmployeesProvider, [this, user](const AsyncValue<std::vector<HrEmployee>>& now) {
        // Further loading states are passed over; a failure counts as an answer and goes to
        // applyWith(), which reports it.
        if (now.isLoading()) return;
        // Moving the subscription into a local makes the wait a single one: employeesWait_ gives
        // it up now, and the local lasts until applyWith() has returned.
        Subscription done = std::move(employeesWait_);
        applyWith(*user, now);
    });
}

void TeacherPortalLeaveScreen::applyWith(const AppUser& user, const AsyncValue<std::vector<HrEmployee>>& loaded) {
    ProviderContainer& container = scope_.container();
    // A list that failed to load is not an empty one: nobody is made or overwritten on it.
    if (loaded.hasError() || !loaded.hasValue()) {
        showMessage(loaded.hasError() ? failureText(loaded.failure()) : documentDatabaseUnavailable().message);
        return finishApplying();
    }
    const std::vector<HrEmployee>& employees = loaded.value();
    // An existing record goes straight to the dialog without being written. Only a loaded list
    // without a match leads on to creating one.
    if (std::optional<HrEmployee> found = teacherLeaveEmployee(employees, user)) return openDialog(user, *found);
    const std::shared_ptr<HrRepository> repository = container.read(hrRepositoryProvider);
    if (!repository) {
        showMessage(documentDatabaseUnavailable().message);
        return finishApplying();
    }
    // The record is saved before the dialog opens, so it stays even when the teacher then cancels.
    HrEmployee created = newTeacherEmployee(user, container.read(clockProvider)->now());
    const FailureOr<QString> saved = repository->saveEmployee(created);
    if (!saved) {
        showMessage(saved.failure().message);
        return finishApplying();
    }
    // The request is made from this copy, so it must carry the id the repository returned. The
    // employee list is then invalidated so that it can take in the new record.
    created.id = *saved;
    container.invalidate(hrEmployeesProvider);
    openDialog(user, created);
}

void TeacherPortalLeaveScreen::openDialog(const AppUser& user, const HrEmployee& employee) {
    dialog_ =
        new TeacherLeaveDialog(teacherLeaveName(employee, user), scope_.container().read(clockProvider)->now(), this);
    // The dialog deletes itself after closing. Qt defers that deletion, so the pointer captured
    // below is still good while `finished` is handled and choice() can read the fields.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    // `user` and `employee` are captured by copy because open() returns at once and the caller's
    // objects may be gone before the teacher closes the dialog.
    connect(dialog_, &QDialog::finished, this, [this, user, employee, dialog = dialog_.data()](int result) {
        if (result != QDialog::Accepted) return finishApplying();
        submit(user, employee, dialog->choice());
    });
    dialog_->open();
}

void TeacherPortalLeaveScreen::submit(const AppUser& user, const HrEmployee& employee,
                                      const TeacherLeaveChoice& choice) {
    ProviderContainer& container = scope_.container();
    const std::shared_ptr<HrRepository> repository = container.read(hrRepositoryProvider);
    if (!repository) {
        showMessage(documentDatabaseUnavailable().message);
        return finishApplying();
    }
    setBusy(true);
    // Takes the time anew, so the request carries the moment of submission rather than the one at
    // which the dialog opened.
    const LeaveRequest request = teacherLeaveRequest(employee, user, choice, container.read(clockProvider)->now());
    const FailureOr<QString> applied = repository->applyLeave(request);
    if (applied) {
        // Best effort and not waited for: the page goes on while the administrators are told, and the list
        // is asked for again once they have been (while the page is still shown).
        QTimer::singleShot(0, [repository, request, page = QPointer<TeacherPortalLeaveScreen>(this)] {
            // Runs from the event loop, after submit() has returned. It holds its own repository
            // pointer and copy of the request, so the notice goes out even if the page is gone.
            // Without a school there is nobody to address, but the list is still refreshed.
            if (!request.schoolId.isEmpty())
                repository->notifySchoolAdmins(request.schoolId, QStringLiteral("Leave request pending"),
                                               teacherLeaveNotice(request));
            if (page) page->scope_.container().invalidate(hrLeavesProvider);
        });
    }
    // Reached on success and failure alike, so the buttons come back either way. The dialog is
    // closed by now, so after a failure the teacher starts again with a new one.
    setBusy(false);
    showMessage(applied ? QStringLiteral("Leave request submitted") : applied.failure().message);
    finishApplying();
}

// Each way out of a started run has to end here; if one did not, applying_ would stay true and
// apply() would ignore further taps. Clearing dialog_ only drops the pointer, as the dialog sees
// to its own deletion.
void TeacherPortalLeaveScreen::finishApplying() {
    applying_ = false;
    dialog_ = nullptr;
}

void TeacherPortalLeaveScreen::setBusy(bool busy) {
    busy_ = busy;
    floating_->setEnabled(!busy);
    floating_->setText(busy ? QStringLiteral("Submitting…") : QStringLiteral("Apply Leave"));
    // The empty state's button exists only while there are no requests, so it is looked up by name
    // and may be absent. The name has to match the one set in renderRequests().
    if (auto* empty = findChild<QPushButton*>(QStringLiteral("teacherLeaveApplyEmpty"))) empty->setEnabled(!busy);
}

void TeacherPortalLeaveScreen::showMessage(const QString& message) {
    SnackBar::showOn(*this, {.message = message, .durationMs = teacherLeaveSnackMs});
}

} // namespace morvik
