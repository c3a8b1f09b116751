/*
 * Tests the teacher's leave page from the first press of Apply Leave to the stored request, the
 * administrators' notice and the list. Most tests use TeacherLeavePage, which stores the people of
 * the school and opens the page; applyFor() then presses Apply, fills in the dialog and submits
 * it. Work is carried on by queued events, so drainEvents() stands between an action and the check
 * of its result, and is left out where the order itself is tested. The page's helper functions for
 * errors, employees and approvers are also tested directly at the end.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_leave_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/features/hr/data/hr_employee_document.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/portals/presentation/teacher/teacher_leave_application.h"
#include "app/features/portals/presentation/teacher/teacher_leave_dialog.h"
#include "app/core/session/core_collections.h"
#include "app/features/hr/data/hr_collections.h"
#include "morvik/platform/collection_names.h"

#include "../desk_portal_screens.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::DeskPortalScreens;
using testing::drainEvents;

// Ten characters, so that the employee code takes six of them.
const QString leaveTeacherUid = QStringLiteral("tch-5a2b9c");

// Returned by value, so a test can change its own copy, as the cases on names do, without touching
// the others.
AppUser leaveTeacher() {
    return testing::deskPortalUser(UserRole::teacher, leaveTeacherUid);
}

// The leave page of the teacher portal for `user`, with the school's administrator and a colleague stored.
class TeacherLeavePage : public DeskPortalScreens {
public:
    // std::nullopt opens the page signed out. The overrides replace providers, which one test uses
    // to set the effective school without giving the user a school id.
    explicit TeacherLeavePage(std::optional<AppUser> user = leaveTeacher(),
                              const testing::BackendKind& backend = testing::memoryBackend(),
                              std::vector<ProviderOverride> overrides = {})
        : DeskPortalScreens(user, backend, std::move(overrides)) {
        const DocumentDatabase db = service();
        // Roles are stored in their text form. The administrator is there to receive notices, and
        // the colleague to show that other members of the school get none.
        for (const auto& [uid, role] : {std::pair{"admin-1", "schooladmin"}, std::pair{"colleague-1", "teacher"}})
            EXPECT_TRUE(db.collection(collections::users)
                            .doc(uid)
                            .set({{"schoolId", testing::deskPortalSchool}, {"role", role}}));
        go(QStringLiteral("/dashboard/teacher/leave"));
    }

    TeacherPortalLeaveScreen& screen() { return *page<TeacherPortalLeaveScreen>(); }

    // One text per balance chip; an empty list means that no chips are shown at all, which is not
    // the same as balances of zero.
    QStringList balanceTexts() {
        QStringList texts;
        for (const QLabel* label : screen().findChildren<QLabel*>(QStringLiteral("teacherLeaveBalanceText")))
            texts << label->text();
        return texts;
    }

    // Presses "Apply Leave" and answers the dialog it opens: `choose` sets its fields, then Submit.
    void applyFor(const std::function<void(TeacherLeaveDialog&)>& choose = {}) {
        // apply() needs a turn of the event loop before its dialog exists, hence the drain before
        // dialog() is asked for. After Submit, the second drain lets the writes and the notices
        // finish.
        screen().apply();
        drainEvents();
        TeacherLeaveDialog* dialog = screen().dialog();
        // A missing dialog ends this helper only. The test is marked failed but its body
        // continues.
        ASSERT_TRUE(dialog);
        if (choose) choose(*dialog);
        dialog->button(QStringLiteral("Submit"))->click();
        drainEvents();
    }

    // Reads through service() and not as the signed-in teacher, so the result also holds documents
    // the teacher may not see, such as the administrator's notices. A failed read gives an empty
    // list but fails the test here, so it cannot pass for an empty collection.
    std::vector<DocumentSnapshot> stored(const QString& collection) {
        auto documents = service().collection(collection).get();
        EXPECT_TRUE(documents);
        return documents ? std::vector<DocumentSnapshot>(documents->begin(), documents->end())
                         : std::vector<DocumentSnapshot>{};
    }

    // Midnight at the start of the day that lies offset days from the desk clock's date; negative
    // offsets lie in the past.
    QDateTime day(int offset) const { return QDateTime(deskClock.now().date().addDays(offset), QTime(0, 0)); }
};

// A teacher without an HR record gets theirs on the first application, with the default balances, and
// can neither change it afterwards nor make another's; on every backend.
class TeacherLeaveFirstApplication : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    // Placed in SetUp because GoogleTest leaves out the test body when the skip happens here.
    void SetUp() override { testing::skipWhereBackendCannotStart(GetParam()); }
};

TEST_P(TeacherLeaveFirstApplication, CreatesTheTeachersOwnEmployeeOnceUnderTheApplicationsRules) {
    TeacherLeavePage env(leaveTeacher(), GetParam());
    EXPECT_TRUE(env.balanceTexts().isEmpty()) << "no employee yet";
    env.applyFor();
    EXPECT_EQ(env.snackMessage(), "Leave request submitted");

    const auto employee = env.service().collection(collections::hrEmployees).doc(leaveTeacherUid).get();
    ASSERT_TRUE(employee && employee->exists());
    // The code is "T-" and the first six characters of the uid in capitals: tch-5a2b9c gives
    // TCH-5A.
    EXPECT_EQ(employee->data().find("employeeCode")->toText(), "T-TCH-5A");
    EXPECT_EQ(employee->data().find("department")->toText(), "Academics");
    EXPECT_EQ(employee->data().find("designation")->toText(), "Teacher");
    EXPECT_EQ(employee->data().find("userId")->toText(), leaveTeacherUid);
    EXPECT_EQ(env.stored(collections::hrEmployees).size(), 1u);
    // The chips follow the new record by way of queued events, so they are read after another
    // drain.
    drainEvents();
    EXPECT_EQ(env.balanceTexts(), QStringList({"Casual: 12.0", "Medical: 10.0", "Earned: 15.0", "Comp-off: 0.0"}));

    // Once made, the record and its balance are HR's to change, and nobody else's record is the teacher's.
    const DocumentDatabase& asTeacher = *env.asSignedInUser();
    // Turns success into a word of its own, so that a write wrongly let through fails the
    // comparison with a readable text.
    const auto refusedCode = [](const PlatformResult<void>& result) {
        return result ? QStringLiteral("allowed") : result.error().code();
    };
    EXPECT_EQ(
        refusedCode(
            asTeacher.collection(collections::hrEmployees).doc(leaveTeacherUid).update({{"designation", "Principal"}})),
        errorCodes::permissionDenied);
    EXPECT_EQ(
        refusedCode(asTeacher.collection(collections::hrLeaveBalances).doc(leaveTeacherUid).update({{"casual", 99}})),
        errorCodes::permissionDenied);
    EXPECT_EQ(refusedCode(asTeacher.collection(collections::hrEmployees)
                              .doc("colleague-1")
                              .set({{"schoolId", testing::deskPortalSchool}, {"userId", "colleague-1"}})),
              errorCodes::permissionDenied);
    // The same limits hold one layer up: the repository refuses a changed record with its own
    // permission message, and refuses another person's record too.
    const std::shared_ptr<HrRepository> repository = env.container().read(hrRepositoryProvider);
    HrEmployee changed = newTeacherEmployee(leaveTeacher(), env.deskClock.now());
    changed.designation = QStringLiteral("Principal");
    const FailureOr<QString> resaved = repository->saveEmployee(changed);
    ASSERT_FALSE(resaved);
    EXPECT_EQ(resaved.failure().message, "Permission denied: hrManage");
    HrEmployee another = newTeacherEmployee(leaveTeacher(), env.deskClock.now());
    // emplace returns the new value, so the document id and the account id become the colleague's
    // in one step.
    another.id = another.userId.emplace(QStringLiteral("colleague-1"));
    EXPECT_FALSE(repository->saveEmployee(another)) << "another's record";

    // A second application, of other days, finds the record made by the first one.
    env.applyFor([&](TeacherLeaveDialog& dialog) {
        // To goes to day 3 first, so that From at day 2 does not pass it and push it along.
        dialog.toRow()->setValue(env.day(3));
        dialog.fromRow()->setValue(env.day(2));
    });
    // Two requests but still one employee: the second run has to find the record and not make a
    // new one.
    EXPECT_EQ(env.stored(collections::hrEmployees).size(), 1u);
    EXPECT_EQ(env.stored(collections::hrLeaveRequests).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Backends, TeacherLeaveFirstApplication,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// An account's names, however few, open the form and name the record and the request; an account
// without any name still applies.
struct TeacherLeaveNameCase {
    // Becomes the end of the test name, so it may hold letters, digits and underscores and has to
    // be unique.
    const char* name;
    const char* firstName;
    const char* lastName;
    const char* email;
    // The one name expected in both the dialog and the stored request; the two fields after it are
    // how the employee record splits it.
    const char* shown;
    const char* storedFirst;
    const char* storedLast;
};

class TeacherLeaveNameCases : public ::testing::TestWithParam<TeacherLeaveNameCase> {};

TEST_P(TeacherLeaveNameCases, OpenTheFormAndNameTheRecordAndTheRequest) {
    const TeacherLeaveNameCase& row = GetParam();
    // The uid stays the same in each case, so the record's id and the employee code do not change
    // with the names.
    AppUser user = leaveTeacher();
    user.firstName = QString::fromUtf8(row.firstName);
    user.lastName = QString::fromUtf8(row.lastName);
    user.email = QString::fromUtf8(row.email);
    TeacherLeavePage env(user);
    env.screen().apply();
    drainEvents();
    TeacherLeaveDialog* dialog = env.screen().dialog();
    ASSERT_TRUE(dialog) << env.snackMessage().toStdString();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("teacherLeaveEmployee"))->text(),
              QStringLiteral("Employee: ") + QString::fromUtf8(row.shown));
    dialog->button(QStringLiteral("Submit"))->click();
    drainEvents();
    EXPECT_EQ(env.snackMessage(), "Leave request submitted");

    const auto employee = env.service().collection(collections::hrEmployees).doc(leaveTeacherUid).get();
    ASSERT_TRUE(employee && employee->exists());
    EXPECT_EQ(employee->data().find("firstName")->toText(), row.storedFirst);
    EXPECT_EQ(employee->data().find("lastName")->toText(), row.storedLast);
    const std::vector<DocumentSnapshot> requests = env.stored(collections::hrLeaveRequests);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().data().find("employeeName")->toText(), row.shown);
}

// Each row takes away one more source for the name. With both names they are joined; a last name
// alone moves into the first name; without names the part of the e-mail before the @ serves, here
// asha.rao; without an e-mail the employee code T-TCH-5A does. The stored first name is thus never
// empty.
INSTANTIATE_TEST_SUITE_P(
    Accounts, TeacherLeaveNameCases,
    ::testing::Values(TeacherLeaveNameCase{"BothNames", "Asha", "Rao", "asha.rao@school.in", "Asha Rao", "Asha", "Rao"},
                      TeacherLeaveNameCase{"LastNameOnly", "", "Rao", "asha.rao@school.in", "Rao", "Rao", ""},
                      TeacherLeaveNameCase{"NoNames", "", "", "asha.rao@school.in", "asha.rao", "asha.rao", ""},
                      TeacherLeaveNameCase{"NoNamesNorEmail", "", "", "", "T-TCH-5A", "T-TCH-5A", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What one application writes, by what the dialog was given.
struct TeacherLeaveDialogCase {
    const char* name;
    // Gets the page as well as the dialog because the dates are worked out from its clock through
    // day().
    std::function<void(TeacherLeaveDialog&, const TeacherLeavePage&)> choose;
    // Both offsets are days from the desk clock's today, and say what is stored rather than what
    // was typed.
    int fromOffset;
    int toOffset;
    // Both ends count: offsets 0 and 2 make 3 days, equal offsets make 1. A half day is 0.5
    // whatever the dates are.
    double days;
    bool halfDay;
    const char* reason;
};

class TeacherLeaveDialogCases : public ::testing::TestWithParam<TeacherLeaveDialogCase> {};

TEST_P(TeacherLeaveDialogCases, WriteOnePendingRequestOfTheChosenDays) {
    const TeacherLeaveDialogCase& c = GetParam();
    TeacherLeavePage env;
    env.applyFor([&](TeacherLeaveDialog& dialog) { c.choose(dialog, env); });
    const std::vector<DocumentSnapshot> requests = env.stored(collections::hrLeaveRequests);
    ASSERT_EQ(requests.size(), 1u);
    const DocumentMap& request = requests.front().data();
    EXPECT_EQ(request.find("days")->toNumber(), c.days);
    EXPECT_EQ(request.find("isHalfDay")->toBool(), c.halfDay);
    EXPECT_EQ(request.find("reason")->toText(), c.reason);
    EXPECT_EQ(request.find("status")->toText(), "pending");
    EXPECT_EQ(request.find("userId")->toText(), leaveTeacherUid);
    EXPECT_EQ(request.find("schoolId")->toText(), testing::deskPortalSchool);
    // Dates are compared without their time, so the test does not fix the hour that is stored.
    EXPECT_EQ(request.find("fromDate")->toTimestamp().toDateTime().date(), env.day(c.fromOffset).date());
    EXPECT_EQ(request.find("toDate")->toTimestamp().toDateTime().date(), env.day(c.toOffset).date());
}

// The first case changes nothing in the dialog and so fixes its defaults: today to today, one
// whole day, with the reason "Leave request".
INSTANTIATE_TEST_SUITE_P(
    Choices, TeacherLeaveDialogCases,
    ::testing::Values(TeacherLeaveDialogCase{"same_day", [](TeacherLeaveDialog&, const TeacherLeavePage&) {}, 0, 0, 1,
                                             false, "Leave request"},
                      TeacherLeaveDialogCase{
                          "to_two_days_on",
                          [](TeacherLeaveDialog& d, const TeacherLeavePage& env) { d.toRow()->setValue(env.day(2)); },
                          0, 2, 3, false, "Leave request"},
                      TeacherLeaveDialogCase{
                          "half_day_keeps_both_dates",
                          [](TeacherLeaveDialog& d, const TeacherLeavePage& env) {
                              // Switching to half day does not tie To to From: the stored request
                              // still runs to day 3, though it counts as 0.5.
                              d.findChild<ToggleSwitch*>(QStringLiteral("teacherLeaveHalfDay"))->setChecked(true);
                              d.toRow()->setValue(env.day(3));
                          },
                          0, 3, 0.5, true, "Leave request"},
                      TeacherLeaveDialogCase{"a_later_from_moves_to",
                                             [](TeacherLeaveDialog& d, const TeacherLeavePage& env) {
                                                 d.toRow()->setValue(env.day(2));
                                                 // From at day 4 passes To at day 2 and takes it
                                                 // along, so the request covers day 4 alone and
                                                 // counts 1 day.
                                                 d.fromRow()->setValue(env.day(4));
                                             },
                                             4, 4, 1, false, "Leave request"},
                      TeacherLeaveDialogCase{
                          "a_blank_reason",
                          [](TeacherLeaveDialog& d, const TeacherLeavePage&) {
                              // Spaces and line breaks alone count as no reason, so the default
                              // text is stored.
                              d.findChild<MorvikTextField*>(QStringLiteral("teacherLeaveReason"))->setText("  \n ");
                          },
                          0, 0, 1, false, "Leave request"},
                      TeacherLeaveDialogCase{
                          "a_reason_trimmed",
                          [](TeacherLeaveDialog& d, const TeacherLeavePage&) {
                              d.findChild<MorvikTextField*>(QStringLiteral("teacherLeaveReason"))->setText(" Fever ");
                          },
                          0, 0, 1, false, "Fever"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TeacherLeaveDialog, OffersDatesFromAWeekBackToAYearAheadAndToNeverBeforeFrom) {
    TeacherLeavePage env;
    env.screen().apply();
    drainEvents();
    TeacherLeaveDialog* dialog = env.screen().dialog();
    ASSERT_TRUE(dialog);
    EXPECT_LE(dialog->width(), TeacherLeaveDialog::maxWidth);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("teacherLeaveEmployee"))->text(), "Employee: Asha Rao");
    // Opens the row's picker, notes the first and last date it allows and rejects it, which leaves
    // the row's value as it was.
    const auto pickerRange = [](DateRow& row) {
        DatePickerDialog* picker = row.openPicker();
        const std::pair range{picker->calendar()->minimumDate(), picker->calendar()->maximumDate()};
        picker->reject();
        return range;
    };
    EXPECT_EQ(pickerRange(*dialog->fromRow()), std::pair(env.day(-7).date(), env.day(365).date()));
    dialog->fromRow()->setValue(env.day(10));
    // The lower limit of To has moved from today to day 10 along with From, while the upper limit
    // stays 365 days from today.
    EXPECT_EQ(pickerRange(*dialog->toRow()), std::pair(env.day(10).date(), env.day(365).date()));
    EXPECT_EQ(dialog->toRow()->value().date(), env.day(10).date()) << "To moved with From";
    dialog->button(QStringLiteral("Cancel"))->click();
    drainEvents();
    EXPECT_TRUE(env.stored(collections::hrLeaveRequests).empty());
    // Cancelling has to end the run as well; while one counts as open, further presses start
    // nothing.
    EXPECT_FALSE(env.screen().isApplying());
}

// A record HR keeps for the teacher under its own id is theirs (their account named), but its balance
// document is not one they may read: the chips show nothing rather than the default figures.
TEST(TeacherLeaveBalances, ABalanceTheTeacherMayNotReadShowsNothingAndTheirOwnShowsItsFigures) {
    TeacherLeavePage env;
    HrEmployee kept = newTeacherEmployee(leaveTeacher(), env.deskClock.now());
    // Under an id other than the uid, the record is matched to the teacher by its account, but its
    // balance sits in a document named hr-e1.
    kept.id = QStringLiteral("hr-e1");
    ASSERT_TRUE(env.service().collection(collections::hrEmployees).doc(kept.id).set(hrEmployeeToDocument(kept)));
    ASSERT_TRUE(env.service()
                    .collection(collections::hrLeaveBalances)
                    .doc(kept.id)
                    .set({{"schoolId", testing::deskPortalSchool}, {"employeeId", kept.id}, {"casual", 3.5}}));
    drainEvents();
    EXPECT_TRUE(env.balanceTexts().isEmpty());

    // Removed first, so that the teacher does not match two records at once.
    ASSERT_TRUE(env.service().collection(collections::hrEmployees).doc(kept.id).remove());
    kept.id = leaveTeacherUid;
    ASSERT_TRUE(env.service().collection(collections::hrEmployees).doc(kept.id).set(hrEmployeeToDocument(kept)));
    ASSERT_TRUE(
        env.service()
            .collection(collections::hrLeaveBalances)
            .doc(kept.id)
            .set({{"schoolId", testing::deskPortalSchool}, {"employeeId", kept.id}, {"casual", 3.5}, {"earned", 2}}));
    // Makes the page read the employees again and so look up the balance under the new id.
    env.container().invalidate(hrEmployeesProvider);
    drainEvents();
    // Figures missing from a readable balance count as 0.0. The defaults for a new teacher, such
    // as Medical 10.0, are not filled in.
    EXPECT_EQ(env.balanceTexts(), QStringList({"Casual: 3.5", "Medical: 0.0", "Earned: 2.0", "Comp-off: 0.0"}));
}

TEST(TeacherLeaveApply, APressWhileARunIsOpenStartsNothingAndADoublePressWritesOneRequest) {
    TeacherLeavePage env;
    env.screen().apply();
    drainEvents();
    TeacherLeaveDialog* first = env.screen().dialog();
    ASSERT_TRUE(first);
    // Two more presses while the dialog is open, one by call and one by the floating button.
    // Neither may open a second dialog or replace the first.
    env.screen().apply();
    env.page<TeacherPortalLeaveScreen>()->findChild<QPushButton*>(QStringLiteral("teacherLeaveApplyFloating"))->click();
    drainEvents();
    EXPECT_EQ(env.screen().dialog(), first);
    EXPECT_EQ(env.screen().findChildren<TeacherLeaveDialog*>().size(), 1);
    first->button(QStringLiteral("Submit"))->click();
    drainEvents();
    // One request means that the extra presses were dropped and not kept for after the submission.
    EXPECT_EQ(env.stored(collections::hrLeaveRequests).size(), 1u);
}

TEST(TeacherLeaveApply, NotifiesTheSchoolsAdministratorsAfterTheRequestWithoutWaitingForIt) {
    TeacherLeavePage env;
    env.screen().apply();
    drainEvents();
    // No drain follows the click on purpose: the next checks look at the moment when the request
    // is submitted but the notices have not been sent.
    env.screen().dialog()->button(QStringLiteral("Submit"))->click();
    // The snack bar shows before the administrators are told.
    EXPECT_EQ(env.snackMessage(), "Leave request submitted");
    EXPECT_EQ(env.snackBar()->durationMs(), 4000);
    EXPECT_TRUE(env.stored(collections::notifications).empty());
    drainEvents();
    // The colleague is stored in the same school, so a single notice shows that the receivers are
    // chosen by role.
    const std::vector<DocumentSnapshot> notices = env.stored(collections::notifications);
    ASSERT_EQ(notices.size(), 1u) << "the administrator only";
    EXPECT_EQ(notices.front().data().find("userId")->toText(), "admin-1");
    EXPECT_EQ(notices.front().data().find("title")->toText(), "Leave request pending");
    EXPECT_EQ(notices.front().data().find("message")->toText(),
              "Asha Rao requested Casual Leave leave (Mar 7, 2025 → Mar 7, 2025).");
}

TEST(TeacherLeaveApply, SignedOutAPressDoesNothing) {
    TeacherLeavePage env(std::nullopt);
    // The page itself still opens with nobody signed in; it is the press that has no effect.
    ASSERT_TRUE(env.page<TeacherPortalLeaveScreen>());
    env.screen().apply();
    drainEvents();
    EXPECT_FALSE(env.screen().dialog());
    EXPECT_FALSE(env.screen().isApplying());
    EXPECT_TRUE(env.stored(collections::hrEmployees).empty());
}

// A super administrator previewing a school applies as no school's member: the request is written in the
// school previewed, and nobody is told of it.
TEST(TeacherLeaveApply, WithoutASchoolIdTheRequestIsWrittenAndNobodyNotified) {
    AppUser operatorUser = leaveTeacher();
    operatorUser.role = UserRole::superAdmin;
    // Without a school id of their own the user belongs to no school, and the override below
    // supplies the one being previewed. The request takes its school from the override.
    operatorUser.schoolId.reset();
    TeacherLeavePage env(operatorUser, testing::memoryBackend(),
                         {effectiveSchoolIdProvider.overrideWithValue(std::optional(testing::deskPortalSchool))});
    env.applyFor();
    EXPECT_EQ(env.snackMessage(), "Leave request submitted");
    EXPECT_EQ(env.stored(collections::hrLeaveRequests).size(), 1u);
    // Gives a notice the time to be written before its absence is checked.
    drainEvents();
    EXPECT_TRUE(env.stored(collections::notifications).empty());
}

TEST(TeacherLeaveApply, AFailedEmployeeListMakesNobodyAndSaysWhy) {
    TeacherLeavePage env;
    env.ruledBackend()->setUnreachable(true);
    // The list may already have been read, so it is read again now that the store cannot be
    // reached.
    env.container().invalidate(hrEmployeesProvider);
    drainEvents();
    env.screen().apply();
    drainEvents();
    // Switched back before the checks, because stored() reads from the same store and would fail
    // too.
    env.ruledBackend()->setUnreachable(false);
    EXPECT_FALSE(env.screen().dialog());
    EXPECT_FALSE(env.screen().isApplying());
    EXPECT_FALSE(env.snackMessage().isEmpty());
    // A list that failed to load must not be taken for one without the teacher, or a record could
    // be made for someone who already has one.
    EXPECT_TRUE(env.stored(collections::hrEmployees).empty());
}

// Stores a request of the teacher directly, past the dialog, so that statuses and approvers can be
// set that an application does not produce.
void storeTeacherRequest(TeacherLeavePage& env, const QString& id, const char* status, std::optional<QString> approver,
                         std::optional<QString> note = std::nullopt) {
    DocumentMap request{{"schoolId", testing::deskPortalSchool},
                        {"employeeId", leaveTeacherUid},
                        {"employeeName", "Asha Rao"},
                        {"type", "medical"},
                        {"fromDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 1, 5), QTime(0, 0)))},
                        {"toDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 1, 6), QTime(0, 0)))},
                        {"days", 2.0},
                        {"status", status},
                        {"reason", "Fever"},
                        {"isHalfDay", false},
                        {"userId", leaveTeacherUid},
                        {"createdAt", Timestamp::fromDateTime(env.deskClock.now().addSecs(id.size()))}};
    // Without an approver the field is left out of the document and not stored empty.
    if (approver) request.set("approverId", *approver);
    if (note) request.set("approverNote", *note);
    ASSERT_TRUE(env.service().collection(collections::hrLeaveRequests).doc(id).set(request));
}

TEST(TeacherLeaveList, ShowsEachRequestWithItsBadgeAndApprover) {
    TeacherLeavePage env;
    // Stored from oldest to newest; the list shows them the other way round, so this approved
    // request ends up as row 2.
    storeTeacherRequest(env, "r", "approved", QStringLiteral("abcdefghij"), QStringLiteral("Get well"));
    storeTeacherRequest(env, "rr", "forwarded", QStringLiteral("wxyz"));
    storeTeacherRequest(env, "rrr", "pending", std::nullopt);
    drainEvents();
    LazyRowList* list = env.screen().requestList();
    ASSERT_EQ(list->rowCount(), 3);
    struct Shown {
        QString title;
        QString subtitle;
        QString badge;
        ErpBadgeStatus status;
        QString approver;
    };
    std::vector<Shown> shown;
    for (int row = 0; row < list->rowCount(); ++row) {
        QWidget* widget = list->rowWidget(row);
        ASSERT_TRUE(widget) << row;
        const auto* badge = widget->findChild<ErpStatusBadge*>();
        // Missing for a request without an approver, which is noted below as an empty text.
        const auto* approver = widget->findChild<QLabel*>(QStringLiteral("teacherLeaveApprover"));
        shown.push_back({widget->findChild<ListTile*>()->title(), widget->findChild<ListTile*>()->subtitle(),
                         badge->label(), badge->status(), approver ? approver->text() : QString()});
    }
    // Newest first.
    EXPECT_EQ(shown[0].badge, "Pending");
    EXPECT_EQ(shown[0].status, ErpBadgeStatus::warning);
    EXPECT_EQ(shown[0].approver, "");
    EXPECT_EQ(shown[1].badge, "Forwarded");
    EXPECT_EQ(shown[1].status, ErpBadgeStatus::info);
    // An approver id is cut to six characters: wxyz is shorter and stays whole, while abcdefghij
    // becomes abcdef.
    EXPECT_EQ(shown[1].approver, "by wxyz");
    EXPECT_EQ(shown[2].title, "Medical Leave");
    // The dates with the number of days, then the reason, then the approver's note, each on its
    // own line.
    EXPECT_EQ(shown[2].subtitle, "Jan 5, 2025 → Jan 6, 2025 (2.0d)\nFever\nNote: Get well");
    EXPECT_EQ(shown[2].status, ErpBadgeStatus::success);
    EXPECT_EQ(shown[2].approver, "by abcdef");
}

TEST(TeacherLeaveList, AnEmptyListOffersTheApplicationAndAFailedOneARetry) {
    TeacherLeavePage env;
    auto* empty = env.screen().findChild<ErpEmptyState*>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title(), "No leave requests");
    EXPECT_EQ(empty->message(), "Tap Apply Leave to submit a request to admin.");
    EXPECT_EQ(empty->icon(), "beach_access");

    env.ruledBackend()->setUnreachable(true);
    // Reading again while the store is out of reach turns the empty list into a failed one. Both
    // are drawn by the same kind of widget, so title and icon tell them apart.
    env.container().invalidate(hrLeavesProvider);
    drainEvents();
    auto* failed = env.screen().findChild<ErpEmptyState*>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->title(), "Network error");
    EXPECT_EQ(failed->icon(), "wifi_off");
    env.ruledBackend()->setUnreachable(false);
    // The store is back but the page still shows the failure; the new request appears only through
    // the retry button.
    storeTeacherRequest(env, "r", "pending", std::nullopt);
    testing::deskPortalClick(*env.screen().findChild<QPushButton*>(QStringLiteral("teacherLeaveRetry")));
    EXPECT_EQ(env.screen().requestList()->rowCount(), 1);
}

struct TeacherLeaveErrorCase {
    const char* text;
    const char* title;
    const char* icon;
};

// Title and icon are chosen separately: "PERMISSION_DENIED: network" takes its title from the
// permission and its icon from the network. Capitals matter, since permission-denied is recognised
// and Permission-Denied is not. An error with none of the known words gets the general title and
// icon.
TEST(TeacherLeaveErrorState, ChoosesTitleAndIconByTheWordsOfTheError) {
    const TeacherLeaveErrorCase cases[] = {
        {"PERMISSION_DENIED: network", "Unable to load leave requests", "wifi_off"},
        {"Missing or insufficient permissions.", "Unable to load leave requests", "error_outline"},
        {"Insufficient Permissions", "Something went wrong", "error_outline"},
        {"permission-denied", "Unable to load leave requests", "error_outline"},
        {"Permission-Denied", "Something went wrong", "error_outline"},
        {"SocketException: reset", "Network error", "wifi_off"},
        {"Failed host lookup: db", "Network error", "wifi_off"},
        {"service unavailable", "Network error", "wifi_off"},
        {"disk full", "Something went wrong", "error_outline"},
    };
    for (const TeacherLeaveErrorCase& c : cases) {
        const ErpEmptyStateOptions state = teacherLeaveErrorState(QString::fromLatin1(c.text));
        EXPECT_EQ(state.title, c.title) << c.text;
        EXPECT_EQ(state.icon, c.icon) << c.text;
    }
    // The message is the error's own text, except for a permission error, which gets a sentence
    // for the teacher instead.
    EXPECT_EQ(teacherLeaveErrorState("disk full").message, "disk full");
    EXPECT_EQ(teacherLeaveErrorState("permission-denied").message,
              "You can only view your own leave. Pull to retry or contact admin if this persists.");
}

TEST(TeacherLeaveEmployee, IsFoundByAccountThenByEmailInAnyCaseOnlyInTheListGiven) {
    const AppUser user = leaveTeacher();
    HrEmployee byEmail;
    byEmail.id = "e-mail";
    byEmail.email = "ASHA.RAO@school.in";
    HrEmployee byAccount;
    byAccount.id = "e-account";
    byAccount.userId = user.uid;
    // Has neither account nor e-mail. Comparing it with a user whose e-mail is empty would match
    // two empty texts.
    HrEmployee blank;
    blank.id = "e-blank";
    // The match by e-mail comes first in the list and still loses, so accounts are looked for
    // through the whole list before e-mails are tried.
    EXPECT_EQ(teacherLeaveEmployee({byEmail, byAccount}, user)->id, "e-account");
    // The record holds the address partly in capitals and the account in small letters, yet they
    // match.
    EXPECT_EQ(teacherLeaveEmployee({byEmail}, user)->id, "e-mail");
    AppUser noEmail = user;
    noEmail.email.clear();
    EXPECT_FALSE(teacherLeaveEmployee({blank}, noEmail)) << "an empty e-mail matches nobody";
    EXPECT_FALSE(teacherLeaveEmployee({}, user));
    EXPECT_EQ(teacherLeaveApproverText("abcdefghij"), "by abcdef");
    EXPECT_EQ(teacherLeaveApproverText("wxyz"), "by wxyz");
}

} // namespace
} // namespace morvik
