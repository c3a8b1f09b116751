/*
 * Drives the student details page through a router in a window, over an in-memory document
 * database, and reads the outcome back from widgets found by object name. The harness stores the
 * class and section, overrides the providers and sets up the routes, and its open() goes to a
 * student's address and lets the read end. Between page and database sits a register that counts
 * the reads of one student and can be told to throw. Students must be stored before the page is
 * opened, because the read starts with the opening.
 */
#include "app/features/students/presentation/screens/student_details_screen.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_repository_impl.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/students/presentation/student_routes.h"

#include "student_fixtures.h"
#include "student_structure_records.h"
#include "support/ruled_signed_in_container.h"
#include "support/event_loop.h"
#include "support/scoped_time_zone.h"
#include "support/routed_screens.h"
#include "support/temporary_folder.h"

#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace morvik::testing {
namespace {

// The user, the register's school in effect and the stored class and section share this id. A
// student with another school's id is therefore out of the register's reach.
const QString studentDetailsSchool = QStringLiteral("school-a");

// The register of school A over the in-memory document database, counting the reads of one student;
// it throws instead of answering when told to.
class StudentDetailsRegister final : public StudentRepository {
public:
    // The access lambda captures this object and reads its user_, so the register must stay where
    // it was built. The harness creates it once and shares it by pointer.
    StudentDetailsRegister(DocumentDatabase documents, AppUser user)
        : user_(std::move(user)),
          cloud_(std::move(documents), RegisterAccessSources{[this] { return std::optional(user_); },
                                                             [] { return std::optional(studentDetailsSchool); }}) {}

    // Goes up before the throw, so a read that breaks is counted as well.
    int reads = 0;
    // Affects getStudentById alone. It has to be set before the page is opened, since that is when
    // the read happens.
    bool throws = false;

    FailureOr<Student> getStudentById(const QString& id) override {
        ++reads;
        if (throws) throw std::runtime_error("the register broke");
        return cloud_.getStudentById(id);
    }
    // This and the calls below only pass on to cloud_, without counting or throwing. Whatever
    // cloud_ reads for itself during an update does not come through getStudentById above, so a
    // save leaves the count as it was.
    FailureOr<std::vector<Student>> getStudents(const StudentQueryParams& params) override {
        return cloud_.getStudents(params);
    }
    FailureOr<Student> createStudent(const Student& student) override { return cloud_.createStudent(student); }
    FailureOr<Student> updateStudent(const Student& student) override { return cloud_.updateStudent(student); }
    FailureOr<void> archiveStudent(const QString& id) override { return cloud_.archiveStudent(id); }
    FailureOr<void> restoreStudent(const QString& id) override { return cloud_.restoreStudent(id); }
    FailureOr<void> deleteStudent(const QString& id) override { return cloud_.deleteStudent(id); }
    FailureOr<void> bulkArchive(const QStringList& ids) override { return cloud_.bulkArchive(ids); }
    FailureOr<void> bulkRestore(const QStringList& ids) override { return cloud_.bulkRestore(ids); }
    FailureOr<void> bulkDelete(const QStringList& ids) override { return cloud_.bulkDelete(ids); }

private:
    // Declared before cloud_, whose access lambda reads it, so that it is already there when
    // cloud_ is built.
    AppUser user_;
    StudentRepositoryImpl cloud_;
};

// With noRegister the repository provider yields null, and the page has nothing to read from.
enum class StudentDetailsSource { studentRegister, noRegister };

// A user of school A, a school administrator unless told otherwise.
AppUser studentDetailsUser(UserRole role = UserRole::schoolAdmin) {
    // The uid and school are the same for every role, so the cases of the role test differ by the
    // role alone.
    return AppUser{.uid = QStringLiteral("admin-a"),
                   .email = QStringLiteral("admin@school.in"),
                   .role = role,
                   .schoolId = studentDetailsSchool};
}

// The details page under its route for a user of school A (a school administrator unless told
// otherwise), over a database under the application's access rules; the pages it leads to are labels
// naming their location. The class and section of the sample students are stored.
class StudentDetailsHarness : public RuledDocuments, public RoutedScreens {
public:
    explicit StudentDetailsHarness(StudentDetailsSource source = StudentDetailsSource::studentRegister,
                                   const AppUser& user = studentDetailsUser())
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        // The register reads through documents(), which is under the access rules, while the tests
        // store through service(), which is not. A student can thus be stored although the user
        // could not write it. The register is built for noRegister as well, so a test may set its
        // fields in either case.
        register_ = std::make_shared<StudentDetailsRegister>(documents(), user);
        // The ids have to be those of the sample student, because the page looks the names up by
        // them. Together they give the "Class 5 - A" expected in the profile.
        storeStudentClass(service(), QStringLiteral("class-5"), studentDetailsSchool, QStringLiteral("ay-2026"),
                          QStringLiteral("Class 5"));
        storeStudentSection(service(), QStringLiteral("sec-a"), studentDetailsSchool, QStringLiteral("class-5"),
                            QStringLiteral("A"));
        // The overrides are in place before the window is shown. In the choice of repository the
        // register is converted to its base type, because null and a pointer to the derived class
        // would not give the type the provider wants.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
               studentRepositoryProvider.overrideWithValue(source == StudentDetailsSource::studentRegister
                                                               ? std::shared_ptr<StudentRepository>(register_)
                                                               : nullptr),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   // The routes are nested: the edit page lies below the details, which lie below
                   // the list. That is how /dashboard/students/st-1/edit can be pushed over the
                   // details and popped to show them again. The details page needs the container,
                   // which is taken from the provider's own ref.
                   std::vector<Route> routes{Route{.pattern = QStringLiteral("/dashboard/students"),
                                                   .page = locationLabelPage,
                                                   .children = {{.pattern = QStringLiteral(":id"),
                                                                 .page = studentDetailsPage(container),
                                                                 .children = {{.pattern = QStringLiteral("edit"),
                                                                               .page = locationLabelPage}}}}},
                                             locationLabelRoute(QStringLiteral("/dashboard/id-cards/preview")),
                                             locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow({1000, 800});
    }

    // Stores `student` past the rules.
    void store(const Student& student, const DocumentMap& changes = {}) {
        // The changes are laid over the finished document, so a test can store a field in a form
        // that studentToDocument does not produce, such as a date as ISO text.
        DocumentMap data = studentToDocument(student);
        for (const QString& name : changes.keys())
            data.set(name, changes.value(name));
        ASSERT_TRUE(service().collection(QStringLiteral("students")).doc(student.id).set(data));
    }
    // Reads the database directly, so a check does not depend on what the page shows and does not
    // raise the register's read count. A failed read and a missing document give the same failure.
    FailureOr<Student> stored(const QString& id) {
        const auto snapshot = service().collection(QStringLiteral("students")).doc(id).get();
        if (!snapshot || !snapshot->exists()) return NotFoundFailure(QStringLiteral("not stored"));
        return studentFromDocument(*snapshot);
    }

    // Opens the details of `id` and lets the read end.
    StudentDetailsScreen* open(const QString& id) {
        // Going to the address only starts the read. Without the drain the page returned would
        // still show its progress indicator.
        router().go(QStringLiteral("/dashboard/students/") + id);
        drainEvents();
        return page();
    }
    // Null when the page on top is of another kind, such as a location label. Tests ask again
    // after navigating and do not rely on a pointer from before.
    StudentDetailsScreen* page() { return qobject_cast<StudentDetailsScreen*>(window->currentPage()); }

    StudentDetailsRegister& studentRegister() { return *register_; }

private:
    // Shared with the provider. The harness keeps its own hold so that tests can reach the counter
    // and the switch.
    std::shared_ptr<StudentDetailsRegister> register_;
};

// The value beside each row label of the profile.
std::map<QString, QString> studentDetailsRows(const StudentDetailsScreen& screen) {
    // A label and its value are paired by their common parent widget. The result is keyed by
    // label, so it does not show the order of the rows, and a label used twice would leave only
    // the later value. The "<no value>" text keeps a missing value widget apart from one whose
    // text is empty.
    std::map<QString, QString> rows;
    for (const QLabel* label : screen.findChildren<QLabel*>(QStringLiteral("detailsLabel"))) {
        const auto* value = label->parentWidget()->findChild<QLabel*>(QStringLiteral("detailsValue"));
        rows[label->text()] = value ? value->text() : QStringLiteral("<no value>");
    }
    return rows;
}

// Empty when the page shows no message, so that a comparison with an expected message fails
// cleanly.
QString studentDetailsMessage(const StudentDetailsScreen& screen) {
    const auto* message = screen.findChild<QLabel*>(QStringLiteral("centredMessage"));
    return message ? message->text() : QString();
}

// A missing label gives an empty text, the same as a label without text. It is therefore compared
// with texts that are not empty.
QString studentDetailsText(const StudentDetailsScreen& screen, const char* name) {
    const auto* label = screen.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Every optional field set, transport without hostel.
Student studentDetailsFull() {
    // Starts from the sample, which brings the names, dates, parents and address. Transport and
    // hostel get opposite values, so that a mix-up of the two rows would show.
    Student s = sampleStudent(QStringLiteral("st-1"), studentDetailsSchool);
    s.middleName = QStringLiteral("K");
    s.rollNumber = QStringLiteral("12");
    s.penNumber = QStringLiteral("PEN-9");
    s.schoolRegisterNumber = QStringLiteral("SR-4");
    s.nicNumber = QStringLiteral("NIC-2");
    s.bloodGroup = QStringLiteral("B+");
    s.aadhaarNumber = QStringLiteral("1234 5678 9012");
    s.email = QStringLiteral("asha@example.in");
    s.transportEnabled = true;
    s.hostelEnabled = false;
    return s;
}

TEST(StudentDetailsProfile, ShowsEveryRowOfTheRecord) {
    StudentDetailsHarness env;
    TemporaryFolder photos;
    // A real image file is written because the avatar has to load it from the address before it
    // reports a photo.
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(photos.filePath(QStringLiteral("st-1.png"))));
    Student student = studentDetailsFull();
    // Encoding the file address fully keeps it valid even if the temporary path contains spaces or
    // other special characters.
    student.photoUrl = QUrl::fromLocalFile(photos.filePath(QStringLiteral("st-1.png"))).toString(QUrl::FullyEncoded);
    env.store(student);
    StudentDetailsScreen* screen = env.open(QStringLiteral("st-1"));
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->studentId(), QStringLiteral("st-1"));

    // The whole map is compared, so a row too many fails the test just as a missing or wrong one
    // does. There are 19 rows, the number another test below counts.
    const std::map<QString, QString> expected{
        {"Class & Section", "Class 5 - A"},
        {"Roll Number", "12"},
        {"Admission Date", "2020-06-01"},
        {"PEN Number", "PEN-9"},
        {"School Register Number (SR)", "SR-4"},
        {"NIC Number", "NIC-2"},
        {"Gender", "Female"},
        {"Date of Birth", "2014-05-06"},
        {"Blood Group", "B+"},
        {"Aadhaar", "1234 5678 9012"},
        {"Father Name", "Ravi Rao"},
        {"Mother Name", "Mala Rao"},
        {"Mobile", "9000000001"},
        {"Email", "asha@example.in"},
        {"Line 1", "1 Lake Road"},
        {"City/State", "Pune, MH"},
        {"Pincode", "411001"},
        {"Transport Enabled", "Yes"},
        {"Hostel Enabled", "No"},
    };
    EXPECT_EQ(studentDetailsRows(*screen), expected);

    // Unlike the rows, the headings are gathered in a list, so their order counts too.
    QStringList headings;
    for (const QLabel* heading : screen->findChildren<QLabel*>(QStringLiteral("sectionHeading")))
        headings << heading->text();
    EXPECT_EQ(headings,
              (QStringList{"Academic Details", "Personal Info", "Parents & Contact", "Address", "Facilities"}));
    EXPECT_EQ(studentDetailsText(*screen, "studentName"), QStringLiteral("Asha K Rao"));
    EXPECT_EQ(studentDetailsText(*screen, "studentAdmissionNumber"), QStringLiteral("ADM-st-1"));
    ASSERT_NE(screen->avatar(), nullptr);
    EXPECT_EQ(screen->avatar()->size(), QSize(160, 160));
    EXPECT_EQ(screen->avatar()->shown(), PhotoAvatar::Shown::photo) << "the stored photo's file address";
    // The summary column stays narrow although the window is 1000 wide.
    EXPECT_LE(screen->findChild<QWidget*>(QStringLiteral("studentSummary"))->width(), 250);
}

TEST(StudentDetailsProfile, AbsentValuesShowNAAndEmptyOnesStayEmpty) {
    StudentDetailsHarness env;
    // The sample leaves the optional fields unset, which makes this the student with absent
    // values. Hostel is switched on and transport left off, the reverse of the full record.
    Student bare = sampleStudent(QStringLiteral("st-2"), studentDetailsSchool);
    bare.hostelEnabled = true;
    env.store(bare);
    Student blanks = studentDetailsFull();
    blanks.id = QStringLiteral("st-3");
    // Assigning an empty text is not the same as leaving the field unset: the value is there, but
    // it is empty. The page must show it as an empty row and not as N/A.
    blanks.rollNumber = QString();
    blanks.email = QString();
    blanks.transportEnabled = false;
    env.store(blanks);

    // The map holds copies of the texts, so it stays usable after the next student is opened.
    const std::map<QString, QString> bareRows = studentDetailsRows(*env.open(QStringLiteral("st-2")));
    for (const char* label :
         {"Roll Number", "PEN Number", "School Register Number (SR)", "NIC Number", "Blood Group", "Aadhaar", "Email"})
        EXPECT_EQ(bareRows.at(QString::fromLatin1(label)), QStringLiteral("N/A")) << label;
    EXPECT_EQ(bareRows.at(QStringLiteral("Transport Enabled")), QStringLiteral("No"));
    EXPECT_EQ(bareRows.at(QStringLiteral("Hostel Enabled")), QStringLiteral("Yes"));
    // Without a middle name the first and last name are joined by one space, with no gap left for
    // the missing part.
    EXPECT_EQ(studentDetailsText(*env.page(), "studentName"), QStringLiteral("Asha Rao"));
    ASSERT_NE(env.page()->avatar(), nullptr);
    EXPECT_EQ(env.page()->avatar()->shown(), PhotoAvatar::Shown::icon) << "no photo: the person icon";
    EXPECT_EQ(env.page()->avatar()->iconSize(), 80);

    const std::map<QString, QString> blankRows = studentDetailsRows(*env.open(QStringLiteral("st-3")));
    EXPECT_EQ(blankRows.at(QStringLiteral("Roll Number")), QString());
    EXPECT_EQ(blankRows.at(QStringLiteral("Email")), QString());
}

// In a zone east of UTC a local midnight is the day before in UTC, and a UTC evening the day after
// locally: both must show the day as they are held.
TEST(StudentDetailsProfile, DatesShowTheDayAsTheyAreHeld) {
    // Set before any date is made or read. In this notation the sign is the reverse of the usual
    // one: "IST-5:30" lies 5 hours 30 minutes east of UTC.
    const ScopedTimeZone india("IST-5:30");
    const QDateTime localMidnight = localTime(2010, 1, 1);
    const QDateTime utcEvening(QDate(2010, 1, 1), QTime(20, 0), Qt::UTC);
    // Local midnight on 1 January is 18:30 UTC on 31 December, and 20:00 UTC is 01:30 local time
    // on 2 January. If the zone had not taken effect, the day could be the same on both sides and
    // the test would prove nothing.
    ASSERT_EQ(localMidnight.toUTC().date(), QDate(2009, 12, 31)) << "the zone is in effect";
    ASSERT_EQ(utcEvening.toLocalTime().date(), QDate(2010, 1, 2)) << "the zone is in effect";

    StudentDetailsHarness env;
    Student stored = sampleStudent(QStringLiteral("st-local"), studentDetailsSchool);
    stored.dateOfBirth = PreciseDateTime(localMidnight);
    stored.admissionDate = PreciseDateTime(localMidnight);
    env.store(stored); // as database timestamps, read back as local time
    Student approved = sampleStudent(QStringLiteral("st-utc"), studentDetailsSchool);
    // As an approved admission writes them: ISO text, here given in UTC.
    env.store(approved, {{QStringLiteral("dateOfBirth"), QStringLiteral("2010-01-01T20:00:00.000Z")},
                         {QStringLiteral("admissionDate"), QStringLiteral("2010-01-01T20:00:00.000Z")}});

    // Both students must show 1 January. Converting the first date to UTC would give 2009-12-31,
    // and converting the second to local time would give 2010-01-02.
    for (const char* id : {"st-local", "st-utc"}) {
        StudentDetailsScreen* screen = env.open(QString::fromLatin1(id));
        ASSERT_NE(screen, nullptr) << id;
        const std::map<QString, QString> rows = studentDetailsRows(*screen);
        EXPECT_EQ(rows.at(QStringLiteral("Date of Birth")), QStringLiteral("2010-01-01")) << id;
        EXPECT_EQ(rows.at(QStringLiteral("Admission Date")), QStringLiteral("2010-01-01")) << id;
    }
}

TEST(StudentDetailsTimeZone, TheSetterRestoresTheZoneBefore) {
    // A fixed moment is used throughout, so a change between summer and winter time cannot alter
    // the offset from one check to the next.
    const QDateTime noon(QDate(2010, 6, 1), QTime(12, 0), Qt::UTC);
    // Whatever zone the machine has is noted first, because the last check has to find that same
    // offset again.
    const int before = noon.toLocalTime().offsetFromUtc();
    {
        const ScopedTimeZone outer("IST-5:30");
        EXPECT_EQ(noon.toLocalTime().offsetFromUtc(), 5 * 3600 + 1800);
        {
            // Here the positive sign means west, ten hours behind UTC. When the inner scope ends,
            // the zone must go back to the outer one and not to the machine's own.
            const ScopedTimeZone inner("HST10");
            EXPECT_EQ(noon.toLocalTime().offsetFromUtc(), -10 * 3600);
        }
        // Each check converts `noon` anew, so that it sees the zone in effect at that moment.
        EXPECT_EQ(noon.toLocalTime().offsetFromUtc(), 5 * 3600 + 1800);
    }
    EXPECT_EQ(noon.toLocalTime().offsetFromUtc(), before);
}

TEST(StudentDetailsStates, ShowsTheProgressIndicatorUntilTheReadEnds) {
    StudentDetailsHarness env;
    env.store(studentDetailsFull());
    // Goes to the address without open(), because open() would drain the events and the loading
    // state would be over before it could be seen.
    env.router().go(QStringLiteral("/dashboard/students/st-1"));
    StudentDetailsScreen* screen = env.page();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isLoading());
    EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("busyIndicator")), nullptr);
    EXPECT_TRUE(studentDetailsRows(*screen).empty());

    drainEvents();
    EXPECT_FALSE(screen->isLoading());
    // The indicator must be gone from the widget tree, not merely hidden, as findChild would still
    // find a hidden one.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("busyIndicator")), nullptr);
    EXPECT_EQ(studentDetailsRows(*screen).size(), 19u);
}

TEST(StudentDetailsStates, AReadWithoutAStudentShowsWhyInPlaceOfTheProfile) {
    // One way for a read to end without a student, with the message the page should then show.
    struct Case {
        const char* name;
        StudentDetailsSource source;
        bool throws;
        const char* id;
        const char* message;
    };
    // The messages tell the causes apart. An exception gives a general error and a missing
    // register gives "Not found", while a failure returned by the register shows its own message.
    // A student of another school reads exactly like one that does not exist.
    const std::vector<Case> cases{
        {"the read throws", StudentDetailsSource::studentRegister, true, "st-1", "Error loading student"},
        {"no register to read", StudentDetailsSource::noRegister, false, "st-1", "Not found"},
        {"no such student", StudentDetailsSource::studentRegister, false, "nobody", "Student not found"},
        {"a student of another school", StudentDetailsSource::studentRegister, false, "st-b", "Student not found"},
    };
    for (const Case& c : cases) {
        StudentDetailsHarness env(c.source);
        // Stored in every case, so that in the first two the message comes from the broken or
        // missing register and not from an empty database.
        env.store(studentDetailsFull());
        env.store(sampleStudent(QStringLiteral("st-b"), QStringLiteral("school-b")));
        // Set between building the harness and opening the page, since the page reads on opening.
        env.studentRegister().throws = c.throws;
        StudentDetailsScreen* screen = env.open(QString::fromLatin1(c.id));
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_FALSE(screen->isLoading()) << c.name;
        EXPECT_EQ(studentDetailsMessage(*screen), QString::fromLatin1(c.message)) << c.name;
        EXPECT_TRUE(studentDetailsRows(*screen).empty()) << c.name;
        // No avatar at all, not even the icon that stands in for a missing photo: the profile is
        // not built.
        EXPECT_EQ(screen->avatar(), nullptr) << c.name;
    }
}

// The class and section by name, a dash for a class that is not found; the section's name only with it.
TEST(StudentDetailsProfile, NamesTheClassAndSection) {
    StudentDetailsHarness env;
    Student elsewhere = studentDetailsFull();
    // The section still exists here, yet its name must not appear, because without the class it
    // would stand alone. The row shows a single dash.
    elsewhere.classId = QStringLiteral("class-gone");
    env.store(elsewhere);
    Student other = sampleStudent(QStringLiteral("st-2"), studentDetailsSchool);
    // The reverse case: the class is found and the section is not. The row then ends after the
    // class name, with no separator left behind.
    other.sectionId = QStringLiteral("sec-gone");
    env.store(other);
    EXPECT_EQ(studentDetailsRows(*env.open(QStringLiteral("st-1"))).at(QStringLiteral("Class & Section")),
              QStringLiteral("\u2014"));
    EXPECT_EQ(studentDetailsRows(*env.open(QStringLiteral("st-2"))).at(QStringLiteral("Class & Section")),
              QStringLiteral("Class 5"));
}

// Administrators read the record's id, to copy into an account or a parent link; holders of
// `studentManage` archive and restore from here.
TEST(StudentDetailsRoles, TheRecordIdAndTheArchiveFollowTheRole) {
    // What a role may see on the page: the record's id, and the button to archive.
    struct Case {
        UserRole role;
        bool seesId;
        bool archives;
    };
    for (const Case& c : {Case{UserRole::schoolAdmin, true, true}, Case{UserRole::principal, true, true},
                          Case{UserRole::teacher, false, false}}) {
        // Adds the role to any failure message inside the loop, where the line alone would not
        // tell which case broke.
        SCOPED_TRACE(userRoleName(c.role).toStdString());
        StudentDetailsHarness env(StudentDetailsSource::studentRegister, studentDetailsUser(c.role));
        env.store(studentDetailsFull());
        StudentDetailsScreen* screen = env.open(QStringLiteral("st-1"));
        ASSERT_NE(screen, nullptr);
        // Makes sure the teacher's page did load. Otherwise the missing id and button could come
        // from a failed read and not from the role.
        ASSERT_FALSE(studentDetailsRows(*screen).empty()) << "the record is read";
        auto* recordId = screen->findChild<QLabel*>(QStringLiteral("studentRecordId"));
        // Compares presence with the expectation in both directions, so an id shown to a teacher
        // fails as surely as one hidden from a principal.
        EXPECT_EQ(recordId != nullptr, c.seesId);
        if (recordId) {
            EXPECT_EQ(recordId->text(), QStringLiteral("Record ID: st-1"));
            // The id is there to be copied, so the text has to be selectable with the mouse.
            EXPECT_TRUE(recordId->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        }
        EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("archiveButton")) != nullptr, c.archives);
    }
}

TEST(StudentDetailsActions, ArchiveAndRestoreAskFirstAndShowTheNewState) {
    StudentDetailsHarness env;
    env.store(studentDetailsFull());
    // Presses a button of the page and answers the dialog it opens. The button is looked up anew
    // each time, as archive and restore replace one another. The first drain lets the dialog
    // appear, and the second lets the answer take effect and the dialog go, so that the next call
    // finds its own. A failed assertion leaves only this lambda.
    const auto press = [&](const char* button, const char* answer) {
        auto* pressed = env.page()->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        QTest::mouseClick(pressed, Qt::LeftButton);
        drainEvents();
        auto* dialog = env.window->findChild<ConfirmDialog*>();
        ASSERT_NE(dialog, nullptr) << button;
        dialog->button(QString::fromLatin1(answer))->click();
        drainEvents();
    };
    ASSERT_NE(env.open(QStringLiteral("st-1")), nullptr);
    press("archiveButton", "Cancel");
    // Checked in the database: a cancelled question must not have written anything.
    EXPECT_FALSE(env.stored(QStringLiteral("st-1"))->archived);

    press("archiveButton", "Confirm");
    EXPECT_TRUE(env.stored(QStringLiteral("st-1"))->archived);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/students/st-1")) << "the page stays";
    // Once archived, the page offers restore in place of archive, without being opened again.
    EXPECT_EQ(env.page()->findChild<QPushButton*>(QStringLiteral("archiveButton")), nullptr);

    press("restoreButton", "Confirm");
    EXPECT_FALSE(env.stored(QStringLiteral("st-1"))->archived);
    EXPECT_NE(env.page()->findChild<QPushButton*>(QStringLiteral("archiveButton")), nullptr);
}

// Both open the card of the student shown, not the identity cards' dashboard.
TEST(StudentDetailsNavigation, BothCardButtonsOpenTheStudentsOwnCard) {
    // Each button gets a harness of its own, because pressing one leaves the details page.
    for (const char* button : {"showQrButton", "idCardButton"}) {
        StudentDetailsHarness env;
        env.store(studentDetailsFull());
        StudentDetailsScreen* screen = env.open(QStringLiteral("st-1"));
        ASSERT_NE(screen, nullptr);
        auto* pressed = screen->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        QTest::mouseClick(pressed, Qt::LeftButton);
        drainEvents();
        // The whole address is compared, query included, since the query is what carries the
        // student to the card.
        EXPECT_EQ(env.router().current().state.uri.toString(),
                  QStringLiteral("/dashboard/id-cards/preview?student=st-1"))
            << button;
    }
}

// However the form closes after a save (back to the page below it, or straight to the details), the
// details show the saved change.
TEST(StudentDetailsNavigation, ReadsOncePerOpeningAndAgainAfterTheEdit) {
    // Two ways to leave the form. The first pops it and uncovers the details page below, and the
    // second goes to the details by address. Both must lead to one fresh read.
    const std::vector<std::pair<const char*, std::function<void(AppRouter&)>>> closings{
        {"back to the page below", [](AppRouter& router) { ASSERT_TRUE(router.pop()); }},
        {"to the details", [](AppRouter& router) { router.go(QStringLiteral("/dashboard/students/st-1")); }},
    };
    for (const auto& [name, close] : closings) {
        StudentDetailsHarness env;
        env.store(studentDetailsFull());
        StudentDetailsScreen* screen = env.open(QStringLiteral("st-1"));
        ASSERT_NE(screen, nullptr) << name;
        // Repainting and resizing rebuild or redraw parts of the page, and neither may ask the
        // register again.
        screen->repaint();
        env.window->resize(700, 600);
        drainEvents();
        EXPECT_EQ(env.studentRegister().reads, 1) << name << ": a repaint or resize reads nothing";

        // Pushed and not gone to, so the details page stays below the form and the pop has
        // something to return to.
        env.router().push(QStringLiteral("/dashboard/students/st-1/edit"));
        drainEvents();
        // The form saves a change and invalidates the list, then closes.
        Student changed = studentDetailsFull();
        changed.mobile = QStringLiteral("9111111111");
        changed.hostelEnabled = true;
        // Saved through the register the page reads from. The save does not count as a read, so
        // the counter still stands at 1 when the form closes.
        ASSERT_TRUE(env.studentRegister().updateStudent(changed)) << name;
        env.container().invalidate(studentListProvider);
        close(env.router());
        drainEvents();

        // Fetched again, because the page shown after closing need not be the object opened
        // before.
        screen = env.page();
        ASSERT_NE(screen, nullptr) << name;
        // Exactly two: one read for the opening and one after the edit. A third would mean that
        // the invalidated list and the return to the page had each caused a read.
        EXPECT_EQ(env.studentRegister().reads, 2) << name;
        const std::map<QString, QString> rows = studentDetailsRows(*screen);
        EXPECT_EQ(rows.at(QStringLiteral("Mobile")), QStringLiteral("9111111111")) << name;
        EXPECT_EQ(rows.at(QStringLiteral("Hostel Enabled")), QStringLiteral("Yes")) << name;
    }
}

} // namespace
} // namespace morvik::testing
