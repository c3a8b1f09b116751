/*
 * Drives the student form inside a real window, router and registers, with two sessions of twelve
 * classes and two sections each, so that lists, choices and saves are checked against a full
 * school structure. A test builds its own StudentFormWholeStructure, opens the form over another
 * page with open(), fills or changes fields through the shared helpers and saves. The outcome is
 * then read from three places: the location the router ends on, the errors or messages shown, and
 * the student documents returned by stored(). The fixture's clock also serves the application, so
 * dates set relative to now() are judged against the same day.
 */
#include "app/features/students/presentation/screens/student_form_screen.h"

#include "app/core/master_data/master_data_providers.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/student_routes.h"
#include "app/features/students/data/student_collections.h"

#include "student_fixtures.h"
#include "student_form_filling.h"
#include "student_structure_records.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "tests/app/core/master_data/master_data_fixture.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The administrator and the stored sessions, classes and sections all carry this school id. It is
// unrelated to the section that is also named "A".
const QString wholeStructureSchool = QStringLiteral("A");

// "c-26-07": class 7 of the session "ay-26"; its sections "c-26-07-a" and "c-26-07-b". In document id
// order the sessions' classes follow each other, and the last one made is the last section of class 12
// of the second session.
QString wholeStructureClassId(int year, int number) {
    // The number is padded to two digits so that text order is number order: unpadded, "c-26-10"
    // would sort ahead of "c-26-2".
    return QStringLiteral("c-%1-%2").arg(year).arg(number, 2, 10, QLatin1Char('0'));
}

// The student form under its routes for a school administrator of school A, over the real student and
// structure registers on a database under the application's access rules, holding two academic
// sessions ("2025-26", "2026-27") of twelve classes ("Class 1" to "Class 12") with sections "A" and "B"
// each: 24 classes and 48 sections.
class StudentFormWholeStructure : public RuledDocuments, public RoutedScreens {
public:
    // Both bases get the same administrator, one for the access rules and one for the signed-in
    // application, so what the form may do and what the database allows refer to one user.
    StudentFormWholeStructure() : RuledDocuments(admin()), RoutedScreens(admin(), asSignedInUser()) {
        // Built from an empty owner, this pointer refers to the service inside `data` without
        // owning it. Releasing the last copy deletes nothing, and `data` has to outlive whatever
        // uses it.
        const std::shared_ptr<MasterDataService> masterData(std::shared_ptr<void>(), &data.service());
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
               masterDataServiceProvider.overrideWithValue(masterData),
               clockProvider.overrideWith([this](Ref&) -> const Clock* { return &clock(); }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   // The two form pages are built from the container, so the routes can only be
                   // made here, once the provider is being read.
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       Route{.pattern = QStringLiteral("/dashboard/students"),
                             .page = locationLabelPage,
                             .children = {{.pattern = QStringLiteral("new"), .page = studentCreatePage(container)},
                                          {.pattern = QStringLiteral(":id"),
                                           .page = locationLabelPage,
                                           .children = {{.pattern = QStringLiteral("edit"),
                                                         .page = studentEditPage(container)}}}}},
                       locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        // Two sessions times twelve classes gives 24 classes, and two sections each gives 48. The
        // loops run in id order, so "c-26-12-b" is stored last. For year 25 the session name
        // becomes "2025-26".
        for (const int year : {25, 26}) {
            const QString yearId = QStringLiteral("ay-%1").arg(year);
            storeStudentYear(service(), yearId, wholeStructureSchool,
                             QStringLiteral("20%1-%2").arg(year).arg(year + 1));
            for (int number = 1; number <= 12; ++number) {
                const QString classId = wholeStructureClassId(year, number);
                storeStudentClass(service(), classId, wholeStructureSchool, yearId,
                                  QStringLiteral("Class %1").arg(number));
                storeStudentSection(service(), classId + QStringLiteral("-a"), wholeStructureSchool, classId,
                                    QStringLiteral("A"));
                storeStudentSection(service(), classId + QStringLiteral("-b"), wholeStructureSchool, classId,
                                    QStringLiteral("B"));
            }
        }
        // Shown last, so the structure is already stored when the first page appears.
        showWindow({1000, 800});
    }
    // The window comes from a base class, and bases are destroyed after the members of this class.
    // Without the reset its pages would still exist once `data`, and the service they were given,
    // had gone.
    ~StudentFormWholeStructure() { window.reset(); }

    // Static because the constructor calls it for its bases, before this object's own members
    // exist.
    static AppUser admin() {
        return AppUser{
            .uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = wholeStructureSchool};
    }

    // Null when the current page is not a student form, which lets a test tell a closed form from
    // one that stayed open.
    StudentFormScreen* form() { return qobject_cast<StudentFormScreen*>(window->currentPage()); }
    QDateTime now() const { return clock().now(); }
    // The form pushed over `below`.
    StudentFormScreen* open(const QString& below, const QString& location) {
        // The page below is set first so that closing the form has somewhere to return to; the
        // tests expect that location after a save. Events are drained before the page is looked
        // up.
        router().go(below);
        router().push(location);
        drainEvents();
        return form();
    }
    // The stored students, read past the rules.
    std::vector<Student> stored() {
        std::vector<Student> students;
        const auto snapshot = service().collection(collections::students).get();
        // A fatal assertion cannot be used in a function that returns a value, so a failed read is
        // recorded here and an empty list returned by hand.
        EXPECT_TRUE(snapshot);
        if (!snapshot) return students;
        for (const DocumentSnapshot& document : snapshot->documents())
            students.push_back(studentFromDocument(document).value());
        return students;
    }

    // Holds the service that the provider override points to without owning.
    MasterDataFixture data;
};

// "Class 1" to "Class 12".
QStringList wholeStructureClassNames() {
    // Number order, not text order: "Class 10" follows "Class 9" here, while sorting by text would
    // put it right after "Class 1". Comparing whole lists therefore checks the order too.
    QStringList names;
    for (int number = 1; number <= 12; ++number)
        names << QStringLiteral("Class %1").arg(number);
    return names;
}

// The fixture is a local object, so each test starts with a database that holds the structure and
// no students.
TEST(StudentFormWholeStructure, OffersTheChosenSessionsTwelveClassesAndSavesIntoClass12) {
    StudentFormWholeStructure env;
    StudentFormScreen* form =
        env.open(QStringLiteral("/dashboard/students"), QStringLiteral("/dashboard/students/new"));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->academicYearField(), nullptr);
    EXPECT_EQ(form->academicYearField()->entries(), (QStringList{"2025-26", "2026-27"}));
    // Before a session is chosen every class is offered, each told apart by its session.
    ASSERT_NE(form->classField(), nullptr);
    // Both sessions have a "Class 1" to "Class 12", so bare names would give only 12 different
    // entries. The session in brackets makes all 24 distinct.
    const QStringList everyClass = form->classField()->entries();
    EXPECT_EQ(everyClass.size(), 24);
    EXPECT_EQ(QSet<QString>(everyClass.begin(), everyClass.end()).size(), 24) << "no two read the same";
    EXPECT_TRUE(everyClass.contains(QStringLiteral("Class 12 (2026-27)")));

    studentFormFillValid(*form);
    // With a session chosen the names are unique again, so the entries lose the session in
    // brackets.
    EXPECT_EQ(form->classField()->entries(), wholeStructureClassNames()) << "the session's twelve, in order";
    studentFormChoose(form->classField(), QStringLiteral("Class 12"));
    ASSERT_NE(form->sectionField(), nullptr) << "Class 12 has its sections";
    EXPECT_EQ(form->sectionField()->entries(), (QStringList{"A", "B"}));
    studentFormChoose(form->sectionField(), QStringLiteral("B"));

    // Another session offers its own classes and drops the chosen one.
    studentFormChoose(form->academicYearField(), QStringLiteral("2025-26"));
    // The ids are checked, not the texts, because both sessions list the same names. A class kept
    // from the former session would look right and still be saved under the wrong session.
    EXPECT_EQ(form->classId(), std::nullopt);
    EXPECT_EQ(form->sectionId(), std::nullopt);
    EXPECT_EQ(form->classField()->entries(), wholeStructureClassNames());
    // Class and section must be chosen again, since changing the session emptied both.
    studentFormChoose(form->academicYearField(), QStringLiteral("2026-27"));
    studentFormChoose(form->classField(), QStringLiteral("Class 12"));
    studentFormChoose(form->sectionField(), QStringLiteral("B"));

    studentFormSet(*form, StudentFormText::admissionNumber, " GPS-2026-001 ");
    studentFormSave(*form);
    EXPECT_EQ(env.snackMessage(), QString());
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students")) << "saved and closed";
    const std::vector<Student> stored = env.stored();
    ASSERT_EQ(stored.size(), 1u);
    const Student* saved = &stored[0];
    EXPECT_EQ(saved->academicYearId, QStringLiteral("ay-26"));
    EXPECT_EQ(saved->classId, wholeStructureClassId(26, 12));
    // The expected id is "c-26-12-b". Only the id shows which session's Class 12 was saved, as the
    // names are alike.
    EXPECT_EQ(saved->sectionId, wholeStructureClassId(26, 12) + QStringLiteral("-b"));
    EXPECT_EQ(saved->admissionNumber, QStringLiteral("GPS-2026-001")) << "as typed, trimmed";
    EXPECT_EQ(saved->schoolId, wholeStructureSchool);
}

TEST(StudentFormWholeStructure, ADateOfBirthOfTodayOrLaterIsRefusedAndNothingSaved) {
    StudentFormWholeStructure env;
    StudentFormScreen* form =
        env.open(QStringLiteral("/dashboard/students"), QStringLiteral("/dashboard/students/new"));
    ASSERT_NE(form, nullptr);
    studentFormFillValid(*form, QStringLiteral("2026-27"), QStringLiteral("Class 12"), QStringLiteral("B"));
    // Three days around the clock's present are tried on one form, with only the date changing
    // between them. The refused ones come first because an accepted save closes the form.
    form->dateOfBirthRow()->setValue(env.now().addDays(1));
    studentFormSave(*form);
    ASSERT_EQ(env.form(), form) << "refused: the form stays";
    EXPECT_EQ(form->dateOfBirthError(), QStringLiteral("Date of Birth cannot be in the future"));
    EXPECT_TRUE(env.stored().empty());

    // Pins the boundary: the present day gets the same message as tomorrow, so yesterday is the
    // latest date accepted here.
    form->dateOfBirthRow()->setValue(env.now());
    studentFormSave(*form);
    ASSERT_EQ(env.form(), form) << "born today is refused too";
    EXPECT_EQ(form->dateOfBirthError(), QStringLiteral("Date of Birth cannot be in the future"));
    EXPECT_TRUE(env.stored().empty());

    form->dateOfBirthRow()->setValue(env.now().addDays(-1));
    studentFormSave(*form);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students")) << "born yesterday: saved and closed";
    EXPECT_EQ(env.stored().size(), 1u);
}

TEST(StudentFormWholeStructure, AStudentInTheSectionMadeLastOpensAndSaves) {
    StudentFormWholeStructure env;
    // The student sits in "c-26-12-b", the last of the 48 sections both in the order stored and in
    // id order. A list that stopped short of the end would leave the form without its class or
    // section.
    Student student = sampleStudent(QStringLiteral("st-last"), wholeStructureSchool);
    student.academicYearId = QStringLiteral("ay-26");
    student.classId = wholeStructureClassId(26, 12);
    student.sectionId = wholeStructureClassId(26, 12) + QStringLiteral("-b");
    student.admissionNumber = QStringLiteral("GPS-2026-048");
    // Written straight to the database, so the test depends on the form only for loading and
    // saving again.
    ASSERT_TRUE(env.service().collection(collections::students).doc(student.id).set(studentToDocument(student)));

    StudentFormScreen* form =
        env.open(QStringLiteral("/dashboard/students/st-last"), QStringLiteral("/dashboard/students/st-last/edit"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->loadedStudent());
    EXPECT_EQ(form->academicYearField()->currentText(), QStringLiteral("2026-27"));
    EXPECT_EQ(form->classField()->currentText(), QStringLiteral("Class 12"));
    ASSERT_NE(form->sectionField(), nullptr);
    EXPECT_EQ(form->sectionField()->currentText(), QStringLiteral("B"));
    EXPECT_EQ(form->textField(StudentFormText::admissionNumber)->text(), QStringLiteral("GPS-2026-048"));

    // Only the mobile number changes. The checks after the save show that the class, section and
    // admission number loaded from the document are written back as they were.
    studentFormSet(*form, StudentFormText::mobile, "9111111111");
    studentFormSave(*form);
    EXPECT_EQ(env.snackMessage(), QString());
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students/st-last")) << "back to the details";
    const std::vector<Student> stored = env.stored();
    // Still one document: the save replaced the stored student and did not add a second one.
    ASSERT_EQ(stored.size(), 1u);
    const Student* saved = &stored[0];
    EXPECT_EQ(saved->id, student.id);
    EXPECT_EQ(saved->mobile, QStringLiteral("9111111111"));
    EXPECT_EQ(saved->classId, student.classId);
    EXPECT_EQ(saved->sectionId, student.sectionId);
    EXPECT_EQ(saved->admissionNumber, student.admissionNumber);
}

} // namespace
} // namespace morvik::testing
