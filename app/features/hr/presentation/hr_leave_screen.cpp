/*
 * Shows leave requests by status, a growing page at a time, and files new ones on behalf of an
 * employee. One query, a status plus a row limit, drives the list: a chip or "Load more" changes
 * it, the screen subscribes to the provider for that query, and render() redraws chips and rows
 * from the provider's current value. Decisions and new applications go to the repository and then
 * invalidate that provider, so the list is read again. The apply dialog packs its fields into one
 * struct, which submit() checks against day count and balance before anything is stored.
 */
#include "app/features/hr/presentation/hr_leave_screen.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "morvik/platform/clock.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// What the apply dialog gives on Submit.
struct HrLeaveApplication {
    // Held by value, so the application does not depend on the list the dialog picked it from.
    HrEmployee employee;
    LeaveType type = LeaveType::casual;
    bool halfDay = false;
    QDateTime from;
    QDateTime to;
    QString reason;
};

namespace {

// The order of the chips after "All". The constructor adds them from this array and render() finds
// a chip's status at its index minus one, so both must go on using the same array.
constexpr LeaveRequestStatus leaveStatuses[] = {LeaveRequestStatus::pending, LeaveRequestStatus::approved,
                                                LeaveRequestStatus::rejected, LeaveRequestStatus::forwarded,
                                                LeaveRequestStatus::cancelled};
constexpr int applyDialogWidth = 420;
// How far back leave may start: with today at 10 March in a common year, the earliest from date is
// 8 February.
constexpr int daysBack = 30;
// Counted from today, not from the from date, and used as the last day of both date rows.
constexpr int daysAhead = 365;

// Pending, forwarded and cancelled all fall through to the info badge.
ErpBadgeStatus leaveBadge(LeaveRequestStatus status) {
    if (status == LeaveRequestStatus::approved) return ErpBadgeStatus::success;
    if (status == LeaveRequestStatus::rejected) return ErpBadgeStatus::error;
    return ErpBadgeStatus::info;
}

// The dates, the day count and the half-day mark share the first line; the reason goes on a second
// line after the line break.
QString leaveSubtitle(const LeaveRequest& r) {
    return abbreviatedDateText(r.fromDate) + QStringLiteral(" → ") + abbreviatedDateText(r.toDate) +
           QStringLiteral(" (") + leaveDaysText(r.days) + QStringLiteral("d)") +
           (r.isHalfDay ? QStringLiteral(" half-day") : QString()) + QLatin1Char('\n') + r.reason;
}

// Picks the empty state by searching the failure text. The search is case-sensitive and the first
// match wins: a text holding both "permission-denied" and "network" is shown as a permission
// problem. A text with none of the needles is shown to the user as it is.
ErpEmptyStateOptions leaveLoadError(const QString& text) {
    const auto any = [&text](std::initializer_list<const char*> needles) {
        return std::any_of(needles.begin(), needles.end(),
                           [&](const char* needle) { return text.contains(QLatin1String(needle)); });
    };
    if (any({"permission-denied", "PERMISSION_DENIED", "insufficient permissions"}))
        return {.icon = QStringLiteral("error_outline"),
                .title = QStringLiteral("Unable to load leave requests"),
                .message = QStringLiteral("Missing or insufficient permissions. Retry or check your role.")};
    if (any({"unavailable", "network", "Failed host lookup", "SocketException"}))
        return {.icon = QStringLiteral("wifi_off"),
                .title = QStringLiteral("Network error"),
                .message = QStringLiteral("Check your connection and try again.")};
    return {.icon = QStringLiteral("error_outline"), .title = QStringLiteral("Something went wrong"), .message = text};
}

// Sets the range of the to-date picker from the from date at each tap, before the row opens it.
class HrToDateRange final : public QObject {
public:
    // Being a child of the to row, the filter is destroyed with it and needs no other owner. It
    // keeps references to both rows, so the from row has to live as long as the to row takes
    // events.
    HrToDateRange(DateRow& from, DateRow& to, QDate last) : QObject(&to), from_(from), to_(to), last_(last) {
        to.installEventFilter(this);
    }

protected:
    // An event filter sees the release before the row does, so the new range is in place when the
    // row reacts. Returning false passes the event on; returning true would swallow the tap and
    // the picker would not open.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) to_.setRange(from_.value().date(), last_);
        return false;
    }

private:
    DateRow& from_;
    DateRow& to_;
    QDate last_;
};

} // namespace

HrLeaveScreen::HrLeaveScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), refresh_(new ListRefresh(*this, [this] { retry(); })) {
    auto* column = new QVBoxLayout(this);
    // The same buttons are kept twice: here as plain widgets for the row layout, and in chips_ as
    // buttons whose checked state render() sets.
    std::vector<QWidget*> chips;
    const auto addChip = [&](const QString& label, std::optional<LeaveRequestStatus> status) {
        auto* chip = new QPushButton(label);
        chip->setObjectName(QStringLiteral("hrLeaveChip"));
        chip->setCheckable(true);
        // A click first toggles the checkable button by itself; the render() reached through
        // setFilter() then sets the state from the query. That is why clicking the chosen chip
        // again leaves it checked.
        connect(chip, &QPushButton::clicked, this, [this, status] { setFilter(status); });
        chips.push_back(chip);
        chips_.push_back(chip);
    };
    // "All" has to be added first, because render() takes index 0 as the chip without a status.
    addChip(QStringLiteral("All"), std::nullopt);
    for (LeaveRequestStatus status : leaveStatuses)
        addChip(LeaveRequestStatusX::label(status), status);
    auto* top = new QHBoxLayout;
    top->addWidget(hrChipRow(chips), 1);
    top->addWidget(refresh_->makeButton());
    column->addLayout(top);
    list_ = new ContentSlot;
    column->addWidget(list_, 1);
    auto* applyButton = new FilledIconButton(QStringLiteral("add"), QStringLiteral("Apply"), [this] { apply(); });
    applyButton->setObjectName(QStringLiteral("hrLeaveApply"));
    column->addWidget(applyButton, 0, Qt::AlignRight);

    // The callback is empty because nothing in the list is drawn from the employees; they are
    // followed here for the apply dialog's sake.
    scope_.watch(hrEmployeesProvider, [](const auto&) {});
    // Comes last: it renders at once, which needs the chips, the content slot and the refresh
    // helper to exist.
    watchList();
}

// The new subscription takes the place of the one for the previous query. The direct render()
// shows what the provider holds now, be it rows, an error or nothing yet, without waiting for its
// next change.
void HrLeaveScreen::watchList() {
    listWatch_ = scope_.container().watch(hrLeaveListProvider(query_), [this](const auto&) { render(); });
    render();
}

void HrLeaveScreen::setFilter(std::optional<LeaveRequestStatus> status) {
    // Replacing the whole query also resets the limit, so pages loaded under one chip do not carry
    // over to the next.
    query_ = LeaveListQuery{status, LeaveListQuery::pageSize};
    watchList();
}

void HrLeaveScreen::loadMore() {
    // The limit grows and no offset moves: with a page of 20 the next query asks for 40 rows from
    // the start, the first 20 among them.
    query_.limit += LeaveListQuery::pageSize;
    watchList();
}

// Serves both the Retry buttons and the refresh helper. Of the leave lists, the one for the
// current query is invalidated.
void HrLeaveScreen::retry() {
    scope_.container().invalidate(hrEmployeesProvider);
    scope_.container().invalidate(hrLeaveListProvider(query_));
}

// Rebuilds the content from scratch, testing in a fixed order: error, no value yet, no rows, rows.
// The error comes first, so it is shown even if the value also holds something.
void HrLeaveScreen::render() {
    // With approved chosen, chip 2 is checked, since leaveStatuses[1] is approved. With no status,
    // chip 0 is checked and the others are not, because an empty optional equals no status.
    for (size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setChecked(i == 0 ? !query_.status : query_.status == leaveStatuses[i - 1]);
    const AsyncValue<std::vector<LeaveRequest>> leaves = scope_.container().read(hrLeaveListProvider(query_));
    // Makes a new button at each call, as the button becomes part of an empty state that the next
    // render() replaces.
    const auto retryButton = [this] {
        auto* button = new FilledIconButton(QStringLiteral("refresh"), QStringLiteral("Retry"), [this] { retry(); });
        button->setObjectName(QStringLiteral("hrLeaveRetry"));
        return button;
    };
    if (leaves.hasError()) {
        ErpEmptyStateOptions options = leaveLoadError(leaves.failure().message);
        options.action = retryButton();
        return list_->setContent(new ErpEmptyState(options));
    }
    if (!leaves.hasValue()) return list_->setContent(centredBusyIndicator());
    std::vector<QWidget*> rows;
    // A pending request offers its decisions to those who approve leave; to others it shows its status.
    const bool decides = hrSignedInHolds(scope_.container(), AppPermission::leaveApprove);
    for (const LeaveRequest& request : leaves.value()) {
        QWidget* trailing = nullptr;
        // Both conditions are needed for the buttons: a forwarded request shows a badge even to
        // someone who approves leave.
        if (request.status == LeaveRequestStatus::pending && decides) {
            trailing = new QWidget;
            auto* buttons = new QHBoxLayout(trailing);
            buttons->setContentsMargins(0, 0, 0, 0);
            // The tooltip also ends the object name, giving "hrLeaveApprove" for the first button,
            // so rewording a tooltip renames its button.
            for (const auto& [icon, tooltip, status, color] :
                 {std::tuple{"check_circle", "Approve", LeaveRequestStatus::approved, QColor(0x2e, 0x7d, 0x32)},
                  std::tuple{"cancel", "Reject", LeaveRequestStatus::rejected, QColor(0xc6, 0x28, 0x28)},
                  std::tuple{"forward", "Forward", LeaveRequestStatus::forwarded, QColor()}}) {
                QToolButton* button = iconToolButton(QString::fromLatin1(icon), QString::fromLatin1(tooltip),
                                                     QStringLiteral("hrLeave") + QString::fromLatin1(tooltip), color);
                // Request and status are copied into the handler, since the list read above is
                // gone by the time of a click.
                connect(button, &QToolButton::clicked, this,
                        [this, request, status = status] { decide(request, status); });
                buttons->addWidget(button);
            }
        } else {
            trailing = new ErpStatusBadge(LeaveRequestStatusX::label(request.status), leaveBadge(request.status));
        }
        rows.push_back(
            new ListTile({.title = request.employeeName + QStringLiteral(" · ") + LeaveTypeX::label(request.type),
                          .subtitle = leaveSubtitle(request),
                          .trailing = trailing,
                          .dense = true}));
    }
    // Reached both when there are no requests at all and when the chosen status has none, hence
    // the wording about filters.
    if (rows.empty()) {
        ErpEmptyStateOptions options{.icon = QStringLiteral("event_available"),
                                     .title = QStringLiteral("No leave requests"),
                                     .message = QStringLiteral("Apply leave or adjust filters.")};
        options.action = retryButton();
        return list_->setContent(new ErpEmptyState(options));
    }
    // A full page may have more behind it.
    if (qint64(leaves.value().size()) >= query_.limit) {
        // With a page of 20 and exactly 20 matches the button still appears; the next query
        // returns 20 rows for a limit of 40 and it goes away.
        auto* more = new IconPushButton(ButtonKind::text, QStringLiteral("expand_more"), QStringLiteral("Load more"),
                                        [this] { loadMore(); });
        more->setObjectName(QStringLiteral("hrLeaveLoadMore"));
        rows.push_back(more);
    }
    QWidget* list = hrDividedList(rows);
    // Each render() makes a new list, so the refresh helper must be given the new one every time.
    // The cast is unchecked and relies on hrDividedList() returning a scroll area.
    refresh_->watch(*static_cast<QAbstractScrollArea*>(list));
    list_->setContent(list);
}

// Passes the signed-in user's id along with the decision. Without a repository nothing happens.
void HrLeaveScreen::decide(const LeaveRequest& request, LeaveRequestStatus status) {
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
    if (!repository) return;
    const auto decided = repository->decideLeave(hrSignedInUid(scope_.container()), request.id, status);
    if (status != LeaveRequestStatus::approved) return scope_.container().invalidate(hrLeaveListProvider(query_));
    // A failed approval shows its message and returns before the invalidation, so the pending row
    // keeps its buttons and the approval can be tried again.
    if (!decided) return showSnackBar(*this, decided.failure().message);
    scope_.container().invalidate(hrLeaveListProvider(query_));
    showSnackBar(*this, QStringLiteral("Approved · leave balance updated"));
}

FormDialog* HrLeaveScreen::apply() {
    ProviderContainer& container = scope_.container();
    const std::optional<std::vector<HrEmployee>> picked = hrEmployeesToPick(*this, container);
    if (!picked) return nullptr;
    const std::vector<HrEmployee>& employees = *picked;
    // The clock is read once, so both rows start from the same moment and their limits count from
    // the same day.
    const QDateTime now = container.read(clockProvider)->now();
    auto* dialog = new FormDialog(QStringLiteral("Apply Leave"), applyDialogWidth, this);
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The item values are positions in the employee list, which keeps two people with the same
    // full name apart. The start value 0 needs that list to have at least one entry.
    std::vector<DropdownItem<int>> people;
    for (size_t i = 0; i < employees.size(); ++i)
        people.push_back({static_cast<int>(i), employees[i].fullName()});
    auto* employee = new AppDropdownField<int>({.label = QStringLiteral("Employee"), .value = 0, .items = people});
    employee->setObjectName(QStringLiteral("hrLeaveEmployee"));
    std::vector<DropdownItem<int>> typeItems;
    const std::vector<LeaveType>& types = LeaveTypeX::all();
    for (size_t i = 0; i < types.size(); ++i)
        typeItems.push_back({static_cast<int>(i), LeaveTypeX::label(types[i])});
    auto* type = new AppDropdownField<int>({.label = QStringLiteral("Leave type"), .value = 0, .items = typeItems});
    type->setObjectName(QStringLiteral("hrLeaveType"));
    auto* halfDayRow = new QWidget;
    auto* halfDayLayout = new QHBoxLayout(halfDayRow);
    halfDayLayout->setContentsMargins(0, 0, 0, 0);
    halfDayLayout->addWidget(new QLabel(QStringLiteral("Half day")), 1);
    auto* halfDay = new ToggleSwitch(false);
    halfDay->setObjectName(QStringLiteral("hrLeaveHalfDay"));
    halfDayLayout->addWidget(halfDay);
    auto* from = new DateRow(QString(), now);
    from->setObjectName(QStringLiteral("hrLeaveFrom"));
    from->setTextFormat([](const QDateTime& value) { return QStringLiteral("From ") + abbreviatedDateText(value); });
    from->setRange(now.date().addDays(-daysBack), now.date().addDays(daysAhead));
    auto* to = new DateRow(QString(), now);
    to->setObjectName(QStringLiteral("hrLeaveTo"));
    to->setTextFormat([](const QDateTime& value) { return QStringLiteral("To ") + abbreviatedDateText(value); });
    // Only the starting range. If today is 10 March and the from date is set back to 1 March, the
    // filter below widens this range to begin on 1 March when the to row is tapped.
    to->setRange(now.date(), now.date().addDays(daysAhead));
    // Not stored, because the to row owns it.
    new HrToDateRange(*from, *to, now.date().addDays(daysAhead));
    auto* reason = new MorvikTextField({.label = QStringLiteral("Reason"), .maxLines = 2});
    reason->setObjectName(QStringLiteral("hrLeaveReason"));
    for (QWidget* field : std::initializer_list<QWidget*>{employee, type, halfDayRow, from, to, reason})
        dialog->content()->addWidget(field);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // A refused application leaves the dialog open with what was chosen.
    dialog->addButton(QStringLiteral("Submit"), [=, this] {
        // The chosen values are indexes into the two vectors. The handler captures by copy, which
        // copies the vectors themselves although they are references here, so the indexes stay
        // valid however long the dialog is open. A field without a value counts as the first
        // entry.
        if (submit(HrLeaveApplication{employees[static_cast<size_t>(employee->value().value_or(0))],
                                      types[static_cast<size_t>(type->value().value_or(0))], halfDay->isChecked(),
                                      from->value(), to->value(), reason->text().trimmed()}))
            dialog->accept();
    });
    // Returns at once without waiting for an answer; the result arrives through the Submit
    // handler.
    dialog->open();
    return dialog;
}

// Each check that fails shows its reason and returns false before anything is written, which keeps
// the dialog open.
bool HrLeaveScreen::submit(const HrLeaveApplication& application) {
    ProviderContainer& container = scope_.container();
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(container);
    if (!repository) {
        showSnackBar(*this, documentDatabaseUnavailable().message);
        return false;
    }
    // The school in effect for the session wins; the employee's own school is used when there is
    // none.
    const QString school = container.read(effectiveSchoolIdProvider).value_or(application.employee.schoolId);
    // The repository counts the days, holidays included in its reckoning, so a range made up of
    // holidays can come to 0 and is refused here.
    const double days = repository->calculateLeaveDays(application.from, application.to, application.halfDay, school);
    if (days <= 0) {
        showSnackBar(*this, QStringLiteral("No leave days after excluding holidays"));
        return false;
    }
    const LeaveBalance balance = repository->getLeaveBalance(application.employee.id);
    const QString label = LeaveTypeX::label(application.type);
    // Unpaid leave is not held against a balance. For other types the whole balance may be used:
    // with 2 days left, 2 pass and 2.5 are refused.
    if (application.type != LeaveType::unpaid && days > balance.balanceFor(application.type)) {
        showSnackBar(*this, QStringLiteral("Insufficient %1: %2 left, need %3")
                                .arg(label, leaveDaysText(balance.balanceFor(application.type)), leaveDaysText(days)));
        return false;
    }
    // No id is set here; name, school and day count are stored with the request as they stand at
    // this moment.
    LeaveRequest request;
    request.schoolId = school;
    request.employeeId = application.employee.id;
    request.employeeName = application.employee.fullName();
    request.type = application.type;
    request.fromDate = application.from;
    request.toDate = application.to;
    request.days = days;
    request.status = LeaveRequestStatus::pending;
    request.reason = application.reason;
    request.createdAt = container.read(clockProvider)->now();
    request.isHalfDay = application.halfDay;
    // The employee's linked account only: the request is not the filer's own.
    request.userId = application.employee.userId;
    const auto applied = repository->applyLeave(request);
    if (!applied) {
        showSnackBar(*this, applied.failure().message);
        return false;
    }
    // Sent after the request is stored, so admins are not told of an application that was refused.
    repository->notifySchoolAdmins(
        school, QStringLiteral("Leave application"),
        QStringLiteral("%1 applied for %2 (%3 day(s))").arg(request.employeeName, label, leaveDaysText(days)));
    // The list on screen is read again under its present chip and limit; the new request, being
    // pending, shows there under "All" or "Pending".
    scope_.container().invalidate(hrLeaveListProvider(query_));
    return true;
}

} // namespace morvik
