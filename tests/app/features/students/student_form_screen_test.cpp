/*
 * Tests of the student form as a user meets it: opened through the router, filled, saved, and left
 * again. StudentFormEnv builds a cloud or offline-first repository, wraps it in
 * StudentFormRegister, overrides the providers the form reads and shows a window. A save then runs
 * from the form through the register, which notes the record and may fail on request, to the real
 * repository. Tests check the messages on the form, the snack bar, the location and the records
 * written. Stored students and read failures are set up before the form opens, while the structure
 * lists may also change under an open form.
 */
#include "app/features/students/presentation/screens/student_form_screen.h"
#include "app/core/state/clock_provider.h"

#include "app/core/forms/text_controller.h"
#include "app/core/master_data/master_data_providers.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/pin_code_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/data/hybrid_student_repository.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_repository_impl.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/students/presentation/student_routes.h"
#include "app/features/students/data/student_collections.h"

#include "app/core/offline/memory_offline_stack.h"
#include "app/core/offline/sync/sync_manager.h"
#include "student_fixtures.h"
#include "student_form_filling.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/temporary_folder.h"
#include "tests/app/core/master_data/master_data_fixture.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

using FormText = StudentFormText;

// The register the form talks to: the backend's own repository, with every search kept, every record
// the form hands over kept, and reads or writes failing when a test says so.
class StudentFormRegister final : public StudentRepository {
public:
    // The register shares ownership of the wrapped repository and adds nothing to its results.
    // Without a failure set, a call returns whatever the real repository returns.
    explicit StudentFormRegister(std::shared_ptr<StudentRepository> real) : real_(std::move(real)) {}

    // Holds the parameters of each getStudents call in order, failed ones included, so a test can
    // count how many searches one save cost.
    std::vector<StudentQueryParams> searches;
    // Holds the records as the form handed them over, noted before the write is tried. It
    // therefore counts attempts: a save that fails and is then repeated leaves two entries here.
    std::vector<Student> written;
    // Stays in force for every search until a test resets it, unlike failNextWrite, which is used
    // up by one write.
    std::optional<Failure> failSearches;
    // Makes getStudentById fail for as long as it is set. It has no effect on searches or on
    // StudentFormEnv::stored, which goes to the wrapped repository.
    std::optional<Failure> failRead;
    // The next write fails with it, once.
    std::optional<Failure> failNextWrite;
    // Runs inside each write, before it is made.
    std::function<void()> duringWrite;

    // Goes round the records and the failures kept here, so a test can look into the store without
    // adding to the searches or meeting a failure it set for the form.
    StudentRepository& real() { return *real_; }

    FailureOr<std::vector<Student>> getStudents(const StudentQueryParams& params) override {
        // Noted before the failure is looked at. With the failure after the note, a failing search
        // still counts as one, which the "a failing search" case relies on.
        searches.push_back(params);
        if (failSearches) return *failSearches;
        return real_->getStudents(params);
    }
    FailureOr<Student> getStudentById(const QString& id) override {
        if (failRead) return *failRead;
        return real_->getStudentById(id);
    }
    FailureOr<Student> createStudent(const Student& student) override {
        // Create and update share one path, so a test sees both in the same written list and can
        // make either fail. The list does not say which of the two operations was asked for.
        return write(student, &StudentRepository::createStudent);
    }
    FailureOr<Student> updateStudent(const Student& student) override {
        return write(student, &StudentRepository::updateStudent);
    }
    // Archiving, restoring and deleting go straight through. They leave no trace in written and
    // are not touched by failNextWrite or duringWrite.
    FailureOr<void> archiveStudent(const QString& id) override { return real_->archiveStudent(id); }
    FailureOr<void> restoreStudent(const QString& id) override { return real_->restoreStudent(id); }
    FailureOr<void> deleteStudent(const QString& id) override { return real_->deleteStudent(id); }
    FailureOr<void> bulkArchive(const QStringList& ids) override { return real_->bulkArchive(ids); }
    FailureOr<void> bulkRestore(const QStringList& ids) override { return real_->bulkRestore(ids); }
    FailureOr<void> bulkDelete(const QStringList& ids) override { return real_->bulkDelete(ids); }

private:
    // The order matters: the record is noted, then the hook runs, then a planned failure is
    // returned in place of the write. A failed write therefore still ran the hook and still
    // appears in written, but nothing reached the real repository.
    FailureOr<Student> write(const Student& student,
                             FailureOr<Student> (StudentRepository::*operation)(const Student&)) {
        written.push_back(student);
        if (duringWrite) duringWrite();
        if (failNextWrite) {
            // Copied out first, because reset destroys the value held by the optional. The reset
            // is what lets a second press of Save succeed after the first one failed.
            const Failure failure = *failNextWrite;
            failNextWrite.reset();
            return failure;
        }
        // Calling a virtual function through a member pointer still picks the override of the
        // object, so the cloud or the offline-first implementation runs here and not the base
        // class.
        return ((*real_).*operation)(student);
    }

    std::shared_ptr<StudentRepository> real_;
};

// The years belong to school "A", the same school the environment gives the form. An inactive one
// stays in the list but is not offered by the form.
AcademicYear studentFormYear(const char* id, const char* name, bool active = true) {
    AcademicYear year;
    year.id = QString::fromLatin1(id);
    year.schoolId = QStringLiteral("A");
    year.name = QString::fromLatin1(name);
    year.active = active;
    return year;
}

// A class of the session "ay-1" unless told otherwise.
ClassEntity studentFormClass(const char* id, const char* name, bool active = true, const char* yearId = "ay-1") {
    // The class is tied to a session by id, so the default "ay-1" matches the one active session
    // in the starting list below.
    ClassEntity entity;
    entity.id = QString::fromLatin1(id);
    entity.schoolId = QStringLiteral("A");
    entity.academicYearId = QString::fromLatin1(yearId);
    entity.name = QString::fromLatin1(name);
    entity.active = active;
    return entity;
}

// Brace initialisation fills the members of Section in the order they are declared, so these four
// values must stay in the order id, class id, name, active.
Section studentFormSection(const char* id, const char* classId, const char* name, bool active = true) {
    return {QString::fromLatin1(id), QString::fromLatin1(classId), QString::fromLatin1(name), active};
}

// The structure lists the form offers, as a test sets them.
const StateProvider<FailureOr<std::vector<AcademicYear>>> studentFormYears(
    [](Ref&) -> FailureOr<std::vector<AcademicYear>> {
        // One active and one inactive session. The form is expected to offer "2026-27" alone, so
        // "2025-26" turning up in the dropdown would show that the active flag was not looked at.
        return std::vector<AcademicYear>{studentFormYear("ay-1", "2026-27"), studentFormYear("ay-0", "2025-26", false)};
    },
    "studentFormYears");
const StateProvider<FailureOr<std::vector<ClassEntity>>> studentFormClasses(
    [](Ref&) -> FailureOr<std::vector<ClassEntity>> {
        // "Class 5" and "Class 6" are offered, and the inactive "Class 9" is there to be left out.
        return std::vector<ClassEntity>{studentFormClass("c-5", "Class 5"), studentFormClass("c-6", "Class 6"),
                                        studentFormClass("c-9", "Class 9", false)};
    },
    "studentFormClasses");
const StateProvider<FailureOr<std::vector<Section>>> studentFormSections(
    [](Ref&) -> FailureOr<std::vector<Section>> {
        // The only section of "c-6" is inactive, so choosing "Class 6" leaves nothing to offer.
        // "c-5" has two active ones, "A" and "B".
        return std::vector<Section>{studentFormSection("s-5a", "c-5", "A"), studentFormSection("s-5b", "c-5", "B"),
                                    studentFormSection("s-6x", "c-6", "X", false)};
    },
    "studentFormSections");

// Chooses the repository under the form: cloud works on the documents directly, offlineFirst on a
// local store with the network switched off.
enum class StudentFormBackend { cloud, offlineFirst };

// Also used as the suffix of the parameterised test names, where GoogleTest accepts letters,
// digits and underscores, so no hyphen or blank may come into these words.
std::string studentFormBackendName(StudentFormBackend backend) {
    return backend == StudentFormBackend::cloud ? "cloud" : "offlineFirst";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// enum. It makes a failure print "cloud" in place of raw bytes.
void PrintTo(StudentFormBackend backend, std::ostream* os) {
    *os << studentFormBackendName(backend);
}

// The form under its routes for a school administrator of school A, over the cloud repository or the
// offline-first one (offline), with master data in memory and the structure lists above. The pages
// around the form are labels showing their location.
class StudentFormEnv : public RoutedScreens {
public:
    // The steps depend on each other: the repository is built first, then wrapped by the register,
    // then given to the providers, and the window is shown last over a started container. The
    // signed-in user goes to the base class, while the repositories ask for user_, a second value
    // with the same id, role and school.
    explicit StudentFormEnv(StudentFormBackend backend = StudentFormBackend::cloud)
        : RoutedScreens(AppUser{.uid = QStringLiteral("admin-1"),
                                .email = QStringLiteral("admin@school.in"),
                                .role = UserRole::schoolAdmin,
                                .schoolId = QStringLiteral("A")}),
          backend_(backend) {
        // The rows run PIN code, state, district, city, post office. "560001" has one row and so
        // one post office. "110001" has two with different districts, which makes the form offer a
        // choice, and they are kept apart here by the row of the other code.
        data.setDataset(master_data_keys::pincodes,
                        Json::array({pinRow("110001", "Delhi", "Central Delhi", "New Delhi", "Connaught Place S.O"),
                                     pinRow("560001", "Karnataka", "Bangalore", "Bangalore", "Bangalore G.P.O."),
                                     pinRow("110001", "Delhi", "New Delhi", "New Delhi", "New Delhi G.P.O.")}));
        // Both are functions, so the user is looked up when called. The first captures this, which
        // means the repositories built from it must not be asked once the environment is gone.
        const RegisterAccessSources access{[this] { return user_; },
                                           []() -> std::optional<QString> { return QStringLiteral("A"); }};
        std::shared_ptr<StudentRepository> real;
        if (backend == StudentFormBackend::offlineFirst) {
            // Filled in place, because only the offline-first backend needs this stack. The cloud
            // backend leaves the optional empty.
            offline.emplace(folder.path());
            // A constructor cannot use ASSERT macros, as these return a value-less result from the
            // function. The outcome is kept in offlineReady, and the tests assert it. It is true
            // when the stack was built and the sync manager was seen at rest.
            offlineReady = offline->build() &&
                           processEventsUntil([&] { return !offline->stack.syncManager().currentStatus().isRunning; });
            // The network goes off after the sync manager has come to rest, so the first sync is
            // not cut short and the saves made by a test run offline.
            offline->network->set(false);
            real = std::make_shared<HybridStudentRepository>(
                std::make_shared<StudentRepositoryImpl>(*offline->cloud, access),
                OfflineRegisterStore::servicesOf(offline->stack), access);
        } else {
            real = std::make_shared<StudentRepositoryImpl>(documents(), access);
        }
        // The register goes around either backend, so the tests read written and searches in the
        // same way for both.
        students = std::make_shared<StudentFormRegister>(real);
        // The aliasing constructor with an empty owner gives a pointer that does not own its
        // target: releasing it deletes nothing. The service stays with the data member, which must
        // live as long as anything uses this pointer.
        const std::shared_ptr<MasterDataService> masterData(std::shared_ptr<void>(), &data.service());
        // The three list providers watch the state providers above, so a set on the container
        // reaches a form that is already open. The repository is passed as a pointer to the base
        // type that the provider holds, while the students member keeps the concrete type for the
        // tests.
        start(
            {studentRepositoryProvider.overrideWithValue(std::shared_ptr<StudentRepository>(students)),
             effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); }),
             masterDataServiceProvider.overrideWithValue(masterData), clockProvider.overrideWithValue(&formClock),
             academicYearListProvider.overrideWith(
                 [](Ref& ref) -> FailureOr<std::vector<AcademicYear>> { return ref.watch(studentFormYears); }),
             classListProvider.overrideWith(
                 [](Ref& ref) -> FailureOr<std::vector<ClassEntity>> { return ref.watch(studentFormClasses); }),
             sectionListProvider.overrideWith(
                 [](Ref& ref) -> FailureOr<std::vector<Section>> { return ref.watch(studentFormSections); }),
             appRouterProvider.overrideWith([](Ref& ref) {
                 ProviderContainer& container = ref.container();
                 // Only the create and edit routes build real form pages. The hub, the student's
                 // details, the upload page and the home page are labels, so a test can tell where
                 // it is from the location without those screens and their data.
                 std::vector<Route> routes{
                     Route{.pattern = QStringLiteral("/dashboard/students"),
                           .page = locationLabelPage,
                           .children = {{.pattern = QStringLiteral("new"), .page = studentCreatePage(container)},
                                        {.pattern = QStringLiteral(":id"),
                                         .page = locationLabelPage,
                                         .children = {{.pattern = QStringLiteral("edit"),
                                                       .page = studentEditPage(container)}}}}},
                     locationLabelRoute(QStringLiteral("/dashboard/documents/upload")),
                     locationLabelRoute(QStringLiteral("/dashboard/home"))};
                 return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                    QStringLiteral("/dashboard/home"));
             })});
        showWindow({1000, 800});
    }
    // The pages go before the stores they read.
    ~StudentFormEnv() { window.reset(); }

    // The whole address of the top page, with its query. A test that needs just the path has to
    // parse it first, as the upload test does with QUrl.
    QString location() { return router().current().state.uri.toString(); }
    // Null when the page on top is not a student form, for example after a save has gone back to
    // the hub. Tests compare this pointer with the address of their form before they read from it
    // again.
    StudentFormScreen* form() { return qobject_cast<StudentFormScreen*>(window->currentPage()); }

    // The hub, with the form for a new student pushed over it.
    StudentFormScreen& openNew() {
        // go replaces the stack and push lays the form over it, so a successful save has a page to
        // return to: "/dashboard/students". The form must be on top afterwards, since the result
        // is dereferenced without a check.
        router().go(QStringLiteral("/dashboard/students"));
        router().push(QStringLiteral("/dashboard/students/new"));
        drainEvents();
        return *form();
    }
    // The student's details, with the form for it pushed over them; its record loads on the next turn.
    StudentFormScreen& openEdit(const QString& id) {
        // No events are drained here, so a test can look at the form before its record has loaded.
        // A test that needs the loaded record calls drainEvents itself.
        router().go(QStringLiteral("/dashboard/students/") + id);
        router().push(QStringLiteral("/dashboard/students/") + id + QStringLiteral("/edit"));
        return *form();
    }

    // Stores students as they stand, in this order of the backend's unsorted lists.
    void seed(std::vector<Student> list) {
        // The list is taken by value, because the offline-first branch changes the update times.
        // An ASSERT that fails in here ends the seeding, not the test that called it.
        const QDateTime newest = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::LocalTime);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Student& student = list[i];
            if (backend_ == StudentFormBackend::cloud) {
                // The cloud students are written straight into the documents, past the repository
                // and the register, so they leave nothing in written.
                ASSERT_TRUE(
                    documents().collection(collections::students).doc(student.id).set(studentToDocument(student)));
            } else {
                // The local lists come newest first.
                student.updatedAt = PreciseDateTime(newest.addSecs(-qint64(i)));
                // Each student is one second older than the one before: index 0 gets 12:00:00,
                // index 1 gets 11:59:59 and index 55 gets 11:59:05. With newest first, the local
                // list then has the order of the argument.
                ASSERT_TRUE(
                    offline->db.put(LocalEntityType::student, HybridStudentRepository::rowOf(student, false, newest)));
            }
        }
    }
    // Reads through the wrapped repository, so failRead does not get in the way and the answer
    // shows what was really stored, not what the form handed over.
    FailureOr<Student> stored(const QString& id) { return students->real().getStudentById(id); }

    // Declared before offline, so it is destroyed after it: the stack is gone before the folder it
    // works in.
    TemporaryFolder folder;
    // Has a value for the offline-first backend alone. seed reads it without a check, relying on
    // backend_ having been set from the same argument.
    std::optional<MemoryOfflineStack> offline;
    // Starts as true, so a test run over both backends can assert it without asking which one it
    // has.
    bool offlineReady = true;
    MasterDataFixture data;
    // Stands at 10:30 on 2 June 2026 until a test advances it. The provider gets its address, so
    // the form sees each advance, and expected ages and dates can be worked out from this day.
    ManualClock formClock{QDateTime(QDate(2026, 6, 2), QTime(10, 30), Qt::LocalTime)};
    std::shared_ptr<StudentFormRegister> students;

private:
    StudentFormBackend backend_;
    // Initialised before the body of the constructor runs, although it is declared last, so the
    // access functions made there find a value.
    std::optional<AppUser> user_ =
        AppUser{.uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")};
};

TEST(StudentFormScreen, TheTitleAndTheStartingEntriesFollowTheMode) {
    StudentFormEnv env;
    StudentFormScreen& created = env.openNew();
    EXPECT_EQ(created.title(), QStringLiteral("Create Student"));
    EXPECT_EQ(created.controller(FormText::country).text(), QStringLiteral("India"));
    EXPECT_EQ(created.genderField()->currentText(), QStringLiteral("Male"));
    EXPECT_FALSE(created.dateOfBirthRow()->value().isValid()) << "no date of birth is assumed";
    // An index of -1 is how a combo box says that nothing is chosen. The one active session is not
    // chosen on the user's behalf.
    EXPECT_EQ(created.academicYearField()->currentIndex(), -1);
    EXPECT_TRUE(created.saveButton()->isEnabled());

    // The same environment goes on to an edit, which replaces the stack, so the first form must
    // not be used from here. No student is seeded: the title has to be right before any record
    // arrives.
    StudentFormScreen& edited = env.openEdit("st-missing");
    EXPECT_EQ(edited.title(), QStringLiteral("Edit Student")) << "from the start, before the record";
}

// One row is one way to spoil a valid form. change makes the single bad entry, shown reads the
// place where the complaint belongs, and message is the exact text expected there.
struct StudentFormMessageCase {
    const char* name;
    std::function<void(StudentFormEnv&, StudentFormScreen&)> change;
    std::function<QString(StudentFormScreen&)> shown;
    QString message;
};

// The returned function captures text by value, since it runs long after this call has ended.
std::function<QString(StudentFormScreen&)> studentFormErrorOf(StudentFormText text) {
    return [text](StudentFormScreen& form) { return form.errorText(text); };
}

// Only the pointer is captured, so value must outlive the table of cases. The string literals
// passed in do.
std::function<void(StudentFormEnv&, StudentFormScreen&)> studentFormEnter(StudentFormText text, const char* value) {
    return [text, value](StudentFormEnv&, StudentFormScreen& form) { studentFormSet(form, text, value); };
}

TEST(StudentFormScreen, EachFieldShowsItsMessageAndNothingIsSaved) {
    // The rows change a form that is otherwise complete, so the message can come from nothing
    // else. Three blanks count as no first name, "98765" has 5 of the 10 digits, and a birth date
    // on the clock's own day is refused with the message about the future.
    const std::vector<StudentFormMessageCase> cases{
        {"no admission number", studentFormEnter(FormText::admissionNumber, ""),
         studentFormErrorOf(FormText::admissionNumber), "Admission Number is required"},
        {"a blank first name", studentFormEnter(FormText::firstName, "   "), studentFormErrorOf(FormText::firstName),
         "First Name is required"},
        {"no last name", studentFormEnter(FormText::lastName, ""), studentFormErrorOf(FormText::lastName),
         "Last Name is required"},
        {"no father name", studentFormEnter(FormText::fatherName, ""), studentFormErrorOf(FormText::fatherName),
         "Father Name is required"},
        {"no mother name", studentFormEnter(FormText::motherName, ""), studentFormErrorOf(FormText::motherName),
         "Mother Name is required"},
        {"no mobile", studentFormEnter(FormText::mobile, ""), studentFormErrorOf(FormText::mobile),
         "Mobile number is required"},
        {"a short mobile", studentFormEnter(FormText::mobile, "98765"), studentFormErrorOf(FormText::mobile),
         "Mobile number must be exactly 10 digits"},
        {"a broken e-mail", studentFormEnter(FormText::email, "asha@"), studentFormErrorOf(FormText::email),
         "Enter a valid email address"},
        {"a short Aadhaar number", studentFormEnter(FormText::aadhaarNumber, "1234"),
         studentFormErrorOf(FormText::aadhaarNumber), "Aadhaar must be exactly 12 digits"},
        {"no address", studentFormEnter(FormText::address, ""), studentFormErrorOf(FormText::address),
         "Address is required"},
        {"a short PIN code", studentFormEnter(FormText::pincode, "4110"), studentFormErrorOf(FormText::pincode),
         "PIN code must be exactly 6 digits"},
        {"no city", studentFormEnter(FormText::city, ""), studentFormErrorOf(FormText::city), "City is required"},
        {"no state", studentFormEnter(FormText::state, ""), studentFormErrorOf(FormText::state), "State is required"},
        {"no country", studentFormEnter(FormText::country, " "), studentFormErrorOf(FormText::country),
         "Country is required"},
        {"no date of birth",
         [](StudentFormEnv&, StudentFormScreen& form) { form.dateOfBirthRow()->setValue(QDateTime()); },
         [](StudentFormScreen& form) { return form.dateOfBirthError(); }, "Date of Birth is required"},
        {"born today",
         [](StudentFormEnv& env, StudentFormScreen& form) { form.dateOfBirthRow()->setValue(env.formClock.now()); },
         [](StudentFormScreen& form) { return form.dateOfBirthError(); }, "Date of Birth cannot be in the future"},
        {"the chosen session no longer active",
         [](StudentFormEnv& env, StudentFormScreen&) {
             // The chosen "ay-1" turns inactive while "ay-2" is active. The second entry is
             // needed: with nothing active the form shows a text in place of the dropdown, and
             // there would be no field to carry the message.
             env.container().set(studentFormYears, std::vector<AcademicYear>{studentFormYear("ay-1", "2026-27", false),
                                                                             studentFormYear("ay-2", "2027-28")});
         },
         [](StudentFormScreen& form) { return form.academicYearField()->errorText(); }, "Select session"},
        {"the chosen class no longer active",
         [](StudentFormEnv& env, StudentFormScreen&) {
             // Again a second, active entry keeps the dropdown on the form, while the class the
             // user had chosen is no longer among the choices.
             env.container().set(studentFormClasses, std::vector<ClassEntity>{studentFormClass("c-5", "Class 5", false),
                                                                              studentFormClass("c-6", "Class 6")});
         },
         [](StudentFormScreen& form) { return form.classField()->errorText(); }, "Select a class"},
        {"the chosen section no longer active",
         [](StudentFormEnv& env, StudentFormScreen&) {
             // Section "B" stays active for the same class, so the section dropdown remains and
             // can show that "A" has to be replaced.
             env.container().set(studentFormSections,
                                 std::vector<Section>{studentFormSection("s-5a", "c-5", "A", false),
                                                      studentFormSection("s-5b", "c-5", "B")});
         },
         [](StudentFormScreen& form) { return form.sectionField()->errorText(); }, "Select section"},
    };
    for (const StudentFormMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each row, because the last rows change the lists and a leftover
        // change would spoil the rows after them.
        StudentFormEnv env;
        StudentFormScreen& form = env.openNew();
        studentFormFillValid(form);
        c.change(env, form);
        studentFormSave(form);
        EXPECT_TRUE(env.students->written.empty());
        // Worked out before the form is read. If the save went through by mistake the page would
        // be gone, and reading a message from the old reference would crash the run in place of
        // reporting a failure.
        const bool stays = env.form() == &form;
        EXPECT_TRUE(stays) << "the form stays";
        if (stays) {
            EXPECT_EQ(c.shown(form), c.message);
        }
    }
}

TEST(StudentFormScreen, TheEmailIsCheckedWhileItIsTypedAndEmptyPasses) {
    StudentFormEnv env;
    StudentFormScreen& form = env.openNew();
    QLineEdit* email = form.textField(FormText::email)->lineEdit();
    QTest::keyClicks(email, QStringLiteral("asha@"));
    EXPECT_EQ(form.errorText(FormText::email), QStringLiteral("Enter a valid email address")) << "before any save";
    QTest::keyClicks(email, QStringLiteral("school.in"));
    EXPECT_EQ(form.errorText(FormText::email), QString());
    EXPECT_EQ(form.errorText(FormText::firstName), QString()) << "the other fields wait for Save";

    studentFormFillValid(form);
    // The filling helper leaves the e-mail alone, so the typed address is still there and has to
    // be emptied here.
    studentFormSet(form, FormText::email, "");
    studentFormSave(form);
    ASSERT_EQ(env.students->written.size(), 1u);
    // An empty entry is handed over as no value, not as an empty string.
    EXPECT_EQ(env.students->written[0].email, std::nullopt);
}

// What the academic part shows, choice by choice: a dropdown's label and entries, or the text in its place.
QStringList studentFormAcademicShows(StudentFormScreen& form) {
    drainEvents(); // a part built again shows on the next turn
    QStringList shown;
    // Reads the layout from top to bottom, so the result lists session, class and section in the
    // order the user sees them.
    QLayout* column = form.academicPart()->layout();
    for (int i = 0; i < column->count(); ++i) {
        // Null for a spacer or a nested layout. The casts then give null too, and the item is
        // passed over.
        QWidget* widget = column->itemAt(i)->widget();
        // AppDropdownField is a template, and Qt's meta-object system does not support template
        // classes, so this needs dynamic_cast where the other widgets can use qobject_cast.
        if (auto* dropdown = dynamic_cast<AppDropdownField<QString>*>(widget)) {
            shown << dropdown->label() + QStringLiteral(": ") + dropdown->entries().join(QStringLiteral(", "));
        } else if (auto* box = qobject_cast<MorvikTextField*>(widget)) {
            // Text and message are joined by one blank. A box that holds a dash and the message
            // "No sections for selected class" reads as the dash followed by that sentence, which
            // is the form the expected lists use.
            shown << box->lineEdit()->text() + QStringLiteral(" ") + box->errorText();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            shown << label->text();
        }
    }
    return shown;
}

TEST(StudentFormScreen, EachChoiceShowsTheStateOfItsList) {
    // One failure shared by the cases, with its own text, so the expected labels can be built from
    // toString and do not depend on how a failure is worded.
    const Failure down = ServerFailure(QStringLiteral("structure down"));
    struct Case {
        const char* name;
        std::function<void(ProviderContainer&)> lists;
        QStringList shown;
        // A save of a form complete in every other way: whether it saves, and the snack bar it shows.
        bool saves;
        // Empty when no snack bar is expected, which is the case after a good save and also when
        // the save stops at the fields themselves.
        QString snack;
    };
    // The expected texts show two ways of refusing. A list that failed has no field to carry a
    // message, so a snack bar names the choice; with two failed lists it names the session alone.
    // Lists that loaded but hold nothing active already show their message in place, so no snack
    // bar appears.
    const std::vector<Case> cases{
        {"the active records of each list",
         [](ProviderContainer&) {},
         {"Academic Session *: 2026-27", "Class *: Class 5, Class 6", "Section *: A, B"},
         true,
         ""},
        {"failed lists",
         [down](ProviderContainer& c) {
             c.set(studentFormYears, down);
             c.set(studentFormSections, down);
         },
         {"Academic session error: " + down.toString(), "Class *: Class 5, Class 6",
          "Section error: " + down.toString()},
         false,
         "Select an academic session"},
        {"a failed class list",
         [down](ProviderContainer& c) { c.set(studentFormClasses, down); },
         {"Academic Session *: 2026-27", "Class Master error: " + down.toString(), "Section *: A, B"},
         false,
         "Select a class from Class Master"},
        {"lists with nothing active",
         [](ProviderContainer& c) {
             c.set(studentFormYears, std::vector<AcademicYear>{studentFormYear("ay-0", "2025-26", false)});
             c.set(studentFormClasses, std::vector<ClassEntity>{});
             c.set(studentFormSections, std::vector<Section>{});
         },
         {"\u2014 Add academic sessions in Class Master", "\u2014 No classes in Class Master \u2014 add classes first",
          "\u2014 No sections for selected class"},
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudentFormEnv env;
        // Set before the form opens, so the form is built on these lists from the start and not
        // rebuilt from the usual ones.
        c.lists(env.container());
        StudentFormScreen& form = env.openNew();
        EXPECT_EQ(studentFormAcademicShows(form), c.shown);

        // Entered one by one, because studentFormFillValid chooses in all three dropdowns and
        // would report a failure where a case has taken one away.
        studentFormSet(form, FormText::admissionNumber, "1001");
        studentFormSet(form, FormText::firstName, "Asha");
        studentFormSet(form, FormText::lastName, "Rao");
        studentFormSet(form, FormText::fatherName, "Ravi Rao");
        studentFormSet(form, FormText::motherName, "Mala Rao");
        studentFormSet(form, FormText::mobile, "9876543210");
        studentFormSet(form, FormText::address, "1 Lake Road");
        studentFormSet(form, FormText::pincode, "411001");
        studentFormSet(form, FormText::city, "Pune");
        studentFormSet(form, FormText::state, "Maharashtra");
        form.dateOfBirthRow()->setValue(studentFormBirth);
        // The accessors return null while a text stands in place of the dropdown, so a choice is
        // made only where there is one. In the case of the failed lists this leaves the class as
        // the single choice made.
        if (form.academicYearField()) studentFormChoose(form.academicYearField(), "2026-27");
        if (form.classField()) studentFormChoose(form.classField(), "Class 5");
        if (form.sectionField()) studentFormChoose(form.sectionField(), "A");
        studentFormSave(form);
        // One write for the case that saves and none for the others, so a form with a missing
        // choice never reaches the repository.
        EXPECT_EQ(env.students->written.size(), c.saves ? 1u : 0u);
        EXPECT_EQ(env.snackMessage(), c.snack);
    }
}

TEST(StudentFormScreen, AClassChangeClearsTheSectionAndTheSectionsFollowTheClass) {
    StudentFormEnv env;
    StudentFormScreen& form = env.openNew();
    studentFormFillValid(form);
    EXPECT_EQ(form.sectionId(), QStringLiteral("s-5a"));
    EXPECT_EQ(form.sectionField()->entries(), (QStringList{"A", "B"}));

    // "Class 6" has one section and it is inactive, so this choice does two things: it drops the
    // chosen "s-5a" and it leaves no section to offer. The section dropdown gives way to a text,
    // and its accessor becomes null.
    studentFormChoose(form.classField(), "Class 6");
    EXPECT_EQ(form.classId(), QStringLiteral("c-6"));
    EXPECT_EQ(form.sectionId(), std::nullopt);
    EXPECT_EQ(form.sectionField(), nullptr);
    EXPECT_EQ(studentFormAcademicShows(form).last(), QStringLiteral("\u2014 No sections for selected class"));
    studentFormSave(form);
    EXPECT_TRUE(env.students->written.empty()) << "the save stops at the fields";

    // Going back to "Class 5" brings the dropdown back but not the earlier choice of "A". The save
    // that follows must therefore ask for a section again, this time at the field itself.
    studentFormChoose(form.classField(), "Class 5");
    EXPECT_EQ(form.sectionField()->currentIndex(), -1) << "the section is chosen again";
    studentFormSave(form);
    EXPECT_EQ(form.sectionField()->errorText(), QStringLiteral("Select section"));
    EXPECT_TRUE(env.students->written.empty());
}

TEST(StudentFormScreen, AChangedListIsOfferedAgainAndTheEntriesStay) {
    StudentFormEnv env;
    StudentFormScreen& form = env.openNew();
    studentFormFillValid(form);
    // Differs from the "Asha" of the filling helper, so the last check can tell a kept entry from
    // one that was filled in again.
    studentFormSet(form, FormText::firstName, "Bela");

    // "Class 6" goes and "Class 7" comes, while the chosen "c-5" is in both lists. The choice can
    // stay, and with it the section, which a change of class would have cleared.
    env.container().set(studentFormClasses, std::vector<ClassEntity>{studentFormClass("c-5", "Class 5"),
                                                                     studentFormClass("c-7", "Class 7")});
    // Read without draining events first: the accessors already give the rebuilt dropdown, though
    // it shows on screen a turn later.
    EXPECT_EQ(form.classField()->entries(), (QStringList{"Class 5", "Class 7"}));
    EXPECT_EQ(form.classField()->currentText(), QStringLiteral("Class 5"));
    EXPECT_EQ(form.sectionField()->currentText(), QStringLiteral("A"));
    EXPECT_EQ(form.academicYearField()->currentText(), QStringLiteral("2026-27"));
    EXPECT_EQ(form.textField(FormText::firstName)->text(), QStringLiteral("Bela"));
}

TEST(StudentFormScreen, APinCodeFillsTheAddressAndSeveralPostOfficesOfferAChoice) {
    StudentFormEnv env;
    StudentFormScreen& form = env.openNew();
    // The PIN codes come from master data that loads on its own time. Typing before it is ready
    // would find no address, so the test waits and then lets the form take the news in.
    ASSERT_TRUE(waitForEventsUntil([&] { return env.container().read(masterDataReadyProvider).hasValue(); }));
    drainEvents();
    // Qt gives keyboard focus to a widget in the active window, so the window is made active
    // before setFocus.
    QApplication::setActiveWindow(env.window.get());
    // Returns city, state and district in that order, read from the controllers, so one comparison
    // covers the whole address.
    const auto address = [&] {
        return QStringList{form.controller(FormText::city).text(), form.controller(FormText::state).text(),
                           form.controller(FormText::district).text()};
    };
    QLineEdit* pin = form.pinCodeField()->lineEdit();
    pin->setFocus();

    // One row matches, so its address is filled in and no choice of post office is needed.
    QTest::keyClicks(pin, QStringLiteral("560001"));
    EXPECT_EQ(address(), (QStringList{"Bangalore", "Karnataka", "Bangalore"}));
    EXPECT_EQ(form.textField(FormText::city)->text(), QStringLiteral("Bangalore")) << "the field shows it";
    // isHidden looks at the widget's own flag, so the answer does not depend on whether the page
    // around it is showing at the moment.
    EXPECT_TRUE(form.pinCodeField()->postOfficeField()->isHidden());

    // With everything selected, the first key replaces the old code. Without this the new digits
    // would be added to the six already there.
    pin->selectAll();
    QTest::keyClicks(pin, QStringLiteral("110001"));
    // Two rows match "110001", and the address comes from the first of them, the one with the
    // district "Central Delhi".
    EXPECT_EQ(address(), (QStringList{"New Delhi", "Delhi", "Central Delhi"}));
    AppDropdownField<QString>* offices = form.pinCodeField()->postOfficeField();
    ASSERT_FALSE(offices->isHidden());
    EXPECT_EQ(offices->label(), QStringLiteral("Post Office"));
    EXPECT_EQ(offices->entries(), (QStringList{"Connaught Place S.O", "New Delhi G.P.O."}));
    // The second post office has the same city and state but the district "New Delhi", so the
    // district is the one value that changes.
    studentFormChoose(offices, "New Delhi G.P.O.");
    EXPECT_EQ(address(), (QStringList{"New Delhi", "Delhi", "New Delhi"}));
}

// A field that must be filled says so with " *" after its label; an optional one has no mark.
TEST(StudentFormScreen, FieldsThatMustBeFilledAreMarked) {
    const struct {
        FormText text;
        const char* label;
    } cases[] = {
        {FormText::firstName, "First Name *"},   {FormText::lastName, "Last Name *"},
        {FormText::fatherName, "Father Name *"}, {FormText::motherName, "Mother Name *"},
        {FormText::address, "Address *"},        {FormText::email, "Email"},
        {FormText::aadhaarNumber, "Aadhaar"},
    };
    StudentFormEnv env;
    StudentFormScreen& form = env.openNew();
    for (const auto& c : cases) {
        // Ends the test for a text that has no field, before its label is read through a null
        // pointer.
        ASSERT_NE(form.textField(c.text), nullptr) << c.label;
        EXPECT_EQ(form.textField(c.text)->label(), QString::fromLatin1(c.label));
    }
}

TEST(StudentFormScreen, TheDateOfBirthIsRequiredAndSavedAsPicked) {
    StudentFormEnv env;
    StudentFormScreen& form = env.openNew();
    // The clock moves only when told to, so this is still the moment the form was built.
    const QDateTime opened = env.formClock.now();
    studentFormFillValid(form);
    form.dateOfBirthRow()->setValue(QDateTime());
    studentFormSave(form);
    EXPECT_EQ(form.dateOfBirthError(), QStringLiteral("Date of Birth is required"));
    EXPECT_TRUE(env.students->written.empty());

    // Picks the day through the dialog as a user would: select it in the calendar, then accept.
    // This also covers the way from the dialog back to the row.
    DatePickerDialog* picker = form.dateOfBirthRow()->openPicker();
    picker->calendar()->setSelectedDate(QDate(2014, 11, 20));
    picker->accept();
    // Moves the clock from 10:30:00 to 10:31:30, so the two times in the record can be told apart:
    // the admission date keeps the first and the update time takes the second.
    env.formClock.advanceSeconds(90);
    studentFormSave(form);
    ASSERT_EQ(env.students->written.size(), 1u);
    const Student& saved = env.students->written[0];
    // The picked day is stored as its midnight in local time, with no trace of the clock's own
    // 10:30.
    EXPECT_EQ(saved.dateOfBirth, PreciseDateTime(QDateTime(QDate(2014, 11, 20), QTime(0, 0), Qt::LocalTime)));
    EXPECT_EQ(saved.admissionDate, PreciseDateTime(opened)) << "the moment the form opened";
    EXPECT_EQ(saved.updatedAt, PreciseDateTime(env.formClock.now()));
}

// The picker opens ten years back and offers no day from today; the message goes once a valid date is
// picked, before another press of Save.
TEST(StudentFormScreen, TheDateOfBirthPickerOpensYearsBackAndAStaleMessageGoes) {
    StudentFormEnv env;
    StudentFormScreen& form = env.openNew();
    const QDate today = env.formClock.now().date();
    studentFormFillValid(form);
    // Emptied so the picker has no date to start from and must fall back on its own: 2 June 2016
    // for a clock at 2 June 2026. The last day it offers is 1 June 2026.
    form.dateOfBirthRow()->setValue(QDateTime());
    DatePickerDialog* picker = form.dateOfBirthRow()->openPicker();
    EXPECT_EQ(picker->selectedDate(), today.addYears(-10));
    EXPECT_EQ(picker->calendar()->maximumDate(), today.addDays(-1));
    // Closing the picker without accepting leaves the row empty.
    picker->reject();

    // setValue goes past the limits of the calendar, which is how a date three days ahead, 5 June
    // 2026, gets into the row at all.
    form.dateOfBirthRow()->setValue(env.formClock.now().addDays(3));
    studentFormSave(form);
    EXPECT_EQ(form.dateOfBirthError(), QStringLiteral("Date of Birth cannot be in the future"));
    // 2 June 2017 is a valid date, and the message has to go at the change itself, since Save is
    // not pressed again.
    form.dateOfBirthRow()->setValue(env.formClock.now().addYears(-9));
    EXPECT_EQ(form.dateOfBirthError(), QString()) << "the stale message is cleared";
    EXPECT_TRUE(env.students->written.empty()) << "nothing saved until Save";
}

TEST(StudentFormScreen, ANewStudentAndItsUploadsShareTheFormsIdWhichTheOfflineFirstRegisterKeeps) {
    StudentFormEnv env(StudentFormBackend::offlineFirst);
    ASSERT_TRUE(env.offlineReady);
    // The subscription keeps the list provider in use for the whole test. The empty list is read
    // now, so finding the new student at the end proves that the save made the list load again.
    const Subscription listed = env.container().watch(studentListProvider, [](const auto&) {});
    EXPECT_TRUE(env.container().read(studentListProvider).value().empty());
    StudentFormScreen& form = env.openNew();
    const QString id = form.ownerId();
    // A version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
    static const QRegularExpression uuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    EXPECT_TRUE(uuidV4.match(id).hasMatch()) << id.toStdString();
    studentFormFillValid(form);
    // The blanks around both entries have two jobs: they must still be there when the user returns
    // from the upload page, and they must be gone from the stored record.
    studentFormSet(form, FormText::firstName, "  Asha ");
    studentFormSet(form, FormText::penNumber, " 4455 ");

    auto* upload = form.findChild<QAbstractButton*>(QStringLiteral("uploadAadhaarCard"));
    ASSERT_NE(upload, nullptr);
    QTest::mouseClick(upload, Qt::LeftButton);
    drainEvents();
    // The upload page receives what it needs in the query. Its ownerId has to be the id the form
    // will save under, or the uploaded document would belong to a student who does not exist.
    const QUrl pushed(env.location());
    EXPECT_EQ(pushed.path(), QStringLiteral("/dashboard/documents/upload"));
    const QUrlQuery query(pushed);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("category")), QStringLiteral("Joining"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("kind")), QStringLiteral("AadhaarCard"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ownerId")), id) << "the student's, not the signed-in user's";
    ASSERT_TRUE(env.router().pop());
    drainEvents();
    // The form is looked up again after the pop and the rest of the test uses this pointer, not
    // the reference from before the upload page was pushed.
    StudentFormScreen* back = env.form();
    ASSERT_NE(back, nullptr) << "back on the form";
    EXPECT_EQ(back->ownerId(), id) << "the same new student";
    EXPECT_EQ(back->controller(FormText::firstName).text(), QStringLiteral("  Asha ")) << "with its entries";
    EXPECT_EQ(back->dateOfBirthRow()->value(), studentFormBirth);
    EXPECT_EQ(back->sectionField()->currentText(), QStringLiteral("A"));

    studentFormSave(*back);
    ASSERT_EQ(env.students->written.size(), 1u);
    // Found by the form's id in the offline store, which shows that the repository kept the id and
    // did not give the student another one.
    const FailureOr<Student> stored = env.stored(id);
    ASSERT_TRUE(stored) << "the record has the form's id";
    EXPECT_EQ(stored->firstName, QStringLiteral("Asha"));
    EXPECT_EQ(stored->penNumber, QStringLiteral("4455"));
    // Optional entries that were left empty are stored as no value.
    EXPECT_EQ(stored->rollNumber, std::nullopt);
    EXPECT_EQ(stored->aadhaarNumber, std::nullopt);
    EXPECT_EQ(stored->schoolId, QStringLiteral("A"));
    EXPECT_EQ(stored->gender, QStringLiteral("Male"));
    EXPECT_EQ(stored->academicYearId, QStringLiteral("ay-1"));
    EXPECT_EQ(stored->classId, QStringLiteral("c-5"));
    EXPECT_EQ(stored->sectionId, QStringLiteral("s-5a"));
    EXPECT_EQ(stored->country, QStringLiteral("India"));
    EXPECT_TRUE(stored->active);
    EXPECT_FALSE(stored->archived);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students")) << "back to the page below";
    const auto list = env.container().read(studentListProvider);
    ASSERT_TRUE(list.hasValue());
    ASSERT_EQ(list.value().size(), 1u) << "the list is read again";
    EXPECT_EQ(list.value()[0].id, id);
}

TEST(StudentFormScreen, AFormThatLeftTheStackStartsEmptyNextTime) {
    StudentFormEnv env;
    StudentFormScreen& first = env.openNew();
    const QString firstId = first.ownerId();
    studentFormSet(first, FormText::firstName, "Asha");
    // Opens an upload page over the form, so the form is covered but still on the stack, the
    // situation in which its entries have to be kept.
    QTest::mouseClick(first.findChild<QAbstractButton*>(QStringLiteral("uploadBirthCertificate")), Qt::LeftButton);
    drainEvents();
    // go replaces the whole stack, so the covered form leaves it for good. What was kept for it
    // must not turn up in the next new student.
    env.router().go(QStringLiteral("/dashboard/home"));

    StudentFormScreen& next = env.openNew();
    EXPECT_EQ(next.controller(FormText::firstName).text(), QString());
    EXPECT_NE(next.ownerId(), firstId) << "another new student";
}

TEST(StudentFormScreen, AnEditShowsTheRecordAndKeepsWhatTheFormDoesNotShow) {
    StudentFormEnv env;
    // The record gets many values beyond the sample's own, so that an edit which rebuilt the
    // student from the visible fields alone would lose some of them.
    Student student = sampleStudent(QStringLiteral("st-7"), QStringLiteral("A"));
    student.admissionNumber = QStringLiteral("700");
    student.middleName = QStringLiteral("K");
    student.bloodGroup = QStringLiteral("B+");
    student.category = QStringLiteral("OBC");
    student.religion = QStringLiteral("Hindu");
    student.caste = QStringLiteral("Kurmi");
    student.guardianName = QStringLiteral("Uma Rao");
    student.alternateMobile = QStringLiteral("9000000002");
    student.photoUrl = QStringLiteral("file:///photos/st-7.png");
    student.houseId = QStringLiteral("house-red");
    student.transportEnabled = true;
    student.academicYearId = QStringLiteral("ay-1");
    student.classId = QStringLiteral("c-5");
    student.sectionId = QStringLiteral("s-5b");
    student.dateOfBirth = PreciseDateTime(localTime(2014, 5, 6), 250);
    student.createdAt = PreciseDateTime(localTime(2020, 6, 1, 9, 15));
    env.seed({student});

    StudentFormScreen& form = env.openEdit(QStringLiteral("st-7"));
    // The record arrives during this run of the event loop. Before it the fields do not hold the
    // student's values.
    drainEvents();
    EXPECT_EQ(form.controller(FormText::firstName).text(), QStringLiteral("Asha"));
    EXPECT_EQ(form.dateOfBirthRow()->shownText(), QStringLiteral("2014-05-06"));
    EXPECT_EQ(form.classField()->currentText(), QStringLiteral("Class 5"));
    EXPECT_EQ(form.sectionField()->currentText(), QStringLiteral("B"));
    // A new form starts at "Male", so "Female" can only have come from the record.
    EXPECT_EQ(form.genderField()->currentText(), QStringLiteral("Female"));
    auto* upload = form.findChild<QAbstractButton*>(QStringLiteral("uploadProfilePhoto"));
    ASSERT_NE(upload, nullptr);
    QTest::mouseClick(upload, Qt::LeftButton);
    drainEvents();
    // Compared with its query: for an edit the owner is the stored student's own id.
    EXPECT_EQ(env.location(),
              QStringLiteral("/dashboard/documents/upload?category=Identity&kind=ProfilePhoto&ownerId=st-7"));
    ASSERT_TRUE(env.router().pop());
    drainEvents();
    ASSERT_NE(env.form(), nullptr);
    StudentFormScreen& back = *env.form();
    EXPECT_TRUE(back.saveButton()->isEnabled()) << "the record came back with the form";

    // Moves the clock by a minute, so the update time of the save differs from the time the form
    // opened.
    env.formClock.advanceSeconds(60);
    studentFormSet(back, FormText::mobile, "9111111111");
    studentFormSave(back);
    ASSERT_EQ(env.students->written.size(), 1u);
    // Built from the seeded student with the two expected changes. Comparing the whole record
    // catches a lost or altered value without a check for each field.
    Student expected = student;
    expected.mobile = QStringLiteral("9111111111");
    expected.updatedAt = PreciseDateTime(env.formClock.now());
    EXPECT_EQ(env.students->written[0], expected) << "only the mobile and the update time change";
    const FailureOr<Student> stored = env.stored(QStringLiteral("st-7"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mobile, QStringLiteral("9111111111"));
    EXPECT_EQ(stored->bloodGroup, QStringLiteral("B+"));
    EXPECT_EQ(stored->guardianName, QStringLiteral("Uma Rao"));
    EXPECT_EQ(stored->createdAt, student.createdAt);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students/st-7")) << "back to the details";
}

// Stored numbers such as a roll number "12A" or a mobile "+91 ...", which the digits-only fields would
// not take as typed; the admission number field shows and keeps any text ("ADM-" and digits from an admission).
TEST(StudentFormScreen, StoredNumbersTheFieldsCannotShowStayUntilTheUserChangesThem) {
    // The roll number is changed and the other two numbers are left alone. "+91 98765 43210" would
    // be refused if typed as a mobile number, yet the save must go through, because an untouched
    // number is carried over as stored.
    StudentFormEnv env;
    Student approved = sampleStudent(QStringLiteral("st-8"), QStringLiteral("A"));
    approved.admissionNumber = QStringLiteral("ADM-1765870000000");
    approved.rollNumber = QStringLiteral("12A");
    approved.mobile = QStringLiteral("+91 98765 43210");
    approved.academicYearId = QStringLiteral("ay-1");
    approved.classId = QStringLiteral("c-5");
    approved.sectionId = QStringLiteral("s-5a");
    env.seed({approved});
    // Opening the form must not count as a change, even where a digits-only field shows letters
    // such as the "A" of "12A".
    StudentFormScreen& form = env.openEdit(QStringLiteral("st-8"));
    drainEvents();
    EXPECT_EQ(form.textField(FormText::admissionNumber)->text(), QStringLiteral("ADM-1765870000000"))
        << "shown as stored";
    EXPECT_EQ(form.textField(FormText::rollNumber)->text(), QStringLiteral("12A")) << "shown as stored, not cut";

    studentFormSet(form, FormText::rollNumber, "13");
    studentFormSave(form);
    ASSERT_EQ(env.students->written.size(), 1u);
    const Student& saved = env.students->written[0];
    EXPECT_EQ(saved.admissionNumber, approved.admissionNumber) << "kept";
    EXPECT_EQ(saved.mobile, approved.mobile);
    EXPECT_EQ(saved.rollNumber, QStringLiteral("13")) << "changed: the new text";
}

TEST(StudentFormScreen, SaveWaitsForTheEditedStudentAndStaysOffWhenItFailsToLoad) {
    struct Case {
        const char* name;
        std::optional<Failure> failRead;
        QString id;
        bool loads;
        QString snack;
    };
    // The three rows tell a record that loads from the two ways of getting none: an id that is not
    // stored, and a read that fails although the student is there.
    const std::vector<Case> cases{
        {"a stored student", std::nullopt, "st-1", true, ""},
        {"a missing student", std::nullopt, "st-gone", false, "Student not found"},
        {"a failed read", ServerFailure(QStringLiteral("unavailable")), "st-1", false, "unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudentFormEnv env;
        env.seed({sampleStudent(QStringLiteral("st-1"), QStringLiteral("A"))});
        // Set before the form opens, since the form reads its record on the next turn.
        env.students->failRead = c.failRead;
        StudentFormScreen& form = env.openEdit(c.id);
        // openEdit drains no events, so the record cannot be there yet and Save has to be off.
        EXPECT_FALSE(form.saveButton()->isEnabled()) << "before the record is there";
        // This press meets a disabled button and does nothing. What counts is the drainEvents
        // inside the helper: it lets the record load or fail, and the checks after it see the
        // outcome.
        studentFormSave(form);
        EXPECT_EQ(form.saveButton()->isEnabled(), c.loads);
        EXPECT_EQ(env.snackMessage(), c.snack);
        if (c.loads) continue;
        // Fills in everything a new student would need, so that the disabled button is the one
        // thing left to prevent a write.
        studentFormFillValid(form);
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        drainEvents();
        EXPECT_TRUE(env.students->written.empty()) << "no second record from an empty edit";
    }
}

TEST(StudentFormScreen, SaveIsOffWhileASaveRunsAndBackAfterAFailure) {
    StudentFormEnv env;
    StudentFormScreen& form = env.openNew();
    studentFormFillValid(form);
    std::vector<bool> enabledDuringWrite;
    // Runs in the middle of a write, when the first press has not returned yet. That is the one
    // moment at which a second press could start another save.
    env.students->duringWrite = [&] {
        enabledDuringWrite.push_back(form.saveButton()->isEnabled());
        QTest::mouseClick(form.saveButton(), Qt::LeftButton); // a second press while the first runs
    };
    // Used up by the first write, so the second save below goes through.
    env.students->failNextWrite = ServerFailure(QStringLiteral("disk full"));

    studentFormSave(form);
    EXPECT_EQ(env.snackMessage(), QStringLiteral("disk full"));
    EXPECT_TRUE(form.saveButton()->isEnabled()) << "ready for another try";
    EXPECT_EQ(form.controller(FormText::firstName).text(), QStringLiteral("Asha"));
    EXPECT_EQ(env.form(), &form);

    studentFormSave(form);
    // One entry for each of the two writes, both taken with the button off. A press from inside
    // the hook that got through would have added a third write.
    EXPECT_EQ(enabledDuringWrite, (std::vector<bool>{false, false}));
    ASSERT_EQ(env.students->written.size(), 2u) << "one write per press that was not refused";
    // A new id on the second try could leave two students if the first write had got through after
    // all, and uploads made under the first id would lose their owner.
    EXPECT_EQ(env.students->written[0].id, env.students->written[1].id) << "the retry is the same student";
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students"));
}

// The duplicate checks, on the cloud register and the offline-first one (offline).
class StudentFormDuplicates : public ::testing::TestWithParam<StudentFormBackend> {};

// Another student of school "A", with the sample's values apart from the admission number, so a
// case adds just the number it is about.
Student studentFormOther(const QString& id, const QString& admission) {
    Student other = sampleStudent(id, QStringLiteral("A"));
    other.admissionNumber = admission;
    return other;
}

TEST_P(StudentFormDuplicates, AnotherStudentsNumberIsRefusedWhereverTheSearchFindsIt) {
    // What the user types. "1001" is the usual admission number and the other three are empty, so
    // a case names only the numbers that matter to it.
    struct Entered {
        QString admission = QStringLiteral("1001");
        QString pen{}, schoolRegister{}, nic{};
    };
    struct Case {
        const char* name;
        std::vector<Student> stored;
        Entered entered;
        // The message of the refusal; empty when the student is saved.
        QString refusal;
        // The id of the student to edit; without it the case creates a new one.
        std::optional<QString> editing{};
        bool failSearches = false;
        // The searches made, when the case counts them.
        std::optional<std::size_t> searches{};
    };
    // These helpers take the student by value and return the changed copy, so they can be nested,
    // as in withNic(withPen(...)) for a student with both numbers.
    const auto withPen = [](Student s, const char* pen) {
        s.penNumber = QString::fromLatin1(pen);
        return s;
    };
    const auto withRegister = [](Student s, const char* number) {
        s.schoolRegisterNumber = QString::fromLatin1(number);
        return s;
    };
    const auto withNic = [](Student s, const char* number) {
        s.nicNumber = QString::fromLatin1(number);
        return s;
    };
    const auto archived = [](Student s) {
        s.archived = true;
        return s;
    };
    const auto ofSchool = [](Student s, const char* school) {
        s.schoolId = QString::fromLatin1(school);
        return s;
    };
    // 55 students whose admission numbers hold the one entered, then the one that is the same.
    std::vector<Student> many;
    // Gives "st-000" to "st-054" with the admission numbers "10010" to "100154". Each contains
    // "1001" and none equals it, so a search for "1001" finds 55 students before the one that
    // counts.
    for (int i = 0; i < 55; ++i)
        many.push_back(
            studentFormOther(QStringLiteral("st-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("1001%1").arg(i)));
    // Last in the seeding order and last by id, so it is the 56th hit. A check that looked at the
    // first 50 would let the duplicate through.
    many.push_back(studentFormOther(QStringLiteral("st-900"), QStringLiteral("1001")));

    const QString taken = QStringLiteral("Admission Number already exists for another student");
    // Numbers match when they are equal after trimming, not when one contains the other: " 1001 "
    // is taken, "10012" is not. Archived students and other schools do not count, nor does the
    // edited student itself. Letter case is ignored, so " adm-7 " blocks "ADM-7" even on an edit
    // that leaves the number as it was. An empty number is not searched for, which leaves one
    // search, and a failed search stops the save at once.
    const std::vector<Case> cases{
        {"the same admission number, stored with blanks", {studentFormOther("st-1", " 1001 ")}, {}, taken},
        {"an admission number that only contains it", {studentFormOther("st-1", "10012")}, {}, ""},
        {"an archived student's admission number", {archived(studentFormOther("st-1", "1001"))}, {}, ""},
        {"another school's admission number", {ofSchool(studentFormOther("st-1", "1001"), "B")}, {}, ""},
        {"a match beyond the 50th hit", many, {}, taken},
        {"a PEN number stored with blanks",
         {withPen(studentFormOther("st-1", "2001"), " 4455 ")},
         {.pen = "4455"},
         "PEN Number already exists"},
        {"a PEN number that only contains it",
         {withPen(studentFormOther("st-1", "2001"), "44550")},
         {.pen = "4455"},
         ""},
        {"a school register number",
         {withRegister(studentFormOther("st-1", "2001"), "77")},
         {.schoolRegister = "77"},
         "School Register Number already exists"},
        {"a NIC number",
         {withNic(studentFormOther("st-1", "2001"), "8080")},
         {.nic = "8080"},
         "NIC Number already exists"},
        {"the edited student's own numbers",
         {withNic(withPen(studentFormOther("st-1", "1001"), "4455"), "8080")},
         {.pen = "4455", .nic = "8080"},
         "",
         QStringLiteral("st-1")},
        {"an admission's number in other letter case, on an edit that leaves it",
         {studentFormOther("st-1", "ADM-7"), studentFormOther("st-2", " adm-7 ")},
         {.admission = "ADM-7"},
         taken,
         QStringLiteral("st-1")},
        {"empty identifiers cost no search", {}, {}, "", std::nullopt, false, 1u},
        {"a failing search", {}, {.pen = "4455"}, "search offline", std::nullopt, true, 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudentFormEnv env(GetParam());
        ASSERT_TRUE(env.offlineReady);
        // Seeded before the form opens, because an edit loads its student from here.
        env.seed(c.stored);
        if (c.failSearches) env.students->failSearches = ServerFailure(QStringLiteral("search offline"));
        StudentFormScreen& form = c.editing ? env.openEdit(*c.editing) : env.openNew();
        // An edit loads its record in this step, so the entries below are made over the loaded
        // student and not before it.
        drainEvents();
        studentFormFillValid(form);
        // Replaces the "1001" that the filling helper has just entered, where the case asks for
        // another number.
        studentFormSet(form, FormText::admissionNumber, c.entered.admission);
        studentFormSet(form, FormText::penNumber, c.entered.pen);
        studentFormSet(form, FormText::schoolRegisterNumber, c.entered.schoolRegister);
        studentFormSet(form, FormText::nicNumber, c.entered.nic);
        studentFormSave(form);

        // An empty refusal means the student is saved with one write. A refused student must not
        // reach the repository at all.
        EXPECT_EQ(env.students->written.size(), c.refusal.isEmpty() ? 1u : 0u);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(env.snackMessage(), c.refusal);
            // As above, the page is compared by address before the old reference is used, since a
            // save that went through would have removed it.
            const bool stays = env.form() == &form;
            EXPECT_TRUE(stays) << "the form stays";
            if (stays) {
                EXPECT_TRUE(form.saveButton()->isEnabled());
            }
        }
        if (c.searches) {
            EXPECT_EQ(env.students->searches.size(), *c.searches);
        }
        // Holds for each search of each case. The offset of 0 also applies to the case with 56
        // hits, so the last hit is found without asking for a second page.
        for (const StudentQueryParams& asked : env.students->searches) {
            EXPECT_EQ(asked.schoolId, QStringLiteral("A"));
            EXPECT_FALSE(asked.archived);
            EXPECT_EQ(asked.offset, 0);
        }
    }
}

// Runs the whole table once for each backend. The name function ends the test names in "cloud" and
// "offlineFirst" in place of the numbers 0 and 1.
INSTANTIATE_TEST_SUITE_P(Backends, StudentFormDuplicates,
                         ::testing::Values(StudentFormBackend::cloud, StudentFormBackend::offlineFirst),
                         [](const auto& info) { return studentFormBackendName(info.param); });

} // namespace
} // namespace morvik::testing
