/*
 * Sets up a new school through the program's own screens, from a provisioned year to an admitted
 * student, and checks both the lists shown and the documents stored. The fixture seeds the store
 * and starts the program; its helpers open a form from a list, fill its fields, save it and read
 * the results back. The steps depend on each other: a section needs the class, an exam needs the
 * term, and the student needs the year, class and section. References are chosen by their visible
 * names, while the checks compare the stored ids.
 */
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/academics/data/academic_dto.h"
#include "app/features/academics/presentation/academic_form_screens.h"
#include "app/features/academics/presentation/academic_list_screens.h"
#include "app/features/school_structure/presentation/structure_form_screens.h"
#include "app/features/school_structure/presentation/structure_list_screens.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/screens/student_form_screen.h"

#include "app/core/session/core_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/students/student_form_filling.h"
#include "ruled_route_environment.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>

namespace morvik::testing {
namespace {

// These two ids are written by the fixture, so the test can compare them directly; the ids of the
// other records are read back after saving.
const QString newSchool = QStringLiteral("green-valley");
const QString provisionedYear = QStringLiteral("year-provisioned");

// A school just provisioned: its school document and its first academic year, nothing else.
class NewSchoolSetUp : public ::testing::Test {
protected:
    // Both documents are written before startProgram, so the program starts with the school and
    // its current year in place. The checks use EXPECT because googletest's ASSERT macros return
    // from the function and cannot be used in a constructor.
    NewSchoolSetUp()
        : env(AppUser{.uid = QStringLiteral("admin-gv"), .role = UserRole::schoolAdmin, .schoolId = newSchool}) {
        EXPECT_TRUE(env.service()
                        .collection(collections::schools)
                        .doc(newSchool)
                        .set({{"schoolCode", "GV"}, {"schoolName", "Green Valley"}, {"active", true}}));
        EXPECT_TRUE(env.service()
                        .collection(collections::academicYears)
                        .doc(provisionedYear)
                        .set({{"schoolId", newSchool},
                              {"name", "2026-27"},
                              {"startDate", Timestamp::fromDateTime(QDateTime(QDate(2026, 4, 1), QTime(0, 0)))},
                              {"endDate", Timestamp::fromDateTime(QDateTime(QDate(2027, 3, 31), QTime(0, 0)))},
                              {"active", true},
                              {"isCurrent", true}}));
        env.startProgram();
    }

    // Opens the list, presses its add button and answers the form it opened.
    template <class List, class Form> Form* addFrom(const QString& list, const QString& form) {
        env.go(list);
        auto* screen = env.screen<List>();
        EXPECT_NE(screen, nullptr) << list.toStdString();
        // This function returns a value, so it cannot use ASSERT; it returns null instead, and
        // each caller asserts on the result before using the form.
        if (!screen || !screen->addButton()) return nullptr;
        QTest::mouseClick(screen->addButton(), Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(env.location(), form);
        return env.screen<Form>();
    }
    // A failed ASSERT here leaves only this helper. The test itself goes on, and a later check of
    // the saved record then fails too.
    static void type(RecordFormScreen& form, const QString& label, const QString& text) {
        MorvikTextField* field = form.textField(label);
        ASSERT_NE(field, nullptr) << label.toStdString();
        // keyClicks inserts at the cursor, so text already in the field would otherwise be mixed
        // with the new name.
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }
    static void choose(AppDropdownField<QString>& field, const QString& text) {
        // indexOf gives -1 for a missing entry, which the assertion below rejects, listing the
        // entries that were offered.
        const int index = int(field.entries().indexOf(text));
        ASSERT_GE(index, 0) << text.toStdString() << " among " << field.entries().join(',').toStdString();
        field.comboBox()->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice and not for setCurrentIndex, so the
        // signal is emitted by hand.
        Q_EMIT field.comboBox()->activated(index);
    }
    // The date is set on the dialog's calendar and the dialog accepted in code, with no clicks on
    // days; the events are drained before the next field is filled.
    static void pick(DateRow& row, const QDate& day) {
        DatePickerDialog* picker = row.openPicker();
        picker->calendar()->setSelectedDate(day);
        picker->accept();
        drainEvents();
    }
    void save(RecordFormScreen& form) {
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        drainEvents();
    }
    // The rows of the list shown, sorted (a list keeps the order of the records' automatic ids).
    template <class List> QStringList rows() {
        // Without the expected list on screen the result stays empty, so a comparison with
        // expected rows fails rather than crashes.
        QStringList shown;
        if (auto* list = env.screen<List>())
            for (ListTile* card : list->cards())
                shown << card->title() + QStringLiteral(" / ") + card->subtitle();
        shown.sort();
        return shown;
    }
    // Reads the store anew at each call, so a result taken before a save does not show the new
    // record. A failed read records a test failure and gives an empty list.
    std::vector<DocumentSnapshot> stored(const QString& collection) {
        std::vector<DocumentSnapshot> documents;
        auto all = env.service().collection(collection).get();
        EXPECT_TRUE(all);
        if (all)
            for (const DocumentSnapshot& document : *all)
                documents.push_back(document);
        return documents;
    }

    RuledRouteEnvironment env;
};

// The administrator makes the school ready in the program's own screens, choosing every reference by name,
// and admits its first student.
TEST_F(NewSchoolSetUp, FromItsFirstAcademicYearToAClassSectionsSubjectTermExamAndStudent) {
    auto* classForm = addFrom<ClassListScreen, ClassFormScreen>(QStringLiteral("/dashboard/structure/classes"),
                                                                QStringLiteral("/dashboard/structure/classes/new"));
    ASSERT_NE(classForm, nullptr);
    // The form must offer the year by itself: the test never chooses one here, unlike in the term
    // form below.
    EXPECT_EQ(classForm->academicYearField()->currentText(), QStringLiteral("2026-27")) << "the provisioned year";
    type(*classForm, QStringLiteral("Name (e.g. Class 1)"), QStringLiteral("Class 1"));
    save(*classForm);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/structure/classes"));
    // The row joins title and subtitle with " / ". The display order of 1 appears although the
    // test typed none.
    EXPECT_EQ(rows<ClassListScreen>(), QStringList{"Class 1 / Academic Year: 2026-27 | Display Order: 1"});
    // Stops the test on an empty list, since front() below would then be undefined behaviour.
    ASSERT_EQ(stored(collections::classes).size(), 1u);
    // The class id is created on saving, so it is kept here for comparison with the sections and
    // the student.
    const QString classId = stored(collections::classes).front().id();
    EXPECT_EQ(stored(collections::classes).front().data().value("academicYearId"), DocumentValue(provisionedYear));

    // Two sections are made so that choosing "B" for the student later has a wrong alternative,
    // "A".
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")}) {
        auto* sectionForm = addFrom<SectionListScreen, SectionFormScreen>(
            QStringLiteral("/dashboard/structure/sections"), QStringLiteral("/dashboard/structure/sections/new"));
        ASSERT_NE(sectionForm, nullptr);
        choose(*sectionForm->classField(), QStringLiteral("Class 1"));
        type(*sectionForm, QStringLiteral("Name (e.g. A)"), name);
        save(*sectionForm);
    }
    EXPECT_EQ(rows<SectionListScreen>(), QStringList({"A / Class: Class 1", "B / Class: Class 1"}));
    // On an empty list this loop would check nothing; the two rows expected above cover that case.
    for (const DocumentSnapshot& section : stored(collections::sections)) {
        EXPECT_EQ(section.data().value("classId"), DocumentValue(classId));
        EXPECT_EQ(section.data().value("schoolId"), DocumentValue(newSchool));
    }

    auto* subjectForm = addFrom<SubjectListScreen, SubjectFormScreen>(
        QStringLiteral("/dashboard/structure/subjects"), QStringLiteral("/dashboard/structure/subjects/new"));
    ASSERT_NE(subjectForm, nullptr);
    type(*subjectForm, QStringLiteral("Subject Name"), QStringLiteral("Mathematics"));
    type(*subjectForm, QStringLiteral("Subject Code"), QStringLiteral("MATH"));
    save(*subjectForm);
    // "Optional: No" is the form's value when the test leaves that setting alone.
    EXPECT_EQ(rows<SubjectListScreen>(), QStringList{"Mathematics / Code: MATH | Optional: No"});

    auto* termForm = addFrom<TermListScreen, TermFormScreen>(QStringLiteral("/dashboard/academics/terms"),
                                                             QStringLiteral("/dashboard/academics/terms/new"));
    ASSERT_NE(termForm, nullptr);
    type(*termForm, QStringLiteral("Term Name"), QStringLiteral("Term 1"));
    choose(*termForm->academicYearField(), QStringLiteral("2026-27"));
    pick(*termForm->startRow(), QDate(2026, 4, 1));
    pick(*termForm->endRow(), QDate(2026, 9, 30));
    save(*termForm);
    EXPECT_EQ(rows<TermListScreen>(), QStringList{"Term 1 / 2026-04-01 to 2026-09-30"});
    ASSERT_EQ(stored(QStringLiteral("terms")).size(), 1u);
    const auto term = termFromDocument(stored(QStringLiteral("terms")).front());
    ASSERT_TRUE(term);
    // The form was given the name "2026-27", but the term must hold the year's id.
    EXPECT_EQ(term->academicYearId, provisionedYear);

    auto* examForm = addFrom<ExamListScreen, ExamFormScreen>(QStringLiteral("/dashboard/academics/exams"),
                                                             QStringLiteral("/dashboard/academics/exams/new"));
    ASSERT_NE(examForm, nullptr);
    type(*examForm, QStringLiteral("Exam Name"), QStringLiteral("Unit Test 1"));
    type(*examForm, QStringLiteral("Description"), QStringLiteral("Written papers"));
    choose(*examForm->termField(), QStringLiteral("Term 1"));
    // The exam's days, 6 to 10 July, fall inside the term chosen above, which runs from 1 April to
    // 30 September.
    pick(*examForm->startRow(), QDate(2026, 7, 6));
    pick(*examForm->endRow(), QDate(2026, 7, 10));
    save(*examForm);
    // The description and the dates are two lines of one subtitle, hence the line break within the
    // expected row.
    EXPECT_EQ(rows<ExamListScreen>(), QStringList{"Unit Test 1 / Written papers\n2026-07-06 to 2026-07-10"});
    ASSERT_EQ(stored(QStringLiteral("exams")).size(), 1u);
    const auto exam = examFromDocument(stored(QStringLiteral("exams")).front());
    ASSERT_TRUE(exam);
    EXPECT_EQ(exam->termId, term->id);

    // The student form is opened by its own path instead of through a list's add button.
    env.go(QStringLiteral("/dashboard/students/new"));
    auto* studentForm = env.screen<StudentFormScreen>();
    ASSERT_NE(studentForm, nullptr);
    studentFormFillValid(*studentForm, QStringLiteral("2026-27"), QStringLiteral("Class 1"), QStringLiteral("B"));
    studentFormSave(*studentForm);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students")) << "saved and closed";
    ASSERT_EQ(stored(collections::students).size(), 1u);
    const auto student = studentFromDocument(stored(collections::students).front());
    ASSERT_TRUE(student);
    EXPECT_EQ(student->academicYearId, provisionedYear);
    EXPECT_EQ(student->classId, classId);
    // Kept in a local because begin() and end() must belong to the same vector, and each call of
    // stored() returns a new one.
    const std::vector<DocumentSnapshot> sections = stored(collections::sections);
    // Section B is looked up by name, as automatic ids give no promise that it comes second.
    const auto sectionB = std::find_if(sections.begin(), sections.end(), [](const DocumentSnapshot& section) {
        return section.data().value("name") == DocumentValue("B");
    });
    // Must hold before sectionB is dereferenced on the next line.
    ASSERT_NE(sectionB, sections.end());
    EXPECT_EQ(student->sectionId, sectionB->id());
}

} // namespace
} // namespace morvik::testing
