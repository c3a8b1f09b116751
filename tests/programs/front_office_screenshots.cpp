// Renders the front-office screens to PNG files, for a person to look at.
// Usage: front_office_screenshots <output folder>
//   front_office_<screen>_<theme>_<width>.png for the visitor desk's dashboard (with its counts), the
//   visitor register, the complaint register and the FAQ list (also with its first question open) of a
//   school with real records, in the light and dark themes at 1000 and 600 pixels wide; and
//   front_office_visitor_form_<theme>_<width>.png, the "New Visitor" form half filled, its short mobile
//   refused under the field.
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/support/presentation/support_list_screens.h"
#include "app/features/visitors/presentation/visitor_register_screens.h"

#include "app/features/visitors/front_office_screens_harness.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// Writes the records straight to the store instead of through the forms, so the field names here
// have to match what the screens read. Call it before the first navigation.
void storeFrontOfficeRecords(morvik::testing::FrontOfficeEnvironment& env) {
    // The columns are name, purpose and person to meet.
    const char* visitors[][3] = {{"Ravi Kumar", "Admission Enquiry", "Principal"},
                                 {"Sunita Sharma", "Fee Payment", "Accounts Office"},
                                 {"Arjun Mehta", "Parent Meeting", "Class Teacher 7B"}};
    int n = 0;
    for (const auto& v : visitors) {
        // The row number makes the id unique and also completes the mobile number. Starting from
        // 10 keeps that part at two digits, so the first visitor gets 9876543210, ten digits long.
        env.store("visitor_entries", QStringLiteral("17800000000%1").arg(n),
                  {{"schoolId", "A"},
                   {"name", v[0]},
                   {"mobile", "98765432" + QString::number(10 + n)},
                   {"purpose", v[1]},
                   {"personToMeet", v[2]},
                   {"entryTime", "2026-06-01T09:30:00.000"}});
        ++n;
    }
    env.store("visitor_gatepasses", "1780000000100",
              {{"schoolId", "A"},
               {"studentName", "Meena Iyer"},
               {"className", "10"},
               {"section", "A"},
               {"reason", "Medical Emergency"},
               {"approvedBy", "Class Teacher"},
               {"exitTime", "2026-06-01T11:00:00.000"},
               {"guardianName", "Suresh Iyer"},
               {"guardianMobile", "9000000000"}});
    // The columns are title, category, priority, status and submitter. Each row has a different
    // priority and status, so the register shows three of each. The title is stored as the
    // description as well.
    const char* complaints[][5] = {{"Bus arriving late", "Transport", "High", "Pending", "Mrs. Kavita Rao"},
                                   {"Canteen food quality", "Canteen", "Medium", "In Progress", "Mr. Ajay Singh"},
                                   {"Broken bench in 6A", "Infrastructure", "Low", "Resolved", "Ms. Priya Nair"}};
    n = 0;
    for (const auto& c : complaints) {
        // The complaint number is "CMP-" followed by the document's own id, so both come from the
        // same n.
        env.store("helpdesk_complaints", QStringLiteral("17800000002%1").arg(n),
                  {{"schoolId", "A"},
                   {"complaintNumber", QStringLiteral("CMP-17800000002%1").arg(n)},
                   {"type", "Parent"},
                   {"category", c[1]},
                   {"priority", c[2]},
                   {"submittedBy", c[4]},
                   {"title", c[0]},
                   {"description", c[0]},
                   {"status", c[3]},
                   {"createdDate", "2026-06-01T09:30:00.000"}});
        ++n;
    }
    const char* faqs[][3] = {{"How do I reset my password?", "Use \"Forgot password\" on the sign-in page.", "Login"},
                             {"When are fees due?", "By the 10th of each month.", "Fees"},
                             {"How do I apply for leave?", "From the HR page, choose Apply Leave.", "HR"}};
    // The counter is shared by the three tables and starts again at zero for each. Here it
    // advances inside the call, giving faq-0 to faq-2.
    n = 0;
    for (const auto& f : faqs)
        env.store("faqs", QStringLiteral("faq-%1").arg(n++),
                  {{"schoolId", "A"}, {"question", f[0]}, {"answer", f[1]}, {"category", f[2]}});
}

} // namespace

// Each of the four rounds of width and theme saves six pictures, 24 in all. Exits with 2 without
// an output folder, 1 when a picture failed, and 0 otherwise.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    // One environment and one window serve all the rounds, so the records are stored once and
    // nothing in the loop may add to them.
    morvik::testing::FrontOfficeEnvironment env(morvik::testing::frontOfficeAdmin);
    storeFrontOfficeRecords(env);

    bool ok = true;
    for (const int width : {1000, 600}) {
        env.window->resize(width, 700);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            // Navigates first and then saves the whole window. It holds ok and suffix by
            // reference, so it belongs to the current round.
            const auto shoot = [&](const char* screen, const char* location) {
                env.go(QString::fromLatin1(location));
                ok &=
                    saveScreenshot(*env.window, out.filePath(QStringLiteral("front_office_%1_").arg(screen) + suffix));
            };
            shoot("visitor_dashboard", "/dashboard/facilities/visitors");
            shoot("visitor_register", "/dashboard/facilities/visitors/register");
            // The form is opened from the register page, so this has to follow the register
            // picture, while that page is the current one.
            RegisterEntryDialog* form = env.page<VisitorRegisterScreen>()->openEntryForm();
            form->textField("name")->setText("Farah Khan");
            // Five digits are too few for a mobile number, so submit() refuses the form and leaves
            // it open with the message under the field. A full number would defeat the purpose of
            // this picture.
            form->textField("mobile")->setText("98765");
            form->textField("purpose")->setText("Parent Meeting");
            form->submit();
            // Saves the dialog itself, not the window behind it.
            ok &= saveScreenshot(*form, out.filePath(QStringLiteral("front_office_visitor_form_") + suffix));
            // Closes the form without storing the visitor, so the register has the same three rows
            // in the next round and the dialog is gone before the next page.
            form->reject();
            shoot("complaint_register", "/dashboard/helpdesk/complaints");
            shoot("faq_list", "/dashboard/support/faqs");
            // Opens the card at index 0 on the page just pictured, so the closed list has to be
            // saved before this click.
            morvik::testing::clickCard(*env.page<FaqListScreen>()->list(), 0);
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("front_office_faq_open_") + suffix));
        }
    }
    return ok ? 0 : 1;
}
