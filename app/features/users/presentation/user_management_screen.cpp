/*
 * Shows one page of users and turns clicks into provider changes or navigation. The constructor
 * builds the layout, subscribes to the filters and the list, then draws both once. Paging writes a
 * new offset into userFiltersProvider; userListProvider watches that value and asks the repository
 * again, and the answer returns through renderList, which rebuilds the list area from nothing. A
 * deletion goes through userActionProvider, which invalidates the list on success, so rows are not
 * removed by hand here.
 */
#include "app/features/users/presentation/user_management_screen.h"

#include "app/core/async/future_outcome.h"
#include "app/core/presentation/progress_ring.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/users/presentation/user_paths.h"
#include "app/features/users/presentation/user_providers.h"
#include "app/features/users/presentation/widgets/user_filters_bar.h"
#include "app/features/users/presentation/widgets/user_list_item.h"
#include "app/core/errors/runtime_error_logging.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <stdexcept>

namespace morvik {

namespace {

// Returned without a parent: the layout that takes the label gives it one, and with it an owner.
QLabel* centredText(const QString& text, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QToolButton* pagerButton(const QString& icon, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    const ColorScheme& colors = ActiveTheme::data().colors;
    button->setIcon(MaterialIcons::icon(icon, 24, colors.onSurface, colors.outline));
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

// The pager buttons, label and add button start without a parent and get this screen as theirs
// once the column, installed on it, holds their rows. The add button's handler captures the
// container itself and needs nothing else from the screen.
UserManagementScreen::UserManagementScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), filters_(new UserFiltersBar(container, this)),
      listArea_(new QVBoxLayout),
      previous_(pagerButton(QStringLiteral("chevron_left"), QStringLiteral("previousPage"))), page_(new QLabel),
      next_(pagerButton(QStringLiteral("chevron_right"), QStringLiteral("nextPage"))),
      add_(new IconPushButton(ButtonKind::filled, QStringLiteral("person_add"), QStringLiteral("Add User"),
                              [&container] { container.read(appRouterProvider)->go(UserPaths::create); })) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    // These records are generated for the session and are not sign-in accounts: say so, so nobody takes
    // an edit here for a change to who can log in.
    auto* notice = new QLabel(QStringLiteral("Demonstration: these generated users are kept only while this "
                                             "screen is open and do not sign in to the system."));
    notice->setObjectName(QStringLiteral("demonstrationNotice"));
    notice->setWordWrap(true);
    column->addWidget(notice);
    // The filters and, at the row's end, the way to the form for a new user.
    auto* top = new QHBoxLayout;
    top->addWidget(filters_, 1);
    add_->setObjectName(QStringLiteral("addUser"));
    top->addWidget(add_, 0, Qt::AlignTop);
    column->addLayout(top);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addLayout(listArea_, 1);

    auto* pager = new QHBoxLayout;
    pager->addStretch();
    page_->setObjectName(QStringLiteral("pageLabel"));
    pager->addWidget(previous_);
    pager->addWidget(page_);
    pager->addWidget(next_);
    column->addLayout(pager);
    // Offset 40 goes back to 20, and an offset below 20 stops at 0 instead of turning negative.
    connect(previous_, &QToolButton::clicked, this,
            [this] { showOffset(std::clamp(container_.read(userFiltersProvider).offset - pageSize, 0, maxOffset)); });
    // Past the last page the list is simply empty.
    connect(next_, &QToolButton::clicked, this,
            [this] { showOffset(container_.read(userFiltersProvider).offset + pageSize); });

    // Held while the screen is open, so a deletion's list refresh and the filters outlive no screen.
    scope_.watch(userActionProvider, [](const std::monostate&) {});
    scope_.watch(userFiltersProvider, [this](const UserQueryParams& params) { renderPager(params); });
    scope_.watch(userListProvider, [this](const AsyncValue<std::vector<ManagedUser>>& list) { renderList(list); });
    // Draws the current values at once, so the pager and the list area are filled without waiting
    // for a change.
    renderPager(container_.read(userFiltersProvider));
    renderList(container_.read(userListProvider));
}

// Replaces whatever the list area shows. takeAt hands over the layout item but not its widget, so
// both need deleting, and it returns null once the layout is empty, which ends the loop. The
// widget goes by deleteLater because a render could be set off from the click handler of a row
// that is still running.
void UserManagementScreen::renderList(const AsyncValue<std::vector<ManagedUser>>& list) {
    while (QLayoutItem* item = listArea_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // The cast gives the first branch the same return type as the other two, QWidget*.
    QWidget* content =
        list.when([] { return static_cast<QWidget*>(new ProgressRing(36, 3, ActiveTheme::data().colors.primary)); },
                  [](const Failure& failure) -> QWidget* {
                      return centredText(QStringLiteral("Error: ") + failure.message, QStringLiteral("listError"));
                  },
                  [this](const std::vector<ManagedUser>& users) -> QWidget* {
                      if (users.empty())
                          return centredText(QStringLiteral("No users found."), QStringLiteral("listEmpty"));
                      return listOf(users);
                  });
    // The list gets no alignment, so it fills the area and can scroll; a centred widget would stay
    // at its own size, which is what the ring and the messages want.
    const bool isList = qobject_cast<QScrollArea*>(content) != nullptr;
    listArea_->addWidget(content, 1, isList ? Qt::Alignment{} : Qt::AlignCenter);
}

QWidget* UserManagementScreen::listOf(const std::vector<ManagedUser>& users) {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setSpacing(8);
    for (const ManagedUser& user : users) {
        // Copied because the click handlers run long after this call, when the vector behind the
        // reference may be gone.
        const QString id = user.id;
        column->addWidget(new UserListItem(
            user, [this, id] { container_.read(appRouterProvider)->go(UserPaths::edit(id)); },
            [this, id] { deleteUser(id); }));
    }
    // Takes the spare height, so a few rows stay at the top instead of spreading out.
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("userList"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the rows follow the width of the view; without it they would keep their preferred
    // size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(rows);
    return scroll;
}

// The division drops the remainder: offset 0 is page 1, offset 20 is page 2 and offset 40 is page
// 3.
void UserManagementScreen::renderPager(const UserQueryParams& params) {
    page_->setText(QStringLiteral("Page ") + QString::number(params.offset / pageSize + 1));
    previous_->setEnabled(params.offset > 0);
}

// Starts from a copy of the current query, so the search text, role and status survive a page
// change. Nothing is drawn here: the watchers set up in the constructor react to the new value.
void UserManagementScreen::showOffset(int offset) {
    UserQueryParams next = container_.read(userFiltersProvider);
    next.offset = offset;
    next.limit = pageSize;
    container_.notifier(userFiltersProvider).setFilters(std::move(next));
}

// The button does not wait for the answer: a failure shows nothing here and goes to the log of uncaught
// errors, like any error nobody handles.
void UserManagementScreen::deleteUser(const QString& id) {
    const QFuture<FailureOr<void>> deleted = container_.notifier(userActionProvider).deleteUser(id);
    // The application object is the context and the callback captures nothing of the screen, so a
    // failure can still be logged after the screen has closed.
    whenFinished<FailureOr<void>>(deleted, QCoreApplication::instance(), [](const QFuture<FailureOr<void>>& done) {
        const FailureOr<void> outcome = futureOutcome(done);
        if (!outcome)
            traceUncaughtAsyncError(
                std::make_exception_ptr(std::runtime_error(outcome.failure().toString().toStdString())), nullptr);
    });
}

} // namespace morvik
