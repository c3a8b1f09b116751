/*
 * Shows a register's employees on two screens, one for active and one for archived records, both
 * driven by state in the container. Each screen watches the list and the selection and rebuilds
 * its bar and content in showState whenever either changes; taps, searches and bulk actions just
 * change that state or navigate. Query and selection are reached through the same register, so
 * each screen, once built, sets the archived flag it needs.
 */
#include "app/core/presentation/employee/employee_list_screen.h"

#include "app/core/presentation/employee/employee_register.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/archived_list.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/presentation/widgets/register_change.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Set on the edit button in cardOf and searched for in editButtonOf, so both must use this
// constant.
const char* const employeeEditName = "editButton";

// Both hooks hold references, so the container and the register must outlive any action that uses
// them.
RegisterListHooks employeeListHooks(ProviderContainer& container, const EmployeeRegister& table) {
    return {.clearSelection = [&container, &table] { table.data.clearSelection(container); },
            .reload = [&container, &table] { table.data.invalidateList(container); }};
}

// Asks `question` over `screen` and, confirmed, runs `operation` on the records chosen when it was
// asked, in the order they were chosen. A failure shows in a snack bar; either way the selection is
// cleared and the list read again.
void runEmployeeBulkAction(QWidget& screen, ProviderContainer& container, const EmployeeRegister& table,
                           const StudentConfirmOptions& question, const EmployeeRegisterData::IdsChange& operation) {
    // Read before the question is shown and captured by value, together with a copy of the
    // operation, so a later change of the selection does not alter what is processed.
    const QStringList ids = table.data.selection(container);
    runRegisterBulkAction(
        screen, question, [&container, operation, ids] { return operation(container, ids); },
        employeeListHooks(container, table));
}

// The query set-up once the screen has shown: the list and the archived screen share the query, so each
// asks for its records again, keeping the search.
void askForArchived(ProviderContainer& container, const EmployeeRegister& table, bool archived) {
    const EmployeeQuery query = table.data.query(container);
    // A query that already has the right flag is left untouched, which avoids setting the same
    // query again.
    if (query.archived == archived) return;
    table.data.setQuery(container, {.searchQuery = query.searchQuery, .archived = archived});
}

} // namespace

// The container and the register are kept by reference and used by callbacks for as long as the
// screen lives, so both must outlive it. The register is also captured directly by the refresh
// callback.
EmployeeListScreen::EmployeeListScreen(ProviderContainer& container, const EmployeeRegister& table, QWidget* parent)
    : QWidget(parent), container_(container), table_(table), scope_(container), bar_(new ContentSlot),
      search_(new MorvikTextField({.hint = QStringLiteral("Search by Name, Employee ID..."),
                                   .onSubmitted =
                                       [this](const QString& text) {
                                           // As typed: blanks are part of the search, an empty text lists all.
                                           table_.data.setQuery(container_,
                                                                {.searchQuery = text,
                                                                 .archived = table_.data.query(container_).archived});
                                       },
                                   .prefixIcon = QStringLiteral("search")})),
      slot_(new ContentSlot),
      refresh_(new ListRefresh(*this, [&container, &table] { table.data.invalidateList(container); })) {
    search_->setObjectName(QStringLiteral("employeeSearch"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(bar_);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(search_, 1);
    top->addWidget(refresh_->makeButton());
    scaffold->column()->addLayout(top);
    scaffold->column()->addSpacing(16);
    scaffold->column()->addWidget(slot_, 1);
    // The scroll area belongs to the scaffold and has to be looked up; if there is none, the
    // refresh button remains.
    if (auto* scroll = scaffold->findChild<QAbstractScrollArea*>()) refresh_->watch(*scroll);

    // Both watchers lead to the same rebuild, because the rows depend on the selection as well as
    // on the records. The direct call afterwards fills the screen from the state already held
    // instead of waiting for a change.
    table_.data.watchList(scope_, [this] { showState(); });
    table_.data.watchSelection(scope_, [this] { showState(); });
    showState();
    // Runs when control returns to the event loop, after construction is complete. With this
    // screen as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { askForArchived(container_, table_, false); });
}

SelectionBar* EmployeeListScreen::selectionBar() const {
    return qobject_cast<SelectionBar*>(bar_->content());
}

// Gives null when the tile has no button of that name.
QAbstractButton* EmployeeListScreen::editButtonOf(ListTile& card) {
    return card.findChild<QAbstractButton*>(QString::fromLatin1(employeeEditName));
}

// Rebuilds the bar and the rows from the container's current state; nothing is carried over from
// the previous widgets, so calling it again is harmless.
void EmployeeListScreen::showState() {
    const QStringList selected = table_.data.selection(container_);
    if (selected.isEmpty()) {
        bar_->setContent(nullptr);
    } else {
        // Anyone who may see the list may choose; archiving is for holders of the manage permission.
        std::vector<SelectionAction> actions;
        // Without the permission the bar still appears, with the count and the close button but no
        // action.
        if (table_.mayManage(container_)) {
            actions.push_back(
                {.label = QStringLiteral("Archive"), .icon = QStringLiteral("archive"), .onPressed = [this] {
                     runEmployeeBulkAction(
                         *this, container_, table_,
                         {.title = QStringLiteral("Bulk Archive"), .message = table_.texts.archiveQuestion},
                         table_.data.bulkArchive);
                 }});
        }
        bar_->setContent(
            new SelectionBar(int(selected.size()), actions, [this] { table_.data.clearSelection(container_); }));
    }
    // Emptied before the content is replaced, so the vector keeps no pointers to the old rows. The
    // builder below refills it through cardOf, and it stays empty when no rows are built.
    cards_.clear();
    // The builder captures the local selection by reference, so it may be run only before
    // showState returns.
    showAsyncContent(
        *slot_, table_.data.list(container_),
        [this, &selected](const std::vector<EmployeeRecord>& records) -> QWidget* {
            if (records.empty()) return centredMessage(table_.texts.emptyList);
            auto* rows = new QWidget;
            auto* column = new QVBoxLayout(rows);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(8);
            for (const EmployeeRecord& record : records)
                column->addWidget(cardOf(record, selected));
            // Takes the spare height, so a few rows stay together at the top instead of spreading
            // out.
            column->addStretch();
            return rows;
        },
        FailureDisplay::kindAndMessage);
}

QWidget* EmployeeListScreen::cardOf(const EmployeeRecord& record, const QStringList& selected) {
    // A copy, because the callbacks run long after this call and must not depend on the record
    // still existing.
    const QString id = record.id;
    QToolButton* edit =
        iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QString::fromLatin1(employeeEditName));
    connect(edit, &QToolButton::clicked, this,
            [this, id] { container_.read(appRouterProvider)->go(table_.editPath(id)); });
    // Fixed when the row is built, which is enough because a changed selection rebuilds the rows.
    // With nothing chosen, a tap on record 9 opens its details; with record 7 chosen, the same tap
    // adds 9 to the selection.
    const bool selecting = !selected.isEmpty();
    ListTileOptions options;
    options.leading = new PhotoAvatar(record.photoUrl, 20, 24);
    options.title = record.fullName;
    // The number shown is employeeId, not the id used for paths and selection: "E12" with the
    // detail "Cook" reads "Emp ID: E12 | Cook".
    options.subtitle =
        QStringLiteral("Emp ID: ") + record.employeeId + QStringLiteral(" | ") + table_.listDetail(record);
    options.trailing = edit;
    options.onTap = [this, id, selecting] {
        if (selecting)
            table_.data.toggle(container_, id);
        else
            container_.read(appRouterProvider)->go(table_.detailsPath(id));
    };
    auto* tile = new ListTile(std::move(options));
    tile->setObjectName(QStringLiteral("employeeCard"));
    // Toggles whether or not anything is chosen, so this is how a selection starts; from then on
    // plain taps extend or reduce it.
    tile->card()->setOnLongPress([this, id] { table_.data.toggle(container_, id); });
    tile->card()->setHighlighted(selected.contains(id));
    cards_.push_back(tile);
    return tile;
}

// Set up like the active list but asking for archived records, with the same demand that container
// and register outlive the screen.
ArchivedEmployeesScreen::ArchivedEmployeesScreen(ProviderContainer& container, const EmployeeRegister& table,
                                                 QWidget* parent)
    : QWidget(parent), container_(container), table_(table), scope_(container), bar_(new ContentSlot),
      slot_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(bar_);
    scaffold->column()->addWidget(slot_, 1);
    table_.data.watchList(scope_, [this] { showState(); });
    table_.data.watchSelection(scope_, [this] { showState(); });
    showState();
    QTimer::singleShot(0, this, [this] { askForArchived(container_, table_, true); });
}

SelectionBar* ArchivedEmployeesScreen::selectionBar() const {
    return qobject_cast<SelectionBar*>(bar_->content());
}

// The cast gives null when the slot is empty or holds another kind of widget, such as a message.
ArchivedList* ArchivedEmployeesScreen::list() const {
    return qobject_cast<ArchivedList*>(slot_->content());
}

// Rebuilds the bar and the list together, as on the active screen. The selection is read once, so
// the count in the bar and the marked rows agree.
void ArchivedEmployeesScreen::showState() {
    const QStringList selected = table_.data.selection(container_);
    if (selected.isEmpty()) {
        bar_->setContent(nullptr);
    } else {
        // Restore and delete share one path: question, operation on the chosen ids, then clearing
        // and reloading. They differ in the texts, the destructive mark and the register function
        // passed along.
        bar_->setContent(archivedSelectionBar(int(selected.size()),
                                              {.restore =
                                                   [this] {
                                                       runEmployeeBulkAction(*this, container_, table_,
                                                                             {.title = QStringLiteral("Bulk Restore"),
                                                                              .message = table_.texts.restoreQuestion},
                                                                             table_.data.bulkRestore);
                                                   },
                                               .remove =
                                                   [this] {
                                                       runEmployeeBulkAction(
                                                           *this, container_, table_,
                                                           {.title = QStringLiteral("Bulk Delete"),
                                                            .message = QStringLiteral("Delete selected permanently?"),
                                                            .destructive = true},
                                                           table_.data.bulkDelete);
                                                   },
                                               .close = [this] { table_.data.clearSelection(container_); }}));
    }
    ArchivedListOptions options;
    options.selected = selected;
    options.onToggle = [this](const QString& id) { table_.data.toggle(container_, id); };
    // Passing just the reload hook, without clearSelection, is what keeps the other records
    // chosen.
    options.onRestore = [this](const QString& id) {
        // At once, without asking; the selection stays.
        runRegisterChange(*this, [this, id] { return table_.data.restore(container_, id); },
                          {.reload = employeeListHooks(container_, table_).reload});
    };
    showArchivedRecords(*slot_, table_.data.list(container_), table_.texts.emptyArchived, std::move(options),
                        [](const EmployeeRecord& record) -> ArchivedRecord {
                            // The first value is the id handed back to onToggle and onRestore; the
                            // other two are for display, so "E12" shows as "Emp: E12".
                            return {record.id, record.fullName, QStringLiteral("Emp: ") + record.employeeId};
                        });
}

} // namespace morvik
