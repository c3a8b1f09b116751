#include "app/features/admissions/presentation/screens/admission_dashboard_screen.h"
#include "app/features/admissions/presentation/screens/admission_details_screen.h"
#include "app/features/admissions/presentation/screens/admission_form_screen.h"
#include "app/features/admissions/presentation/screens/admission_list_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/students/presentation/screens/student_form_screen.h"

#include "admission_screens_harness.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

Admission admissionScreensSample(const char* id, AdmissionStatus status, const char* first = "Asha") {
    Admission admission = sampleAdmission(QString::fromLatin1(id), status);
    admission.firstName = QString::fromLatin1(first);
    return admission;
}

QStringList admissionShownTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) texts << label->text();
    return texts;
}

// The counts follow the statuses; rejected and cancelled admissions are counted nowhere.
struct AdmissionCountCase {
    const char* name;
    std::vector<AdmissionStatus> statuses;
    const char* enquiries;
    const char* pending;
    const char* approved;
};

class AdmissionDashboardCounts : public ::testing::TestWithParam<AdmissionCountCase> {};

TEST_P(AdmissionDashboardCounts, CountEnquiriesPendingAndApprovedOnly) {
    const AdmissionCountCase& c = GetParam();
    AdmissionScreensHarness env;
    int n = 0;
    for (AdmissionStatus status : c.statuses)
        env.store(admissionScreensSample(QByteArray::number(++n).prepend("ad-").constData(), status));
    env.go(AdmissionPaths::dashboard);
    auto* dashboard = env.page<AdmissionDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->countOf("Enquiries"), QString::fromLatin1(c.enquiries));
    EXPECT_EQ(dashboard->countOf("Pending"), QString::fromLatin1(c.pending));
    EXPECT_EQ(dashboard->countOf("Approved"), QString::fromLatin1(c.approved));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmissionDashboardCounts,
                         ::testing::Values(AdmissionCountCase{"rejectedAndCancelledOnly",
                                                              {AdmissionStatus::rejected, AdmissionStatus::cancelled,
                                                               AdmissionStatus::rejected},
                                                              "0",
                                                              "0",
                                                              "0"},
                                           AdmissionCountCase{"none", {}, "0", "0", "0"},
                                           AdmissionCountCase{"everyStatus",
                                                              {AdmissionStatus::enquiry, AdmissionStatus::enquiry,
                                                               AdmissionStatus::pending, AdmissionStatus::approved,
                                                               AdmissionStatus::rejected, AdmissionStatus::cancelled},
                                                              "2",
                                                              "1",
                                                              "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdmissionDashboardScreen, ShowsAFailedListAsItsErrorAndItsTilesLeadOn) {
    AdmissionScreensHarness env;
    // A stored admission that cannot be read fails the whole list.
    DocumentMap broken = admissionToDocument(sampleAdmission("ad-bad"));
    broken.set("schoolId", "A");
    broken.set("firstName", 7);
    ASSERT_TRUE(env.documents().collection(QStringLiteral("admissions")).doc("ad-bad").set(broken));
    env.go(AdmissionPaths::dashboard);
    auto* dashboard = env.page<AdmissionDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    const QStringList shown = admissionShownTexts(*dashboard->overview());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Error: "))) << shown.first().toStdString();
    EXPECT_EQ(dashboard->countOf("Enquiries"), QString());

    const auto tiles = dashboard->findChildren<QWidget*>(QStringLiteral("admissionActionTile"));
    ASSERT_EQ(tiles.size(), 2);
    admissionScreensClick(*tiles[0]);
    EXPECT_EQ(env.location(), AdmissionPaths::create);
    env.go(AdmissionPaths::dashboard);
    admissionScreensClick(
        *env.page<AdmissionDashboardScreen>()->findChildren<QWidget*>(QStringLiteral("admissionActionTile"))[1]);
    EXPECT_EQ(env.location(), AdmissionPaths::list);
}

TEST(AdmissionListScreen, ShowsEachAdmissionAndOpensItsDetailsWithTheAdmission) {
    {
        AdmissionScreensHarness empty;
        empty.go(AdmissionPaths::list);
        EXPECT_EQ(admissionShownTexts(*empty.page<AdmissionListScreen>()), QStringList{"No admissions found."});
    }
    AdmissionScreensHarness env;

    Admission nameless = admissionScreensSample("ad-2", AdmissionStatus::pending, "");
    nameless.admissionNumber.clear();
    nameless.enquiryNumber = QStringLiteral("ENQ-77");
    env.store(admissionScreensSample("ad-1", AdmissionStatus::rejected));
    env.store(nameless);
    env.go(AdmissionPaths::list);
    auto* list = env.page<AdmissionListScreen>();
    ASSERT_NE(list, nullptr);
    const auto rows = list->findChildren<ListTile*>(QStringLiteral("admissionRow"));
    ASSERT_EQ(rows.size(), 2);
    QStringList titles;
    QStringList subtitles;
    QStringList letters;
    for (const ListTile* row : rows) {
        titles << row->title();
        subtitles << row->subtitle();
        letters << row->leading()->accessibleName();
    }
    titles.sort();
    subtitles.sort();
    letters.sort();
    EXPECT_EQ(titles, (QStringList{" Rao (ENQ-77)", "Asha Rao (ADM-1)"}));
    EXPECT_EQ(subtitles, (QStringList{"Class: Class 3 | Status: Pending", "Class: Class 3 | Status: Rejected"}));
    EXPECT_EQ(letters, (QStringList{"A", "U"}));

    ListTile* first = rows[0];
    const QString id =
        first->title().startsWith(QStringLiteral("Asha")) ? QStringLiteral("ad-1") : QStringLiteral("ad-2");
    admissionScreensClick(*first->card());
    auto* details = env.page<AdmissionDetailsScreen>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(env.location(), AdmissionPaths::details(id));
    EXPECT_EQ(details->admission().id, id);
    EXPECT_EQ(env.router().stack().size(), 2u) << "pushed over the list";
}

// Which workflow buttons the details offer, by the admission's status and the user's permission.
struct AdmissionButtonsCase {
    AdmissionStatus status;
    UserRole role;
    bool offered;
};

class AdmissionDetailsButtons : public ::testing::TestWithParam<AdmissionButtonsCase> {};

TEST_P(AdmissionDetailsButtons, FollowStatusAndPermission) {
    const AdmissionButtonsCase& c = GetParam();
    AdmissionScreensHarness env(c.role);
    const Admission admission = admissionScreensSample("ad-1", c.status);
    env.store(admission);
    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    ASSERT_NE(details, nullptr);
    const QStringList shown = admissionShownTexts(*details);
    EXPECT_TRUE(shown.contains(QStringLiteral("Name: Asha Rao")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Status: ") + admissionStatusLabel(c.status)));
    const QStringList all{"Verify Documents", "Confirm / Create Student", "Reject Admission", "Cancel Admission"};
    EXPECT_EQ(details->stepLabels(), c.offered ? all : QStringList());
    // The document buttons show always.
    EXPECT_EQ(details->findChild<QWidget*>(QStringLiteral("admissionDocuments"))->findChildren<QPushButton*>().size(),
              6);
}

std::vector<AdmissionButtonsCase> admissionButtonsCases() {
    std::vector<AdmissionButtonsCase> cases;
    for (AdmissionStatus status : {AdmissionStatus::enquiry, AdmissionStatus::pending, AdmissionStatus::approved,
                                   AdmissionStatus::rejected, AdmissionStatus::cancelled}) {
        const bool open = status != AdmissionStatus::approved && status != AdmissionStatus::cancelled;
        cases.push_back({status, UserRole::schoolAdmin, open});
        // Sees the admissions, may not manage them.
        cases.push_back({status, UserRole::receptionist, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmissionDetailsButtons, ::testing::ValuesIn(admissionButtonsCases()),
                         [](const auto& info) {
                             return admissionStatusName(info.param.status).toStdString() + "_" +
                                    userRoleString(info.param.role).toStdString();
                         });

TEST(AdmissionDetailsScreen, VerifyingKeepsTheScreenOpenWithItsButtonsHeldWhileItRuns) {
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::enquiry);
    env.store(admission);
    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    ASSERT_NE(details, nullptr);
    QStringList enabledWhileRunning;
    env.admissions().whileChanging = [&] {
        for (const QString& label : details->stepLabels())
            if (details->stepButton(label)->isEnabled()) enabledWhileRunning << label;
    };

    env.admissions().failNextChange = ServerFailure(QStringLiteral("The school is offline"));
    admissionScreensClick(*details->stepButton("Verify Documents"));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("The school is offline"));
    EXPECT_EQ(env.page<AdmissionDetailsScreen>(), details) << "a failure keeps the screen open";
    EXPECT_TRUE(details->stepButton("Verify Documents")->isEnabled()) << "and the step can be pressed again";
    EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::enquiry);

    admissionScreensClick(*details->stepButton("Verify Documents"));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Documents marked verified (audit logged)"));
    EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::pending);
    EXPECT_EQ(env.page<AdmissionDetailsScreen>(), details);
    EXPECT_TRUE(admissionShownTexts(*details).contains(QStringLiteral("Status: Enquiry")))
        << "the screen shows the admission as it was handed over";
    EXPECT_EQ(env.admissions().changes, 2);
    EXPECT_TRUE(enabledWhileRunning.isEmpty()) << enabledWhileRunning.join(", ").toStdString();
    EXPECT_FALSE(details->isBusy());
}

TEST(AdmissionDetailsScreen, ConfirmingMakesAStudentWhoseFormAsksForSessionClassAndSection) {
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::pending);
    env.store(admission);
    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    ASSERT_NE(details, nullptr);
    bool heldWhileRunning = false;
    env.admissions().whileChanging = [&] {
        heldWhileRunning = !details->stepButton("Confirm / Create Student")->isEnabled() &&
                           !details->stepButton("Reject Admission")->isEnabled();
    };
    admissionScreensClick(*details->stepButton("Confirm / Create Student"));
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Confirmed \u2014 student record created"));
    EXPECT_EQ(env.location(), AdmissionPaths::list) << "the screen closes";
    EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::approved);

    const AsyncValue<std::vector<Student>> students = env.container().read(studentListProvider);
    ASSERT_TRUE(students.hasValue());
    ASSERT_EQ(students.value().size(), 1u);
    const Student& student = students.value().front();
    EXPECT_EQ(student.firstName, QStringLiteral("Asha"));
    EXPECT_EQ(student.admissionNumber, QStringLiteral("ADM-1"));
    EXPECT_EQ(student.schoolId, QStringLiteral("A"));

    StudentFormScreen form(env.container(), student.id);
    form.resize(1000, 800);
    form.show();
    drainEvents(); // the record loads
    ASSERT_TRUE(form.loadedStudent().has_value());
    // Nothing was made up for the form to take: no year, class or section.
    EXPECT_EQ(form.academicYearId().value_or(QString()), QString());
    EXPECT_EQ(form.classId().value_or(QString()), QString());
    EXPECT_EQ(form.sectionId().value_or(QString()), QString());
    ASSERT_NE(form.academicYearField(), nullptr);
    EXPECT_EQ(form.academicYearField()->currentIndex(), -1);
    EXPECT_EQ(form.classField()->currentIndex(), -1);
    EXPECT_EQ(form.sectionField()->currentIndex(), -1);
    ASSERT_TRUE(form.saveButton()->isEnabled());
    form.saveButton()->click();
    drainEvents();
    EXPECT_FALSE(form.academicYearField()->errorText().isEmpty());
    EXPECT_FALSE(form.classField()->errorText().isEmpty());
    EXPECT_FALSE(form.sectionField()->errorText().isEmpty());
}

// Rejecting and cancelling change the stored status and close the screen; a failed cancel keeps it open.
struct AdmissionClosingCase {
    const char* name;
    const char* button;
    AdmissionStatus stored;
};

class AdmissionClosingSteps : public ::testing::TestWithParam<AdmissionClosingCase> {};

TEST_P(AdmissionClosingSteps, StoreTheStatusAndClose) {
    const AdmissionClosingCase& c = GetParam();
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::rejected);
    env.store(admission);
    env.openDetails(admission);
    admissionScreensClick(*env.page<AdmissionDetailsScreen>()->stepButton(c.button));
    EXPECT_EQ(env.location(), AdmissionPaths::list);
    const std::optional<Admission> stored = env.storedAdmission("ad-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, c.stored);
    EXPECT_EQ(stored->updatedAt.dateTime, env.clock.now());
    EXPECT_EQ(stored->createdAt, admission.createdAt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdmissionClosingSteps,
    ::testing::Values(AdmissionClosingCase{"reject", "Reject Admission", AdmissionStatus::rejected},
                      AdmissionClosingCase{"cancel", "Cancel Admission", AdmissionStatus::cancelled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdmissionDetailsScreen, AFailedCancelKeepsTheScreenOpen) {
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::enquiry);
    env.store(admission);
    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    env.admissions().failNextChange = ServerFailure(QStringLiteral("Admission not found"));
    admissionScreensClick(*details->stepButton("Cancel Admission"));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Admission not found"));
    EXPECT_EQ(env.page<AdmissionDetailsScreen>(), details);
    EXPECT_TRUE(details->stepButton("Cancel Admission")->isEnabled());
    EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::enquiry);
}

TEST(AdmissionDetailsScreen, DocumentButtonsLeadWhereTheirLabelsResolve) {
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::approved);
    const std::vector<std::pair<QString, QString>> expected{
        {"Student Photo", "/dashboard/notifications"},
        {"Aadhaar Upload", "/dashboard/notifications"},
        {"Birth Certificate", "/dashboard/certificates"},
        {"Transfer Certificate", "/dashboard/certificates"},
        {"Previous Report Card", "/dashboard/academics/examination"},
        {"Medical Documents", "/dashboard/documents"},
    };
    for (const auto& [label, route] : expected) {
        env.openDetails(admission);
        auto* documents = env.page<AdmissionDetailsScreen>()->findChild<QWidget*>(QStringLiteral("admissionDocuments"));
        ASSERT_NE(documents, nullptr);
        QPushButton* pressed = nullptr;
        for (QPushButton* button : documents->findChildren<QPushButton*>())
            if (button->text().contains(label)) pressed = button;
        ASSERT_NE(pressed, nullptr) << label.toStdString();
        admissionScreensClick(*pressed);
        EXPECT_EQ(env.location(), route) << label.toStdString();
        EXPECT_EQ(env.router().stack().size(), 3u) << "pushed over the details";
    }
}

TEST(AdmissionFormScreen, AsksTheDateOfBirthAndSavesTheEnquiryAsTyped) {
    AdmissionScreensHarness env;
    env.go(AdmissionPaths::dashboard);
    env.router().push(AdmissionPaths::create);
    drainEvents();
    auto* form = env.page<AdmissionFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->dateOfBirth()->value().isValid()) << "no date of birth is assumed";
    EXPECT_EQ(form->gender()->comboBox()->currentText(), QStringLiteral("Male"));
    form->field("First Name")->setText(QStringLiteral(" Kiran "));
    form->field("Class Applied For")->setText(QStringLiteral("Class 1"));

    admissionScreensClick(*form->saveButton());
    EXPECT_TRUE(form->dateOfBirthError()->isVisibleTo(form));
    EXPECT_EQ(form->dateOfBirthError()->text(), QStringLiteral("Date of Birth is required"));
    EXPECT_EQ(env.admissions().changes, 0) << "nothing is saved without a date of birth";
    EXPECT_EQ(env.page<AdmissionFormScreen>(), form);

    form->dateOfBirth()->setValue(QDateTime(QDate(2020, 2, 29), QTime(0, 0), Qt::LocalTime));
    form->gender()->comboBox()->setCurrentIndex(1);
    Q_EMIT form->gender()->comboBox()->activated(1);
    admissionScreensClick(*form->saveButton());
    EXPECT_EQ(env.location(), AdmissionPaths::dashboard) << "closed, back to the dashboard";
    const FailureOr<std::vector<Admission>> stored = env.stored();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    const Admission& saved = stored->front();
    EXPECT_EQ(saved.firstName, QStringLiteral(" Kiran ")) << "as typed";
    EXPECT_EQ(saved.lastName, QString());
    EXPECT_EQ(saved.classAppliedFor, QStringLiteral("Class 1"));
    EXPECT_EQ(saved.dateOfBirth.dateTime, QDateTime(QDate(2020, 2, 29), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(saved.gender, QStringLiteral("Female"));
    EXPECT_EQ(saved.emergencyContact, QString());
    EXPECT_EQ(saved.academicSession, QStringLiteral("2026-27"));
    EXPECT_EQ(saved.status, AdmissionStatus::enquiry);
    EXPECT_EQ(saved.createdAt.dateTime, env.clock.now());
    EXPECT_TRUE(saved.admissionNumber.startsWith(QStringLiteral("ADM-")));
    EXPECT_TRUE(saved.enquiryNumber.startsWith(QStringLiteral("ENQ-")));
}

TEST(AdmissionFormScreen, AFailedSaveShowsItsMessageAndKeepsTheInput) {
    AdmissionScreensHarness env;
    env.go(AdmissionPaths::dashboard);
    env.router().push(AdmissionPaths::create);
    drainEvents();
    auto* form = env.page<AdmissionFormScreen>();
    ASSERT_NE(form, nullptr);
    form->field("First Name")->setText(QStringLiteral("Kiran"));
    form->field("Mobile")->setText(QStringLiteral("9000000002"));
    form->dateOfBirth()->setValue(QDateTime(QDate(2019, 6, 1), QTime(0, 0), Qt::LocalTime));
    std::optional<bool> saveEnabledWhileSaving;
    env.admissions().whileChanging = [&] { saveEnabledWhileSaving = form->saveButton()->isEnabled(); };
    env.admissions().failNextChange = ServerFailure(QStringLiteral("Permission denied: admissionsManage"));

    admissionScreensClick(*form->saveButton());
    EXPECT_EQ(saveEnabledWhileSaving, std::optional<bool>(false));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Permission denied: admissionsManage"));
    EXPECT_EQ(env.page<AdmissionFormScreen>(), form) << "the form stays";
    EXPECT_EQ(form->field("First Name")->text(), QStringLiteral("Kiran"));
    EXPECT_EQ(form->field("Mobile")->text(), QStringLiteral("9000000002"));
    EXPECT_TRUE(form->dateOfBirth()->value().isValid());
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_EQ(env.stored()->size(), 0u);

    admissionScreensClick(*form->printButton());
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Preparing document for desktop/web printing..."));
    EXPECT_EQ(env.stored()->size(), 0u) << "printing saves nothing";
}

} // namespace
} // namespace morvik::testing
