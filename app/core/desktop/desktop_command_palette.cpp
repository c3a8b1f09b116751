/*
 * Keeps the commands in one list, with a hash from id to list position beside it, and answers
 * typed queries by scoring the commands against the text. The constructor fills the list from a
 * table of built-in commands that carry no action; actions arrive later, when a command is put
 * again under the same id. A run goes from position to id to command: executeAt repeats the search
 * for the current query, and execute checks availability, calls the action, publishes the command
 * and closes the palette. Opening, closing and typing change the open flag and the query first and
 * publish afterwards, so a listener that reads the palette finds the new state.
 */
#include "app/core/desktop/desktop_command_palette.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <iterator>

namespace morvik {

namespace {

// An initializer_list does not own its words. That works here because the table has static
// storage, so the arrays behind the lists live as long as the table does.
struct BuiltInCommand {
    const char* id;
    const char* title;
    const char* category;
    std::initializer_list<const char*> keywords;
};

// clang-format off
const BuiltInCommand builtInCommands[] = {
    {"nav.students", "Open Student", "Navigation", {"student", "pupils"}},
    {"nav.students.lifecycle", "Open Student Lifecycle", "Navigation", {"promotion", "transfer", "withdrawal", "session"}},
    {"nav.attendance", "Open Attendance", "Navigation", {"attendance", "present"}},
    {"nav.fees", "Open Fees", "Navigation", {"fees", "payment", "invoice"}},
    {"nav.fees.workflow", "Open Fee Collection Workflow", "Navigation", {"collect fees", "receipt", "late fee", "concession"}},
    {"nav.reports", "Open Reports", "Navigation", {"reports", "analytics"}},
    {"nav.executive", "Open Executive Dashboard", "Navigation", {"executive", "kpi", "analytics", "overview"}},
    {"nav.ai.decision", "Open AI Decision Support", "Navigation", {"ai", "insights", "recommendations", "risk", "advisory"}},
    {"nav.teachers", "Open Teacher", "Navigation", {"teacher", "staff"}},
    {"nav.backup", "Open Backup", "Tools", {"backup", "restore"}},
    {"nav.settings", "Open Settings", "Tools", {"settings", "preferences"}},
    {"nav.users", "Open User", "Navigation", {"user", "account", "role"}},
    {"nav.timetable", "Open Timetable", "Navigation", {"timetable", "schedule"}},
    {"nav.results", "Open Result", "Navigation", {"result", "marks", "exam"}},
    {"nav.exam.engine", "Open Exam Result Engine", "Navigation", {"examination", "report card", "grade", "rank"}},
    {"nav.inventory", "Open Inventory", "Navigation", {"inventory", "stock"}},
    {"nav.inventory.workflow", "Open Inventory Workflow", "Navigation", {"assets", "low stock", "purchase", "warranty"}},
    {"nav.payroll", "Open Payroll", "Navigation", {"payroll", "salary", "hr"}},
    {"nav.accounting", "Open Accounting GL", "Navigation", {"accounting", "ledger", "gl", "journal"}},
    {"nav.accounting.coa", "Open Chart of Accounts", "Navigation", {"chart of accounts", "coa"}},
    {"nav.accounting.journals", "Open Journal Entries", "Navigation", {"journal", "voucher"}},
    {"nav.accounting.trial", "Open Trial Balance", "Navigation", {"trial balance"}},
    {"nav.hr", "Open HR Dashboard", "Navigation", {"hr", "human resources", "employees"}},
    {"nav.hr.employees", "Open HR Employees", "Navigation", {"employees", "hr staff", "directory"}},
    {"nav.hr.leave", "Open Leave Management", "Navigation", {"leave", "absence", "hr"}},
    {"nav.hr.masters", "Open HR Masters", "Navigation", {"department", "designation", "masters"}},
    {"nav.hr.documents", "Open HR Documents", "Navigation", {"hr documents", "letters"}},
    {"action.hr.payroll_process", "Process Monthly Payroll", "HR Actions", {"run payroll", "process salary"}},
    {"action.hr.bank_export", "Export Bank Transfer CSV", "HR Actions", {"bank", "neft", "salary export"}},
    {"nav.transport", "Open Transport", "Navigation", {"transport", "bus", "route"}},
    {"nav.transport.workflow", "Open Transport Workflow", "Navigation", {"assign bus", "route occupancy", "driver"}},
    {"nav.library", "Open Library", "Navigation", {"library", "books"}},
    {"nav.library.workflow", "Open Library Workflow", "Navigation", {"issue book", "return", "fine", "reserve"}},
    {"nav.homework", "Open Homework", "Navigation", {"homework", "assignment"}},
    {"nav.messages", "Open Messages", "Navigation", {"message", "chat", "sms"}},
    {"nav.comm.inbox", "Open Communication Inbox", "Navigation", {"inbox", "notices", "circular"}},
    {"nav.comm.circulars", "Open Circulars", "Navigation", {"circular", "approval", "publish"}},
    {"action.sync", "Sync Now", "Actions", {"sync", "refresh"}},
    {"action.export", "Export Data", "Actions", {"export", "csv", "excel"}},
    {"action.import", "Import Data", "Actions", {"import"}},
    {"action.backup", "Create Backup", "Actions", {"backup"}},
    {"action.restore", "Restore Backup", "Actions", {"restore"}},
    {"action.print", "Print", "Actions", {"print", "pdf"}},
    {"workspace.default", "Layout: Default", "Workspace", {"layout", "default"}},
    {"workspace.teacher", "Layout: Teacher", "Workspace", {"layout", "teacher"}},
    {"workspace.accounts", "Layout: Accounts", "Workspace", {"layout", "accounts", "fees"}},
    {"workspace.exam", "Layout: Exam", "Workspace", {"layout", "exam"}},
    {"workspace.admin", "Layout: Admin", "Workspace", {"layout", "admin"}},
    {"workspace.reception", "Layout: Reception", "Workspace", {"layout", "reception"}},
    {"workspace.library", "Layout: Library", "Workspace", {"layout", "library"}},
    {"workspace.principal", "Layout: Principal", "Workspace", {"layout", "principal"}},
    {"palette.close", "Close Command Palette", "System", {"close", "esc"}},
};
// clang-format on

bool anyKeyword(const QStringList& keywords, const std::function<bool(const QString&)>& holds) {
    // Lowers each keyword before the test, so the caller's predicate has to compare against
    // lower-case text.
    return std::any_of(keywords.begin(), keywords.end(), [&](const QString& k) { return holds(k.toLower()); });
}

} // namespace

DesktopCommandPalette::DesktopCommandPalette() {
    registerDefaults();
}

// Going through put makes this repeatable without duplicates, but a later call also sets the
// built-in commands back to having no action.
void DesktopCommandPalette::registerDefaults() {
    for (const BuiltInCommand& builtIn : builtInCommands) {
        QStringList keywords;
        for (const char* keyword : builtIn.keywords)
            keywords << QString::fromUtf8(keyword);
        put({QString::fromUtf8(builtIn.id),
             QString::fromUtf8(builtIn.title),
             QString::fromUtf8(builtIn.category),
             keywords,
             {}});
    }
}

// Commands are never removed, so a position stored in the hash stays right for good. Replacing in
// place keeps both the order of the list and the hash unchanged.
void DesktopCommandPalette::put(DesktopCommand command) {
    const auto it = positions_.constFind(command.id);
    if (it != positions_.constEnd()) {
        commands_[*it] = std::move(command);
        return;
    }
    // This has to come before the push_back: the size is still the index the new command will get,
    // and the id is read before the command is moved away.
    positions_.insert(command.id, commands_.size());
    commands_.push_back(std::move(command));
}

// The pointer leads into the command list. A put under a new id may reallocate the list and leave
// it dangling, so use it at once or copy the command.
const DesktopCommand* DesktopCommandPalette::find(const QString& id) const {
    const auto it = positions_.constFind(id);
    return it == positions_.constEnd() ? nullptr : &commands_[*it];
}

QString DesktopCommandPalette::normalizedQuery(const QString& query) {
    return query.trimmed().toLower();
}

// Expects a query that is already trimmed, in lower case and not empty; an empty one would count
// as the start of any title and give 80.
int DesktopCommandPalette::score(const DesktopCommand& command, const QString& q) {
    const QString title = command.title.toLower();
    const QString id = command.id.toLower();
    // The first rule that holds decides, even when a later one would score higher.
    if (title == q || id == q) return 100;
    if (title.startsWith(q)) return 80;
    if (title.contains(q)) return 60;
    // This is tested before the keywords, so a hit in the id or category gives 40 even where a
    // keyword would have given 50.
    if (id.contains(q) || command.category.toLower().contains(q)) return 40;
    // The first keyword that matches in either way ends the loop. For "staff", "Open Teacher" has
    // a keyword that starts with it and gets 50, while "Open HR Employees" only has "hr staff",
    // which contains it, and gets 30.
    for (const QString& keyword : command.keywords) {
        const QString word = keyword.toLower();
        if (word.startsWith(q)) return 50;
        if (word.contains(q)) return 30;
    }
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // Reached when the query as a whole was found nowhere. "fees open" is not part of "open fees",
    // but both of its words are, so that command still gets 25.
    const QStringList tokens = q.split(whiteSpace, Qt::SkipEmptyParts);
    const bool everyTokenFound = std::all_of(tokens.begin(), tokens.end(), [&](const QString& token) {
        return title.contains(token) || id.contains(token) ||
               anyKeyword(command.keywords, [&](const QString& k) { return k.contains(token); });
    });
    // all_of is true for an empty list, so without the isEmpty test a query with no words would
    // match every command.
    return !tokens.isEmpty() && everyTokenFound ? 25 : 0;
}

std::vector<DesktopCommand> DesktopCommandPalette::search(const QString& query) const {
    const QString q = normalizedQuery(query);
    // Titles compare by UTF-16 code unit, so capitals sort before small letters.
    const auto byTitle = [](const DesktopCommand& a, const DesktopCommand& b) { return a.title < b.title; };
    // A blank query skips scoring. Among the built-in commands the first result is then "Close
    // Command Palette", the lowest title in the sort order.
    if (q.isEmpty()) {
        std::vector<DesktopCommand> all;
        std::copy_if(commands_.begin(), commands_.end(), std::back_inserter(all),
                     [this](const DesktopCommand& command) { return isAvailable(command); });
        std::sort(all.begin(), all.end(), byTitle);
        return all;
    }
    // Holds pointers so that sorting does not move whole commands. They stay valid because the
    // list does not change during a search, which also means the availability predicate must not
    // put new commands in.
    std::vector<std::pair<int, const DesktopCommand*>> scored;
    for (const DesktopCommand& command : commands_)
        if (const int s = isAvailable(command) ? score(command, q) : 0; s > 0) scored.emplace_back(s, &command);
    std::sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : byTitle(*a.second, *b.second);
    });
    // The results are copies, so callers can keep them after the palette's list changes.
    std::vector<DesktopCommand> results;
    results.reserve(scored.size());
    for (const auto& entry : scored)
        results.push_back(*entry.second);
    return results;
}

bool DesktopCommandPalette::execute(const QString& id) {
    const DesktopCommand* found = find(id);
    // Availability is checked here as well as in search, because an id can come from a caller that
    // never searched.
    if (!found || !isAvailable(*found)) return false;
    // A copy: the action may put a new command under this id.
    const DesktopCommand command = *found;
    // An exception from the action leaves from here, so the command is neither published nor
    // followed by the closing below. A command without an action is still published and still
    // closes the palette.
    if (command.action) command.action();
    executed_.publish(command);
    // "palette.close" closes the palette through its own action.
    if (command.id != u"palette.close") close();
    return true;
}

// The search runs again on each call, so the position counts in the results as they are now. If
// availability has changed since a list was shown, the same position may mean another command.
bool DesktopCommandPalette::executeAt(qsizetype position) {
    const auto results = search(query_);
    if (position < 0 || position >= static_cast<qsizetype>(results.size())) return false;
    return execute(results[static_cast<std::size_t>(position)].id);
}

// An empty function lifts the restriction. Nothing is published, so results that are already shown
// need a new search to follow the change.
void DesktopCommandPalette::setAvailability(std::function<bool(const DesktopCommand&)> available) {
    available_ = std::move(available);
}

bool DesktopCommandPalette::isAvailable(const DesktopCommand& command) const {
    return !available_ || available_(command);
}

void DesktopCommandPalette::setQuery(const QString& query) {
    // Compares the text as typed, so "fees" and "fees " count as a change although both give the
    // same search.
    if (query == query_) return;
    query_ = query;
    queryChanges_.publish(query_);
}

// Also publishes when the palette is already open, and starts it again with a blank query.
void DesktopCommandPalette::open() {
    open_ = true;
    query_.clear();
    openChanges_.publish(true);
    queryChanges_.publish(query_);
}

// Clears the query without publishing it; listeners to the query hear of the blank text at the
// next open.
void DesktopCommandPalette::close() {
    open_ = false;
    query_.clear();
    openChanges_.publish(false);
}

void DesktopCommandPalette::toggle() {
    if (open_)
        close();
    else
        open();
}

} // namespace morvik
