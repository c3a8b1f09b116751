/*
 * Turns one PersonnelRegister into the two list screens, active and archived, by building option
 * structs whose callbacks read and change the register's data through the container. Both screens
 * follow the same path: a change of the list or selection calls back into the screen, which reads
 * the state anew and maps loaded records to rows. They share one query and one selection, so each
 * constructor queues askForPersonnel to set the archived flag it needs. The callbacks hold the
 * container and table by reference, so both must outlive the screens.
 */
#include "app/core/presentation/registers/personnel_list_screens.h"

#include "app/core/offline/save_outcome_messages.h"
#include "app/core/presentation/registers/personnel_register.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/presentation/widgets/register_change.h"
#include "app/core/presentation/widgets/selection_bar.h"

#include <QtCore/QTimer>

namespace morvik {

namespace {

// One set of follow-ups for changes on both screens: bulk actions take all three hooks, a single
// restore takes reload and notice and leaves clearSelection out.
RegisterListHooks personnelListHooks(ProviderContainer& container, const PersonnelRegister& table) {
    return {.clearSelection = [&container, &table] { table.data.clearSelection(container); },
            .reload = [&container, &table] { table.data.records.invalidateList(container); },
            .notice = [&container] { return savedOnDeskNotice(container); }};
}

// Asks `question` over `screen` and, confirmed, runs `operation` on the records chosen when it was
// asked, in the order they were chosen. A failure shows in a snack bar; either way the selection is
// cleared and the list read again.
// The register's records as the loaded list names them.
RecordLabels shownPersonnelLabels(ProviderContainer& container, const PersonnelRegister& table) {
    RecordLabels shown;
    const AsyncValue<std::vector<PersonnelRecord>> loaded = table.data.list(container);
    // valueOrNull gives null when the list holds no value, and the labels then stay empty; ids
    // chosen but absent from the loaded rows get no label either.
    if (const std::vector<PersonnelRecord>* records = loaded.valueOrNull())
        for (const PersonnelRecord& record : *records)
            shown.insert(record.id, personLabel(record.fullName, record.employeeId));
    return shown;
}

void runPersonnelBulkAction(QWidget& screen, ProviderContainer& container, const PersonnelRegister& table,
                            const BulkQuestion& question, const PersonnelRegisterData::IdsChange& operation) {
    // The ids are copied before the question opens, and both the wording and the operation use
    // that copy, so a selection changed meanwhile cannot alter what was confirmed. The operation
    // is captured by value too, since the reference may be gone when the answer comes.
    const QStringList ids = table.data.selection(container);
    runRegisterBulkAction(
        screen, bulkConfirmation(question, table.texts.nouns, shownPersonnelLabels(container, table), ids),
        [&container, operation, ids] { return operation(container, ids); }, personnelListHooks(container, table));
}

// The query set-up once the screen has shown: the list and the archived screen share the query, so each
// asks for its records again, keeping the search.
void askForPersonnel(ProviderContainer& container, const PersonnelRegister& table, bool archived) {
    const PersonnelQuery query = table.data.query(container);
    if (query.archived == archived) return;
    // The limit is not named, so it falls back to its default: switching between active and
    // archived drops a limit raised by loading more, while the search text is carried over.
    table.data.setQuery(container, {.searchQuery = query.searchQuery, .archived = archived});
}

RegisterListSelection personnelSelection(ProviderContainer& container, const PersonnelRegister& table) {
    return {.mayChoose = [] { return true; },
            .chosen = [&container, &table] { return table.data.selection(container); },
            .toggle = [&container, &table](const QString& id) { table.data.toggle(container, id); },
            .clear = [&container, &table] { table.data.clearSelection(container); },
            .actions =
                [&container, &table](QWidget& screen) {
                    std::vector<SelectionAction> actions;
                    // The permission is looked up each time the actions are asked for. Without it
                    // the bar has no Archive button, though choosing still works.
                    if (!table.mayManage(container)) return actions;
                    actions.push_back({.label = QStringLiteral("Archive"),
                                       .icon = QStringLiteral("archive"),
                                       .onPressed = [&screen, &container, &table] {
                                           runPersonnelBulkAction(screen, container, table,
                                                                  {.title = QStringLiteral("Bulk Archive"),
                                                                   .verb = QStringLiteral("Archive")},
                                                                  table.data.bulkArchive);
                                       }});
                    return actions;
                }};
}

// Two callbacks replace the query in different ways. A search builds a new one from the text and
// the present archived flag, so its limit returns to the default; loading more copies the whole
// query and changes the limit alone.
RegisterListOptions personnelListOptions(ProviderContainer& container, const PersonnelRegister& table) {
    return {.emptyText = table.texts.emptyList,
            .reload = [&container, &table] { table.data.records.invalidateList(container); },
            .rowName = QStringLiteral("employeeCard"),
            .search =
                [&container, &table](const QString& text) {
                    // As typed: blanks are part of the search, an empty text lists all.
                    table.data.setQuery(container,
                                        {.searchQuery = text, .archived = table.data.query(container).archived});
                },
            .searchHint = QStringLiteral("Search by Name, Employee ID..."),
            .searchName = QStringLiteral("employeeSearch"),
            .selection = personnelSelection(container, table),
            .paging = RegisterListPaging{.limit = [&container, &table] { return table.data.query(container).limit; },
                                         .loadMore =
                                             [&container, &table] {
                                                 PersonnelQuery query = table.data.query(container);
                                                 // The limit is a growing total, not an offset: with
                                                 // a page size of 20, for example, 20 becomes 40 and
                                                 // then 60, so rows already shown stay in the
                                                 // request.
                                                 query.limit += PersonnelQuery::pageSize;
                                                 table.data.setQuery(container, query);
                                             }}};
}

ArchivedRecordsOptions archivedPersonnelOptions(ProviderContainer& container, const PersonnelRegister& table) {
    return {.emptyText = table.texts.emptyArchived,
            .mayChoose = [] { return true; },
            .chosen = [&container, &table] { return table.data.selection(container); },
            .toggle = [&container, &table](const QString& id) { table.data.toggle(container, id); },
            .clear = [&container, &table] { table.data.clearSelection(container); },
            .restoreChosen =
                [&container, &table](QWidget& screen) {
                    runPersonnelBulkAction(screen, container, table,
                                           {.title = QStringLiteral("Bulk Restore"), .verb = QStringLiteral("Restore")},
                                           table.data.bulkRestore);
                },
            .deleteChosen =
                [&container, &table](QWidget& screen) {
                    runPersonnelBulkAction(screen, container, table,
                                           {.title = QStringLiteral("Bulk Delete"),
                                            .verb = QStringLiteral("Delete"),
                                            .qualifier = QStringLiteral("permanently"),
                                            .destructive = true},
                                           table.data.bulkDelete);
                },
            .restore =
                [&container, &table](QWidget& screen, const ArchivedRecord& record) {
                    // The id is copied out of the record, because the reference may not last until
                    // the change runs. The omitted clearSelection hook is what leaves the chosen
                    // records chosen.
                    runRegisterChange(
                        screen, [&container, &table, id = record.id] { return table.data.restore(container, id); },
                        {.reload = personnelListHooks(container, table).reload,
                         .notice = personnelListHooks(container, table).notice});
                }};
}

} // namespace

PersonnelListScreen::PersonnelListScreen(ProviderContainer& container, const PersonnelRegister& table, QWidget* parent)
    : RegisterListScreen(container, personnelListOptions(container, table), parent) {
    const auto showList = [this, &table] {
        // The mapping runs on loaded records; loading and failure states pass on as they are, so
        // setRows gets those too.
        setRows(table.data.list(container_).whenData([&table](const std::vector<PersonnelRecord>& records) {
            std::vector<RegisterRow> rows;
            rows.reserve(records.size());
            for (const PersonnelRecord& record : records)
                rows.push_back({.id = record.id,
                                .title = record.fullName,
                                .subtitle = QStringLiteral("Emp ID: ") + record.employeeId + QStringLiteral(" | ") +
                                            table.listDetail(record),
                                .editPath = table.editPath(record.id),
                                .detailsPath = table.detailsPath(record.id),
                                .leading = [photo = record.photoUrl] { return new PhotoAvatar(photo, 20, 24); }});
            return rows;
        }));
    };
    // The watches are set before the first showList, so no change falls between the first drawing
    // and the start of watching. A change of selection redraws through showState alone, without
    // mapping the records again.
    table.data.watchList(scope_, showList);
    table.data.watchSelection(scope_, [this] { showState(); });
    showList();
    // A zero timer waits for the event loop, so the query changes after the constructor has
    // returned and not halfway through it. Naming this as context drops the call if the screen is
    // destroyed first.
    QTimer::singleShot(0, this, [this, &table] { askForPersonnel(container_, table, false); });
}

ArchivedPersonnelScreen::ArchivedPersonnelScreen(ProviderContainer& container, const PersonnelRegister& table,
                                                 QWidget* parent)
    : ArchivedRecordsScreen(container, archivedPersonnelOptions(container, table), parent) {
    // Same flow as the active list, but with lighter rows of id, name and a line such as "Emp:
    // E12" for employee id E12.
    const auto showList = [this, &table] {
        setRecords(table.data.list(container_).whenData([](const std::vector<PersonnelRecord>& records) {
            std::vector<ArchivedRecord> rows;
            rows.reserve(records.size());
            for (const PersonnelRecord& record : records)
                rows.push_back({record.id, record.fullName, QStringLiteral("Emp: ") + record.employeeId});
            return rows;
        }));
    };
    table.data.watchList(scope_, showList);
    table.data.watchSelection(scope_, [this] { showState(); });
    showList();
    QTimer::singleShot(0, this, [this, &table] { askForPersonnel(container_, table, true); });
}

} // namespace morvik
