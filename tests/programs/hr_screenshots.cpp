// Renders the HR screens to PNG files, for a person to look at.
// Usage: hr_screenshots <output folder>
//   hr_employees_<width>_<theme>.png with six employees of two departments and their tags;
//   hr_leave_<width>_<theme>.png with pending, approved and rejected requests and hr_leave_apply_... with
//   the apply dialog over it; hr_payroll_... with three salary structures and a March run's payslips, one
//   of them voided;
//   hr_hub_<width>_<theme>.png with eight employees, three pending leaves and 3 of 8 leads converted, and
//   hr_crm_..., hr_performance_..., hr_documents_... (a verified upload, a paper record) and hr_reports_...
//   of that school;
//   at 1000 and 600 pixels wide in the light and dark themes.
#include "app/core/presentation/form_dialog.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/hr/hr_screens_harness.h"
#include "app/features/hr/data/payroll_documents.h"
#include "app/features/hr/presentation/hr_leave_screen.h"
#include "app/features/hr/presentation/hr_payroll_screen.h"

#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// Stores the data for the employee, leave and payroll pictures. It has to run before the first
// navigation, and once per harness, since the ids are fixed.
void storeHrShots(morvik::testing::HrScreensHarness& env) {
    const struct {
        const char* id;
        const char* first;
        const char* department;
    } staff[] = {{"e1", "Asha", "Science"}, {"e2", "Bala", "Science"},  {"e3", "Chitra", "Science"},
                 {"e4", "Dev", "Accounts"}, {"e5", "Esha", "Accounts"}, {"e6", "Farid", "Accounts"}};
    // The callback adjusts each employee on top of the harness's defaults. Each special case falls
    // on a different person: e1 has a teacher id, e2 a verified joining, e4 a staff id, e5 has
    // resigned and e6 is on probation, while e3 keeps the defaults.
    for (const auto& s : staff)
        env.storeEmployee(QString::fromLatin1(s.id), QString::fromLatin1(s.first), QString::fromLatin1(s.department),
                          [&](HrEmployee& e) {
                              if (e.id == "e1") e.teacherId = QStringLiteral("t-101");
                              if (e.id == "e2") e.joiningVerified = true;
                              if (e.id == "e4") e.staffId = QStringLiteral("s-12");
                              if (e.id == "e5") {
                                  e.relievingApproved = true;
                                  e.status = EmployeeStatus::resigned;
                              }
                              if (e.id == "e6") e.status = EmployeeStatus::probation;
                          });
    const auto leaves = env.service().collection(collections::hrLeaveRequests);
    // Days are a double because a half day counts as 0.5.
    const struct {
        const char* id;
        const char* name;
        const char* type;
        const char* status;
        double days;
        bool half;
    } requests[] = {{"r1", "Asha Rao", "casual", "pending", 2, false},
                    {"r2", "Bala Rao", "medical", "approved", 3, false},
                    {"r3", "Dev Rao", "earned", "rejected", 1, false},
                    {"r4", "Chitra Rao", "halfDay", "pending", 0.5, true}};
    // Serves two purposes: it moves the start date on by a day per request, and it spaces the
    // creation times a minute apart so that their order is definite.
    int minute = 0;
    for (const auto& r : requests) {
        // Read before minute is increased below, so the four requests start on 10, 11, 12 and 13
        // March. The end date counts the first day: three days from 11 March end on the 13th, and
        // a half day ends on the day it starts.
        const QDateTime from(QDate(2025, 3, 10 + minute), QTime(0, 0));
        (void)leaves.doc(QString::fromLatin1(r.id))
            .set({{"schoolId", morvik::testing::hrScreensSchool},
                  {"employeeId", "e1"},
                  {"employeeName", r.name},
                  {"type", r.type},
                  {"fromDate", Timestamp::fromDateTime(from)},
                  {"toDate", Timestamp::fromDateTime(from.addDays(r.days > 1 ? static_cast<int>(r.days) - 1 : 0))},
                  {"days", r.days},
                  {"status", r.status},
                  {"reason", "Family function"},
                  {"isHalfDay", r.half},
                  {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(60 * ++minute))}});
    }
}

// Three structures, a run of March under way and over, and one of its payslips voided.
bool payrollShot(morvik::testing::HrScreensHarness& env, const QDir& out, const QString& suffix) {
    // Salary structures for three of the six employees. The one for e2 is the sample dated 1 March
    // 2025, the others are the default.
    const auto structures = env.service().collection(collections::hrSalaryStructures);
    for (const char* id : {"e1", "e2", "e4"})
        (void)structures.doc(id).set(salaryStructureToDocument(id == QLatin1String("e2")
                                                                   ? SalaryStructure::sampleFor(id, QDate(2025, 3, 1))
                                                                   : SalaryStructure::defaultFor(id),
                                                               morvik::testing::hrScreensSchool));
    // The structures have to be stored before this, so that the page finds them when it loads.
    env.go("/dashboard/hr/payroll");
    auto* payroll = env.page<HrPayrollScreen>();
    if (!payroll) return false;
    // Lets the page finish loading before the run is started.
    morvik::testing::drainEvents();
    // Starts the run and returns while it is still going. The busy picture has to be taken before
    // the wait below, which lets the run finish.
    payroll->process();
    // The run under way: its month, void and exports wait.
    if (!saveScreenshot(*env.window, out.filePath(QStringLiteral("hr_payroll_busy_%1").arg(suffix)))) return false;
    // Keeps handling events until the screen is no longer busy. If that does not happen, the
    // function gives up, as there would be no finished payslips to show.
    if (!morvik::testing::processEventsUntil([payroll] { return !payroll->isBusy(); })) return false;
    // The run creates the payslips, so the one for e4 is found by employee and not by a known id.
    // Anything other than exactly one match ends in false, which also makes front() valid below.
    const auto slips = env.service().collection(collections::hrPayslips).whereEqualTo("employeeId", "e4").get();
    if (!slips || slips->size() != 1) return false;
    (void)env.service()
        .collection(collections::hrPayslips)
        .doc(slips->documents().front().id())
        .update({{"status", "void"}});
    // The payslip was voided in the store, not through the screen, so the change has to reach the
    // open page through these events before the picture is taken.
    morvik::testing::drainEvents();
    return saveScreenshot(*env.window, out.filePath(QStringLiteral("hr_payroll_%1").arg(suffix)));
}

// Takes the employee, leave and payroll pictures for one theme and width. The harness is new on
// each call, because the payroll part leaves a finished run and a voided payslip in its store.
bool hrShots(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    morvik::testing::HrScreensHarness env(morvik::testing::hrScreensUser(), QSize(width, 800));
    storeHrShots(env);
    const auto shot = [&](const char* name) {
        // Both places are filled in one call: "leave" and "600_dark.png" give
        // hr_leave_600_dark.png.
        return saveScreenshot(*env.window, out.filePath(QStringLiteral("hr_%1_%2").arg(name, suffix)));
    };
    env.go("/dashboard/hr/employees");
    ok &= shot("employees");
    env.go("/dashboard/hr/leave");
    ok &= shot("leave");
    if (auto* leave = env.page<HrLeaveScreen>()) {
        FormDialog* dialog = leave->apply();
        morvik::testing::drainEvents();
        // The dialog is saved by itself. A null dialog counts as a failed picture.
        ok &= dialog && saveScreenshot(*dialog, out.filePath(QStringLiteral("hr_leave_apply_%1").arg(suffix)));
        // Closes the dialog without applying, so it is gone before the payroll page and no fifth
        // request is stored.
        if (dialog) dialog->reject();
    }
    ok &= payrollShot(env, out, suffix);
    return ok;
}

// Eight employees, three pending leave requests beside an approved one, 3 of 8 leads converted, two
// reviews and two documents.
void storeHrHubShots(morvik::testing::HrScreensHarness& env) {
    const char* names[] = {"Asha", "Bala", "Chitra", "Dev", "Esha", "Farid", "Gita", "Hari"};
    // The first five, Asha to Esha, go to Academics and the other three to Accounts. Only Hari, at
    // index 7 with id e8, is on probation.
    for (int i = 0; i < 8; ++i)
        env.storeEmployee(QStringLiteral("e%1").arg(i + 1), QString::fromLatin1(names[i]),
                          i < 5 ? QStringLiteral("Academics") : QStringLiteral("Accounts"), [i](HrEmployee& e) {
                              if (i == 7) e.status = EmployeeStatus::probation;
                          });
    // Everything below is written straight to the store. Of the two documents, doc-upload has an
    // address and a storage path, while doc-paper has neither and says so in its meta. The reviews
    // differ in the same way: one has scores and a promotion, the other a training need.
    const DocumentDatabase service = env.service();
    // The harness's clock, not the system's, so times such as a follow-up two days ahead stay
    // fixed relative to the screens' today.
    const QDateTime now = env.clock_.now();
    // The first three are pending casual leaves and the last is an approved medical one. Each is
    // created a minute after the one before.
    for (int i = 0; i < 4; ++i)
        (void)service.collection(collections::hrLeaveRequests)
            .doc(QStringLiteral("hub-leave-%1").arg(i))
            .set({{"schoolId", morvik::testing::hrScreensSchool},
                  {"employeeId", "e1"},
                  {"employeeName", "Asha Rao"},
                  {"type", i == 3 ? "medical" : "casual"},
                  {"days", 1.0},
                  {"status", i == 3 ? "approved" : "pending"},
                  {"createdAt", Timestamp::fromDateTime(now.addSecs(60 * i))}});
    // Three of the eight leads are converted, a rate of 37.5 percent. The other five each have a
    // different status, so the list shows six kinds.
    const struct {
        const char* parent;
        const char* student;
        const char* source;
        const char* status;
    } leads[] = {{"Meera Iyer", "Anu", "walkIn", "converted"},        {"Ravi Kumar", "Kiran", "phone", "converted"},
                 {"Sana Sheikh", "Zoya", "website", "converted"},     {"John Mathew", "Ben", "referral", "offer"},
                 {"Lakshmi N", "Divya", "whatsapp", "counselling"},   {"Arun Das", "Ishan", "walkIn", "contacted"},
                 {"Fatima Ali", "Noor", "phone", "documentsPending"}, {"Gopal Rao", "", "other", "lost"}};
    int minute = 0;
    for (const auto& l : leads) {
        // The braces are evaluated in order, so the phone uses minute before it is increased and
        // the id uses it after. The first lead gets a phone ending in 0, a time one minute on and
        // the id lead-1.
        DocumentMap lead{{"schoolId", morvik::testing::hrScreensSchool},
                         {"parentName", l.parent},
                         {"phone", "98450 1234" + QString::number(minute)},
                         {"classInterested", "Grade 1"},
                         {"source", l.source},
                         {"status", l.status},
                         {"notes", DocumentList{DocumentValue("Lead created")}},
                         {"nextFollowUp", Timestamp::fromDateTime(now.addDays(2))},
                         {"createdAt", Timestamp::fromDateTime(now.addSecs(60 * ++minute))}};
        // Tests the first character. An empty name leaves the field out of the document instead of
        // storing an empty text, so lead-8 has no studentName at all.
        if (*l.student) lead.set(QStringLiteral("studentName"), QString::fromLatin1(l.student));
        (void)service.collection(collections::hrCrmLeads).doc(QStringLiteral("lead-%1").arg(minute)).set(lead);
    }
    (void)service.collection(collections::hrPerformanceReviews)
        .doc("review-1")
        .set({{"schoolId", morvik::testing::hrScreensSchool},
              {"employeeId", "e1"},
              {"employeeName", "Asha Rao"},
              {"period", "FY 2025"},
              {"rating", "outstanding"},
              {"kpis", DocumentMap{{"punctuality", 4.5}, {"quality", 4}}},
              {"comments", "Leads the science club"},
              {"promotionRecommended", true},
              {"createdAt", Timestamp::fromDateTime(now)}});
    (void)service.collection(collections::hrPerformanceReviews)
        .doc("review-2")
        .set({{"schoolId", morvik::testing::hrScreensSchool},
              {"employeeId", "e4"},
              {"employeeName", "Dev Rao"},
              {"period", "FY 2025"},
              {"rating", "meets"},
              {"trainingNeeds", DocumentList{DocumentValue("Pedagogy workshop")}},
              {"createdAt", Timestamp::fromDateTime(now)}});
    (void)service.collection(collections::hrDocuments)
        .doc("doc-upload")
        .set({{"schoolId", morvik::testing::hrScreensSchool},
              {"title", "Offer Letter"},
              {"category", "offer"},
              {"ownerType", "employee"},
              {"ownerId", "e1"},
              {"url", "file:///storage/hr/school-a/e1/offer.pdf"},
              {"storagePath", "hr/school-a/e1/offer.pdf"},
              {"meta", DocumentMap{{"fileName", "offer.pdf"}, {"sizeBytes", 48213}, {"uploadedBy", "hr-1"}}},
              {"verified", true},
              {"verifiedBy", "hr-1"},
              {"createdAt", Timestamp::fromDateTime(now.addSecs(120))}});
    (void)service.collection(collections::hrDocuments)
        .doc("doc-paper")
        .set({{"schoolId", morvik::testing::hrScreensSchool},
              {"title", "Experience Certificate"},
              {"category", "experience"},
              {"ownerType", "employee"},
              {"ownerId", "e4"},
              {"meta", DocumentMap{{"storage", "metadata_only"}}},
              {"verified", false},
              {"createdAt", Timestamp::fromDateTime(now.addSecs(60))}});
}

// Takes the pictures of the hub and its other pages in a harness of its own, so that its eight
// employees do not mix with the six of hrShots, which use some of the same ids.
bool hrHubShots(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    morvik::testing::HrScreensHarness env(morvik::testing::hrScreensUser(), QSize(width, 800));
    storeHrHubShots(env);
    // Each name is used both as the last part of the route and in the file name, so renaming one
    // changes the other.
    for (const char* page : {"crm", "performance", "documents", "reports"}) {
        env.go(QStringLiteral("/dashboard/hr/") + QString::fromLatin1(page));
        ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("hr_%1_%2").arg(page, suffix)));
    }
    env.go("/dashboard/hr");
    ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("hr_hub_%1").arg(suffix)));
    return ok;
}

} // namespace

// Each theme and width gives five pictures from hrShots and five from hrHubShots, 40 files in all.
// Exits with 2 without an output folder, 1 when a step failed, and 0 otherwise.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The figures' tiles show at once, not one after another.
    AnimationPolicy::setEnabled(false);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    bool ok = true;
    for (const bool dark : {false, true}) {
        // Applied before the harnesses of this round are built, so their windows start out in the
        // right theme.
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1000, 600})
            ok &= hrShots(*outputFolder, QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light"), width);
        // Runs whether or not the first set succeeded, as &= still makes the call when ok is
        // false.
        for (const int width : {1000, 600})
            ok &= hrHubShots(*outputFolder, QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light"), width);
    }
    return ok ? 0 : 1;
}
