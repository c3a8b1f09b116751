/*
 * Drives the teacher and staff register pages through their routes while the data sits in plain
 * vectors. A page gets its repository from a provider; the one supplied here converts between
 * Teacher or Staff and PersonnelRecord and hands the work to a RegisterScreensStore, which also
 * logs what it was asked. The stores are public members of the harness, so a test fills in records
 * or sets a failure, navigates, and then reads the logs. A RegisterTwin says which register is
 * meant, which lets one test body serve both. The mouse helpers drain the event loop after their
 * events, so the effects are there for the next line of the test.
 */
#pragma once

#include "app/core/presentation/registers/register_dashboard_screen.h"
#include "app/core/presentation/registers/register_details_screen.h"
#include "app/core/presentation/registers/register_form_screen.h"
#include "app/core/presentation/registers/personnel_list_screens.h"
#include "app/core/presentation/registers/personnel_pages.h"
#include "app/core/presentation/registers/personnel_register.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/tappable_surface.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/session/tenant_session.h"
#include "app/core/state/clock_provider.h"
#include "app/core/session/session_providers.h"
#include "app/features/staff/presentation/screens/staff_register_table.h"
#include "app/features/staff/presentation/staff_providers.h"
#include "app/features/staff/presentation/staff_routes.h"
#include "app/features/teachers/presentation/screens/teacher_register_table.h"
#include "app/features/teachers/presentation/teacher_providers.h"
#include "app/features/teachers/presentation/teacher_routes.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Header only: the teacher and staff screen tests share this harness. Each test runs for both registers.
namespace morvik::testing {

// The records of one register in memory, as its repository would keep them: the list asks, the writes
// and the bulk calls are kept, and a test can make reads or writes fail.
struct RegisterScreensStore {
    // Kept in the order of insertion, which is also the order list() answers in. Ids aren't
    // checked for duplicates: byId() returns the first match, while update() and change() touch
    // every match.
    std::vector<PersonnelRecord> records;
    // Logged before the failure check, so a list call that fails is counted too.
    std::vector<PersonnelQuery> asked;
    std::vector<std::pair<QString, QStringList>> calls; // operation, ids
    std::vector<PersonnelRecord> created;
    std::vector<PersonnelRecord> updated;
    // The three failures work apart: this one for list(), the next for byId(), the last for
    // create(), update() and change(). A failure stays in force until the test resets it.
    std::optional<Failure> failLists;
    std::optional<Failure> failLoads;
    std::optional<Failure> failWrites;
    // The message byId() fails with. The harness fills it from the twin; a store made alone leaves
    // it empty.
    QString notFound;

    // Logs the request, then keeps the records whose archived flag equals the one asked for and
    // whose full name or employee ID contains the search text, ignoring case. Active and archived
    // records therefore never come in one answer.
    FailureOr<std::vector<PersonnelRecord>> list(const std::optional<QString>& search, bool archived) {
        asked.push_back({search, archived});
        if (failLists) return *failLists;
        // A missing search and an empty one both become an empty text, which lets every record of
        // the wanted kind through.
        const QString text = search.value_or(QString()).toLower();
        std::vector<PersonnelRecord> found;
        for (const PersonnelRecord& record : records) {
            if (record.archived != archived) continue;
            // With the text "e-1", a record with employee ID "E-1" matches, and so does "E-12",
            // since any part of the field will do.
            if (!text.isEmpty() && !record.fullName.toLower().contains(text) &&
                !record.employeeId.toLower().contains(text))
                continue;
            // The answer stops at 20 records: with 25 matches the first 20 in stored order are
            // returned, and nothing tells the caller that more exist.
            if (found.size() < 20) found.push_back(record);
        }
        return found;
    }
    // Finds archived records as well as active ones, and leaves no entry in the logs.
    FailureOr<PersonnelRecord> byId(const QString& id) const {
        if (failLoads) return *failLoads;
        for (const PersonnelRecord& record : records)
            if (record.id == id) return record;
        return GenericFailure(notFound);
    }
    // The record is stored with the id it came with; none is made up here. On a failure neither
    // vector changes, so `created` holds just the successful writes.
    FailureOr<PersonnelRecord> create(const PersonnelRecord& record) {
        if (failWrites) return *failWrites;
        created.push_back(record);
        records.push_back(record);
        return record;
    }
    FailureOr<PersonnelRecord> update(const PersonnelRecord& record) {
        if (failWrites) return *failWrites;
        updated.push_back(record);
        // An id that matches nothing changes no stored record, yet the call still succeeds and is
        // kept in `updated`.
        for (PersonnelRecord& stored : records)
            if (stored.id == record.id) stored = record;
        return record;
    }
    // Carries out archiving, restoring and deleting, told apart by the operation's name. An id
    // without a record is passed over and the call still succeeds.
    FailureOr<void> change(const char* operation, const QStringList& ids) {
        // Logged ahead of the failure check, unlike in create() and update(), so a test can see
        // that a refused bulk call was made and with which ids.
        calls.emplace_back(QString::fromLatin1(operation), ids);
        if (failWrites) return *failWrites;
        const QString name = QString::fromLatin1(operation);
        for (const QString& id : ids) {
            if (name == QLatin1String("bulkDelete")) {
                std::erase_if(records, [&id](const PersonnelRecord& record) { return record.id == id; });
                continue;
            }
            // Whatever isn't "bulkDelete" sets the flag: "bulkArchive" makes it true, any other
            // name makes it false. That is how "restore" and "bulkRestore" come to do the same
            // thing, and why a misspelt name would restore.
            for (PersonnelRecord& record : records)
                if (record.id == id) record.archived = name == QLatin1String("bulkArchive");
        }
        return {};
    }
};

// Puts the teacher repository's interface in front of a shared store. It keeps no data of its own,
// so the provider may build a new one at any time without losing records or logs.
class TeacherScreensRegister final : public TeacherRepository {
public:
    explicit TeacherScreensRegister(RegisterScreensStore& store) : store_(store) {}

    // Passes on the search text and the archived flag, the two parts of the query the store knows,
    // and converts each record found.
    FailureOr<std::vector<Teacher>> getTeachers(const TeacherQueryParams& params) override {
        const auto found = store_.list(params.searchQuery, params.archived);
        if (!found) return found.failure();
        std::vector<Teacher> teachers;
        for (const PersonnelRecord& record : *found)
            teachers.push_back(personnelToTeacher(record));
        return teachers;
    }
    FailureOr<Teacher> getTeacherById(const QString& id) override { return typed(store_.byId(id)); }
    FailureOr<Teacher> createTeacher(const Teacher& teacher) override {
        return typed(store_.create(teacherToPersonnel(teacher)));
    }
    FailureOr<Teacher> updateTeacher(const Teacher& teacher) override {
        return typed(store_.update(teacherToPersonnel(teacher)));
    }
    // Archiving or deleting one teacher is logged under the bulk name with a list of one id, so a
    // test expects ("bulkArchive", {"t-1"}) here. Restoring one has a name of its own, "restore".
    FailureOr<void> archiveTeacher(const QString& id) override { return store_.change("bulkArchive", {id}); }
    FailureOr<void> restoreTeacher(const QString& id) override { return store_.change("restore", {id}); }
    FailureOr<void> deleteTeacher(const QString& id) override { return store_.change("bulkDelete", {id}); }
    FailureOr<void> bulkArchive(const QStringList& ids) override { return store_.change("bulkArchive", ids); }
    FailureOr<void> bulkRestore(const QStringList& ids) override { return store_.change("bulkRestore", ids); }
    FailureOr<void> bulkDelete(const QStringList& ids) override { return store_.change("bulkDelete", ids); }

private:
    // Turns the store's answer into the repository's type: a failure goes through unchanged, and a
    // record is converted after that check, as there is none to read on failure.
    static FailureOr<Teacher> typed(const FailureOr<PersonnelRecord>& record) {
        if (!record) return record.failure();
        return personnelToTeacher(*record);
    }
    // A reference, so the store has to outlive each repository made over it.
    RegisterScreensStore& store_;
};

// The staff counterpart, with the same store behind it and the same names in the log. Of the
// operations on a single record that go through change(), restoring is the one it has.
class StaffScreensRegister final : public StaffRepository {
public:
    explicit StaffScreensRegister(RegisterScreensStore& store) : store_(store) {}

    FailureOr<std::vector<Staff>> getStaffs(const StaffQueryParams& params) override {
        const auto found = store_.list(params.searchQuery, params.archived);
        if (!found) return found.failure();
        std::vector<Staff> staffs;
        for (const PersonnelRecord& record : *found)
            staffs.push_back(personnelToStaff(record));
        return staffs;
    }
    FailureOr<Staff> getStaffById(const QString& id) override { return typed(store_.byId(id)); }
    FailureOr<Staff> createStaff(const Staff& staff) override { return typed(store_.create(staffToPersonnel(staff))); }
    FailureOr<Staff> updateStaff(const Staff& staff) override { return typed(store_.update(staffToPersonnel(staff))); }
    // Logged as "restore", so a test can tell it from a bulk restore of one id, though both clear
    // the archived flag.
    FailureOr<void> restoreStaff(const QString& id) override { return store_.change("restore", {id}); }
    FailureOr<void> bulkArchive(const QStringList& ids) override { return store_.change("bulkArchive", ids); }
    FailureOr<void> bulkRestore(const QStringList& ids) override { return store_.change("bulkRestore", ids); }
    FailureOr<void> bulkDelete(const QStringList& ids) override { return store_.change("bulkDelete", ids); }

private:
    static FailureOr<Staff> typed(const FailureOr<PersonnelRecord>& record) {
        if (!record) return record.failure();
        return personnelToStaff(*record);
    }
    RegisterScreensStore& store_;
};

// One of the two registers, for tests that run for both.
struct RegisterTwin {
    const char* name;
    // A function rather than the table itself, so the table is fetched when a test needs it. The
    // harness also compares this address to tell which register a twin stands for.
    const PersonnelRegister& (*table)();
    // The repositories' answer for an id that matches no record.
    const char* notFound;
    // A role that may read the register but not change it.
    UserRole reader;
};

inline const RegisterTwin teacherTwin{"teachers", &teacherRegister, "Teacher not found", UserRole::teacher};
inline const RegisterTwin staffTwin{"staff", &staffRegister, "Staff not found", UserRole::receptionist};
// Copies the two twins, so it has to stay below them.
inline const std::vector<RegisterTwin> registerTwins{teacherTwin, staffTwin};

// Supplies the suffix of a test's name, so that a failure says "teachers" or "staff" instead of an
// index.
inline std::string registerTwinName(const ::testing::TestParamInfo<RegisterTwin>& info) {
    return info.param.name;
}

inline AppUser registerScreensUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u1"),
                   .email = QStringLiteral("u1@school.in"),
                   .role = role,
                   .schoolId = QStringLiteral("A")};
}

// A record of the register with its id, employee ID and names; the other fields filled.
inline PersonnelRecord registerScreensRecord(const QString& id, const QString& first, const QString& last,
                                             bool archived = false) {
    PersonnelRecord record;
    record.id = id;
    record.employeeId = QStringLiteral("E-") + id;
    record.firstName = first;
    record.lastName = last;
    // Stored next to its parts, not computed from them. A test that changes firstName later has to
    // change this too, because list() searches the full name.
    record.fullName = first + QLatin1Char(' ') + last;
    record.gender = QStringLiteral("Female");
    record.dateOfBirth = PreciseDateTime(QDateTime(QDate(1985, 3, 9), QTime(0, 0)));
    record.email = id + QStringLiteral("@school.in");
    record.mobile = QStringLiteral("9000000001");
    record.address = QStringLiteral("12 Park Road");
    record.city = QStringLiteral("Pune");
    record.state = QStringLiteral("Maharashtra");
    record.country = QStringLiteral("India");
    record.pincode = QStringLiteral("411001");
    record.department = QStringLiteral("Science");
    record.designation = QStringLiteral("PGT");
    record.role = QStringLiteral("Accountant");
    record.qualification = QStringLiteral("M.Sc");
    record.experienceYears = 7;
    record.joiningDate = PreciseDateTime(QDateTime(QDate(2015, 6, 1), QTime(9, 30)));
    record.employmentStatus = QStringLiteral("Full-Time");
    record.emergencyContactName = QStringLiteral("Ravi");
    record.emergencyContactNumber = QStringLiteral("9000000002");
    record.emergencyContactRelation = QStringLiteral("Brother");
    record.archived = archived;
    return record;
}

// The register screens of both registers under their routes with `user` signed in to school "A", over
// the stores above. The upload page, "/unauthorized" and the home are labels. With `gated` the router
// runs the application's gate before each navigation.
class RegisterScreensHarness : public RoutedScreens {
public:
    explicit RegisterScreensHarness(std::optional<AppUser> user = registerScreensUser(UserRole::schoolAdmin),
                                    bool gated = false)
        : RoutedScreens(std::move(user)) {
        // Each store learns its register's own wording, so that a page opened for an unknown id
        // shows the text the twin expects.
        teachers.notFound = QString::fromLatin1(teacherTwin.notFound);
        staff.notFound = QString::fromLatin1(staffTwin.notFound);
        // Started in the constructor's body, when the stores, flags and clock already exist,
        // because the overrides below point at them. The school is "A" whoever is signed in.
        start({effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>("A"); }),
               clockProvider.overrideWithValue(&clock_),
               teacherRepositoryProvider.overrideWith([this](Ref&) -> std::shared_ptr<TeacherRepository> {
                   // Read when the provider builds its repository, not when the harness is made. A
                   // test that wants no repository clears the flag before the first page asks for
                   // one, or has the provider rebuilt.
                   if (!teachersAvailable) return nullptr;
                   return std::make_shared<TeacherScreensRegister>(teachers);
               }),
               staffRepositoryProvider.overrideWith([this](Ref&) -> std::shared_ptr<StaffRepository> {
                   if (!staffAvailable) return nullptr;
                   return std::make_shared<StaffScreensRegister>(staff);
               }),
               appRouterProvider.overrideWith([gated](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   // Builds the route tree of one register from its hub and six page functions.
                   // For "/dashboard/teachers" it gives the hub, then "list", "archived", "new"
                   // and ":id" below it, and "edit" below the id, as in
                   // "/dashboard/teachers/t-1/edit". The fixed words are listed ahead of ":id",
                   // whose pattern would fit them too. The parameters are `auto` so that any
                   // callable taking the container will do.
                   const auto area = [&container](const QString& hub, auto dashboard, auto list, auto archived,
                                                  auto create, auto details, auto edit) {
                       return Route{
                           .pattern = hub,
                           .page = dashboard(container),
                           .children = {{.pattern = QStringLiteral("list"), .page = list(container)},
                                        {.pattern = QStringLiteral("archived"), .page = archived(container)},
                                        {.pattern = QStringLiteral("new"), .page = create(container)},
                                        {.pattern = QStringLiteral(":id"),
                                         .page = details(container),
                                         .children = {{.pattern = QStringLiteral("edit"), .page = edit(container)}}}}};
                   };
                   std::vector<Route> routes{
                       area(QStringLiteral("/dashboard/teachers"), teacherDashboardPage, teacherListPage,
                            archivedTeachersPage, teacherCreatePage, teacherDetailsPage, teacherEditPage),
                       area(QStringLiteral("/dashboard/staffs"), staffDashboardPage, staffListPage, archivedStaffsPage,
                            staffCreatePage, staffDetailsPage, staffEditPage),
                       locationLabelRoute(QStringLiteral("/dashboard/documents/upload")),
                       locationLabelRoute(QStringLiteral("/unauthorized")),
                       locationLabelRoute(QStringLiteral("/login")),
                       locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   // Stays empty unless `gated` is set, and then navigation goes through whatever
                   // the user's role.
                   AppRouter::Redirect redirect;
                   // Reads the sign-in on each navigation, so signing out during a test counts
                   // from the next one on. The capture refers to the container itself, not to the
                   // local name, and so stays valid after this function returns, as long as the
                   // container lives.
                   if (gated)
                       redirect = [&container](const RouteState& state) {
                           return redirectFor(container.read(authProvider), TenantSession{}, state.matchedLocation);
                       };
                   return std::make_shared<AppRouter>(std::move(routes), std::move(redirect),
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow();
    }

    // Tells the twins apart by the address of their table function; any twin other than the
    // teachers' gets the staff store.
    RegisterScreensStore& store(const RegisterTwin& twin) { return twin.table == &teacherRegister ? teachers : staff; }
    // The full location of the page on top, with its query.
    QString uri() { return router().current().state.uri.toString(); }
    // The selection is kept in the container, not in a widget, so it can be read without finding
    // the list on screen.
    QStringList selected(const RegisterTwin& twin) { return twin.table().data.selection(container()); }
    // Null when no dialog is open, which a test can use to check that nothing was asked. The
    // search covers all descendants of the window.
    ConfirmDialog* dialog() { return window->findChild<ConfirmDialog*>(); }
    // The question open now answered and closed.
    void answer(bool confirm) {
        // The assertion ends this helper and not the calling test, which goes on with the failure
        // recorded.
        ConfirmDialog* open = dialog();
        ASSERT_NE(open, nullptr);
        open->button(confirm ? QStringLiteral("Confirm") : QStringLiteral("Cancel"))->click();
        // Whatever the answer sets off, such as a write and the refresh after it, gets its turn
        // before the test looks.
        drainEvents();
    }

    RegisterScreensStore teachers;
    RegisterScreensStore staff;
    bool teachersAvailable = true;
    bool staffAvailable = true;

    // Const, so tests can read the time the pages see but can't move it through this.
    const ManualClock& formClock() const { return clock_; }

private:
    // A fixed moment, so that whatever a page derives from the current time comes out the same on
    // each run.
    ManualClock clock_{QDateTime(QDate(2026, 7, 15), QTime(10, 45))};
};

// Clicks the middle of the widget. The modifiers let a test click with Ctrl or Shift held; without
// them it is a plain click.
inline void registerScreensClick(QWidget& target, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(&target, Qt::LeftButton, modifiers, target.rect().center());
    drainEvents();
}

// A press held past the hold time, told by the events' own times.
inline void registerScreensHold(QWidget& target) {
    QTest::mousePress(&target, Qt::LeftButton, {}, target.rect().center());
    // The last argument puts the release 50 ms beyond the hold time after the press. The margin
    // keeps the press clear of the limit, where it could count as an ordinary click.
    QTest::mouseRelease(&target, Qt::LeftButton, {}, target.rect().center(), TappableSurface::holdMs + 50);
    drainEvents();
}

} // namespace morvik::testing
